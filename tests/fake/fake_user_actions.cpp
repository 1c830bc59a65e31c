// The user's actions on a fake form, and the host's: clicks, keys by the form rules, the focus.
#include <string>

#include "fake_platform.h"

namespace orvak::fake {

void FakeForm::ClickControl(std::optional<std::size_t> table_index) {
    if (!table_index) return;
    const ControlSpec& c = spec.controls[*table_index];
    Click(c.name, c.index);
}

void FakeForm::PressEsc() {
    if (open) ClickControl(form_rules::EscButton(States()));
}

void FakeForm::PressEnter() {
    if (open) ClickControl(form_rules::EnterButton(States(), focus_));
}

void FakeForm::PressTab(bool forward) {
    if (open) focus_ = form_rules::NextFocus(States(), focus_, forward);
}

std::string FakeForm::Focused() const {
    if (!focus_) return {};
    return std::string(spec.controls[*focus_].name);
}

void FakeForm::PressArrow(bool forward) {
    if (!open || !focus_) return;
    const auto next = form_rules::NextOption(States(), *focus_, forward);
    if (!next) return;
    focus_ = next;
    UserClick(spec.controls[*next].name);
}

void FakeForm::FocusOn(std::string_view control) {
    for (std::size_t i = 0; i < spec.controls.size(); ++i)
        if (spec.controls[i].name == control) focus_ = i;
}

void FakeForm::UserClick(std::string_view control) {
    const ControlSpec* c = SpecOf(control);
    if (c && c->kind == ControlKind::OptionButton) Opt(control).SetChosen(true);
    Click(control);
}

void FakeForm::UserDoubleClick(std::string_view control) {
    const ControlSpec* c = SpecOf(control);
    UserClick(control);
    if (c && form_rules::AnswersDoubleClick(c->kind))
        DblClick(control);
    else
        UserClick(control);
}

void FakeForm::Send(const Event& event) {
    if (open) events.OnEvent(event);
}

void FakeForm::Click(std::string_view control, int index) {
    Send(Event{.kind = EventKind::Click, .control = control, .index = index});
}

void FakeForm::DblClick(std::string_view control) {
    Send(Event{.kind = EventKind::DblClick, .control = control});
}

void FakeForm::Key() {
    Send(Event{.kind = EventKind::KeyDown});
    Send(Event{.kind = EventKind::KeyPress});
}

void FakeForm::MouseMove(double x, double y) {
    Send(Event{.kind = EventKind::MouseMove, .x = x, .y = y});
}

void FakeForm::HostDestroyed() { Close(); }

}  // namespace orvak::fake
