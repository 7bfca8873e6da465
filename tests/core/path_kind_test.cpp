/*
 * Tests KindOfPath, which sorts a path into local, relative, network or device.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/path_kind.h"

namespace krumel {
namespace {

struct KindCase {
  std::string path;
  PathKind kind;
};

class PathKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PathKinds, TellWhatAPathNames) {
  // The path is printed with any failure so that the failing case can be told apart.
  EXPECT_EQ(KindOfPath(GetParam().path), GetParam().kind) << GetParam().path;
}

// A component names a device when its stem is a reserved name, in any case: "nul.txt" and "Aux
// .default" count, while "cons.d", "COM10" and "nul_" do not. A drive without a root, like
// "C:Users", is relative, and so is the empty string. UNC forms are network, and "\\.\" and
// GLOBALROOT forms are devices.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathKinds,
    ::testing::Values(
        KindCase{"C:\\Users\\a\\Cookies", PathKind::kLocal},
        KindCase{"d:/profiles/x.default", PathKind::kLocal}, KindCase{"C:\\", PathKind::kLocal},
        KindCase{"\\\\?\\C:\\long\\path", PathKind::kLocal},
        KindCase{"C:\\console\\cons.d", PathKind::kLocal},   // only whole stems are devices
        KindCase{"C:\\COM10\\LPT\\nul_", PathKind::kLocal},  // no such devices
        KindCase{"Cookies", PathKind::kRelative},
        KindCase{"Profiles\\x.default", PathKind::kRelative},
        KindCase{"..\\x", PathKind::kRelative}, KindCase{"\\Users\\a", PathKind::kRelative},
        KindCase{"C:Users", PathKind::kRelative}, KindCase{"", PathKind::kRelative},
        KindCase{"\\\\server\\share\\Profiles", PathKind::kNetwork},
        KindCase{"//server/share", PathKind::kNetwork},
        KindCase{"\\\\?\\UNC\\server\\share", PathKind::kNetwork},
        KindCase{"\\\\.\\COM1", PathKind::kDevice}, KindCase{"\\\\.\\pipe\\x", PathKind::kDevice},
        KindCase{"\\\\?\\GLOBALROOT\\Device\\x", PathKind::kDevice},
        KindCase{"C:\\x\\COM1", PathKind::kDevice}, KindCase{"C:\\x\\nul.txt", PathKind::kDevice},
        KindCase{"C:\\x\\Aux .default", PathKind::kDevice},
        KindCase{"C:\\lpt9\\x", PathKind::kDevice}, KindCase{"C:/x/CONOUT$", PathKind::kDevice},
        KindCase{"C:\\x\\COM\xC2\xB9", PathKind::kDevice},
        KindCase{"\\\\?\\C:\\x\\prn", PathKind::kDevice}, KindCase{"NUL", PathKind::kDevice},
        KindCase{"Profiles\\com3.default", PathKind::kDevice}));

}  // namespace
}  // namespace krumel
