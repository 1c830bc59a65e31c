// ReadMe.doc of the Windows download: the Read Me window's texts as a Rich Text document.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "about/readme_layout.h"
#include "readme_rtf.h"

namespace orvak {
namespace {

TEST(ReadMeRtf, TextsAreEscapedAndKeepTheirBlanks) {
    struct Case {
        const char* text;
        const char* rtf;
        // clang-format off
    } cases[] = {
        {"X:\\Windows  (eg C:\\Windows)", "X:\\\\Windows  (eg C:\\\\Windows)"},
        {"{braces}", "\\{braces\\}"},
        {"ends in a blank ", "ends in a blank "},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\\u233? \\u8364?"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},      // U+1F600, two UTF-16 units
        {"bad \xFF byte", "bad \\u-3? byte"},             // U+FFFD
        {"tab\there", "tab here"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(RtfText(c.text), c.rtf) << c.text;
}

// The controls are listed out of order, so the expected text holds only if the labels are sorted
// by top and the button is left out. Indents count from the leftmost label: 840 - 600 gives
// \li240.
TEST(ReadMeRtf, LabelsBecomeParagraphsFromTopToBottom) {
    const std::array<ControlSpec, 4> controls{{
        {.kind = ControlKind::Label,
         .name = "Body",
         .caption = "second",
         .left = 840,
         .top = 600,
         .width = 100,
         .height = 300},
        {.kind = ControlKind::Button, .name = "OK", .caption = "OK", .top = 700},
        {.kind = ControlKind::Label,
         .name = "Title",
         .caption = "first",
         .left = 600,
         .top = 240,
         .width = 100,
         .height = 255,
         .font = {.bold = true}},
        {.kind = ControlKind::Label,
         .name = "Next",
         .caption = "third",
         .left = 600,
         .top = 800,
         .width = 100,
         .height = 200,
         .font = {.points = 12, .bold = true}},
    }};
    const FormSpec form{.name = "F", .caption = "Read {Me}", .controls = controls};
    // \sb is the gap to the label above: Title ends at 240 + 255 = 495, so Body at 600 gets 105.
    // Next starts at 800, before Body ends at 900, and gets 120 rather than a negative gap. \fs
    // counts half-points, so 12 points become 24.
    EXPECT_EQ(ReadMeRtf(form),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
              "{\\fonttbl{\\f0\\fswiss\\fcharset0 MS Sans Serif;}}\n"
              "{\\info{\\title Read \\{Me\\}}}\n"
              "{\\pard\\plain\\f0\\fs17\\li0\\sb240\\b first\\par}\n"
              "{\\pard\\plain\\f0\\fs17\\li240\\sb105 second\\par}\n"
              "{\\pard\\plain\\f0\\fs24\\li0\\sb120\\b third\\par}\n"
              "}\n");
}

TEST(ReadMeRtf, TheReadMeWindowsTextsAllStandInTheDocumentInOrder) {
    const FormSpec& form = ReadMeLayout();
    const std::string rtf = ReadMeRtf(form);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    int depth = 0;
    // Skipping the character after a backslash keeps escaped braces out of the depth count.
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}') --depth;
        ASSERT_GE(depth, 0) << "at " << i;
    }
    EXPECT_EQ(depth, 0);

    std::vector<const ControlSpec*> labels;
    // By reference, so that the stored pointers lead into the layout and not to a loop copy.
    for (const ControlSpec& c : form.controls)
        if (c.kind == ControlKind::Label) labels.push_back(&c);
    ASSERT_FALSE(labels.empty());
    std::size_t at = 0;
    int headings = 0;
    // Follows the layout's own order, so its labels must be listed from top to bottom for the
    // positions to rise.
    for (const ControlSpec* c : labels) {
        const std::string bold = "\\b " + RtfText(c->caption) + "\\par}";
        // This also matches inside a bold paragraph, which the digit check below rules out.
        const std::string plain = " " + RtfText(c->caption) + "\\par}";
        const std::size_t found = rtf.find(c->font.bold ? bold : plain);
        ASSERT_NE(found, std::string::npos) << c->name;
        EXPECT_GT(found, at) << c->name << " stands after the label above it";
        if (!c->font.bold) {
            // A plain paragraph's text follows its spacing word (\sbN), not \b.
            EXPECT_TRUE(found > 0 && std::isdigit(static_cast<unsigned char>(rtf[found - 1])))
                << c->name;
        }
        at = found;
        headings += c->font.bold ? 1 : 0;
    }
    EXPECT_GT(headings, 0) << "the headings are bold";
}

}  // namespace
}  // namespace orvak
