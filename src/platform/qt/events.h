// The top-level widget of a Linux form: where the user's keys and mouse, and the window's
// closing, meet the form, and the way they reach the form core.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "forms/form_core.h"

namespace orvak::qt {

class QtForm;

// It outlives its QtForm by a moment: it is deleted when the event loop next runs, so a handler
// that closes the form can return through it safely.
class FormWidget final : public QWidget {
public:
    // `watch_input`: the show window, which hears every key and mouse action itself.
    FormWidget(QtForm* form, forms::FormCore* core, bool watch_input)
        : form_(form), core_(core), watch_input_(watch_input) {}

    // The form is going: nothing reaches it any more.
    void Forget() { form_ = nullptr, core_ = nullptr; }
    QtForm* form() const { return form_; }
    forms::FormCore* core() const { return core_; }
    bool WatchesInput() const { return watch_input_; }
    // The show window: every key and mouse action over `w` goes to the form.
    void Watch(QWidget* w);

    // A dialog's option button: its arrow keys move within the group, as the form's rules say.
    void TakeArrowsOf(QWidget* option);

    // What reports a user's action on the control of `row` to the form core, while there is one.
    std::function<void()> Reporter(void (forms::FormCore::*report)(forms::Row), forms::Row row);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab over any of the form's controls come here.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool Key(forms::DialogKey key) { return core_ && core_->DialogKeyPressed(key); }

    QtForm* form_;
    forms::FormCore* core_;
    bool watch_input_;
    bool pressed_ = false;
};

}  // namespace orvak::qt
