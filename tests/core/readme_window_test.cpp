// The Read Me window: its texts keep their blanks, its headings are bold, OK closes it.
#include <gtest/gtest.h>

#include "about/readme_layout.h"
#include "fake_platform.h"
#include "scripted_random.h"
#include "startup/program.h"

namespace orvak {
namespace {

// Checks the Read Me window twice over: as a layout table, read without opening anything, and as a
// live window that Program shows on the fake platform. The lookup by name returns a reference into
// the table, which therefore has to outlive the call, and throws on an unknown name so that a
// renamed control fails its test clearly.
const ControlSpec& Label(std::string_view name) {
    for (const ControlSpec& c : ReadMeLayout().controls)
        if (c.name == name) return c;
    throw std::logic_error("no " + std::string(name));
}

TEST(ReadMe, TextsKeepTheirInnerAndTrailingBlanks) {
    EXPECT_EQ(Label("Label4").caption.back(), ' ');
    EXPECT_NE(Label("Label4").caption.find("\"Orvak-ss.zip\""), std::string_view::npos);
    EXPECT_NE(Label("Label8").caption.find("X:\\Windows  (eg C:\\Windows)"),
              std::string_view::npos);
    EXPECT_EQ(Label("Label15").caption,
              "4. You can divide the screen into 1x1, 2x2.    .   .10x10");
    EXPECT_EQ(Label("Label7").caption, "3. Folder \"orvak\"");
}

TEST(ReadMe, OnlyTheFourHeadingsAreBold) {
    for (const ControlSpec& c : ReadMeLayout().controls) {
        if (c.kind != ControlKind::Label) continue;
        const bool heading =
            c.name == "Label1" || c.name == "Label3" || c.name == "Label9" || c.name == "Label11";
        // Compared both ways: a heading that is not bold fails, and so does any other label that
        // is.
        EXPECT_EQ(c.font.bold, heading) << c.name;
        EXPECT_EQ(c.font.points, 8.25) << c.name;
    }
}

TEST(ReadMe, OkClosesTheWindowAndShowingItAgainOpensAFreshOne) {
    fake::FakePlatform p;
    Program program(p.platform, std::make_unique<fake::ScriptedRandom>());
    program.ShowReadMe();
    fake::FakeForm* first = p.toolkit.FindOpen("ReadMe");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->caption, "Read Me");
    EXPECT_TRUE(first->shown);
    first->Click("Command1");
    // With no form left open, the window found after the second ShowReadMe can only be a new one.
    EXPECT_TRUE(p.toolkit.OpenForms().empty());
    program.ShowReadMe();
    ASSERT_NE(p.toolkit.FindOpen("ReadMe"), nullptr);
}

}  // namespace
}  // namespace orvak
