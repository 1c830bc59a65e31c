#include "platform/qt/events.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/form.h"
#include "platform/qt/text.h"

namespace orvak::qt {

void FormWidget::Watch(QWidget* w) {
    w->installEventFilter(this);
    w->setMouseTracking(true);
}

void FormWidget::TakeArrowsOf(QWidget* option) { option->installEventFilter(this); }

void FormWidget::Deliver(const Event& event) {
    if (form_) form_->Deliver(event);
}

std::function<void()> FormWidget::Sender(EventKind kind, const ControlSpec& control) {
    return [this, kind, name = std::string(control.name), index = control.index] {
        Deliver(Event{.kind = kind, .control = name, .index = index});
    };
}

void FormWidget::closeEvent(QCloseEvent* e) {
    // A fixed dialog closes only through its own buttons: a close asked for by the window
    // manager (a close button it keeps anyway, Alt+F4, its window menu) leaves it open.
    if (form_ && form_->style() == FormStyle::FixedDialog) {
        e->ignore();
        return;
    }
    if (form_ && form_->IsOpen()) form_->Close();
    e->accept();
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
    if (form_ && !watch_input_) {
        if (e->key() == Qt::Key_Escape) {
            form_->PressCancel();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            form_->PressEnter();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool FormWidget::focusNextPrevChild(bool next) {
    if (!form_ || watch_input_) return QWidget::focusNextPrevChild(next);
    return form_->MoveFocus(next);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (!watch_input_) {
        // An option button's arrow keys.
        if (e->type() != QEvent::KeyPress || !form_) return false;
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left: form_->MoveOption(w, false); return true;
            case Qt::Key_Down:
            case Qt::Key_Right: form_->MoveOption(w, true); return true;
            default: return false;
        }
    }
    std::string name;
    int index = -1;
    if (w != this) {
        name = FromQ(w->property("orvak_name").toString());
        index = w->property("orvak_index").toInt();
    }
    switch (e->type()) {
        case QEvent::KeyPress: {
            const bool has_text = !static_cast<QKeyEvent*>(e)->text().isEmpty();
            Deliver(Event{.kind = EventKind::KeyDown});
            if (form_ && form_->IsOpen() && has_text) Deliver(Event{.kind = EventKind::KeyPress});
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed_ = true;
            Deliver(Event{.kind = EventKind::MouseDown, .control = name, .index = index});
            return true;
        case QEvent::MouseButtonRelease:
            if (pressed_ && form_) {
                pressed_ = false;
                Deliver(Event{.kind = EventKind::Click, .control = name, .index = index});
            }
            return true;
        case QEvent::MouseMove: {
            const QPointF local = static_cast<QMouseEvent*>(e)->position();
            // Over a screen's own window (on Wayland): its place in the form, which lies over
            // every screen.
            const QPointF logical =
                w->window() == this
                    ? w->mapTo(this, local)
                    : local + QPointF(w->screen()->geometry().topLeft() - geometry().topLeft());
            // In the form's pixels, the screen's device pixels: on a scaled screen a movement
            // of two device pixels is one of two pixels.
            const QPointF at = logical * devicePixelRatioF();
            Deliver(Event{.kind = EventKind::MouseMove, .x = at.x(), .y = at.y()});
            return true;
        }
        default: return false;
    }
}

}  // namespace orvak::qt
