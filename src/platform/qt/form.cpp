#include "platform/qt/form.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/file_list.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/toolkit.h"
#include "platform/qt/x11.h"

namespace orvak::qt {

namespace {

QString ToQ(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }
QColor ToColor(Color c) { return QColor(c.r, c.g, c.b); }
int Px(int twips, double twips_per_pixel) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}

// The face asked for where the system has it, else a sans-serif of about the same widths, else
// whatever sans-serif the system has.
QFont FontOf(const Font& font) {
    QFont f;
    QStringList families{font.face.empty() ? QStringLiteral("MS Sans Serif") : ToQ(font.face)};
    families << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Liberation Sans")
             << QStringLiteral("Arimo") << QStringLiteral("Arial") << QStringLiteral("Helvetica")
             << QStringLiteral("Nimbus Sans");
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(font.points);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void ApplyColors(QWidget* w, const ControlSpec& spec, bool fill_back) {
    QPalette p = w->palette();
    if (spec.fore)
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, ToColor(*spec.fore));
    if (spec.back)
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(role, ToColor(*spec.back));
    w->setPalette(p);
    if (spec.back && fill_back) w->setAutoFillBackground(true);
}

// A button with a face colour of its own shows exactly that colour. The style's own panel pales
// and desaturates the palette's button colour into a gradient, so these buttons draw a flat face
// with a thin edge; pressed, the face darkens, and the focused one has a highlighted edge.
void PaintFace(QPushButton* button, const QColor& face) {
    const QString highlight = button->palette().color(QPalette::Highlight).name();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; "
                       "border-radius: 2px; padding: 1px; }"
                       "QPushButton:focus { border: 2px solid %3; padding: 0px; }"
                       "QPushButton:pressed { background-color: %4; }")
            .arg(face.name(), face.darker(160).name(), highlight, face.darker(115).name()));
}

[[noreturn]] void NoSuchControl(std::string_view name, int index) {
    std::fprintf(stderr, "orvak: the form has no control %.*s(%d) of that kind\n",
                 static_cast<int>(name.size()), name.data(), index);
    std::abort();
}

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

// Real pixels (of X, of the host's window) in the widgets' logical pixels.
int Logical(const QWidget* w, int real) {
    const QScreen* screen = w && w->screen() ? w->screen() : PrimaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return static_cast<int>(std::lround(real / ratio));
}

class LabelView final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> on_click;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pressed_ = true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool click =
            pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        pressed_ = false;
        if (click && on_click) on_click();
    }

private:
    bool pressed_ = false;
};

// Shows its picture stretched over its whole box; shows nothing (the form shows through)
// without one.
class ImageView final : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture.isNull()) return;
        QPainter p(this);
        p.drawImage(rect(), picture);
    }
};

// The outline of a rounded rectangle inside its box.
class ShapeView final : public QWidget {
public:
    ShapeView(QWidget* parent, QColor color, int border)
        : QWidget(parent), color_(color), border_(border) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color_);
        pen.setWidth(border_);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double half = border_ / 2.0;
        const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
        const double radius = std::min(r.width(), r.height()) / 10.0;
        p.drawRoundedRect(r, radius, radius);
    }

private:
    QColor color_;
    int border_;
};

}  // namespace

// The top-level widget of a form. It outlives its QtForm by a moment: it is deleted when the
// event loop next runs, so a handler that closes the form can return through it safely.
class FormWidget final : public QWidget {
public:
    FormWidget(QtForm* owner, bool watch_input) : form(owner), watch_input_(watch_input) {}

    QtForm* form = nullptr;  // cleared when the QtForm goes

    // The show window: every key and mouse action over the form or a child goes to the form.
    void Watch(QWidget* w) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (form && form->IsOpen()) form->Close();
        e->accept();
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (form && !watch_input_) {
            if (e->key() == Qt::Key_Escape) {
                form->PressCancel();
                return;
            }
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                form->PressDefault();
                return;
            }
        }
        QWidget::keyPressEvent(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (!watch_input_) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        std::string name;
        int index = -1;
        if (w != this) {
            name = w->property("orvak_name").toString().toStdString();
            index = w->property("orvak_index").toInt();
        }
        switch (e->type()) {
            case QEvent::KeyPress: {
                const bool has_text = !static_cast<QKeyEvent*>(e)->text().isEmpty();
                if (form) form->Deliver(Event{.kind = EventKind::KeyDown});
                if (form && form->IsOpen() && has_text)
                    form->Deliver(Event{.kind = EventKind::KeyPress});
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                pressed_ = true;
                if (form)
                    form->Deliver(
                        Event{.kind = EventKind::MouseDown, .control = name, .index = index});
                return true;
            case QEvent::MouseButtonRelease:
                if (pressed_ && form) {
                    pressed_ = false;
                    form->Deliver(Event{.kind = EventKind::Click, .control = name, .index = index});
                }
                return true;
            case QEvent::MouseMove: {
                const QPointF at = w->mapTo(this, static_cast<QMouseEvent*>(e)->position());
                if (form)
                    form->Deliver(Event{.kind = EventKind::MouseMove, .x = at.x(), .y = at.y()});
                return true;
            }
            default: return false;
        }
    }

private:
    bool watch_input_;
    bool pressed_ = false;
};

// --- controls -------------------------------------------------------------------------------

struct QtForm::Control {
    virtual ~Control() = default;
    virtual void Closing() {}
    ControlKind kind = ControlKind::Label;
    QPointer<QWidget> widget;  // null for the controls that are never drawn
};

namespace {

struct LabelControl final : QtForm::Control, Label {
    QLabel* view() { return static_cast<QLabel*>(widget.data()); }
    void SetText(std::string_view text) override {
        if (widget) view()->setText(ToQ(text));
    }
    std::string Text() override { return widget ? FromQ(view()->text()) : std::string(); }
    void SetVisible(bool visible) override {
        if (widget) widget->setVisible(visible);
    }
    bool Visible() override { return widget && !widget->isHidden(); }
    void SetFontSize(double points) override {
        if (!widget) return;
        QFont f = widget->font();
        f.setPointSizeF(points);
        widget->setFont(f);
    }
};

struct ButtonControl final : QtForm::Control, Button {
    void SetEnabled(bool enabled) override {
        if (widget) widget->setEnabled(enabled);
    }
    bool Enabled() override { return widget && widget->isEnabled(); }
};

struct OptionControl final : QtForm::Control, OptionButton {
    QRadioButton* view() { return static_cast<QRadioButton*>(widget.data()); }
    void SetChosen(bool chosen) override {
        if (!widget) return;
        programmatic = true;
        if (chosen) {
            view()->setChecked(true);
        } else {
            // An exclusive group never lets its chosen button go by itself.
            view()->setAutoExclusive(false);
            view()->setChecked(false);
            view()->setAutoExclusive(true);
        }
        programmatic = false;
    }
    bool Chosen() override { return widget && view()->isChecked(); }
    bool programmatic = false;
};

struct ListBoxControl final : QtForm::Control, ListControl {
    QListWidget* view() { return static_cast<QListWidget*>(widget.data()); }
    void AddItem(std::string_view text) override {
        if (widget) view()->addItem(ToQ(text));
    }
    int Count() override { return widget ? view()->count() : 0; }
    std::string Item(int index) override {
        if (!widget || index < 0 || index >= view()->count()) return {};
        return FromQ(view()->item(index)->text());
    }
    int SelectedIndex() override {
        if (!widget) return -1;
        const auto selected = view()->selectedItems();
        return selected.isEmpty() ? -1 : view()->row(selected.front());
    }
    void SetSelectedIndex(int index) override {
        if (!widget) return;
        programmatic = true;
        if (index >= 0 && index < view()->count()) {
            view()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        } else {
            view()->clearSelection();
            view()->setCurrentRow(-1);
        }
        programmatic = false;
    }
    std::string Text() override { return Item(SelectedIndex()); }
    bool programmatic = false;
};

struct ComboControl final : QtForm::Control, ListControl {
    QComboBox* view() { return static_cast<QComboBox*>(widget.data()); }
    void AddItem(std::string_view text) override {
        if (!widget) return;
        const int current = view()->currentIndex();
        const QString edit = editable ? view()->currentText() : QString();
        programmatic = true;
        view()->addItem(ToQ(text));
        if (view()->currentIndex() != current) {
            view()->setCurrentIndex(current);
            if (editable) view()->setEditText(edit);
        }
        programmatic = false;
    }
    int Count() override { return widget ? view()->count() : 0; }
    std::string Item(int index) override {
        if (!widget || index < 0 || index >= view()->count()) return {};
        return FromQ(view()->itemText(index));
    }
    int SelectedIndex() override {
        if (!widget) return -1;
        return editable ? selected : view()->currentIndex();
    }
    void SetSelectedIndex(int index) override {
        if (!widget) return;
        if (index < 0 || index >= view()->count()) index = -1;
        programmatic = true;
        if (editable) {
            // No choice leaves the edit field's text as it is.
            selected = index;
            if (index >= 0) view()->setCurrentIndex(index);
        } else {
            view()->setCurrentIndex(index);
        }
        programmatic = false;
    }
    std::string Text() override { return widget ? FromQ(view()->currentText()) : std::string(); }
    bool editable = false;
    int selected = -1;  // editable: the chosen item, -1 once the user types
    bool programmatic = false;
};

struct ImageControl final : QtForm::Control, Image {
    ImageView* view() { return static_cast<ImageView*>(widget.data()); }
    void Apply() {
        if (!widget) return;
        const long x0 = std::lround(left), x1 = std::lround(left + width);
        const long y0 = std::lround(top), y1 = std::lround(top + height);
        widget->setGeometry(static_cast<int>(x0), static_cast<int>(y0),
                            static_cast<int>(std::max(0L, x1 - x0)),
                            static_cast<int>(std::max(0L, y1 - y0)));
    }
    QSize Box() const {
        return QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    }
    void Move(double l, double t) override {
        left = l, top = t;
        Apply();
    }
    void Resize(double w, double h) override {
        width = w, height = h;
        Apply();
        if (!pending.isEmpty() && !Box().isEmpty() && widget) {
            // A picture loaded while the image had no size is decoded once it has one.
            view()->picture = DecodePicture(pending, Box());
            pending.clear();
            widget->update();
        }
    }
    void SetVisible(bool visible) override {
        if (widget) widget->setVisible(visible);
    }
    bool Visible() override { return widget && !widget->isHidden(); }
    bool LoadPicture(std::string_view path) override {
        if (!widget) return false;
        const QString file = ToQ(path);
        if (Box().isEmpty()) {
            if (!QImageReader(file).canRead()) return false;
            view()->picture = QImage();
            pending = file;
            return true;
        }
        QImage picture = DecodePicture(file, Box());
        if (picture.isNull()) return false;
        view()->picture = std::move(picture);
        pending.clear();
        widget->update();
        return true;
    }
    void SetPixels(int w, int h, std::span<const Color> pixels) override {
        pending.clear();
        if (!widget || w <= 0 || h <= 0 || pixels.size() < static_cast<std::size_t>(w) * h) return;
        QImage picture(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const Color& c = pixels[static_cast<std::size_t>(y) * w + x];
                line[x] = qRgb(c.r, c.g, c.b);
            }
        }
        view()->picture = std::move(picture);
        widget->update();
    }
    void ClearPicture() override {
        pending.clear();
        if (!widget) return;
        view()->picture = QImage();
        widget->update();
    }
    bool HasPicture() override {
        return widget && (!view()->picture.isNull() || !pending.isEmpty());
    }
    double left = 0, top = 0, width = 0, height = 0;
    QString pending;
};

struct ShapeControl final : QtForm::Control, Shape {
    void SetVisible(bool visible) override {
        if (widget) widget->setVisible(visible);
    }
};

struct FileListControl final : QtForm::Control, FileList {
    void SetPath(std::string_view folder) override { listing.SetPath(folder); }
    int Count() override { return listing.Count(); }
    std::optional<std::string> Name(int index) override { return listing.Name(index); }
    FolderListing listing;
};

struct PlayerControl final : QtForm::Control, AudioPlayer {
    bool Open(std::string_view path) override { return player->Open(path); }
    void Stop() override { player->Stop(); }
    std::optional<int> PlayState() override { return player->PlayState(); }
    // The player goes with the form, and what it plays stops.
    void Closing() override { player = std::make_unique<SilentPlayer>(); }
    std::unique_ptr<AudioPlayer> player;
};

struct TimerControl final : QtForm::Control, Timer {
    void SetInterval(int milliseconds) override {
        interval = std::max(0, milliseconds);
        if (!timer) return;
        if (interval == 0)
            timer->stop();
        else
            timer->start(interval);
    }
    int Interval() override { return interval; }
    void Closing() override {
        if (timer) timer->stop();
    }
    QPointer<QTimer> timer;
    int interval = 0;
};

bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
        case ControlKind::OptionButton:
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
        case ControlKind::ListBox: return true;
        default: return false;
    }
}

bool DrawnOnForm(ControlKind kind) {
    return kind == ControlKind::Shape || kind == ControlKind::Label || kind == ControlKind::Image;
}

}  // namespace

// --- the form -------------------------------------------------------------------------------

QtForm::QtForm(QtToolkit& toolkit, const FormSpec& spec, FormEvents& events)
    : toolkit_(toolkit), events_(events), style_(spec.style), placement_(spec.placement) {
    const bool show_window = style_ == FormStyle::ShowWindow;
    widget_ = new FormWidget(this, show_window);
    widget_->setObjectName(ToQ(spec.name));
    switch (style_) {
        case FormStyle::FixedDialog:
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
                                           : ToColor(spec.back));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
    widget_->setFont(FontOf(Font{}));
    widget_->setWindowTitle(ToQ(spec.caption));
    widget_->setWindowIcon(QIcon(QStringLiteral(":/orvak/orvak.ico")));

    if (show_window) {
        if (QScreen* screen = PrimaryScreen()) widget_->setGeometry(screen->geometry());
    } else {
        const QSize size(Px(spec.client_width, toolkit_.TwipsPerPixelX()),
                         Px(spec.client_height, toolkit_.TwipsPerPixelY()));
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
    if (raise_timer_) raise_timer_->stop();
    if (host_poll_) host_poll_->stop();
    if (widget_) {
        widget_->form = nullptr;
        widget_->hide();
        widget_->deleteLater();
    }
    if (open_) {
        // Destroyed while open: no Unload, the handlers may be going already.
        open_ = false;
        for (auto& [key, control] : controls_) control->Closing();
        toolkit_.FormClosed(this);
    }
}

void QtForm::BuildControls(const FormSpec& spec) {
    const double tx = toolkit_.TwipsPerPixelX(), ty = toolkit_.TwipsPerPixelY();
    FormWidget* form_widget = widget_;
    const bool watch = style_ == FormStyle::ShowWindow;
    std::vector<std::pair<int, QWidget*>> tabs;

    // What is drawn on the form itself (outlines, labels, images) lies beneath the controls
    // that are windows of their own (buttons, lists...): build those last.
    for (const bool drawn_pass : {true, false}) {
        for (const ControlSpec& c : spec.controls) {
            if (DrawnOnForm(c.kind) != drawn_pass) continue;
            const std::string name(c.name);
            const int index = c.index;
            const QRect box(Px(c.left, tx), Px(c.top, ty), Px(c.width, tx), Px(c.height, ty));
            std::unique_ptr<Control> control;
            QWidget* w = nullptr;

            switch (c.kind) {
                case ControlKind::Label: {
                    auto* view = new LabelView(form_widget);
                    view->setTextFormat(Qt::PlainText);
                    view->setWordWrap(true);
                    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                    view->setText(ToQ(c.caption));
                    view->on_click = [form_widget, name, index] {
                        if (form_widget->form)
                            form_widget->form->Deliver(
                                Event{.kind = EventKind::Click, .control = name, .index = index});
                    };
                    ApplyColors(view, c, true);
                    control = std::make_unique<LabelControl>();
                    w = view;
                    break;
                }
                case ControlKind::Button: {
                    auto* view = new QPushButton(ToQ(c.caption), form_widget);
                    view->setAutoDefault(true);  // Enter presses the focused button
                    QObject::connect(
                        view, &QPushButton::clicked, form_widget, [form_widget, name, index] {
                            if (form_widget->form)
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::Click, .control = name, .index = index});
                        });
                    ApplyColors(view, c, false);
                    if (c.back) PaintFace(view, ToColor(*c.back));
                    control = std::make_unique<ButtonControl>();
                    w = view;
                    break;
                }
                case ControlKind::OptionButton: {
                    auto* view = new QRadioButton(ToQ(c.caption), form_widget);
                    view->setAutoExclusive(true);  // the option buttons of a form are one group
                    auto option = std::make_unique<OptionControl>();
                    OptionControl* raw = option.get();
                    QObject::connect(
                        view, &QRadioButton::toggled, form_widget,
                        [form_widget, name, index, raw](bool on) {
                            if (on && !raw->programmatic && form_widget->form)
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::Click, .control = name, .index = index});
                        });
                    ApplyColors(view, c, true);
                    control = std::move(option);
                    w = view;
                    break;
                }
                case ControlKind::DropDownList:
                case ControlKind::ComboBox: {
                    auto* view = new QComboBox(form_widget);
                    auto combo = std::make_unique<ComboControl>();
                    ComboControl* raw = combo.get();
                    combo->editable = c.kind == ControlKind::ComboBox;
                    if (combo->editable) {
                        view->setEditable(true);
                        view->setInsertPolicy(QComboBox::NoInsert);
                        view->setCompleter(nullptr);
                        QObject::connect(view->lineEdit(), &QLineEdit::textEdited, form_widget,
                                         [raw] { raw->selected = -1; });
                    }
                    for (std::string_view item : c.items) view->addItem(ToQ(item));
                    view->setCurrentIndex(-1);
                    QObject::connect(
                        view, &QComboBox::activated, form_widget,
                        [form_widget, name, index, raw](int i) {
                            raw->selected = i;
                            if (form_widget->form)
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::Click, .control = name, .index = index});
                        });
                    ApplyColors(view, c, false);
                    control = std::move(combo);
                    w = view;
                    break;
                }
                case ControlKind::ListBox: {
                    auto* view = new QListWidget(form_widget);
                    view->setSelectionMode(QAbstractItemView::SingleSelection);
                    for (std::string_view item : c.items) view->addItem(ToQ(item));
                    auto list = std::make_unique<ListBoxControl>();
                    ListBoxControl* raw = list.get();
                    QObject::connect(
                        view, &QListWidget::itemSelectionChanged, form_widget,
                        [form_widget, name, index, raw] {
                            if (!raw->programmatic && form_widget->form)
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::Click, .control = name, .index = index});
                        });
                    QObject::connect(
                        view, &QListWidget::itemDoubleClicked, form_widget,
                        [form_widget, name, index] {
                            if (form_widget->form)
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::DblClick, .control = name, .index = index});
                        });
                    ApplyColors(view, c, false);
                    control = std::move(list);
                    w = view;
                    break;
                }
                case ControlKind::Image: {
                    auto* view = new ImageView(form_widget);
                    auto image = std::make_unique<ImageControl>();
                    image->left = c.left / tx, image->top = c.top / ty;
                    image->width = c.width / tx, image->height = c.height / ty;
                    control = std::move(image);
                    w = view;
                    break;
                }
                case ControlKind::Shape: {
                    auto* view =
                        new ShapeView(form_widget, c.fore ? ToColor(*c.fore) : QColor(Qt::black),
                                      c.border_pixels);
                    control = std::make_unique<ShapeControl>();
                    w = view;
                    break;
                }
                case ControlKind::FileList: control = std::make_unique<FileListControl>(); break;
                case ControlKind::AudioPlayer: {
                    auto player = std::make_unique<PlayerControl>();
                    player->player = toolkit_.CreatePlayer();
                    control = std::move(player);
                    break;
                }
                case ControlKind::Timer: {
                    auto timer = std::make_unique<TimerControl>();
                    auto* qtimer = new QTimer(form_widget);
                    qtimer->setTimerType(Qt::PreciseTimer);
                    QtToolkit* toolkit = &toolkit_;
                    QObject::connect(
                        qtimer, &QTimer::timeout, form_widget, [form_widget, name, index, toolkit] {
                            if (form_widget->form && !toolkit->InModal())
                                form_widget->form->Deliver(Event{
                                    .kind = EventKind::Timer, .control = name, .index = index});
                        });
                    timer->timer = qtimer;
                    timer->SetInterval(c.interval_ms);
                    control = std::move(timer);
                    break;
                }
            }

            control->kind = c.kind;
            if (w) {
                w->setObjectName(index < 0 ? ToQ(name)
                                           : ToQ(name) + '(' + QString::number(index) + ')');
                w->setProperty("orvak_name", ToQ(name));
                w->setProperty("orvak_index", index);
                w->setFont(FontOf(c.font));
                if (c.kind != ControlKind::Image) w->setGeometry(box);
                w->setEnabled(c.enabled);
                w->setVisible(c.visible);
                w->setFocusPolicy(TakesFocus(c.kind) && c.tab_index >= 0 ? Qt::StrongFocus
                                                                         : Qt::NoFocus);
                if (watch) form_widget->Watch(w);
                if (TakesFocus(c.kind) && c.tab_index >= 0) tabs.emplace_back(c.tab_index, w);
                control->widget = w;
            }
            if (c.is_cancel) cancel_control_ = name;
            if (c.is_default) default_control_ = name;
            controls_[{name, index}] = std::move(control);
            if (c.kind == ControlKind::Image)
                static_cast<ImageControl*>(controls_[{name, index}].get())->Apply();
        }
    }

    // The focus order of the table.
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        focus_order_.emplace_back(tabs[i].second);
        if (i > 0) QWidget::setTabOrder(tabs[i - 1].second, tabs[i].second);
    }
}

void QtForm::FocusFirst() {
    for (const QPointer<QWidget>& w : focus_order_)
        if (w && !w->isHidden() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void QtForm::Deliver(const Event& event) {
    if (!open_ || closing_) return;
    events_.OnEvent(event);
}

void QtForm::PressCancel() {
    if (cancel_control_.empty()) return;
    const std::string name = cancel_control_;
    const auto it = controls_.find({name, -1});
    // Esc presses the cancel button even when it is hidden, never when it is disabled.
    if (it == controls_.end() || !it->second->widget || !it->second->widget->isEnabled()) return;
    Deliver(Event{.kind = EventKind::Click, .control = name});
}

void QtForm::PressDefault() {
    if (default_control_.empty()) return;
    const std::string name = default_control_;
    const auto it = controls_.find({name, -1});
    // A hidden default button is never pressed.
    if (it == controls_.end() || !it->second->widget) return;
    QWidget* w = it->second->widget;
    if (w->isHidden() || !w->isEnabled()) return;
    Deliver(Event{.kind = EventKind::Click, .control = name});
}

void QtForm::SetCaption(std::string_view caption) {
    if (widget_) widget_->setWindowTitle(ToQ(caption));
}

void QtForm::Show() {
    if (!open_ || !widget_) return;
    if (!shown_once_) {
        shown_once_ = true;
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
    if (!widget_) return;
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
    if (!widget_) return;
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
    x11::Raise(window);
    // Without a window manager nothing keeps a window on top: raise it again now and then, so
    // windows mapped later go beneath it.
    if (!raise_timer_) {
        raise_timer_ = new QTimer(widget_);
        QPointer<FormWidget> w = widget_;
        QObject::connect(raise_timer_, &QTimer::timeout, widget_, [w, window] {
            if (w && w->isVisible()) x11::Raise(window);
        });
    }
    raise_timer_->start(250);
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
        QWindow* host = QWindow::fromWinId(static_cast<WId>(static_cast<std::uint32_t>(parent)));
        // The host's stand-in goes after the form's own window, which is its child.
        QObject::connect(widget_, &QObject::destroyed, host, &QObject::deleteLater);
        widget_->windowHandle()->setParent(host);
        // There is no word from X when the host changes size or goes: ask a few times a second.
        host_poll_ = new QTimer(widget_);
        QObject::connect(host_poll_, &QTimer::timeout, widget_, [this] { PollHost(); });
        host_poll_->start(250);
    }
    widget_->setGeometry(0, 0, Logical(widget_, width), Logical(widget_, height));
    widget_->show();
}

void QtForm::PollHost() {
    if (!open_ || !widget_) return;
    const auto size = x11::WindowSize(static_cast<std::uint32_t>(host_));
    if (!size) {
        Close();
        return;
    }
    const QSize wanted(Logical(widget_, size->width), Logical(widget_, size->height));
    if (wanted != widget_->size()) widget_->resize(wanted);
}

double QtForm::ClientWidth() { return widget_ ? widget_->width() : 0; }
double QtForm::ClientHeight() { return widget_ ? widget_->height() : 0; }

WindowHandle QtForm::Handle() {
    if (!widget_) return 0;
    return static_cast<WindowHandle>(static_cast<std::uint32_t>(widget_->winId()));
}

void QtForm::Close() {
    if (!open_ || closing_) return;
    closing_ = true;
    events_.OnEvent(Event{.kind = EventKind::Unload});
    open_ = false;
    for (auto& [key, control] : controls_) control->Closing();
    if (raise_timer_) raise_timer_->stop();
    if (host_poll_) host_poll_->stop();
    if (widget_) {
        widget_->hide();
        widget_->deleteLater();
    }
    toolkit_.FormClosed(this);
}

QtForm::Control& QtForm::Find(std::string_view name, int index, ControlKind kind) {
    const auto it = controls_.find({std::string(name), index});
    if (it == controls_.end()) NoSuchControl(name, index);
    Control& c = *it->second;
    const bool same =
        c.kind == kind || (kind == ControlKind::DropDownList &&
                           (c.kind == ControlKind::ComboBox || c.kind == ControlKind::ListBox));
    if (!same) NoSuchControl(name, index);
    return c;
}

Label& QtForm::label(std::string_view name) {
    return static_cast<LabelControl&>(Find(name, -1, ControlKind::Label));
}
Button& QtForm::button(std::string_view name) {
    return static_cast<ButtonControl&>(Find(name, -1, ControlKind::Button));
}
OptionButton& QtForm::option(std::string_view name) {
    return static_cast<OptionControl&>(Find(name, -1, ControlKind::OptionButton));
}
ListControl& QtForm::list(std::string_view name) {
    Control& c = Find(name, -1, ControlKind::DropDownList);
    if (c.kind == ControlKind::ListBox) return static_cast<ListBoxControl&>(c);
    return static_cast<ComboControl&>(c);
}
Image& QtForm::image(std::string_view name, int index) {
    return static_cast<ImageControl&>(Find(name, index, ControlKind::Image));
}
Shape& QtForm::shape(std::string_view name) {
    return static_cast<ShapeControl&>(Find(name, -1, ControlKind::Shape));
}
FileList& QtForm::file_list(std::string_view name) {
    return static_cast<FileListControl&>(Find(name, -1, ControlKind::FileList));
}
AudioPlayer& QtForm::player(std::string_view name) {
    return static_cast<PlayerControl&>(Find(name, -1, ControlKind::AudioPlayer));
}
Timer& QtForm::timer(std::string_view name) {
    return static_cast<TimerControl&>(Find(name, -1, ControlKind::Timer));
}

QWidget* QtForm::widget() const { return open_ ? widget_.data() : nullptr; }

}  // namespace orvak::qt
