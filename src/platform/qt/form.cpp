#include "platform/qt/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <map>

#include "platform/qt/controls.h"
#include "platform/qt/events.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/text.h"
#include "platform/qt/toolkit.h"
#include "platform/qt/x11.h"

namespace orvak::qt {

namespace {

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// Whether the program may place its windows itself. Wayland places every window as its
// compositor sees fit: a window covers a screen only as that screen's full-screen window.
bool PlacesItsOwnWindows() { return !QGuiApplication::platformName().startsWith(u"wayland"); }

// Real pixels (of X, of the host's window) in the widgets' logical pixels.
int Logical(const QWidget* w, int real) {
    const QScreen* screen = w && w->screen() ? w->screen() : PrimaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return static_cast<int>(std::lround(real / ratio));
}

}  // namespace

QtForm::QtForm(QtToolkit& toolkit, const FormSpec& spec, FormEvents& events)
    : toolkit_(toolkit),
      events_(events),
      style_(spec.style),
      placement_(spec.placement),
      pictures_(std::make_unique<PictureLoader>(toolkit.pictures())),
      lookup_(spec.name) {
    const bool show_window = style_ == FormStyle::ShowWindow;
    widget_ = new FormWidget(this, show_window);
    widget_->setObjectName(ToQ(spec.name));
    switch (style_) {
        case FormStyle::FixedDialog:
            // A title and no buttons: no window menu, no minimise, maximise or close.
            widget_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            break;
        case FormStyle::Sizable: widget_->setWindowFlags(Qt::Window); break;
        case FormStyle::ShowWindow:
            widget_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool |
                                    Qt::X11BypassWindowManagerHint);
            widget_->setFocusPolicy(Qt::StrongFocus);
            widget_->Watch(widget_);
            break;
    }
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Window, spec.back_system == SystemColor::MenuText
                                           ? QApplication::palette().color(QPalette::WindowText)
                                           : QColorOf(spec.back));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
    widget_->setFont(FontOf(Font{}));
    widget_->setWindowTitle(ToQ(spec.caption));
    widget_->setWindowIcon(QIcon(QStringLiteral(":/orvak/orvak.ico")));

    if (show_window) {
        if (QScreen* screen = PrimaryScreen()) widget_->setGeometry(screen->geometry());
    } else {
        const QSize size(Pixels(spec.client_width, toolkit_.TwipsPerPixelX()),
                         Pixels(spec.client_height, toolkit_.TwipsPerPixelY()));
        if (style_ == FormStyle::FixedDialog)
            widget_->setFixedSize(size);
        else
            widget_->resize(size);
        state_ = WindowState::Normal;
    }

    BuildControls(spec);
    toolkit_.FormOpened(this);
}

QtForm::~QtForm() {
    // No picture reaches a control from now on.
    pictures_->Close();
    cover_watch_.reset();
    host_watch_.reset();
    if (raise_later_) raise_later_->stop();
    if (widget_) {
        widget_->Forget();
        widget_->hide();
        if (!left_to_the_end_) widget_->deleteLater();
    }
    if (open_) {
        // Destroyed while open: no Unload, the handlers may be going already.
        open_ = false;
        for (auto& control : controls_) control->Closing();
        toolkit_.FormClosed(this);
    }
}

void QtForm::BuildControls(const FormSpec& spec) {
    const BuildSite site{widget_, toolkit_, *pictures_, toolkit_.TwipsPerPixelX(),
                         toolkit_.TwipsPerPixelY()};
    std::map<const ControlSpec*, Control*> built;
    // What lies beneath is built first; within a layer, a control later in the table lies above.
    for (const bool beneath : {true, false}) {
        for (const ControlSpec& c : spec.controls) {
            if ((form_rules::LayerOf(c.kind) == form_rules::Layer::Beneath) != beneath) continue;
            std::unique_ptr<Control> control = BuildControl(c, site);
            built[&c] = control.get();
            lookup_.Add(c, control.get());
            controls_.push_back(std::move(control));
        }
    }
    for (const ControlSpec& c : spec.controls) table_.push_back(built.at(&c));
}

std::vector<form_rules::ControlState> QtForm::States() const {
    std::vector<form_rules::ControlState> states;
    states.reserve(table_.size());
    for (const Control* c : table_) states.push_back(c->State());
    return states;
}

std::optional<std::size_t> QtForm::Focused() const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return std::nullopt;
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (const QWidget* w = table_[i]->widget(); w && (w == focus || w->isAncestorOf(focus)))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> QtForm::TableIndexOf(const QWidget* widget) const {
    for (std::size_t i = 0; i < table_.size(); ++i)
        if (widget && table_[i]->widget() == widget) return i;
    return std::nullopt;
}

void QtForm::FocusFirst() {
    if (const auto first = form_rules::FirstFocus(States()))
        table_[*first]->widget()->setFocus(Qt::TabFocusReason);
}

bool QtForm::MoveFocus(bool forward) {
    const auto next = form_rules::NextFocus(States(), Focused(), forward);
    if (!next) return false;
    table_[*next]->widget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void QtForm::MoveOption(const QWidget* from, bool forward) {
    const auto at = TableIndexOf(from);
    if (!at) return;
    const auto next = form_rules::NextOption(States(), *at, forward);
    if (!next) return;
    auto* option = static_cast<QAbstractButton*>(table_[*next]->widget());
    option->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The user's choice: the form hears of it as of a click.
    option->click();
}

void QtForm::Deliver(const Event& event) {
    if (!open_ || closing_) return;
    events_.OnEvent(event);
}

void QtForm::Press(std::size_t at) {
    // The handler may let go of the form: the event keeps its own copy of the name.
    const std::string name = table_[at]->name();
    Deliver(Event{.kind = EventKind::Click, .control = name, .index = table_[at]->index()});
}

void QtForm::PressCancel() {
    if (const auto button = form_rules::EscButton(States())) Press(*button);
}

void QtForm::PressEnter() {
    if (const auto button = form_rules::EnterButton(States(), Focused())) Press(*button);
}

void QtForm::SetCaption(std::string_view caption) {
    if (widget_) widget_->setWindowTitle(ToQ(caption));
}

void QtForm::Show() {
    if (!open_ || !widget_) return;
    if (!shown_once_) {
        shown_once_ = true;
        if (FullScreenByState()) {
            ShowFullScreenEverywhere();
            return;
        }
        if (style_ == FormStyle::ShowWindow) {
            if (state_ == WindowState::Maximized)
                if (QScreen* screen = PrimaryScreen()) widget_->setGeometry(screen->geometry());
        } else if (placement_ == FormPlacement::CenterScreen) {
            if (QScreen* screen = PrimaryScreen()) {
                QRect frame = widget_->geometry();
                frame.moveCenter(screen->availableGeometry().center());
                widget_->move(frame.topLeft());
            }
        }
        if (style_ == FormStyle::FixedDialog && x11::Available()) {
            // Qt asks for a resizable frame with every function; the window as made (before it
            // is mapped) asks for a fixed one that only moves.
            x11::AskForFixedFrame(static_cast<std::uint32_t>(widget_->winId()));
        }
        widget_->show();
        FocusFirst();
        // The full-screen show hears every key, whichever window had the focus before.
        if (style_ == FormStyle::ShowWindow) widget_->grabKeyboard();
    } else {
        widget_->show();
    }
    widget_->raise();
    widget_->activateWindow();
}

bool QtForm::FullScreenByState() const {
    return style_ == FormStyle::ShowWindow && host_ == 0 && !PlacesItsOwnWindows();
}

namespace {

// One screen's full-screen window of a show that spans every screen where the platform places
// no windows of its programs' choosing: it shows its screen's part of the show window, which
// is laid out over all of them but never shown itself. The show changes a tile at a time, at
// most a few times a second; the screen copies it ten times a second.
class ScreenView final : public QWidget {
public:
    ScreenView(QWidget* show, QPoint offset) : show_(show), offset_(offset) {
        auto* refresh = new QTimer(this);
        QObject::connect(refresh, &QTimer::timeout, this, [this] { update(); });
        refresh->start(100);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!show_) {
            painter.fillRect(rect(), palette().color(QPalette::Window));
            return;
        }
        show_->render(&painter, QPoint(), QRegion(QRect(offset_, size())),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

private:
    QPointer<QWidget> show_;
    QPoint offset_;  // where the screen lies in the show window
};

}  // namespace

void QtForm::ShowFullScreenEverywhere() {
    // The show window spans the screens as they lie beside one another, as one window over
    // the whole desktop does where the program places its windows itself.
    QRect desktop;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) desktop = desktop.united(screen->geometry());
    widget_->setGeometry(desktop);
    QScreen* primary = PrimaryScreen();
    ScreenView* first = nullptr;
    for (QScreen* screen : screens) {
        auto view =
            std::make_unique<ScreenView>(widget_, screen->geometry().topLeft() - desktop.topLeft());
        view->setWindowFlags(widget_->windowFlags());
        view->setWindowTitle(widget_->windowTitle());
        view->setPalette(widget_->palette());
        view->setAutoFillBackground(true);
        view->setFocusPolicy(Qt::StrongFocus);
        widget_->Watch(view.get());
        view->setGeometry(screen->geometry());
        view->winId();
        view->windowHandle()->setScreen(screen);
        view->showFullScreen();
        if (screen == primary || !first) first = view.get();
        covers_.push_back(std::move(view));
    }
    FocusFirst();
    if (!first) return;
    // The primary screen's window takes the keys, and hears them whichever window has them.
    first->raise();
    first->activateWindow();
    first->grabKeyboard();
}

void QtForm::Activate() {
    if (!open_ || !widget_) return;
    if (!shown_once_) {
        Show();
        return;
    }
    widget_->show();
    widget_->raise();
    widget_->activateWindow();
}

void QtForm::SetWindowState(WindowState state) {
    state_ = state;
    if (!widget_ || FullScreenByState()) return;
    if (style_ == FormStyle::ShowWindow) {
        if (state == WindowState::Maximized)
            if (QScreen* screen = PrimaryScreen()) widget_->setGeometry(screen->geometry());
        return;
    }
    const Qt::WindowStates states = widget_->windowState();
    widget_->setWindowState(state == WindowState::Maximized ? states | Qt::WindowMaximized
                                                            : states & ~Qt::WindowMaximized);
}

void QtForm::SetOuterBounds(const PixelRect& bounds) {
    // Full screen by its state, the show window covers every screen as it is.
    if (!widget_ || FullScreenByState()) return;
    const QRect outer(Logical(widget_, bounds.left), Logical(widget_, bounds.top),
                      Logical(widget_, bounds.width), Logical(widget_, bounds.height));
    if (style_ == FormStyle::ShowWindow) {
        widget_->setGeometry(outer);
        return;
    }
    const QSize frame = widget_->frameGeometry().size() - widget_->geometry().size();
    widget_->move(outer.topLeft());
    widget_->resize(outer.size() - frame);
}

void QtForm::MakeTopmost() {
    if (!open_ || !widget_) return;
    widget_->raise();
    if (!x11::Available()) return;
    const auto window = static_cast<std::uint32_t>(widget_->winId());
    x11::SetAboveAndFullScreen(window);
    x11::Raise(window);
    // The show window stays out of a window manager's hands, and without one nothing keeps a
    // window on top: it goes up again as soon as the X server says that something covers it.
    if (!cover_watch_)
        cover_watch_ = std::make_unique<x11::WindowWatch>(
            window, x11::WatchFor::Cover, [this](x11::Heard, x11::Size) { KeepOnTop(); });
}

void QtForm::KeepOnTop() {
    if (!open_ || !widget_ || !widget_->isVisible()) return;
    constexpr std::size_t kRaisesPerSecond = 20;
    constexpr auto kSecond = std::chrono::seconds(1);
    const auto now = std::chrono::steady_clock::now();
    while (!raises_.empty() && now - raises_.front() >= kSecond) raises_.pop_front();
    if (raises_.size() >= kRaisesPerSecond) {
        if (!raise_later_) {
            raise_later_ = new QTimer(widget_);
            raise_later_->setSingleShot(true);
            QObject::connect(raise_later_, &QTimer::timeout, widget_, [this] { KeepOnTop(); });
        }
        if (!raise_later_->isActive())
            raise_later_->start(
                std::chrono::ceil<std::chrono::milliseconds>(raises_.front() + kSecond - now));
        return;
    }
    raises_.push_back(now);
    x11::Raise(static_cast<std::uint32_t>(widget_->winId()));
}

void QtForm::EmbedInto(WindowHandle parent, int width, int height) {
    if (!open_ || !widget_) return;
    host_ = parent;
    state_ = WindowState::Normal;
    shown_once_ = true;
    // A window inside the root window (the host's "-root") stays out of a window manager's hands.
    widget_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    widget_->setAttribute(Qt::WA_ShowWithoutActivating);
    if (x11::Available()) {
        widget_->winId();
        const auto host_window = static_cast<std::uint32_t>(parent);
        QWindow* host = QWindow::fromWinId(static_cast<WId>(host_window));
        // The host's stand-in goes after the form's own window, which is its child.
        QObject::connect(widget_, &QObject::destroyed, host, &QObject::deleteLater);
        widget_->windowHandle()->setParent(host);
        // The X server tells when the host changes size or goes. Closing the form waits for
        // the event loop: the watch that hears of it goes with the form.
        host_watch_ = std::make_unique<x11::WindowWatch>(host_window, x11::WatchFor::Host,
                                                         [this](x11::Heard heard, x11::Size size) {
                                                             if (heard == x11::Heard::Resized)
                                                                 FollowHost(size);
                                                             else
                                                                 PollHostSoon();
                                                         });
        // A host that went before the watch began is never heard of: look once.
        PollHostSoon();
    }
    widget_->setGeometry(0, 0, Logical(widget_, width), Logical(widget_, height));
    widget_->show();
}

void QtForm::PollHostSoon() {
    QMetaObject::invokeMethod(
        widget_,
        [w = QPointer<FormWidget>(widget_)] {
            if (w && w->form()) w->form()->PollHost();
        },
        Qt::QueuedConnection);
}

void QtForm::PollHost() {
    if (!open_ || !widget_) return;
    const auto size = x11::WindowSize(static_cast<std::uint32_t>(host_));
    if (!size) {
        Close();
        return;
    }
    FollowHost(*size);
}

void QtForm::FollowHost(x11::Size size) {
    if (!open_ || !widget_) return;
    const QSize wanted(Logical(widget_, size.width), Logical(widget_, size.height));
    if (wanted != widget_->size()) widget_->resize(wanted);
}

double QtForm::ClientWidth() {
    return widget_ ? widget_->width() * widget_->devicePixelRatioF() : 0;
}
double QtForm::ClientHeight() {
    return widget_ ? widget_->height() * widget_->devicePixelRatioF() : 0;
}

WindowHandle QtForm::Handle() {
    if (!widget_) return 0;
    return static_cast<WindowHandle>(static_cast<std::uint32_t>(widget_->winId()));
}

void QtForm::Close() {
    if (!open_ || closing_) return;
    closing_ = true;
    // Gone from the screen before anything else.
    for (auto& view : covers_) view->hide();
    if (widget_) {
        widget_->hide();
        if (x11::Available()) x11::Flush();
    }
    pictures_->Close();
    events_.OnEvent(Event{.kind = EventKind::Unload});
    open_ = false;
    lookup_.Close();
    for (auto& control : controls_) control->Closing();
    cover_watch_.reset();
    host_watch_.reset();
    if (raise_later_) raise_later_->stop();
    covers_.clear();
    if (widget_) {
        // The last form of a running loop: the program ends now, and tearing down a large
        // window (its native window, its backing store, its pictures) would only delay that.
        left_to_the_end_ = toolkit_.EndsWith(this);
        if (left_to_the_end_)
            toolkit_.KeepUntilExit(widget_.data());
        else
            widget_->deleteLater();
    }
    toolkit_.FormClosed(this);
}

Label& QtForm::label(std::string_view name) {
    return lookup_.Find<LabelControl>(name, -1, ControlKind::Label);
}
Button& QtForm::button(std::string_view name) {
    return lookup_.Find<ButtonControl>(name, -1, ControlKind::Button);
}
OptionButton& QtForm::option(std::string_view name) {
    return lookup_.Find<OptionControl>(name, -1, ControlKind::OptionButton);
}
ListControl& QtForm::list(std::string_view name) {
    ControlKind kind{};
    Control& c = lookup_.Find(name, -1, ControlKind::ListBox, &kind);
    if (kind == ControlKind::ListBox) return static_cast<ListBoxControl&>(c);
    return static_cast<ComboControl&>(c);
}
Image& QtForm::image(std::string_view name, int index) {
    return lookup_.Find<ImageControl>(name, index, ControlKind::Image);
}
Shape& QtForm::shape(std::string_view name) {
    return lookup_.Find<ShapeControl>(name, -1, ControlKind::Shape);
}
FileList& QtForm::file_list(std::string_view name) {
    return lookup_.Find<FileListControl>(name, -1, ControlKind::FileList);
}
AudioPlayer& QtForm::player(std::string_view name) {
    return lookup_.Find<PlayerControl>(name, -1, ControlKind::AudioPlayer);
}
Timer& QtForm::timer(std::string_view name) {
    return lookup_.Find<TimerControl>(name, -1, ControlKind::Timer);
}

QWidget* QtForm::widget() const { return open_ ? widget_.data() : nullptr; }

}  // namespace orvak::qt
