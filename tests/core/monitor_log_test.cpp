#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "core/fakes.h"
#include "core/file_system_stubs.h"
#include "monitor/log.h"
#include "platform/portable/std_file_system.h"
#include "settings/memory_store.h"

namespace krumel {
namespace {

using testing::FakeClock;
using testing::FakeDates;
using testing::FakeMessages;
using testing::TempFolder;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Gives up the first `limit` bytes of a file, then reports a read error.
class BreakingReader final : public ByteReader {
 public:
  BreakingReader(std::unique_ptr<ByteReader> inner, std::size_t limit)
      : inner_(std::move(inner)), left_(limit) {}
  std::optional<std::size_t> Read(std::span<char> buffer) override {
    if (left_ == 0) return std::nullopt;
    const auto read = inner_->Read(buffer.first(std::min(buffer.size(), left_)));
    if (read) left_ -= *read;
    return read;
  }

 private:
  std::unique_ptr<ByteReader> inner_;
  std::size_t left_;
};

// The real file system with the platform's case-insensitive names (the log is deleted as
// "cookies.log" and written as "Cookies.log"), and with failures on demand: the tests run with
// rights that no file permission stops.
class LogFiles final : public testing::ForwardingFiles {
 public:
  LogFiles() : ForwardingFiles(real_) {}

  bool fail_open = false;
  std::optional<std::size_t> break_read_after;
  bool fail_append = false;
  bool fail_create = false;
  bool fail_delete = false;

  std::optional<Timestamp> LastWriteTime(const std::string& path) override {
    return real_.LastWriteTime(Resolve(path));
  }
  FileStatus OpenForReading(const std::string& path, std::unique_ptr<ByteReader>& reader) override {
    if (fail_open) return FileStatus::kFailed;
    const FileStatus status = real_.OpenForReading(Resolve(path), reader);
    if (status == FileStatus::kOk && break_read_after) {
      reader = std::make_unique<BreakingReader>(std::move(reader), *break_read_after);
    }
    return status;
  }
  FileStatus Append(const std::string& path, std::string_view bytes) override {
    return fail_append ? FileStatus::kFailed : real_.Append(Resolve(path), bytes);
  }
  FileStatus ReadTail(const std::string& path, std::size_t count, std::string& tail) override {
    return real_.ReadTail(Resolve(path), count, tail);
  }
  FileStatus CreateEmpty(const std::string& path) override {
    return fail_create ? FileStatus::kFailed : real_.CreateEmpty(Resolve(path));
  }
  FileStatus Delete(const std::string& path) override {
    if (fail_delete && real_.Exists(Resolve(path))) return FileStatus::kFailed;
    return real_.Delete(Resolve(path));
  }
  FileStatus Copy(const std::string& from, const std::string& to) override {
    return real_.Copy(Resolve(from), Resolve(to));
  }
  bool Exists(const std::string& path) override { return real_.Exists(Resolve(path)); }

 private:
  // The name of an existing file that differs only in case, as the platform would find it.
  std::string Resolve(const std::string& path) {
    const auto cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return path;
    const std::string folder = path.substr(0, cut);
    const std::string name = path.substr(cut + 1);
    for (const std::string& existing : real_.ListFiles(folder, "*")) {
      if (SameIgnoringCase(existing, name)) return JoinPath(folder, existing);
    }
    return path;
  }

  StdFileSystem real_;
};

class LogTest : public ::testing::Test {
 protected:
  LogTest() { state.ProgramFolder = folder.Path(); }

  // A fresh main window: the buffer starts empty; the file and the settings stay.
  Log NextRun() { return Log({state, store, files, clock, dates}); }

  std::string StartLine() const {
    return std::string(kLogStartText) + dates.GeneralDate(clock.Now()) + "\r\n";
  }
  std::string EntryLine(std::string_view name, Timestamp when) const {
    return std::string(name) + std::string(kLogEntryText) + dates.GeneralDate(when) + "\r\n";
  }

  // The log file's bytes, whatever the case of its name; nothing when there is none.
  std::optional<std::string> LogFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder.Host())) {
      const std::u8string name = entry.path().filename().u8string();
      if (!SameIgnoringCase(std::string(name.begin(), name.end()), kLogFileName)) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return std::nullopt;
  }
  void PutLogFile(std::string_view bytes) const {
    std::ofstream out(folder.Host() / std::string(kLogFileName), std::ios::binary);
    out << bytes;
  }

  TempFolder folder;
  LogFiles files;
  MemoryStore store;
  FakeClock clock;
  FakeDates dates;
  ProgramState state;
  Log log = NextRun();
};

TEST_F(LogTest, FirstStartCreatesEmptyFileAndLogsOnlyFromTheFirstEntry) {
  EXPECT_TRUE(log.StartLogSession());
  EXPECT_EQ(state.LogPath, JoinPath(folder.Path(), "Cookies.log"));
  EXPECT_EQ(LogFile(), "");
  EXPECT_EQ(log.Buffer(), StartLine());
  // The viewer shows the file, which holds nothing of this run yet.
  EXPECT_EQ(log.ReadLogFile(), "");

  const std::string start = StartLine();
  clock.Advance(60);
  const Timestamp created{clock.Now().ticks - 5 * kTicksPerSecond};
  EXPECT_TRUE(log.WriteLogEntry("user@example[1].txt", created));
  EXPECT_EQ(LogFile(), start + EntryLine("user@example[1].txt", created));
  EXPECT_EQ(log.ReadLogFile(), *LogFile());
}

TEST_F(LogTest, RunsWithoutEntriesLeaveNoStartLines) {
  PutLogFile("Log gestartet am: alt\r\nalt.txt wurde angelegt am: alt\r\n");
  const std::string old = *LogFile();
  for (int run = 0; run < 2; ++run) {
    Log quiet = NextRun();
    EXPECT_TRUE(quiet.StartLogSession());
    EXPECT_EQ(quiet.Buffer(), StartLine());
    clock.Advance(3600);
  }
  EXPECT_EQ(LogFile(), old);

  Log busy = NextRun();
  ASSERT_TRUE(busy.StartLogSession());
  const std::string start = StartLine();
  busy.WriteLogEntry("a.txt", clock.Now());
  EXPECT_EQ(LogFile(), old + start + EntryLine("a.txt", clock.Now()));
}

TEST_F(LogTest, EntriesAppendAndTheFileEndsWithTheLastEntry) {
  ASSERT_TRUE(log.StartLogSession());
  const std::string start = StartLine();
  const Timestamp first = clock.Now();
  const Timestamp second{first.ticks + kTicksPerSecond};
  log.WriteLogEntry("a.txt", first);
  log.WriteLogEntry("b.txt", second);
  const std::string written = start + EntryLine("a.txt", first) + EntryLine("b.txt", second);
  EXPECT_EQ(LogFile(), written);
  // What the file holds is not kept twice: a run of weeks does not grow with its log.
  EXPECT_EQ(log.Buffer(), "");

  // No extra line end after an entry, so the next run's lines follow without an empty line.
  clock.Advance(3600);
  Log next = NextRun();
  ASSERT_TRUE(next.StartLogSession());
  EXPECT_EQ(next.Buffer(), StartLine());
  const std::string next_start = StartLine();
  next.WriteLogEntry("c.txt", clock.Now());
  EXPECT_EQ(LogFile(), written + next_start + EntryLine("c.txt", clock.Now()));
  EXPECT_EQ(next.ReadLogFile(), *LogFile());
}

struct DelLogCase {
  std::string setting;
  bool old_file;
  bool deleted;
  friend std::ostream& operator<<(std::ostream& out, const DelLogCase& c) {
    return out << "DelLog " << ::testing::PrintToString(c.setting)
               << (c.old_file ? " with old log" : " without log");
  }
};

class DelLogSetting : public LogTest, public ::testing::WithParamInterface<DelLogCase> {};

TEST_P(DelLogSetting, OnlyOneDeletesTheOldLog) {
  const std::string old = "alt\r\n";
  if (GetParam().old_file) PutLogFile(old);
  store.SaveSetting(kSectionStartup, "DelLog", GetParam().setting);

  EXPECT_TRUE(log.StartLogSession());
  const bool keeps_old = GetParam().old_file && !GetParam().deleted;
  EXPECT_EQ(LogFile(), keeps_old ? old : "");
  EXPECT_EQ(log.Buffer(), StartLine());

  const std::string start = StartLine();
  log.WriteLogEntry("a.txt", clock.Now());
  EXPECT_EQ(LogFile(), (keeps_old ? old : "") + start + EntryLine("a.txt", clock.Now()));
}

INSTANTIATE_TEST_SUITE_P(
    Values, DelLogSetting,
    ::testing::Values(DelLogCase{"1", true, true}, DelLogCase{"1", false, true},
                      DelLogCase{"0", true, false}, DelLogCase{"", true, false},
                      DelLogCase{" 1", true, false}, DelLogCase{"01", true, false}));

TEST_F(LogTest, FailedWriteKeepsTheEntryForTheNextWrite) {
  PutLogFile("alt\r\n");
  ASSERT_TRUE(log.StartLogSession());
  const std::string start = StartLine();
  const Timestamp first = clock.Now();
  const Timestamp second{first.ticks + kTicksPerSecond};

  files.fail_append = true;
  EXPECT_FALSE(log.WriteLogEntry("a.txt", first));
  EXPECT_EQ(LogFile(), "alt\r\n");
  EXPECT_EQ(log.Buffer(), start + EntryLine("a.txt", first));

  files.fail_append = false;
  EXPECT_TRUE(log.WriteLogEntry("b.txt", second));
  EXPECT_EQ(LogFile(), "alt\r\n" + start + EntryLine("a.txt", first) + EntryLine("b.txt", second));
  EXPECT_EQ(log.Buffer(), "");
}

TEST_F(LogTest, DeleteCommandRemovesFileAndBufferAndConfirms) {
  PutLogFile("alt\r\n");
  ASSERT_TRUE(log.StartLogSession());
  log.WriteLogEntry("a.txt", clock.Now());

  FakeMessages messages;
  mnudel_Click(log, messages);
  EXPECT_EQ(LogFile(), std::nullopt);
  EXPECT_EQ(log.Buffer(), "");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Log Datei gelöscht");
  EXPECT_EQ(messages.shown[0].title, "Krumel's");
  EXPECT_EQ(messages.shown[0].style, kMessageInformation);

  // The deleted lines do not come back with the next entry.
  const Timestamp later{clock.Now().ticks + kTicksPerSecond};
  log.WriteLogEntry("b.txt", later);
  EXPECT_EQ(LogFile(), EntryLine("b.txt", later));
}

TEST_F(LogTest, DeleteCommandWithoutFileShowsNothing) {
  ASSERT_TRUE(log.StartLogSession());
  FakeMessages messages;
  mnudel_Click(log, messages);
  ASSERT_EQ(messages.shown.size(), 1u);
  // Given twice with no entry in between: the file is already gone.
  mnudel_Click(log, messages);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(log.Buffer(), "");
}

TEST_F(LogTest, DeleteCommandThatFailsKeepsFileAndBuffer) {
  PutLogFile("alt\r\n");
  ASSERT_TRUE(log.StartLogSession());
  const std::string buffer = log.Buffer();
  files.fail_delete = true;

  FakeMessages messages;
  mnudel_Click(log, messages);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(LogFile(), "alt\r\n");
  EXPECT_EQ(log.Buffer(), buffer);
}

struct LineEndCase {
  std::string file;
  std::string lines;     // as the viewer reads them
  std::string appended;  // the file before the first entry of the next run
  friend std::ostream& operator<<(std::ostream& out, const LineEndCase& c) {
    return out << "file " << ::testing::PrintToString(c.file);
  }
};

class HandEditedLog : public LogTest, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(HandEditedLog, KeepsItsBytesAndTheNextRunStartsOnANewLine) {
  PutLogFile(GetParam().file);
  ASSERT_TRUE(log.StartLogSession());
  EXPECT_EQ(log.ReadLogFile(), GetParam().lines);

  const std::string start = StartLine();
  const std::string entry = EntryLine("a.txt", clock.Now());
  log.WriteLogEntry("a.txt", clock.Now());
  EXPECT_EQ(LogFile(), GetParam().appended + start + entry);
  EXPECT_EQ(log.ReadLogFile(), GetParam().lines + start + entry);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, HandEditedLog,
                         ::testing::Values(
                             // No end on the last line: it gets one.
                             LineEndCase{"eins\r\nzwei", "eins\r\nzwei\r\n", "eins\r\nzwei\r\n"},
                             // A lone CR ends a line: it stays as it is.
                             LineEndCase{"eins\rzwei\r", "eins\r\nzwei\r\n", "eins\rzwei\r"},
                             // LF only: one line, which gets its end.
                             LineEndCase{"eins\nzwei\n", "eins\nzwei\n\r\n", "eins\nzwei\n\r\n"},
                             LineEndCase{"\r\n\r\n", "\r\n\r\n", "\r\n\r\n"},  // empty lines stay
                             LineEndCase{"", "", ""}));

TEST_F(LogTest, TextIsAnsiInTheFileAndUtf8Inside) {
  PutLogFile("K\xe4se\r\n");
  ASSERT_TRUE(log.StartLogSession());
  EXPECT_EQ(log.ReadLogFile(), "Käse\r\n");

  const std::string start = StartLine();
  log.WriteLogEntry("bär@web.txt", clock.Now());
  EXPECT_EQ(LogFile(), "K\xe4se\r\n" + start + "b\xe4r@web.txt wurde angelegt am: " +
                           dates.GeneralDate(clock.Now()) + "\r\n");
}

// The old lines are never read into the program, so a log that cannot be read at the start (held
// without read sharing, a read error) loses none of them to the next entry.
TEST_F(LogTest, LogThatCannotBeReadAtTheStartKeepsItsLines) {
  const std::string old = "Log gestartet am: alt\r\nalt.txt wurde angelegt am: alt\r\n";
  for (const bool breaks_midway : {false, true}) {
    SCOPED_TRACE(breaks_midway ? "read error" : "cannot be opened");
    PutLogFile(old);
    files.fail_open = !breaks_midway;
    if (breaks_midway) files.break_read_after = 12;
    Log run = NextRun();
    run.StartLogSession();
    const std::string start = StartLine();

    run.WriteLogEntry("a.txt", clock.Now());
    files.fail_open = false;
    files.break_read_after.reset();
    EXPECT_EQ(LogFile(), old + start + EntryLine("a.txt", clock.Now()));
  }
}

// Lines that another program (or the user) added while Krumel's runs stay, the entries follow.
TEST_F(LogTest, LinesAddedByOthersWhileRunningStay) {
  PutLogFile("alt\r\n");
  ASSERT_TRUE(log.StartLogSession());
  const std::string start = StartLine();
  log.WriteLogEntry("a.txt", clock.Now());
  {
    std::ofstream out(folder.Host() / std::string(kLogFileName), std::ios::binary | std::ios::app);
    out << "fremd";
  }
  log.WriteLogEntry("b.txt", clock.Now());
  EXPECT_EQ(LogFile(), "alt\r\n" + start + EntryLine("a.txt", clock.Now()) + "fremd\r\n" +
                           EntryLine("b.txt", clock.Now()));
}

// A log that was deleted behind the program's back starts anew with what this run has not
// written yet.
TEST_F(LogTest, LogDeletedByOthersStartsAnewWithTheNextEntry) {
  PutLogFile("alt\r\n");
  ASSERT_TRUE(log.StartLogSession());
  log.WriteLogEntry("a.txt", clock.Now());
  std::filesystem::remove(folder.Host() / std::string(kLogFileName));
  log.WriteLogEntry("b.txt", clock.Now());
  EXPECT_EQ(LogFile(), EntryLine("b.txt", clock.Now()));
}

TEST_F(LogTest, OldLogThatCannotBeDeletedIsKeptAndAddedTo) {
  PutLogFile("alt\r\n");
  store.SaveSetting(kSectionStartup, "DelLog", "1");
  files.fail_delete = true;
  EXPECT_FALSE(log.StartLogSession());
  EXPECT_EQ(log.Buffer(), StartLine());
  EXPECT_EQ(LogFile(), "alt\r\n");

  const std::string start = StartLine();
  log.WriteLogEntry("a.txt", clock.Now());
  EXPECT_EQ(LogFile(), "alt\r\n" + start + EntryLine("a.txt", clock.Now()));
}

TEST_F(LogTest, LogThatCannotBeCreatedStillGetsTheStartLine) {
  // The program's folder is write-protected: the record of this run waits in the buffer.
  files.fail_create = true;
  EXPECT_TRUE(log.StartLogSession());
  EXPECT_EQ(LogFile(), std::nullopt);
  EXPECT_EQ(log.Buffer(), StartLine());
  EXPECT_EQ(log.ReadLogFile(), "");

  const std::string start = StartLine();
  log.WriteLogEntry("a.txt", clock.Now());
  EXPECT_EQ(LogFile(), start + EntryLine("a.txt", clock.Now()));
}

}  // namespace
}  // namespace krumel
