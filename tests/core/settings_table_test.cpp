// The table of the settings: every row, whatever it holds, is saved, read back and stopped at
// like the others, and the dialog's boxes offer exactly the values of their rows. (What the rows
// must hold in themselves, keys that read back and stand-ins in range, is checked as the table
// is built.)
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/form_config_layout.h"
#include "fake_platform.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

namespace orvak {
namespace {

constexpr const char* kApp = "Orvak Screen Saver.scr";

// A value for row i that no default, pre-fill or other row holds.
std::int16_t Marked(std::size_t i) { return static_cast<std::int16_t>(1000 + i); }

TEST(SettingsTable, EveryRowIsSavedUnderItsKeyAndReadBackIntoItsOwnField) {
    fake::FakeSettingsStore store;
    fake::FakeProgramFacts facts;
    SubMain saved;
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        saved.Settings.*kSettings[i].field = Marked(i);
    ASSERT_TRUE(SaveSettings(saved, store, facts));

    SubMain read;
    ASSERT_TRUE(ReadSettings(read, store, facts));
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        const SettingRow& row = kSettings[i];
        EXPECT_EQ(store.Get(kApp, "Settings", row.read_key), std::to_string(Marked(i)))
            << row.read_key;
        EXPECT_EQ(read.Settings.*row.field, Marked(i)) << row.read_key;
    }
}

TEST(SettingsTable, AValueThatDoesNotConvertStopsTheReadingAtItsRowWhicheverRowItIs) {
    fake::FakeProgramFacts facts;
    for (std::size_t bad = 0; bad < kSettings.size(); ++bad) {
        SCOPED_TRACE(kSettings[bad].read_key);
        fake::FakeSettingsStore store;
        for (std::size_t i = 0; i < kSettings.size(); ++i)
            store.Put(kApp, "Settings", kSettings[i].read_key,
                      i == bad ? "none" : std::to_string(Marked(i)));
        SubMain state;
        for (const SettingRow& row : kSettings) state.Settings.*row.field = -7;
        EXPECT_FALSE(ReadSettings(state, store, facts));
        for (std::size_t i = 0; i < kSettings.size(); ++i)
            EXPECT_EQ(state.Settings.*kSettings[i].field, i < bad ? Marked(i) : -7)
                << kSettings[i].read_key;
        EXPECT_FALSE(state.Settings.RandomGrid);
    }
}

TEST(SettingsTable, TheDialogsBoxesOfferExactlyTheValuesOfTheirRows) {
    struct Box {
        std::int16_t SaverSettings::*field;
        const char* control;
    } boxes[] = {{&SaverSettings::ScreenDivide, "Combo1"}, {&SaverSettings::Time, "Combo2"}};
    const auto& controls = FormConfigLayout().controls;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.control);
        const SettingRow& row = SettingRowOf(b.field);
        const auto layout = std::find_if(controls.begin(), controls.end(),
                                         [&](const ControlSpec& c) { return c.name == b.control; });
        ASSERT_NE(layout, controls.end());
        // Item k is the value first + k.
        ASSERT_EQ(static_cast<int>(layout->items.size()), row.last - row.first + 1);
        if (row.random) {
            EXPECT_EQ(layout->items[static_cast<std::size_t>(row.random->value - row.first)],
                      "Random");
        }
    }
}

}  // namespace
}  // namespace orvak
