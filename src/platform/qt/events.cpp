#include "platform/qt/events.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace orvak::qt {

void FormWidget::Watch(QWidget* w) {
    w->installEventFilter(this);
    w->setMouseTracking(true);
}

void FormWidget::TakeArrowsOf(QWidget* option) { option->installEventFilter(this); }

std::function<void()> FormWidget::Reporter(void (forms::FormCore::*report)(forms::Row),
                                           forms::Row row) {
    return [w = QPointer<FormWidget>(this), report, row] {
        if (w && w->core_) (w->core_->*report)(row);
    };
}

void FormWidget::closeEvent(QCloseEvent* e) {
    // The window manager's close (a close button it keeps anyway, Alt+F4, its window menu): a
    // fixed dialog stays open, any other form closes.
    if (core_) core_->CloseAsked();
    if (core_ && core_->IsOpen())
        e->ignore();
    else
        e->accept();
}

void FormWidget::keyPressEvent(QKeyEvent* e) {
    if (core_ && !watch_input_) {
        if (e->key() == Qt::Key_Escape) {
            Key(forms::DialogKey::Escape);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Key(forms::DialogKey::Enter);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool FormWidget::focusNextPrevChild(bool next) {
    if (!core_ || watch_input_) return QWidget::focusNextPrevChild(next);
    return Key(next ? forms::DialogKey::Tab : forms::DialogKey::BackTab);
}

bool FormWidget::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (!watch_input_) {
        // An option button's arrow keys.
        if (e->type() != QEvent::KeyPress || !core_) return false;
        switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Up: return Key(forms::DialogKey::Up);
            case Qt::Key_Left: return Key(forms::DialogKey::Left);
            case Qt::Key_Down: return Key(forms::DialogKey::Down);
            case Qt::Key_Right: return Key(forms::DialogKey::Right);
            default: return false;
        }
    }
    std::optional<forms::Row> row;
    if (w != this) {
        const QVariant at = w->property("orvak_row");
        if (at.isValid()) row = static_cast<forms::Row>(at.toULongLong());
    }
    switch (e->type()) {
        case QEvent::KeyPress: {
            const bool has_text = !static_cast<QKeyEvent*>(e)->text().isEmpty();
            if (core_) core_->Deliver(EventKind::KeyDown);
            if (core_ && core_->IsOpen() && has_text) core_->Deliver(EventKind::KeyPress);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            pressed_ = true;
            if (core_) core_->Deliver(EventKind::MouseDown, row);
            return true;
        case QEvent::MouseButtonRelease:
            if (pressed_ && core_) {
                pressed_ = false;
                core_->Deliver(EventKind::Click, row);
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
            if (core_) core_->Deliver(EventKind::MouseMove, std::nullopt, at.x(), at.y());
            return true;
        }
        default: return false;
    }
}

}  // namespace orvak::qt
