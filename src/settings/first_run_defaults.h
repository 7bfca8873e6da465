#pragma once

#include "settings/settings_store.h"

namespace krumel {

// Writes the eight settings of a completed first-run setup, in their fixed order.
void WriteFirstRunDefaults(SettingsStore& store);

// Whether the first-run setup has been completed ("first" is exactly "1").
bool IsSetupDone(const SettingsStore& store);

}  // namespace krumel
