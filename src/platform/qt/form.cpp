#include "platform/qt/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <map>

#include "platform/qt/controls.h"
#include "platform/qt/events.h"
#include "platform/qt/file_list.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/media/unique_fd.h"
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

QtForm::QtForm(QtToolkit& toolkit, const FormSpec& spec, forms::FormCore& core)
    : toolkit_(toolkit), core_(core), style_(spec.style), placement_(spec.placement) {
    const bool show_window = style_ == FormStyle::ShowWindow;
    widget_ = new FormWidget(this, &core, show_window);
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
    toolkit_.FormOpened(this);
}

QtForm::~QtForm() { Release(); }

QtForm& QtForm::Of(Form& form) { return static_cast<QtForm&>(forms::CoreOf(form).native()); }

void QtForm::MakeControl(forms::Row row, const ControlSpec& spec) {
    const BuildSite site{widget_, row, toolkit_, toolkit_.TwipsPerPixelX(),
                         toolkit_.TwipsPerPixelY()};
    controls_.push_back(BuildControl(spec, site));
}

void QtForm::Built() {
    // What lies beneath, beneath; within a layer, a control later in the table lies above.
    for (const form_rules::Layer layer : {form_rules::Layer::Beneath, form_rules::Layer::Above})
        for (const auto& control : controls_)
            if (QWidget* w = control->widget(); w && form_rules::LayerOf(control->kind()) == layer)
                w->raise();
}

std::unique_ptr<AudioPlayer> QtForm::MakePlayer(forms::Row) { return toolkit_.CreatePlayer(); }

std::unique_ptr<FileList> QtForm::MakeFileList(forms::Row) {
    return std::make_unique<FolderListing>();
}

QWidget* QtForm::ControlWidget(forms::Row row) const {
    return row < controls_.size() ? controls_[row]->widget() : nullptr;
}

void QtForm::Focus(forms::Row row) {
    if (QWidget* w = ControlWidget(row)) w->setFocus(Qt::TabFocusReason);
}

std::optional<forms::Row> QtForm::Focused() {
    // The control that holds the focus of the form's window (a combo box's edit field is the
    // combo box's), whether the window is active or not.
    const QWidget* focus = widget_ ? widget_->focusWidget() : nullptr;
    if (!focus) return std::nullopt;
    for (forms::Row row = 0; row < controls_.size(); ++row)
        if (const QWidget* w = controls_[row]->widget();
            w && (w == focus || w->isAncestorOf(focus)))
            return row;
    return std::nullopt;
}

void QtForm::SetVisible(forms::Row row, bool visible) {
    if (QWidget* w = ControlWidget(row)) w->setVisible(visible);
}
bool QtForm::Visible(forms::Row row) {
    const QWidget* w = ControlWidget(row);
    return w && !w->isHidden();
}
void QtForm::SetEnabled(forms::Row row, bool enabled) {
    if (QWidget* w = ControlWidget(row)) w->setEnabled(enabled);
}
bool QtForm::Enabled(forms::Row row) {
    const QWidget* w = ControlWidget(row);
    return w && w->isEnabled();
}
void QtForm::SetFontSize(forms::Row row, double points) {
    As<LabelControl>(row).SetFontSize(points);
}
void QtForm::SetText(forms::Row row, std::string_view text) { As<LabelControl>(row).SetText(text); }
std::string QtForm::Text(forms::Row row) {
    if (controls_.at(row)->kind() == ControlKind::Label) return As<LabelControl>(row).Text();
    return As<ListNative>(row).Text();
}
void QtForm::SetChosen(forms::Row row, bool chosen) { As<OptionControl>(row).SetChosen(chosen); }
bool QtForm::Chosen(forms::Row row) { return As<OptionControl>(row).Chosen(); }
void QtForm::AddItem(forms::Row row, std::string_view text) { As<ListNative>(row).AddItem(text); }
int QtForm::Count(forms::Row row) { return As<ListNative>(row).Count(); }
std::string QtForm::Item(forms::Row row, int index) { return As<ListNative>(row).Item(index); }
int QtForm::SelectedIndex(forms::Row row) { return As<ListNative>(row).SelectedIndex(); }
void QtForm::SetSelectedIndex(forms::Row row, int index) {
    As<ListNative>(row).SetSelectedIndex(index);
}

double QtForm::TwipsPerPixelX() {
    return toolkit_.TwipsPerPixelX() / (widget_ ? widget_->devicePixelRatioF() : 1.0);
}
double QtForm::TwipsPerPixelY() {
    return toolkit_.TwipsPerPixelY() / (widget_ ? widget_->devicePixelRatioF() : 1.0);
}

void QtForm::PlaceImage(forms::Row row, double left, double top, double width, double height) {
    As<ImageControl>(row).Place(left, top, width, height);
}
void QtForm::ShowImage(forms::Row row, bool visible) { SetVisible(row, visible); }
std::pair<int, int> QtForm::PictureBox(forms::Row row) {
    const QSize box = As<ImageControl>(row).Box();
    return {box.width(), box.height()};
}

std::optional<forms::PictureJob> QtForm::AdmitPicture(forms::Row row, std::string_view path,
                                                      int width, int height) {
    // Opened here, so that a file that is not there is refused at once; its header is read by
    // the job, away from the event loop.
    UniqueFd file = OpenRegularFile(path);
    if (!file) return std::nullopt;
    return MakePictureJob(std::move(file), QSize(width, height), [this, row](QImage picture) {
        As<ImageControl>(row).Show(std::move(picture));
    });
}

void QtForm::SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) {
    As<ImageControl>(row).SetPixels(width, height, pixels);
}
void QtForm::ClearPicture(forms::Row row) { As<ImageControl>(row).Clear(); }

void QtForm::StartTimer(forms::Row row, int milliseconds) {
    As<TimerControl>(row).Start(milliseconds);
}
void QtForm::StopTimer(forms::Row row) { As<TimerControl>(row).Stop(); }

void QtForm::SetCaption(std::string_view caption) {
    if (widget_) widget_->setWindowTitle(ToQ(caption));
}

void QtForm::Show(bool first) {
    if (!widget_) return;
    if (first) {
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
    if (!first) return;
    // The primary screen's window takes the keys, and hears them whichever window has them.
    first->raise();
    first->activateWindow();
    first->grabKeyboard();
}

void QtForm::Activate() {
    if (!widget_) return;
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
    if (!widget_) return;
    widget_->raise();
    if (!x11::Available()) return;
    const auto window = static_cast<std::uint32_t>(widget_->winId());
    x11::SetAboveAndFullScreen(window);
    // The show window stays out of a window manager's hands, and without one nothing keeps a
    // window on top: it goes up again as soon as the X server says that something covers it.
    // The watch comes first and the raise after it, so that a window mapped while the show's
    // own was being mapped, before the X server would tell of it, goes beneath it too.
    if (!cover_watch_)
        cover_watch_ = std::make_unique<x11::WindowWatch>(
            window, x11::WatchFor::Cover, [this](x11::Heard, x11::Size) { KeepOnTop(); });
    x11::Raise(window);
}

void QtForm::KeepOnTop() {
    if (released_ || !widget_ || !widget_->isVisible()) return;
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
    if (!widget_) return;
    host_ = parent;
    state_ = WindowState::Normal;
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
    if (released_ || !widget_) return;
    const auto size = x11::WindowSize(static_cast<std::uint32_t>(host_));
    if (!size) {
        // The host has gone, and the form with it.
        core_.Close();
        return;
    }
    FollowHost(*size);
}

void QtForm::FollowHost(x11::Size size) {
    if (released_ || !widget_) return;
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

void QtForm::Hide() {
    // Gone from the screen before anything else.
    for (auto& view : covers_) view->hide();
    if (widget_) {
        widget_->hide();
        if (x11::Available()) x11::Flush();
    }
}

void QtForm::Release() {
    if (released_) return;
    released_ = true;
    for (auto& control : controls_) control->Closing();
    cover_watch_.reset();
    host_watch_.reset();
    if (raise_later_) raise_later_->stop();
    covers_.clear();
    if (widget_) {
        widget_->Forget();
        widget_->hide();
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

QWidget* QtForm::widget() const { return released_ ? nullptr : widget_.data(); }

}  // namespace orvak::qt
