// The rules that follow from a form's layout table alone: which controls take the keyboard
// focus and in which order, what Esc and Enter press, which controls answer as lists, and what
// lies beneath what. Written once here; the Win32 backend, the Qt backend and the tests' fake
// all ask these instead of deciding for themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/layout.h"

namespace orvak::form_rules {

// The kinds of control that can hold the keyboard focus, when the table gives them a tab index.
constexpr bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
        case ControlKind::OptionButton:
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
        case ControlKind::ListBox: return true;
        default: return false;
    }
}

// What the second press and release of a double-click gives (form.h, EventKind::DblClick):
// DblClick on a label or a list, a second Click on a button or an option button.
constexpr bool AnswersDoubleClick(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::ListBox;
}

// The kinds of control that Form::list answers for.
constexpr bool AnswersList(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::DropDownList ||
           kind == ControlKind::ComboBox;
}

// Whether a control of kind `actual` answers the accessor for kind `asked` (Form::label for a
// Label...; Form::list, asked as any list kind, for each of the three list kinds).
constexpr bool Answers(ControlKind asked, ControlKind actual) {
    return asked == actual || (AnswersList(asked) && AnswersList(actual));
}

// What lies beneath what. The controls drawn on the form itself (outlines, labels, images) lie
// beneath the controls that are windows of their own (buttons, option buttons, lists); within
// one layer a control later in the table lies above the ones before it. Timers, players and
// file lists are never drawn.
enum class Layer { None, Beneath, Above };

constexpr Layer LayerOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Shape:
        case ControlKind::Label:
        case ControlKind::Image: return Layer::Beneath;
        case ControlKind::FileList:
        case ControlKind::AudioPlayer:
        case ControlKind::Timer: return Layer::None;
        default: return Layer::Above;
    }
}

// What the rules need to know of one control as it is now.
struct ControlState {
    ControlKind kind = ControlKind::Label;
    int tab_index = -1;
    bool visible = true;
    bool enabled = true;
    bool is_default = false;
    bool is_cancel = false;
    bool chosen = false;  // an option button that is the chosen one of the form's group
};

// A control as the table builds it.
constexpr ControlState StateOf(const ControlSpec& spec) {
    return ControlState{.kind = spec.kind,
                        .tab_index = spec.tab_index,
                        .visible = spec.visible,
                        .enabled = spec.enabled,
                        .is_default = spec.is_default,
                        .is_cancel = spec.is_cancel};
}

// Whether the control can take the focus now: a kind that takes it, a place in the focus order,
// shown and enabled.
constexpr bool CanFocus(const ControlState& c) {
    return TakesFocus(c.kind) && c.tab_index >= 0 && c.visible && c.enabled;
}

// The focus order now: the controls that can take the focus, by tab index (a tie keeps the
// table's order). The option buttons are one stop: while one is chosen, Tab reaches the group
// at the chosen one only.
inline std::vector<std::size_t> FocusOrder(std::span<const ControlState> controls) {
    const bool any_chosen =
        std::any_of(controls.begin(), controls.end(), [](const ControlState& c) {
            return c.kind == ControlKind::OptionButton && c.chosen && CanFocus(c);
        });
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlState& c = controls[i];
        if (!CanFocus(c)) continue;
        if (c.kind == ControlKind::OptionButton && any_chosen && !c.chosen) continue;
        order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return controls[a].tab_index < controls[b].tab_index;
    });
    return order;
}

// Where the focus goes when the form opens: the first stop of the focus order.
inline std::optional<std::size_t> FirstFocus(std::span<const ControlState> controls) {
    const auto order = FocusOrder(controls);
    if (order.empty()) return std::nullopt;
    return order.front();
}

// Where Tab (forward) or Shift+Tab (backward) moves the focus from the control `from`: the stop
// whose tab index comes next after (or before) from's own, round to the first (or last) stop at
// the end of the order. From no control at all, the first (or last) stop.
inline std::optional<std::size_t> NextFocus(std::span<const ControlState> controls,
                                            std::optional<std::size_t> from, bool forward) {
    const auto order = FocusOrder(controls);
    if (order.empty()) return std::nullopt;
    if (from && *from < controls.size()) {
        const int at = controls[*from].tab_index;
        std::optional<std::size_t> next;
        for (std::size_t i : order) {
            const int tab = controls[i].tab_index;
            if (forward ? tab <= at : tab >= at) continue;
            if (!next ||
                (forward ? tab < controls[*next].tab_index : tab > controls[*next].tab_index))
                next = i;
        }
        if (next) return next;
    }
    return forward ? order.front() : order.back();
}

// The option button that an arrow key moves to, and chooses, from the option button `from`: the
// next (or previous) shown and enabled option button by tab index, round at the ends. nullopt
// when the group has no other.
inline std::optional<std::size_t> NextOption(std::span<const ControlState> controls,
                                             std::size_t from, bool forward) {
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlState& c = controls[i];
        if (c.kind == ControlKind::OptionButton && c.visible && c.enabled) group.push_back(i);
    }
    std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
        return controls[a].tab_index < controls[b].tab_index;
    });
    const auto at = std::find(group.begin(), group.end(), from);
    if (at == group.end() || group.size() < 2) return std::nullopt;
    const auto i = static_cast<std::size_t>(at - group.begin());
    return group[(i + (forward ? 1 : group.size() - 1)) % group.size()];
}

// The button that Esc presses: the form's cancel button, unless it is disabled. A hidden cancel
// button is pressed all the same: the settings dialog's cancel button is designed hidden, and
// Esc is the way to it. nullopt when the form has no cancel button or it is disabled.
inline std::optional<std::size_t> EscButton(std::span<const ControlState> controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlState& c = controls[i];
        if (c.kind == ControlKind::Button && c.is_cancel) {
            if (!c.enabled) return std::nullopt;
            return i;
        }
    }
    return std::nullopt;
}

// The button that Enter presses: the focused control when it is a button; otherwise the form's
// default button, but only while it is shown and enabled (a hidden default button would act on
// what the user cannot see). nullopt when Enter presses nothing.
inline std::optional<std::size_t> EnterButton(std::span<const ControlState> controls,
                                              std::optional<std::size_t> focused) {
    if (focused && *focused < controls.size()) {
        const ControlState& c = controls[*focused];
        if (c.kind == ControlKind::Button && c.visible && c.enabled) return focused;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlState& c = controls[i];
        if (c.kind == ControlKind::Button && c.is_default) {
            if (!c.visible || !c.enabled) return std::nullopt;
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace orvak::form_rules
