// The user's actions on a fake form, and the host's: clicks and keys as a real backend reports
// them to the form core, which answers them by its rules; events as they are, rules aside.
#include <string>

#include "fake_platform.h"

namespace orvak::fake {

void FakeForm::PressEsc() { core_->DialogKeyPressed(forms::DialogKey::Escape); }

void FakeForm::PressEnter() { core_->DialogKeyPressed(forms::DialogKey::Enter); }

void FakeForm::PressTab(bool forward) {
    core_->DialogKeyPressed(forward ? forms::DialogKey::Tab : forms::DialogKey::BackTab);
}

void FakeForm::PressArrow(bool forward) {
    core_->DialogKeyPressed(forward ? forms::DialogKey::Down : forms::DialogKey::Up);
}

std::string FakeForm::FocusedName() const {
    if (!focus_) return {};
    return std::string(spec.controls[*focus_].name);
}

void FakeForm::FocusOn(std::string_view control) {
    if (const auto row = RowOf(control)) focus_ = row;
}

void FakeForm::UserClick(std::string_view control) {
    const auto row = RowOf(control);
    if (!row) return;
    // A list is clicked on its first entry: a click of the list only when that changes its
    // selection.
    if (spec.controls[*row].kind == ControlKind::ListBox) {
        FakeList& list = List(control);
        if (list.items.empty() || list.selected == 0) return;
        list.selected = 0;
    }
    core_->UserClicked(*row);
}

void FakeForm::UserDoubleClick(std::string_view control) {
    const auto row = RowOf(control);
    if (!row) return;
    UserClick(control);
    core_->UserDoubleClicked(*row);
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
    core_->Deliver(EventKind::KeyDown);
    core_->Deliver(EventKind::KeyPress);
}

void FakeForm::MouseMove(double x, double y) {
    core_->Deliver(EventKind::MouseMove, std::nullopt, x, y);
}

void FakeForm::HostDestroyed() { core_->Close(); }

}  // namespace orvak::fake
