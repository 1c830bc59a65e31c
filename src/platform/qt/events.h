// The top-level widget of a Linux form: where the user's keys and mouse, and the window's
// closing, meet the form, and the way every event reaches the form's handlers.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "platform/form.h"

namespace orvak::qt {

class QtForm;

// It outlives its QtForm by a moment: it is deleted when the event loop next runs, so a handler
// that closes the form can return through it safely.
class FormWidget final : public QWidget {
public:
    // `watch_input`: the show window, which hears every key and mouse action itself.
    FormWidget(QtForm* form, bool watch_input) : form_(form), watch_input_(watch_input) {}

    // The QtForm is going: no event reaches it any more.
    void Forget() { form_ = nullptr; }
    QtForm* form() const { return form_; }
    bool WatchesInput() const { return watch_input_; }
    // The show window: every key and mouse action over `w` goes to the form.
    void Watch(QWidget* w);

    // A dialog's option button: its arrow keys move within the group, as the form's rules say.
    void TakeArrowsOf(QWidget* option);

    // Hands an event to the form's handlers while the form is there.
    void Deliver(const Event& event);
    // What delivers `kind` for the control of the table's entry.
    std::function<void()> Sender(EventKind kind, const ControlSpec& control);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab over any of the form's controls come here.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QtForm* form_;
    bool watch_input_;
    bool pressed_ = false;
};

}  // namespace orvak::qt
