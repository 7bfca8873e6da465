/*
 * Writes the settings of a completed first run and tests for the "first" marker that records it.
 */
#include "settings/first_run_defaults.h"

namespace krumel {

void WriteFirstRunDefaults(SettingsStore& store) {
  store.SaveSetting(kSectionStartup, "first", "1");
  store.SaveSetting(kSectionStartup, "Lizenz", "Einverstanden");
  store.SaveSetting(kSectionStartup, "IconIfy", "0");
  // This is the only one of the eight that goes to the cookies section; all others go to the
  // startup section.
  store.SaveSetting(kSectionCookies, "Items", "1");
  store.SaveSetting(kSectionStartup, "Beep", "1");
  store.SaveSetting(kSectionStartup, "DelLog", "0");
  store.SaveSetting(kSectionStartup, "Modus", "0");
  store.SaveSetting(kSectionStartup, "Counter", "0");
}

bool IsSetupDone(const SettingsStore& store) {
  // Any other text, such as " 1" or "01", counts as setup not done.
  return store.GetSetting(kSectionStartup, "first") == "1";
}

}  // namespace krumel
