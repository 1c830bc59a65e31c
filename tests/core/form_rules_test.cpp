// The form rules that every backend follows: the first focus, Tab, Esc, Enter and the option
// group's arrows.
#include "platform/form_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvak::form_rules {
namespace {

using K = ControlKind;

// A button of a small dialog; the table below changes what each case needs.
ControlState Btn(int tab, bool visible = true, bool enabled = true) {
    return ControlState{
        .kind = K::Button, .tab_index = tab, .visible = visible, .enabled = enabled};
}
ControlState Cancel(bool visible, bool enabled) {
    ControlState c = Btn(-1, visible, enabled);
    c.is_cancel = true;
    return c;
}
ControlState Default(bool visible, bool enabled) {
    ControlState c = Btn(-1, visible, enabled);
    c.is_default = true;
    return c;
}
ControlState Opt(int tab, bool chosen, bool enabled = true) {
    return ControlState{
        .kind = K::OptionButton, .tab_index = tab, .enabled = enabled, .chosen = chosen};
}
ControlState Of(ControlKind kind, int tab) { return ControlState{.kind = kind, .tab_index = tab}; }

enum class Ask { First, TabForward, TabBackward, Esc, Enter, ArrowForward, ArrowBackward };

struct Case {
    const char* name;
    std::vector<ControlState> controls;
    Ask ask;
    std::optional<std::size_t> from;  // the focused control, or the option an arrow moves from
    std::optional<std::size_t> want;
};

std::optional<std::size_t> Answer(const Case& c) {
    switch (c.ask) {
        case Ask::First: return FirstFocus(c.controls);
        case Ask::TabForward: return NextFocus(c.controls, c.from, true);
        case Ask::TabBackward: return NextFocus(c.controls, c.from, false);
        case Ask::Esc: return EscButton(c.controls);
        case Ask::Enter: return EnterButton(c.controls, c.from);
        case Ask::ArrowForward: return NextOption(c.controls, *c.from, true);
        case Ask::ArrowBackward: return NextOption(c.controls, *c.from, false);
    }
    return std::nullopt;
}

TEST(FormRules, FocusTabEscEnterAndArrows) {
    const auto none = std::nullopt;
    // clang-format off
    const Case cases[] = {
        // The first focus: the lowest tab index that can take the focus now.
        {"lowest tab index first", {Btn(3), Of(K::ListBox, 1), Btn(2)}, Ask::First, none, 1},
        {"a disabled control is passed over", {Btn(1, true, false), Btn(2)}, Ask::First, none, 1},
        {"a hidden control is passed over", {Btn(1, false), Btn(2)}, Ask::First, none, 1},
        {"labels and images never take it", {Of(K::Label, 0), Of(K::Image, 1), Btn(5)}, Ask::First,
         none, 2},
        {"no tab index, no focus", {Btn(-1)}, Ask::First, none, none},
        {"equal tab indexes keep the table's order", {Btn(4), Btn(4)}, Ask::First, none, 0},
        // Tab and Shift+Tab follow the tab indexes and go round at the ends.
        {"tab goes to the next index", {Btn(1), Btn(3), Btn(2)}, Ask::TabForward, 0, 2},
        {"tab goes round after the last", {Btn(1), Btn(3), Btn(2)}, Ask::TabForward, 1, 0},
        {"shift+tab goes back", {Btn(1), Btn(3), Btn(2)}, Ask::TabBackward, 1, 2},
        {"shift+tab goes round before the first", {Btn(1), Btn(3)}, Ask::TabBackward, 0, 1},
        {"tab from nowhere starts at the first", {Btn(2), Btn(1)}, Ask::TabForward, none, 1},
        {"the option group is one stop, at its chosen button",
         {Btn(1), Opt(2, false), Opt(3, true), Btn(4)}, Ask::TabForward, 0, 2},
        {"without a chosen option every option is a stop", {Btn(1), Opt(2, false), Opt(3, false)},
         Ask::TabForward, 0, 1},
        // Esc: the cancel button, hidden or not, never a disabled one.
        {"esc presses the cancel button", {Btn(1), Cancel(true, true)}, Ask::Esc, none, 1},
        {"esc presses a hidden cancel button", {Btn(1), Cancel(false, true)}, Ask::Esc, none, 1},
        {"esc never presses a disabled cancel button", {Btn(1), Cancel(true, false)}, Ask::Esc,
         none, none},
        {"esc without a cancel button presses nothing", {Btn(1)}, Ask::Esc, none, none},
        // Enter: the focused button, else a shown and enabled default button.
        {"enter presses the focused button", {Btn(1), Default(true, true)}, Ask::Enter, 0, 0},
        {"enter presses the default when a list has the focus",
         {Of(K::ListBox, 1), Default(true, true)}, Ask::Enter, 0, 1},
        {"enter never presses a hidden default", {Of(K::ListBox, 1), Default(false, true)},
         Ask::Enter, 0, none},
        {"enter never presses a disabled default", {Of(K::ListBox, 1), Default(true, false)},
         Ask::Enter, 0, none},
        // The arrows move the choice round the shown, enabled option buttons.
        {"an arrow chooses the next option", {Opt(4, true), Opt(5, false)}, Ask::ArrowForward, 0, 1},
        {"the arrows go round", {Opt(4, true), Opt(5, false)}, Ask::ArrowForward, 1, 0},
        {"back from the first is the last", {Opt(4, true), Btn(1), Opt(6, false)},
         Ask::ArrowBackward, 0, 2},
        {"a lone option has nowhere to go", {Opt(4, true), Btn(5)}, Ask::ArrowForward, 0, none},
        {"an arrow passes over a disabled option", {Opt(4, true), Opt(5, false, false), Opt(6, false)},
         Ask::ArrowForward, 0, 2},
        {"and never lands on one", {Opt(4, true), Opt(5, false, false)}, Ask::ArrowBackward, 0, none},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answer(c), c.want);
    }
}

}  // namespace
}  // namespace orvak::form_rules
