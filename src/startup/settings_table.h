// The stored settings, one row each: where a setting lives in the store, what stands in for it
// when it is absent, which values the windows offer, and how the settings dialog and the show
// take it. ReadSettings and SaveSettings go through the rows in their order; a new setting is a
// field of SaverSettings, a row here, and its controls in the dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "startup/sub_main.h"

namespace orvak {

// A value that a setting takes from elsewhere than the store.
struct StandIn {
    enum class Kind {
        None,                 // none: the field keeps what it holds
        Number,               // `number`
        DefaultScreenDivide,  // the grid choice that the window assumes (SubMain)
    };
    Kind kind = Kind::None;
    std::int16_t number = 0;

    // The value in `state`, or nullopt for None.
    constexpr std::optional<std::int16_t> In(const SubMain& state) const {
        switch (kind) {
            case Kind::Number: return number;
            case Kind::DefaultScreenDivide: return state.DefaultScreenDivide;
            case Kind::None: break;
        }
        return std::nullopt;
    }
};

constexpr StandIn Fixed(std::int16_t n) { return {StandIn::Kind::Number, n}; }
inline constexpr StandIn kKeepsItsValue{};
inline constexpr StandIn kWindowsGridDefault{StandIn::Kind::DefaultScreenDivide};

// What a window makes of a value outside the row's range.
enum class OutOfRange {
    Kept,         // it stays as it is
    Fallback,     // the use's fallback takes its place
    NoSelection,  // the dialog's box opens with no item selected
    Random,       // it is taken as the Random choice
};

// How one window takes a setting.
struct SettingUse {
    // What the field holds before ReadSettings: a field that the read does not reach (it failed
    // at an earlier key) keeps it.
    StandIn before_read{};
    OutOfRange out_of_range = OutOfRange::Kept;
    // The value that stands in for one out of range: for Fallback, and for the dialog's OK when
    // neither the user's choice nor the value it opened with is in range.
    std::int16_t fallback = 0;
};

// A setting's Random choice: the value that stands for it, which sets SaverSettings::RandomGrid
// when read or chosen, and the last value of those that the show draws its own choice from
// (`first` to `show_draws_up_to`).
struct RandomChoice {
    std::int16_t value = 0;
    std::int16_t show_draws_up_to = 0;
};

struct SettingRow {
    std::int16_t SaverSettings::*field = nullptr;
    // Names in the store match without regard to letter case; the key written is the one read,
    // whatever its case.
    std::string_view read_key;
    std::string_view write_key;
    // What an absent key reads as (its decimal text stands in for the stored one).
    StandIn absent{};
    // The values the windows offer, first to last.
    std::int16_t first = 0;
    std::int16_t last = 0;
    std::optional<RandomChoice> random{};
    SettingUse dialog{};
    SettingUse show{};
};

// clang-format off
inline constexpr SettingRow kSettingsTable[] = {
    // Grids 1 x 1 to 10 x 10, and Random.
    {.field = &SaverSettings::ScreenDivide, .read_key = "Screen_Divide",
     .write_key = "Screen_Divide", .absent = kWindowsGridDefault, .first = 0, .last = 10,
     .random = RandomChoice{.value = 10, .show_draws_up_to = 8},
     .dialog = {.before_read = kKeepsItsValue, .out_of_range = OutOfRange::NoSelection,
                .fallback = 10},
     .show = {.before_read = kWindowsGridDefault, .out_of_range = OutOfRange::Random}},
    // 1 on; the show takes any other value for off, the dialog shows it as off and stores 0.
    {.field = &SaverSettings::Music, .read_key = "Music", .write_key = "Music",
     .absent = Fixed(1), .first = 0, .last = 1,
     .dialog = {.before_read = kKeepsItsValue, .out_of_range = OutOfRange::Fallback,
                .fallback = 0},
     .show = {.before_read = Fixed(1), .out_of_range = OutOfRange::Kept}},
    // 1 to 5 seconds a picture, less one. Saved under "time", in lower case.
    {.field = &SaverSettings::Time, .read_key = "Time", .write_key = "time",
     .absent = Fixed(0), .first = 0, .last = 4,
     .dialog = {.before_read = Fixed(1), .out_of_range = OutOfRange::NoSelection, .fallback = 0},
     .show = {.before_read = Fixed(0), .out_of_range = OutOfRange::Fallback, .fallback = 0}},
};
// clang-format on

inline constexpr std::span<const SettingRow> kSettings{kSettingsTable};

// The row of a field of SaverSettings. Meant for constant expressions (constexpr const
// SettingRow& kGrid = SettingRowOf(...)), where a field without a row does not compile.
constexpr const SettingRow& SettingRowOf(std::int16_t SaverSettings::*field) {
    for (const SettingRow& row : kSettings)
        if (row.field == field) return row;
    throw "SaverSettings has no row for this field";
}

// A window that reads the settings: the grid choice it assumes where none is stored, and its
// use of each row.
struct SettingsReader {
    std::int16_t default_screen_divide = 0;
    SettingUse SettingRow::*use = nullptr;
};

inline constexpr SettingsReader kDialogReads{.default_screen_divide = 10,
                                             .use = &SettingRow::dialog};
inline constexpr SettingsReader kShowReads{.default_screen_divide = 10, .use = &SettingRow::show};

// What `reader` sets before it calls ReadSettings: DefaultScreenDivide, then each field that its
// use gives a value before the read.
void PrepareRead(const SettingsReader& reader, SubMain& state);

constexpr bool InRange(const SettingRow& row, int value) {
    return value >= row.first && value <= row.last;
}

// Sets RandomGrid when a setting holds its Random choice; never clears it.
void NoteRandomChoice(SaverSettings& settings);

}  // namespace orvak
