// The settings store: conversion, defaults, key names, failures.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "startup/settings.h"

namespace orvak {
namespace {

// Checks the path of the settings from stored text to the fields of SubMain and back. Conversion
// is tested alone first; the fixture's tests then run ReadSettings and SaveSettings against a fake
// store. Reading goes through Screen_Divide, Music and Time in that order and stops at the first
// text that does not convert, while a save that is refused part way leaves the store unchanged.
TEST(SettingText, ConvertsDecimalTextRoundingHalvesToEven) {
    struct Case {
        const char* text;
        // Empty where the text is refused. The range applies after rounding: 32767.4 becomes 32767
        // and passes, while 32767.5 would become 32768 and is refused. Only an exact half goes to
        // the even neighbour, so 2.5 gives 2 but 2.51 gives 3.
        std::optional<std::int16_t> value;
        // clang-format off
    } cases[] = {
        {"10", 10},      {"0", 0},        {"-1", -1},       {" 7 ", 7},      {"\t3", 3},
        {"+4", 4},       {"007", 7},      {"2.5", 2},       {"3.5", 4},      {"-2.5", -2},
        {"2.51", 3},     {"2.4999", 2},   {"0.5", 0},       {"1.5", 2},      {".5", 0},
        {"5.", 5},       {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767},
        {"32767.5", std::nullopt},  {"32768", std::nullopt}, {"-32769", std::nullopt},
        {"99999999999", std::nullopt}, {"", std::nullopt},   {"   ", std::nullopt},
        {"abc", std::nullopt},      {"1x", std::nullopt},    {"1 2", std::nullopt},
        {"-", std::nullopt},        {".", std::nullopt},     {"--1", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(ConvertSettingText(c.text), c.value) << "[" << c.text << "]";
}

struct Store : ::testing::Test {
    fake::FakeSettingsStore store;
    fake::FakeProgramFacts facts;
    SubMain state;
    // Has to equal the name that ReadSettings and SaveSettings derive from the default facts, or
    // the values put here would not be found.
    const std::string app = "Orvak Screen Saver.scr";
};

TEST_F(Store, NothingStoredGivesRandomMusicOnOneSecond) {
    // The fallback for a missing Screen_Divide comes from the state, so it is set before reading.
    // Being 10, it also turns RandomGrid on, just as a stored 10 does.
    state.DefaultScreenDivide = 10;
    EXPECT_TRUE(ReadSettings(state, store, facts));
    EXPECT_EQ(state.Settings.ScreenDivide, 10);
    EXPECT_EQ(state.Settings.Music, 1);
    EXPECT_EQ(state.Settings.Time, 0);
    EXPECT_TRUE(state.Settings.RandomGrid);
}

TEST_F(Store, SavedValuesAreStoredUnderTheirKeysAndReadBack) {
    state.Settings = {.ScreenDivide = 2, .Music = 0, .Time = 3};
    ASSERT_TRUE(SaveSettings(state, store, facts));
    // The save writes "time" and the reads ask for "Time"; they meet because the store ignores
    // case.
    EXPECT_EQ(store.written_keys, (std::vector<std::string>{"Screen_Divide", "Music", "time"}));
    EXPECT_EQ(store.Get(app, "Settings", "Screen_Divide"), "2");
    EXPECT_EQ(store.Get(app, "Settings", "Music"), "0");
    EXPECT_EQ(store.Get(app, "Settings", "Time"), "3");

    SubMain again;
    // Differs from the saved 2, so a grid of 2 below must have come from the store and not from
    // the fallback.
    again.DefaultScreenDivide = 10;
    EXPECT_TRUE(ReadSettings(again, store, facts));
    EXPECT_EQ(again.Settings.ScreenDivide, 2);
    EXPECT_EQ(again.Settings.Music, 0);
    EXPECT_EQ(again.Settings.Time, 3);
    EXPECT_FALSE(again.Settings.RandomGrid);
}

// Neither saving nor reading limits a value to its range, so code that uses these fields can meet
// a grid of 12 or a time of 500.
TEST_F(Store, NegativeAndOutOfRangeValuesPassThroughUnclamped) {
    state.Settings = {.ScreenDivide = 12, .Music = -1, .Time = 500};
    ASSERT_TRUE(SaveSettings(state, store, facts));
    EXPECT_EQ(store.Get(app, "Settings", "Music"), "-1");
    SubMain again;
    ASSERT_TRUE(ReadSettings(again, store, facts));
    EXPECT_EQ(again.Settings.ScreenDivide, 12);
    EXPECT_EQ(again.Settings.Music, -1);
    EXPECT_EQ(again.Settings.Time, 500);
}

TEST_F(Store, AConversionFailureStopsAtThatKey) {
    struct Case {
        const char* grid;
        const char* music;
        const char* time;
        bool ok;
        std::int16_t want_grid, want_music, want_time;
        // clang-format off
    } cases[] = {
        // Earlier fields take their new values, that one and the later ones keep theirs.
        {"4", "on", "2", false, 4, -7, -7},
        {"abc", "1", "2", false, -7, -7, -7},
        {"3", "1", "", false, 3, 1, -7},
        {"40000", "1", "2", false, -7, -7, -7},
        {" 3 ", "0", "4.5", true, 3, 0, 4},
        // A stored Random grid read before a failing key does not set RandomGrid.
        {"10", "on", "2", false, 10, -7, -7},
        {"10", "1", "x", false, 10, 1, -7},
    };
    // clang-format on
    for (const Case& c : cases) {
        fake::FakeSettingsStore s;
        s.Put(app, "Settings", "Screen_Divide", c.grid);
        s.Put(app, "Settings", "Music", c.music);
        s.Put(app, "Settings", "Time", c.time);
        SubMain st;
        // No row stores -7, so a field that still holds it was not written.
        st.Settings = {.ScreenDivide = -7, .Music = -7, .Time = -7, .RandomGrid = false};
        EXPECT_EQ(ReadSettings(st, s, facts), c.ok) << c.grid << "/" << c.music << "/" << c.time;
        EXPECT_EQ(st.Settings.ScreenDivide, c.want_grid);
        EXPECT_EQ(st.Settings.Music, c.want_music);
        EXPECT_EQ(st.Settings.Time, c.want_time);
        // Holds for each row: the one that succeeds stores a grid of 3, and those with a grid of
        // 10 fail at a later key, before RandomGrid is set.
        EXPECT_FALSE(st.Settings.RandomGrid);
    }
}

// The flag lasts as long as the state: reading 3 into the same SubMain changes ScreenDivide but
// leaves RandomGrid true. A fresh SubMain starts without it.
TEST_F(Store, RandomGridIsSetByAStoredTenAndNeverCleared) {
    store.Put(app, "Settings", "Screen_Divide", "10");
    ASSERT_TRUE(ReadSettings(state, store, facts));
    EXPECT_TRUE(state.Settings.RandomGrid);
    store.Put(app, "Settings", "Screen_Divide", "3");
    ASSERT_TRUE(ReadSettings(state, store, facts));
    EXPECT_EQ(state.Settings.ScreenDivide, 3);
    EXPECT_TRUE(state.Settings.RandomGrid);
}

TEST_F(Store, KeysMatchWhateverTheirCase) {
    store.Put("ORVAK SCREEN SAVER.SCR", "settings", "TIME", "4");
    store.Put(app, "SETTINGS", "screen_divide", "5");
    ASSERT_TRUE(ReadSettings(state, store, facts));
    EXPECT_EQ(state.Settings.Time, 4);
    EXPECT_EQ(state.Settings.ScreenDivide, 5);
}

TEST_F(Store, ACopyUnderAnotherNameHasSettingsOfItsOwn) {
    store.Put(app, "Settings", "Screen_Divide", "3");
    // The stem plus ".scr" is the name the settings are filed under, so the 3 stored under the
    // first name is not seen and the fallback of 10 applies.
    facts.stem = "Copy of Orvak";
    state.DefaultScreenDivide = 10;
    ASSERT_TRUE(ReadSettings(state, store, facts));
    EXPECT_EQ(state.Settings.ScreenDivide, 10);
    EXPECT_EQ(ApplicationName(facts), "Copy of Orvak.scr");
}

TEST_F(Store, ARefusedWriteStopsTheSaveAndLeavesEveryValueAsItWas) {
    // Whichever of the three writes is refused, the store holds what it held before the save:
    // a value written before the refused one is put back, and one that was absent is again.
    for (int refused = 0; refused < 3; ++refused) {
        SCOPED_TRACE(refused);
        fake::FakeSettingsStore s;
        s.Put(app, "Settings", "Screen_Divide", "5");
        s.Put(app, "Settings", "Time", "1");
        state.Settings = {.ScreenDivide = 2, .Music = 0, .Time = 3};
        s.refuse_from_write = refused;
        EXPECT_FALSE(SaveSettings(state, s, facts));
        // The count takes in the refused write but not the putting back: with refused = 2, two
        // writes succeed, the third is refused, and the count is 3.
        EXPECT_EQ(s.writes, refused + 1) << "the save stops at the refused write";
        EXPECT_EQ(s.Get(app, "Settings", "Screen_Divide"), "5");
        // Music was absent at the start. With refused = 2 it has already been written as "0", so
        // undoing the save means removing the key, not storing an empty text.
        EXPECT_FALSE(s.Get(app, "Settings", "Music"));
        EXPECT_EQ(s.Get(app, "Settings", "Time"), "1");
        EXPECT_TRUE(s.written_keys.empty());
    }
}

}  // namespace
}  // namespace orvak
