#include "startup/settings_table.h"

#include "platform/text.h"

namespace orvak {

namespace {

// What the rows must hold for the windows to work, checked as the program is built.

// Each setting is read back from where it is saved, and no two share a key or a field.
constexpr bool KeysAreSound() {
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        const SettingRow& row = kSettings[i];
        if (row.field == nullptr || row.read_key.empty()) return false;
        if (!text::EqualsIgnoringAsciiCase(row.read_key, row.write_key)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kSettings[j].field == row.field ||
                text::EqualsIgnoringAsciiCase(kSettings[j].read_key, row.read_key))
                return false;
    }
    return true;
}

constexpr bool InRangeIfFixed(const SettingRow& row, const StandIn& value) {
    return value.kind != StandIn::Kind::Number || InRange(row, value.number);
}

// Whatever stands in for a stored value is one that the windows offer.
constexpr bool StandInsAreInRange() {
    for (const SettingRow& row : kSettings) {
        if (row.first > row.last) return false;
        if (row.absent.kind == StandIn::Kind::None || !InRangeIfFixed(row, row.absent))
            return false;
        if (row.absent.kind == StandIn::Kind::DefaultScreenDivide &&
            (!InRange(row, kDialogReads.default_screen_divide) ||
             !InRange(row, kShowReads.default_screen_divide)))
            return false;
        for (const SettingUse& use : {row.dialog, row.show})
            if (!InRangeIfFixed(row, use.before_read) || !InRange(row, use.fallback)) return false;
    }
    return true;
}

// RandomGrid is one flag, and the show draws a choice of its own that is not Random again. The
// show has no box to leave empty.
constexpr bool OutOfRangeRulesAreSound() {
    int random_rows = 0;
    for (const SettingRow& row : kSettings) {
        if (row.random) {
            ++random_rows;
            if (!InRange(row, row.random->value) || !InRange(row, row.random->show_draws_up_to) ||
                row.random->show_draws_up_to >= row.random->value)
                return false;
        }
        for (const SettingUse& use : {row.dialog, row.show})
            if (use.out_of_range == OutOfRange::Random && !row.random) return false;
        if (row.show.out_of_range == OutOfRange::NoSelection) return false;
    }
    return random_rows <= 1;
}

static_assert(KeysAreSound(),
              "a setting is saved under a key that reads as another, or two settings share a key "
              "or a field");
static_assert(StandInsAreInRange(), "a value that stands in for a setting is out of its range");
static_assert(OutOfRangeRulesAreSound(), "a setting's Random choice or out-of-range rule is wrong");

}  // namespace

void PrepareRead(const SettingsReader& reader, SubMain& state) {
    state.DefaultScreenDivide = reader.default_screen_divide;
    for (const SettingRow& row : kSettings)
        if (const auto value = (row.*reader.use).before_read.In(state))
            state.Settings.*row.field = *value;
}

void NoteRandomChoice(SaverSettings& settings) {
    for (const SettingRow& row : kSettings)
        if (row.random && settings.*row.field == row.random->value) settings.RandomGrid = true;
}

}  // namespace orvak
