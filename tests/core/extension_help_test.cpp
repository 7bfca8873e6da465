/*
 * Checks the German help texts. The connected-browsers line joins names with a comma after
 * "Verbunden: ", or says that none is connected. The extension setup steps end with or contain the
 * installed path.
 */
#include "settings/extension_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krumel {
namespace {

TEST(ExtensionHelp, ConnectedBrowsersAreNamedAsTheirRows) {
  struct Case {
    std::vector<std::string> names;
    const char* text;
  };
  for (const Case& c : {Case{{}, "Kein Browser verbunden"}, Case{{"Chrome"}, "Verbunden: Chrome"},
                        Case{{"Chrome", "Firefox"}, "Verbunden: Chrome, Firefox"},
                        Case{{"Edge Profile 1", "Chromium (Erweiterung)", "Opera"},
                             "Verbunden: Edge Profile 1, Chromium (Erweiterung), Opera"}}) {
    EXPECT_EQ(ConnectedBrowsersText(c.names), c.text);
  }
}

// The Chromium steps end with the folder on its own line; the Firefox steps hold the file path as
// a line of its own.
TEST(ExtensionHelp, StepsNameWhereTheInstalledFilesLie) {
  const std::string chromium = ChromiumStepsText("C:\\P\\Browser-Erweiterung");
  EXPECT_NE(chromium.find("Entwicklermodus"), std::string::npos);
  EXPECT_NE(chromium.find("\u201EEntpackte Erweiterung laden\u201C"), std::string::npos);
  EXPECT_TRUE(chromium.ends_with("\nC:\\P\\Browser-Erweiterung"));

  const std::string firefox = FirefoxStepsText("C:\\P\\Krumel-Firefox.xpi");
  EXPECT_NE(firefox.find("\nC:\\P\\Krumel-Firefox.xpi\n"), std::string::npos);
  EXPECT_NE(firefox.find("signierte Kopie"), std::string::npos);
}

}  // namespace
}  // namespace krumel
