// The About box: the animation, its buttons, the web link, the system information launcher and
// the registry reads behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "about/about.h"
#include "about/about_frames.h"
#include "about/about_layout.h"
#include "fake_platform.h"
#include "scripted_random.h"
#include "startup/program.h"

namespace orvak {
namespace {

using fake::FakeForm;

// The fixture's cases run the whole program on a fake platform: they reach the About box by
// clicking through the settings dialog, move the toolkit's time forward by hand, and read the
// outcome from what the fake forms, desktop and registry have recorded. The table of system
// information cases and the GetKeyValue cases go round the window and call the function under test
// directly. There each row gets a fake of its own, because recorded queries, messages and started
// programs would otherwise pile up from row to row.
constexpr auto kLM = RegistryRoot::LocalMachine;
// It ends without a separator: the tests add their own before a file name, and the code under test
// has to add one when it joins this folder with the tool's name.
const std::string kMsinfo = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo";

// GoogleTest builds a new fixture for each test, so time, open forms and registry start afresh,
// with the settings dialog already shown by the constructor.
struct AboutBox : ::testing::Test {
    AboutBox() { program.ShowConfig(); }
    // The settings dialog must still be open, since the click goes through it. The form returned
    // can still be read after it closes, which is how a test checks its open flag.
    FakeForm& OpenAbout() {
        p.toolkit.FindOpen("FormConfig")->Click("Command6");
        FakeForm* f = p.toolkit.FindOpen("About");
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // The frames shown now, by index.
    static std::vector<int> Visible(FakeForm& f) {
        std::vector<int> out;
        for (int i = 0; i < kAboutFrameCount; ++i)
            if (f.Img("Image1", i).visible) out.push_back(i);
        return out;
    }

    // The platform must be declared before the program: members are built in this order and
    // destroyed in reverse, so the platform is there for as long as the program that refers to it.
    fake::FakePlatform p;
    Program program{p.platform, std::make_unique<fake::ScriptedRandom>()};
};

TEST_F(AboutBox, AnimationShowsOneFrameAtATimeFromTheFirstTickEvery50Ms) {
    p.toolkit.Advance(10);
    FakeForm& f = OpenAbout();  // opens at 10 ms: ticks at 60, 110, ...
    EXPECT_EQ(Visible(f), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}))
        << "all seven before the first tick";
    // This brings the time to 59 ms, one short of the first tick, so a tick that came early would
    // show here as a single visible frame.
    p.toolkit.Advance(49);
    EXPECT_EQ(Visible(f).size(), 7u);
    std::vector<int> shown;
    for (int tick = 0; tick < 16; ++tick) {
        // The first step adds the missing millisecond and lands on 60; the later ones land on 110,
        // 160 and so on, exactly on each tick.
        p.toolkit.Advance(tick == 0 ? 1 : 50);
        const auto v = Visible(f);
        // It has to be an ASSERT, because v[0] below must not be read from an empty list.
        ASSERT_EQ(v.size(), 1u) << "tick " << tick;
        shown.push_back(v[0]);
    }
    // Sixteen ticks make two full rounds of seven frames and two more, so the wrap from 6 back to
    // 0 is seen twice.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1}));
}

TEST_F(AboutBox, EachFrameImageHoldsItsOwnPictureOf21By75) {
    FakeForm& f = OpenAbout();
    for (int i = 0; i < kAboutFrameCount; ++i) {
        const fake::FakeImage& img = f.Img("Image1", i);
        EXPECT_EQ(img.pixels_width, kAboutFrameWidth) << i;
        EXPECT_EQ(img.pixels_height, kAboutFrameHeight) << i;
        const auto want = AboutFrameColors(i);
        // With both ends given, std::equal also compares the lengths, so a picture with missing or
        // extra pixels fails too.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), img.pixels.begin(), img.pixels.end()))
            << i;
        if (i > 0) {
            // Neighbours must differ, or the animation would seem to stand still for a tick even
            // though the right image was shown.
            EXPECT_NE(img.pixels, f.Img("Image1", i - 1).pixels) << "frames " << i - 1 << ", " << i;
        }
    }
}

TEST_F(AboutBox, OpeningAgainAfterClosingStartsTheAnimationAtTheFirstFrame) {
    FakeForm& first = OpenAbout();
    // Three ticks leave frame 2 showing. If the position outlived the window, the second box would
    // show frame 3 on its first tick instead of frame 0.
    p.toolkit.Advance(50 * 3);
    first.Click("CmdOK");
    EXPECT_FALSE(first.open);
    FakeForm& second = OpenAbout();  // a new window: the first one has gone
    p.toolkit.Advance(50);
    EXPECT_EQ(Visible(second), (std::vector<int>{0}));
}

TEST_F(AboutBox, ReadMeOpensOnceAndOutlivesTheAboutBoxAndTheDialog) {
    FakeForm& about = OpenAbout();
    about.Click("Command1");
    FakeForm* readme = p.toolkit.FindOpen("ReadMe");
    ASSERT_NE(readme, nullptr);
    EXPECT_TRUE(readme->shown);
    about.Click("Command1");
    // The second click brings the open window forward instead of making another, so the forms stay
    // at three: the dialog, the About box and the Read Me.
    EXPECT_EQ(readme->activations, 1);
    EXPECT_EQ(p.toolkit.OpenForms().size(), 3u);

    // OK of the Read Me window closes it alone.
    readme->Click("Command1");
    EXPECT_FALSE(readme->open);
    EXPECT_TRUE(about.open);
    EXPECT_EQ(p.toolkit.OpenForms().size(), 2u);

    about.Click("Command1");
    // The window has to be looked up again, because the earlier pointer belongs to the one that
    // was closed.
    readme = p.toolkit.FindOpen("ReadMe");
    ASSERT_NE(readme, nullptr);
    p.toolkit.FindOpen("FormConfig")->Click("Command5");
    about.Click("CmdOK");
    ASSERT_EQ(p.toolkit.OpenForms().size(), 1u);
    EXPECT_EQ(p.toolkit.OpenForms()[0], readme);
    readme->Click("Command1");
    EXPECT_TRUE(p.toolkit.OpenForms().empty());
}

TEST_F(AboutBox, ClickOnTheAddressOpensItWithTheDefaultHandler) {
    FakeForm& f = OpenAbout();
    EXPECT_EQ(f.Lbl("Label1").text, WebAddress());
    EXPECT_EQ(f.Lbl("lblVersion").text, "Version 1.0.3");
    f.Click("Label1");
    EXPECT_EQ(p.desktop.opened_addresses, (std::vector<std::string>{std::string(WebAddress())}));
    EXPECT_TRUE(f.open);
}

// System Info: which registry values lead to which program, or to the message.
TEST_F(AboutBox, SystemInfoFindsTheToolThroughEitherKeyOrShowsTheMessage) {
    const std::string tool = kMsinfo + "\\msinfo32.exe";
    // The upper-case file name differs from the one in PATH on purpose: the started path then
    // tells which of the two registry values led to the tool.
    const std::string in_folder = kMsinfo + "\\MSINFO32.EXE";
    struct Case {
        const char* what;
        std::optional<std::string> path_value;    // "PATH" under ...\Shared Tools\MSINFO
        std::optional<std::string> folder_value;  // "MSINFO" under ...\Shared Tools Location
        bool tool_file_exists;
        // Empty means that nothing may start and the message must appear.
        std::optional<std::string> started;
        std::vector<std::string> queries;
        // clang-format off
    } cases[] = {
        {"PATH names the tool", tool, kMsinfo, true, tool,
         {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH"}},
        {"only the folder, tool there", {}, kMsinfo, true, in_folder,
         {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH",
          "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO"}},
        {"only the folder, no tool in it", {}, kMsinfo, false, {},
         {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH",
          "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO"}},
        {"neither value", {}, {}, false, {},
         {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH",
          "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO"}},
        // A PATH that names no program is an error: the folder key is not tried.
        {"PATH names a missing file", kMsinfo + "\\gone.exe", kMsinfo, true, {},
         {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        fake::FakePlatform q;
        if (c.path_value) q.registry.SetString(kLM, kSysInfoPathKey, "PATH", *c.path_value);
        if (c.folder_value) q.registry.SetString(kLM, kSysInfoFolderKey, "MSINFO", *c.folder_value);
        // Both paths can be started in every row, so whether the file exists is what decides the
        // outcome.
        q.desktop.startable_programs = {tool, in_folder};
        if (c.tool_file_exists) q.desktop.existing_files = {tool, in_folder};
        StartSysInfo(q.platform);
        EXPECT_EQ(q.registry.queries, c.queries) << c.what;
        if (c.started) {
            EXPECT_EQ(q.desktop.started_programs, (std::vector<std::string>{*c.started})) << c.what;
            EXPECT_TRUE(q.desktop.messages.empty()) << c.what;
        } else {
            EXPECT_TRUE(q.desktop.started_programs.empty()) << c.what;
            ASSERT_EQ(q.desktop.messages.size(), 1u) << c.what;
            EXPECT_EQ(q.desktop.messages[0].text, "System Information Is Unavailable At This Time");
            EXPECT_EQ(q.desktop.messages[0].caption, "Orvak Screen Saver");
            EXPECT_EQ(q.desktop.messages[0].icon, MessageIcon::None);
        }
    }
}

TEST_F(AboutBox, SystemInfoJoinsTheFolderWithThePlatformsSeparator) {
    // With a backslash the joined path would be /opt/tools\MSINFO32.EXE, which is not among the
    // files set up below, and nothing would start.
    p.facts.separator = '/';
    p.registry.SetString(kLM, kSysInfoFolderKey, "MSINFO", "/opt/tools");
    p.desktop.existing_files = {"/opt/tools/MSINFO32.EXE"};
    p.desktop.startable_programs = {"/opt/tools/MSINFO32.EXE"};
    FakeForm& f = OpenAbout();
    f.Click("CmdSysInfo");
    EXPECT_EQ(p.desktop.started_programs, (std::vector<std::string>{"/opt/tools/MSINFO32.EXE"}));
    EXPECT_TRUE(f.open);
}

TEST_F(AboutBox, AnEmptyPathValueFailsAtOnceWithoutTryingTheFolderKey) {
    // The value exists but holds no bytes at all, not even a NUL, which GetKeyValue answers with
    // an exception. The folder key below is set up to succeed, so an empty list of started
    // programs shows that it was not tried.
    p.registry.Set(kLM, kSysInfoPathKey, "PATH",
                   RegistryValue{.type = RegistryType::Sz, .data = {}});
    p.registry.SetString(kLM, kSysInfoFolderKey, "MSINFO", kMsinfo);
    p.desktop.existing_files = {kMsinfo + "\\MSINFO32.EXE"};
    p.desktop.startable_programs = {kMsinfo + "\\MSINFO32.EXE"};
    FakeForm& f = OpenAbout();
    f.Click("CmdSysInfo");
    EXPECT_EQ(p.registry.queries,
              (std::vector<std::string>{"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH"}));
    EXPECT_TRUE(p.desktop.started_programs.empty());
    ASSERT_EQ(p.desktop.messages.size(), 1u);
    EXPECT_EQ(p.desktop.messages[0].text, "System Information Is Unavailable At This Time");
    EXPECT_TRUE(f.open) << "the About box stays open";
}

TEST(GetKeyValue, DropsOneTerminatingNulAndRefusesValuesOverTheBuffer) {
    using Bytes = std::vector<std::uint8_t>;
    // Builds the stored bytes with an exact number of NULs, since the cases turn on whether the
    // text has none, one or two.
    auto text = [](std::string_view s, int nuls) {
        Bytes b(s.begin(), s.end());
        b.insert(b.end(), static_cast<std::size_t>(nuls), 0);
        return b;
    };
    struct Case {
        const char* what;
        RegistryType type;
        // The limit counts stored bytes, the NUL included: 1023 characters and a NUL make 1024 and
        // fit, 1024 characters and a NUL make 1025 and are refused.
        Bytes data;
        bool read;
        // A DWORD is stored lowest byte first, so 2A 01 00 80 reads as &h8000012A. A top byte of
        // zero gives no digits, while the zero byte below it keeps both of its own, hence
        // &h00012A.
        std::string value;
        // clang-format off
    } cases[] = {
        {"text with its NUL", RegistryType::Sz, text("C:\\Tools", 1), true, "C:\\Tools"},
        {"text without a NUL", RegistryType::Sz, text("C:\\Tools", 0), true, "C:\\Tools"},
        {"only the last of two NULs goes", RegistryType::Sz, text("ab", 2), true, std::string("ab\0", 3)},
        {"the empty text", RegistryType::Sz, text("", 1), true, ""},
        {"1023 characters and the NUL fill the buffer", RegistryType::Sz, text(std::string(1023, 'x'), 1),
         true, std::string(1023, 'x')},
        {"1024 characters without a NUL", RegistryType::Sz, text(std::string(1024, 'y'), 0), true,
         std::string(1024, 'y')},
        {"1024 characters and the NUL", RegistryType::Sz, text(std::string(1024, 'x'), 1), false, ""},
        {"a DWORD", RegistryType::Dword, Bytes{0x2A, 0x01, 0x00, 0x80}, true, "&h8000012A"},
        {"a DWORD whose top byte is zero", RegistryType::Dword, Bytes{0x2A, 0x01, 0x00, 0x00}, true, "&h00012A"},
        {"another type keeps what was passed", RegistryType::Binary, Bytes{1, 2, 3}, true, "passed in"},
        {"an expandable text too", RegistryType::ExpandSz, text("%x%", 1), true, "passed in"},
    };
    // clang-format on
    for (const Case& c : cases) {
        fake::FakeRegistry registry;
        registry.Set(kLM, "SOFTWARE\\K", "V", RegistryValue{.type = c.type, .data = c.data});
        // The preset text tells a result that was left alone, as for a binary value, from one that
        // was emptied, as for a value too long.
        std::string value = "passed in";
        EXPECT_EQ(GetKeyValue(registry, kLM, "SOFTWARE\\K", "V", value), c.read) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}

TEST(GetKeyValue, MissingKeyOrValueGivesFalseAndEmptiesTheResult) {
    fake::FakeRegistry registry;
    registry.SetString(kLM, "SOFTWARE\\K", "V", "x");
    std::string value = "passed in";
    EXPECT_FALSE(GetKeyValue(registry, kLM, "SOFTWARE\\Other", "V", value));
    EXPECT_EQ(value, "");
    value = "passed in";
    EXPECT_FALSE(GetKeyValue(registry, kLM, "SOFTWARE\\K", "W", value));
    EXPECT_EQ(value, "");
    // The same key and value name exist under the other root only, so the root has to be part of
    // the lookup.
    EXPECT_FALSE(GetKeyValue(registry, RegistryRoot::CurrentUser, "SOFTWARE\\K", "V", value));
}

TEST(GetKeyValue, AValueOfNoBytesFailsOutright) {
    fake::FakeRegistry registry;
    // Unlike the empty text stored as a single NUL, which reads as "", a value of zero length is
    // neither a result nor a plain false.
    registry.Set(kLM, "SOFTWARE\\K", "V", RegistryValue{.type = RegistryType::Sz, .data = {}});
    std::string value = "passed in";
    EXPECT_THROW(GetKeyValue(registry, kLM, "SOFTWARE\\K", "V", value), EmptyRegistryValue);
}

}  // namespace
}  // namespace orvak
