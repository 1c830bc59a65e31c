// The About box and the Read Me window of the real program, as a user meets them: opened from
// the settings dialog, looked at on screen, clicked.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <iostream>
#include <set>
#include <thread>

#include "desktop.h"
#include "harness.h"
#include "keep_failure.h"

namespace orvak::e2e {
namespace {

const QColor kPeach(255, 192, 128);   // the buttons' faces and the About box's texts
const QColor kLink(128, 128, 255);    // the web address
const QColor kReadMe(255, 224, 192);  // the Read Me window's background

class AboutTest : public testing::Test {
protected:
    void SetUp() override {
        // The desktop's handler for addresses: a stand-in that writes down what it was given.
        fs::create_directories(sandbox_.folder() / "bin");
        const fs::path opener = sandbox_.folder() / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$ORVAK_OPENED\"\n";
        fs::permissions(opener, fs::perms::owner_all);
        fs::create_directories(work_);
    }
    void TearDown() override {
        if (HasFailure()) KeepWhatFailed(x_.get(), sandbox_);
    }

    // Starts the settings dialog and opens the About box through its button.
    XWindow OpenAbout() {
        x_ = std::make_unique<Xvfb>(1600, 1200);
        program_ =
            sandbox_.Start(*x_, {"/c"},
                           {{"PATH", (sandbox_.folder() / "bin").string() + ":/usr/bin:/bin"},
                            {"ORVAK_OPENED", opened_.string()}});
        std::optional<XWindow> dialog;
        EXPECT_TRUE(WaitUntil(
            [&] { return (dialog = x_->FindTopLevel("Orvak Screen Saver Options")).has_value(); },
            30s));
        if (!dialog) return 0;
        std::this_thread::sleep_for(300ms);
        const auto about_button = FindButton(x_->Grab(*dialog), kPeach, "About", work_);
        EXPECT_TRUE(about_button) << "no About button on the dialog";
        if (!about_button) return 0;
        ClickAt(*x_, OriginOf(*x_, *dialog) + about_button->center());
        std::optional<XWindow> about;
        EXPECT_TRUE(WaitUntil(
            [&] { return (about = x_->FindTopLevel("About Orvak Screen Saver")).has_value(); },
            30s))
            << "no About box";
        std::this_thread::sleep_for(300ms);
        return about.value_or(0);
    }
    std::string Opened() const {
        std::ifstream in(opened_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    Sandbox sandbox_;
    fs::path work_ = sandbox_.folder() / "ocr";
    fs::path opened_ = sandbox_.folder() / "opened.txt";
    std::unique_ptr<Xvfb> x_;
    std::unique_ptr<Process> program_;
};

TEST_F(AboutTest, ShowsItsColoursAnimatesAndOpensItsAddressOnOneLine) {
    const XWindow about = OpenAbout();
    ASSERT_NE(about, 0u);
    const Screenshot shot = x_->Grab(about);
    EXPECT_TRUE(IsBlack(shot.At(2, 2))) << "the background";

    // Three buttons, each drawn in its own face colour.
    for (const char* caption : {"OK", "System Info", "Read Me"})
        EXPECT_TRUE(FindButton(shot, kPeach, caption, work_)) << caption;
    // Texts in the same colour beside the buttons: the title, the version, the disclaimer.
    int text = 0;
    for (const Area& a : AreasOf(shot, kPeach, 1, 30))
        if (a.pixels < 200) text += a.pixels;
    EXPECT_GT(text, 300) << "no text in the About box's colour";

    // The animation: one part of the window changes, frame after frame.
    std::vector<QImage> shots;
    for (int i = 0; i < 20; ++i) {
        shots.push_back(x_->Grab(about).image());
        std::this_thread::sleep_for(25ms);
    }
    QRect changing;
    for (std::size_t i = 1; i < shots.size(); ++i)
        for (int y = 0; y < shots[i].height(); ++y)
            for (int x = 0; x < shots[i].width(); ++x)
                if (shots[i].pixel(x, y) != shots[0].pixel(x, y))
                    changing = changing.isNull() ? QRect(x, y, 1, 1) : changing | QRect(x, y, 1, 1);
    ASSERT_FALSE(changing.isNull()) << "nothing moves";
    EXPECT_LT(changing.width(), shot.width() / 4) << "only the animation moves";
    std::set<QByteArray> frames;
    for (const QImage& s : shots) {
        const QImage part = s.copy(changing);
        frames.insert(QByteArray(reinterpret_cast<const char*>(part.constBits()),
                                 static_cast<qsizetype>(part.sizeInBytes())));
    }
    EXPECT_GE(frames.size(), 4u) << "the animation does not advance";

    // The address, away from the animation: one line of its own colour.
    QRect link;
    for (const Area& a : AreasOf(shot, kLink, 1, 40))
        if (!a.box.intersects(changing.adjusted(-2, -2, 2, 2)))
            link = link.isNull() ? a.box : link | a.box;
    ASSERT_FALSE(link.isNull()) << "no address";
    EXPECT_LE(link.height(), 16) << "the address takes more than one line";
    EXPECT_GT(link.width(), link.height() * 4);

    // A click on the address opens it with the desktop's handler.
    ClickAt(*x_, OriginOf(*x_, about) + link.center());
    EXPECT_TRUE(WaitUntil([&] { return !Opened().empty(); }, 15s)) << "nothing was opened";
    EXPECT_EQ(Opened(), std::string(ORVAK_WEB_ADDRESS) + "\n");
}

TEST_F(AboutTest, ReadMeOpensOnceWithItsColours) {
    const XWindow about = OpenAbout();
    ASSERT_NE(about, 0u);
    const auto read_me = FindButton(x_->Grab(about), kPeach, "Read Me", work_);
    ASSERT_TRUE(read_me);
    const QPoint button = OriginOf(*x_, about) + read_me->center();
    ClickAt(*x_, button);
    std::optional<XWindow> window;
    ASSERT_TRUE(WaitUntil([&] { return (window = x_->FindTopLevel("Read Me")).has_value(); }, 30s))
        << "no Read Me window";
    std::this_thread::sleep_for(300ms);
    const Screenshot shot = x_->Grab(*window);
    EXPECT_EQ(shot.At(2, 2), kReadMe) << "the background";
    EXPECT_TRUE(FindButton(shot, kPeach, "OK", work_)) << "the OK button's face";
    int text = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) text += shot.At(x, y).lightness() < 80 ? 1 : 0;
    EXPECT_GT(text, 2000) << "no text";

    // Read Me again: the same window, no second one.
    ClickAt(*x_, button);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(x_->TopLevels("Read Me").size(), 1u);
    EXPECT_TRUE(program_->Running());
}

}  // namespace
}  // namespace orvak::e2e
