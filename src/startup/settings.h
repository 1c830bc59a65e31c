// The three settings in the per-user settings store: read when a window opens, saved on OK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/program_facts.h"
#include "platform/settings_store.h"
#include "startup/sub_main.h"

namespace orvak {

// "<program file name without extension>.scr": the application name in the settings store.
std::string ApplicationName(ProgramFacts& facts);

// Reads the settings of the table (settings_table.h) into state.Settings, in its order (grid,
// music, seconds), with state.DefaultScreenDivide as the grid default. false on a conversion
// failure: reading stops at that key, the fields from it on and RandomGrid keep what they held.
bool ReadSettings(SubMain& state, SettingsStore& store, ProgramFacts& facts);
// Writes the settings of the table in its order, each under its key as written, all or none:
// false when the store refuses one of them, and then every stored value is as it was before.
bool SaveSettings(const SubMain& state, SettingsStore& store, ProgramFacts& facts);

// A stored setting's text as a 16-bit number: a decimal number with blanks around it allowed,
// rounded half to even. nullopt when it is no number or falls outside -32768..32767.
std::optional<std::int16_t> ConvertSettingText(std::string_view text);

}  // namespace orvak
