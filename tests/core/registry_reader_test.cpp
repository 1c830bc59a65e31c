// The registry value reader: the 2048-character buffer and the cut rules.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "startup/registry_reader.h"

namespace orvak {
namespace {

// Checks how a registry value becomes text, and how that text becomes a number. Each case stores
// one value in a fake registry under the same root, key and name and reads it back through one
// helper. A value that is absent, has no bytes or does not fit the buffer gives the text "Not
// Found".
constexpr auto kUser = RegistryRoot::CurrentUser;
constexpr const char* kDesk = "Control Panel\\Desktop";
constexpr const char* kName = "ScreenSaveUsePassword";

std::string Read(fake::FakeRegistry& r) { return ReadRegistryValue(r, kUser, kDesk, kName); }

TEST(RegistryReader, MissingKeyOrValueIsNotFound) {
    fake::FakeRegistry r;
    EXPECT_EQ(Read(r), "Not Found");
    r.SetString(kUser, kDesk, "Other", "1");
    EXPECT_EQ(Read(r), "Not Found");
}

// The count includes the NUL when one is stored, so the cut normally removes just that: "1" with
// its NUL counts 2 and keeps 1. At the limit, 2047 characters and a NUL make 2048 and still fit.
TEST(RegistryReader, StringValuesAreCutToTheirByteCountLessOne) {
    struct Case {
        std::string text;
        bool with_nul;
        std::string want;
        // clang-format off
    } cases[] = {
        {"1", true, "1"},
        {"0", true, "0"},
        {"", true, ""},
        {"10", false, "1"},  // stored without its NUL: loses its last character
        {std::string(2047, 'x'), true, std::string(2047, 'x')},
        {std::string(2048, 'x'), true, "Not Found"},  // 2049 bytes: longer than the buffer
        {std::string(2048, 'x'), false, std::string(2047, 'x')},
        {"Grüße", true, "Grüße"},  // the cut counts characters, not UTF-8 bytes
    };
    // clang-format on
    for (const Case& c : cases) {
        fake::FakeRegistry r;
        r.SetString(kUser, kDesk, kName, c.text, c.with_nul);
        EXPECT_EQ(Read(r), c.want) << c.text.substr(0, 12) << " nul=" << c.with_nul;
    }
}

TEST(RegistryReader, DwordsGiveAtLeastThreeDigitsCutToThree) {
    struct Case {
        std::uint32_t value;
        const char* want;
    } cases[] = {{0, "000"},    {1, "001"},    {999, "999"},
                 {1000, "100"}, {1234, "123"}, {4294967295u, "429"}};
    for (const Case& c : cases) {
        fake::FakeRegistry r;
        r.SetDword(kUser, kDesk, kName, c.value);
        EXPECT_EQ(Read(r), c.want) << c.value;
        // Padding goes on the left and the cut on the right, so a leading digit other than zero
        // survives: 1 gives "001", 1000 gives "100".
        EXPECT_EQ(LeadingNumber(Read(r)) != 0, c.value != 0) << "a non-zero number stays non-zero";
    }
}

TEST(RegistryReader, OtherTypesGiveTheirBytesLessTheLast) {
    fake::FakeRegistry r;
    r.Set(kUser, kDesk, kName, RegistryValue{.type = RegistryType::Binary, .data = {1, 0, 0, 0}});
    // The length is given because a string built from the literal alone would end at its first
    // zero byte.
    EXPECT_EQ(Read(r), std::string("\x01\x00\x00", 3));
    r.Set(kUser, kDesk, kName, RegistryValue{.type = RegistryType::Binary, .data = {}});
    EXPECT_EQ(Read(r), "Not Found") << "a value of no bytes";
    r.Set(kUser, kDesk, kName, RegistryValue{.type = RegistryType::Dword, .data = {}});
    EXPECT_EQ(Read(r), "Not Found");
    // A short DWORD reads the buffer's blanks after its bytes: 0x20200001 = 538968065.
    r.Set(kUser, kDesk, kName, RegistryValue{.type = RegistryType::Dword, .data = {1, 0}});
    // The byte count less one decides here too: four bytes keep three digits, these two keep only
    // the first.
    EXPECT_EQ(Read(r), "5");
}

// "Not Found" reads as 0, so a missing value counts the same as a stored "0".
TEST(RegistryReader, LeadingNumberReadsTheStartOfTheText) {
    struct Case {
        const char* text;
        long long n;
    } cases[] = {{"1", 1}, {"0", 0},   {"Not Found", 0}, {"  12abc", 12},
                 {"", 0},  {"001", 1}, {"-3", -3},       {"x1", 0}};
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.n) << c.text;
}

}  // namespace
}  // namespace orvak
