// The one conversion between the program's UTF-8 and the W functions' UTF-16.
#include "platform/win32/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace orvak::win32 {
namespace {

// The UTF-16 units as hex, for the failure message.
std::string Units(const std::wstring& text) {
    std::string out;
    // Four hex digits, the space and the NUL need 6 of the 8, as a wchar_t is 16 bits on Windows.
    char unit[8] = {};
    for (wchar_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

// Bytes that begin a valid sequence are replaced together, so E2 82 before "A" gives one mark. C0
// can begin none, and 80 may not follow E0, so there every byte gets its own mark.
TEST(Widen, EachMaximalSubpartOfBadUtf8BecomesOneReplacementCharacter) {
    // The views carry their length, which is how the NUL case keeps the "b" behind its NUL.
    struct Case {
        const char* what;
        std::string_view utf8;
        std::wstring_view utf16;
    };
    // clang-format off
    const Case cases[] = {
        {"empty", "", L""},
        {"two-byte letters", "Gr\xc3\xbc\xc3\x9f" "e", L"Gr\u00fc\u00dfe"},
        {"three bytes", "\xe2\x82\xac", L"\u20ac"},
        {"four bytes, a surrogate pair", "\xf0\x9f\x98\x80", L"\xd83d\xde00"},
        {"a NUL is a character", std::string_view("a\0b", 3), std::wstring_view(L"a\0b", 3)},
        {"a lone continuation byte", "a\x80" "b", L"a\xfffd" L"b"},
        {"a byte that never occurs", "\xff", L"\xfffd"},
        {"a lead byte at the end", "\xc3", L"\xfffd"},
        {"a lead byte before a letter", "\xc3" "A", L"\xfffd" L"A"},
        {"an unfinished sequence is one", "\xe2\x82" "A", L"\xfffd" L"A"},
        {"an unfinished four-byte sequence at the end", "\xf0\x9f\x98", L"\xfffd"},
        {"an overlong '/'", "\xc0\xaf", L"\xfffd\xfffd"},
        {"an overlong three-byte form", "\xe0\x80\xaf", L"\xfffd\xfffd\xfffd"},
        {"an encoded surrogate", "\xed\xa0\x80", L"\xfffd\xfffd\xfffd"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", L"\xfffd\xfffd\xfffd\xfffd"},
        {"good text on both sides", "a\xe2\x82\xac\xff\xc3\xa9", L"a\u20ac\xfffd\u00e9"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring wide = Widen(c.utf8);
        EXPECT_EQ(wide, c.utf16) << Units(wide);
    }
}

TEST(Narrow, GivesBackWhatWidenMadeAndMarksLoneSurrogates) {
    // Has sequences of two, three and four bytes. The literal is split before the "e" because a
    // hex escape would take it as another digit.
    const std::string text =
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac \xf0\x9f\x98\x80";
    EXPECT_EQ(Narrow(Widen(text)), text);
    EXPECT_EQ(NarrowExact(Widen(text)), text);
    // D800 without its second half becomes EF BF BD, the UTF-8 of U+FFFD.
    EXPECT_EQ(Narrow(L"a\xd800"
                     L"b"),
              "a\xef\xbf\xbd"
              "b");
    // The exact form refuses the whole text instead of marking the bad unit.
    EXPECT_EQ(NarrowExact(L"a\xd800"
                          L"b"),
              std::nullopt);
    // Empty text is a valid result, distinct from the nullopt of a refusal.
    EXPECT_EQ(NarrowExact(L""), "");
}

}  // namespace
}  // namespace orvak::win32
