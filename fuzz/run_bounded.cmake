# Runs one fuzz target over its seeds and a bounded number of further inputs with a fixed random
# seed, so that every run tries the same inputs. The corpus it grows goes to a fresh folder of the
# build, never into the seeds.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
set(dictionary_option "")
if(DICTIONARY)
  set(dictionary_option -dict=${DICTIONARY})
endif()
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -timeout=10 -print_final_stats=1
                        ${dictionary_option} -artifact_prefix=${WORK}/artifacts/
                        ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzz target failed (${result}); the input is in ${WORK}/artifacts.")
endif()
