// The layout tables that the backends build their windows from.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "about/about_layout.h"
#include "about/readme_layout.h"
#include "config/form_config_layout.h"

namespace orvak {
namespace {

// Checks the static layout tables of the program's dialogs against rules that hold for a usable
// window. Drawn() picks the controls that occupy space on screen, leaving out timers, file lists
// and audio players whatever their visible flag says; TakesFocus() narrows these to the ones the
// keyboard can reach. The first test applies the same rules to three windows: unique controls,
// bounds inside the client area and a clear focus order. The other two fix details of the settings
// dialog, looked up with Find().
bool Drawn(const ControlSpec& c) {
    return c.visible && c.kind != ControlKind::Timer && c.kind != ControlKind::FileList &&
           c.kind != ControlKind::AudioPlayer;
}

// Labels, shapes and images are left out even if they carry a tab index, because they cannot hold
// the focus. A negative tab index means that the control has no place in the order.
bool TakesFocus(const ControlSpec& c) {
    return Drawn(c) && c.enabled && c.tab_index >= 0 && c.kind != ControlKind::Label &&
           c.kind != ControlKind::Shape && c.kind != ControlKind::Image;
}

// An index of -1 stands for a control that is not part of an indexed group, so the images of the
// About box need their number as well. Returns null if nothing matches, which callers check before
// they use the result.
const ControlSpec* Find(const FormSpec& form, std::string_view name, int index = -1) {
    for (const ControlSpec& c : form.controls)
        if (c.name == name && c.index == index) return &c;
    return nullptr;
}

// What one window is expected to have. A null button name means that the table may not mark any
// control for that role.
struct Window {
    const FormSpec& form;
    const char* first_focus;
    const char* default_button;  // nullptr: none
    const char* cancel_button;
};

TEST(Layouts, ControlsAreUniqueInsideTheClientAreaAndTheFocusOrderIsClear) {
    // clang-format off
    const Window windows[] = {
        {FormConfigLayout(), "List1", "CmdOK", "CmdCancel"},
        {AboutLayout(), "CmdOK", nullptr, nullptr},
        {ReadMeLayout(), "Command1", nullptr, nullptr},
    };
    // clang-format on
    for (const Window& w : windows) {
        const FormSpec& f = w.form;
        SCOPED_TRACE(std::string(f.name));
        // The key is name and index together, since controls of one group share a name, as Image1
        // does in the About box.
        std::set<std::pair<std::string_view, int>> names;
        std::set<int> tabs;
        const ControlSpec* first = nullptr;
        std::vector<std::string_view> defaults, cancels;
        for (const ControlSpec& c : f.controls) {
            EXPECT_TRUE(names.insert({c.name, c.index}).second) << "twice: " << c.name << c.index;
            // Controls that are not drawn may have any position or size, so the bounds are checked
            // for the others only.
            if (Drawn(c)) {
                EXPECT_GE(c.left, 0) << c.name;
                EXPECT_GE(c.top, 0) << c.name;
                EXPECT_GT(c.width, 0) << c.name;
                EXPECT_GT(c.height, 0) << c.name;
                EXPECT_LE(c.left + c.width, f.client_width) << c.name;
                EXPECT_LE(c.top + c.height, f.client_height) << c.name;
            }
            // Tab indices must be unique among hidden and disabled controls too. Negative ones are
            // skipped and may repeat.
            if (c.tab_index >= 0) {
                EXPECT_TRUE(tabs.insert(c.tab_index).second) << c.name;
            }
            // Keeps the focusable control with the smallest tab index, wherever it stands in the
            // table. The hidden CmdOK of the settings dialog cannot win here, so the focus starts
            // on List1.
            if (TakesFocus(c) && (!first || c.tab_index < first->tab_index)) first = &c;
            if (c.is_default) defaults.push_back(c.name);
            if (c.is_cancel) cancels.push_back(c.name);
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->name, w.first_focus);
        // Comparing whole lists fails for a missing default button as well as for a second one.
        EXPECT_EQ(defaults, w.default_button ? std::vector<std::string_view>{w.default_button}
                                             : std::vector<std::string_view>{});
        EXPECT_EQ(cancels, w.cancel_button ? std::vector<std::string_view>{w.cancel_button}
                                           : std::vector<std::string_view>{});
    }
}

TEST(ConfigLayout, HiddenDefaultAndCancelButtonsAndTheBoxesOfTheThreeSettings) {
    const FormSpec& f = FormConfigLayout();
    EXPECT_EQ(f.style, FormStyle::FixedDialog);
    EXPECT_EQ(f.placement, FormPlacement::CenterScreen);
    for (const char* name : {"CmdOK", "CmdCancel", "File1", "File2", "MediaPlayer1", "Timer1"}) {
        // A control must be present before its hidden state is checked: dropping it from the table
        // is as wrong as showing it.
        ASSERT_NE(Find(f, name), nullptr) << name;
        EXPECT_FALSE(Find(f, name)->visible) << name;
    }
    // The grid box offers choices only; the seconds box also takes typed text.
    const ControlSpec* grid = Find(f, "Combo1");
    const ControlSpec* seconds = Find(f, "Combo2");
    ASSERT_TRUE(grid && seconds);
    EXPECT_EQ(grid->kind, ControlKind::DropDownList);
    EXPECT_EQ(seconds->kind, ControlKind::ComboBox);
    // Position 0 is 1x1, 9 is 10x10 and 10 is Random. The settings store this position, so a
    // changed order would give stored values another meaning.
    EXPECT_EQ(grid->items.size(), 11u);
    EXPECT_EQ(grid->items.front(), "1x1");
    EXPECT_EQ(grid->items[9], "10x10");
    EXPECT_EQ(grid->items.back(), "Random");
    EXPECT_EQ(std::vector<std::string_view>(seconds->items.begin(), seconds->items.end()),
              (std::vector<std::string_view>{"1 Sec", "2 Sec", "3 Sec", "4 Sec", "5 Sec"}));
    // The dialog tests rely on this interval when they advance the clock by 100 ms to reach one
    // poll of the player.
    EXPECT_EQ(Find(f, "Timer1")->interval_ms, 100);
}

TEST(ConfigLayout, TitleKeepsItsTrailingBlanksAndFramesAreSixPixelOutlines) {
    const FormSpec& f = FormConfigLayout();
    const ControlSpec* title = Find(f, "Label9");
    ASSERT_NE(title, nullptr);
    // The text has 18 characters and 8 blanks follow, which makes 26. Trimming the caption
    // anywhere on the way would break this.
    EXPECT_EQ(title->caption.size(), 26u);
    EXPECT_EQ(title->caption, std::string("Orvak Screen Saver") + std::string(8, ' '));
    EXPECT_EQ(title->font.points, 18);
    // Counted because the loop alone would also pass for a table without any frames.
    int frames = 0;
    for (const ControlSpec& c : f.controls) {
        if (c.kind != ControlKind::Shape) continue;
        ++frames;
        EXPECT_EQ(c.border_pixels, 6) << c.name;
        EXPECT_EQ(c.fore, (Color{255, 192, 128})) << c.name;
    }
    EXPECT_EQ(frames, 5);
    // Labels and option buttons take the dialog's background.
    for (const ControlSpec& c : f.controls) {
        if (c.kind == ControlKind::Label || c.kind == ControlKind::OptionButton) {
            EXPECT_EQ(c.back, f.back) << c.name;
        }
    }
}

}  // namespace
}  // namespace orvak
