#include "platform/qt/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/qt/events.h"
#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/text.h"
#include "platform/qt/toolkit.h"

namespace orvak::qt {

// --- the widgets of the drawn controls ------------------------------------------------------

namespace {

// A label that reports a click: a press and a release of the left button over it.
class LabelView final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> on_click;
    std::function<void()> on_double_click;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pressed_ = true;
    }
    // The second press of a double-click: its release is the double-click, not a second click.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) pressed_ = second_ = true;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool done =
            pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        const bool second = second_;
        pressed_ = second_ = false;
        if (!done) return;
        if (second) {
            if (on_double_click) on_double_click();
        } else if (on_click) {
            on_click();
        }
    }

private:
    bool pressed_ = false;
    bool second_ = false;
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

// An item's own bytes, beside the text it shows.
constexpr int kBytesRole = Qt::UserRole + 1;

QListWidgetItem* ItemOf(std::string_view bytes) {
    auto* item = new QListWidgetItem(ToQ(bytes));
    item->setData(kBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return item;
}

std::string BytesOf(const QVariant& bytes) {
    const QByteArray b = bytes.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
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

}  // namespace

// Shows its picture stretched over its whole box; shows nothing (the form shows through)
// without one. A picture of the box's device pixels is drawn pixel for pixel.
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

int Pixels(int twips, double twips_per_pixel) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}

QColor ToColor(Color color) { return QColor(color.r, color.g, color.b); }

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

// --- the controls ---------------------------------------------------------------------------

Control::Control(const ControlSpec& spec, QWidget* widget)
    : widget_(widget), name_(spec.name), index_(spec.index), table_(form_rules::StateOf(spec)) {}

form_rules::ControlState Control::State() const {
    form_rules::ControlState state = table_;
    if (!widget_) {
        // Without a widget (never drawn, or gone with its form) a control takes no key.
        state.visible = state.enabled = false;
        return state;
    }
    state.visible = !widget_->isHidden();
    state.enabled = widget_->isEnabled();
    if (const auto* option = qobject_cast<const QRadioButton*>(widget_.data()))
        state.chosen = option->isChecked();
    return state;
}

LabelControl::LabelControl(const ControlSpec& spec, QLabel* view) : Control(spec, view) {}
QLabel* LabelControl::view() const { return static_cast<QLabel*>(widget_.data()); }
void LabelControl::SetText(std::string_view text) {
    if (widget_) view()->setText(ToQ(text));
}
std::string LabelControl::Text() { return widget_ ? FromQ(view()->text()) : std::string(); }
void LabelControl::SetVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}
bool LabelControl::Visible() { return widget_ && !widget_->isHidden(); }
void LabelControl::SetFontSize(double points) {
    if (!widget_) return;
    QFont f = widget_->font();
    f.setPointSizeF(points);
    widget_->setFont(f);
}

ButtonControl::ButtonControl(const ControlSpec& spec, QPushButton* view) : Control(spec, view) {}
void ButtonControl::SetEnabled(bool enabled) {
    if (widget_) widget_->setEnabled(enabled);
}
bool ButtonControl::Enabled() { return widget_ && widget_->isEnabled(); }

OptionControl::OptionControl(const ControlSpec& spec, QRadioButton* view,
                             std::function<void()> on_choice)
    : Control(spec, view) {
    QObject::connect(view, &QRadioButton::toggled, view,
                     [this, on_choice = std::move(on_choice)](bool on) {
                         if (on && !programmatic_) on_choice();
                     });
}
QRadioButton* OptionControl::view() const { return static_cast<QRadioButton*>(widget_.data()); }
void OptionControl::SetChosen(bool chosen) {
    if (!widget_) return;
    programmatic_ = true;
    if (chosen) {
        view()->setChecked(true);
    } else {
        // An exclusive group never lets its chosen button go by itself.
        view()->setAutoExclusive(false);
        view()->setChecked(false);
        view()->setAutoExclusive(true);
    }
    programmatic_ = false;
}
bool OptionControl::Chosen() { return widget_ && view()->isChecked(); }

ListBoxControl::ListBoxControl(const ControlSpec& spec, QListWidget* view,
                               std::function<void()> on_click,
                               std::function<void()> on_double_click)
    : Control(spec, view) {
    QObject::connect(view, &QListWidget::itemSelectionChanged, view,
                     [this, on_click = std::move(on_click)] {
                         if (!programmatic_) on_click();
                     });
    QObject::connect(view, &QListWidget::itemDoubleClicked, view, std::move(on_double_click));
}
QListWidget* ListBoxControl::view() const { return static_cast<QListWidget*>(widget_.data()); }
void ListBoxControl::AddItem(std::string_view text) {
    if (widget_) view()->addItem(ItemOf(text));
}
int ListBoxControl::Count() { return widget_ ? view()->count() : 0; }
std::string ListBoxControl::Item(int index) {
    if (!widget_ || index < 0 || index >= view()->count()) return {};
    return BytesOf(view()->item(index)->data(kBytesRole));
}
int ListBoxControl::SelectedIndex() {
    if (!widget_) return -1;
    const auto selected = view()->selectedItems();
    return selected.isEmpty() ? -1 : view()->row(selected.front());
}
void ListBoxControl::SetSelectedIndex(int index) {
    if (!widget_) return;
    programmatic_ = true;
    if (index >= 0 && index < view()->count()) {
        view()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        view()->clearSelection();
        view()->setCurrentRow(-1);
    }
    programmatic_ = false;
}
std::string ListBoxControl::Text() { return Item(SelectedIndex()); }

ComboControl::ComboControl(const ControlSpec& spec, QComboBox* view, std::function<void()> on_click)
    : Control(spec, view), editable_(view->isEditable()) {
    if (editable_)
        QObject::connect(view->lineEdit(), &QLineEdit::textEdited, view,
                         [this] { selected_ = -1; });
    QObject::connect(view, &QComboBox::activated, view,
                     [this, on_click = std::move(on_click)](int i) {
                         selected_ = i;
                         on_click();
                     });
}
QComboBox* ComboControl::view() const { return static_cast<QComboBox*>(widget_.data()); }
void ComboControl::AddItem(std::string_view text) {
    if (!widget_) return;
    const int current = view()->currentIndex();
    const QString edit = editable_ ? view()->currentText() : QString();
    view()->addItem(ToQ(text), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (view()->currentIndex() != current) {
        view()->setCurrentIndex(current);
        if (editable_) view()->setEditText(edit);
    }
}
int ComboControl::Count() { return widget_ ? view()->count() : 0; }
std::string ComboControl::Item(int index) {
    if (!widget_ || index < 0 || index >= view()->count()) return {};
    return BytesOf(view()->itemData(index));
}
int ComboControl::SelectedIndex() {
    if (!widget_) return -1;
    return editable_ ? selected_ : view()->currentIndex();
}
void ComboControl::SetSelectedIndex(int index) {
    if (!widget_) return;
    if (index < 0 || index >= view()->count()) index = -1;
    if (editable_) {
        // No choice leaves the edit field's text as it is.
        selected_ = index;
        if (index >= 0) view()->setCurrentIndex(index);
    } else {
        view()->setCurrentIndex(index);
    }
}
std::string ComboControl::Text() {
    if (!widget_) return {};
    // The chosen item's own bytes while the shown text is still that item's.
    const int current = view()->currentIndex();
    if (current >= 0 && view()->currentText() == view()->itemText(current)) return Item(current);
    return FromQ(view()->currentText());
}

ImageControl::ImageControl(const ControlSpec& spec, ImageView* view, PictureLoader& loader,
                           std::function<void()> picture_done, double twips_x, double twips_y)
    : Control(spec, view), loader_(loader), picture_done_(std::move(picture_done)) {
    const double ratio = Ratio();
    left_ = spec.left / twips_x * ratio;
    top_ = spec.top / twips_y * ratio;
    width_ = spec.width / twips_x * ratio;
    height_ = spec.height / twips_y * ratio;
    Apply();
}
ImageView* ImageControl::view() const { return static_cast<ImageView*>(widget_.data()); }
double ImageControl::Ratio() const { return widget_ ? widget_->devicePixelRatioF() : 1.0; }
void ImageControl::Apply() {
    if (!widget_) return;
    const double ratio = Ratio();
    const long x0 = std::lround(left_ / ratio), x1 = std::lround((left_ + width_) / ratio);
    const long y0 = std::lround(top_ / ratio), y1 = std::lround((top_ + height_) / ratio);
    widget_->setGeometry(static_cast<int>(x0), static_cast<int>(y0),
                         static_cast<int>(std::max(0L, x1 - x0)),
                         static_cast<int>(std::max(0L, y1 - y0)));
}
QSize ImageControl::Box() const {
    if (!widget_) return {};
    const double ratio = Ratio();
    const QRect r = widget_->geometry();
    const auto device = [ratio](int logical) { return std::lround(logical * ratio); };
    return QSize(static_cast<int>(device(r.x() + r.width()) - device(r.x())),
                 static_cast<int>(device(r.y() + r.height()) - device(r.y())));
}
void ImageControl::Move(double left, double top) {
    left_ = left, top_ = top;
    Apply();
}
void ImageControl::Resize(double width, double height) {
    width_ = width, height_ = height;
    Apply();
    if (pending_ && !Box().isEmpty()) {
        // A picture loaded while the image had no size is decoded once it has one; a file that
        // has gone meanwhile, or is refused now, ends its load at once.
        UniqueFd file = OpenRegularFile(*pending_);
        pending_.reset();
        std::optional<std::uint64_t> bytes;
        if (file) {
            FdSource header(file);
            bytes = DecodeCost(header, Box());
        }
        if (!bytes || !Decode(std::move(file), *bytes)) picture_done_();
    }
}
void ImageControl::SetVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}
bool ImageControl::Visible() { return widget_ && !widget_->isHidden(); }
void ImageControl::Forget() {
    if (ticket_) loader_.Cancel(std::exchange(ticket_, 0));
    pending_.reset();
}
bool ImageControl::Decode(UniqueFd file, std::uint64_t bytes) {
    ticket_ = loader_.Load(std::move(file), Box(), bytes, [this](QImage picture) {
        ticket_ = 0;
        // A picture that did not decode leaves what was shown before.
        if (!picture.isNull() && widget_) {
            view()->picture = std::move(picture);
            widget_->update();
        }
        picture_done_();
    });
    return ticket_ != 0;
}
bool ImageControl::LoadPicture(std::string_view path) {
    if (!widget_) return false;
    UniqueFd file = OpenRegularFile(path);
    if (!file) return false;
    // Refused from its header: not a picture, or a decode over the memory budget.
    const QSize box = Box();
    FdSource header(file);
    const std::optional<std::uint64_t> bytes =
        DecodeCost(header, box.isEmpty() ? QSize(1, 1) : box);
    if (!bytes) return false;
    Forget();
    if (box.isEmpty()) {
        view()->picture = QImage();
        pending_ = std::string(path);
        widget_->update();
        return true;
    }
    return Decode(std::move(file), *bytes);
}
void ImageControl::SetPixels(int width, int height, std::span<const Color> pixels) {
    Forget();
    if (!widget_ || width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * height)
        return;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Color& c = pixels[static_cast<std::size_t>(y) * width + x];
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    view()->picture = std::move(picture);
    widget_->update();
}
void ImageControl::ClearPicture() {
    Forget();
    if (!widget_) return;
    view()->picture = QImage();
    widget_->update();
}
bool ImageControl::HasPicture() {
    return widget_ && (!view()->picture.isNull() || ticket_ != 0 || pending_.has_value());
}

ShapeControl::ShapeControl(const ControlSpec& spec, QWidget* view) : Control(spec, view) {}
void ShapeControl::SetVisible(bool visible) {
    if (widget_) widget_->setVisible(visible);
}

FileListControl::FileListControl(const ControlSpec& spec) : Control(spec, nullptr) {}

PlayerControl::PlayerControl(const ControlSpec& spec, std::unique_ptr<AudioPlayer> player)
    : Control(spec, nullptr), player_(std::move(player)) {}
void PlayerControl::Closing() { player_ = std::make_unique<SilentPlayer>(); }

TimerControl::TimerControl(const ControlSpec& spec, QTimer* timer)
    : Control(spec, nullptr), timer_(timer) {
    SetInterval(spec.interval_ms);
}
void TimerControl::SetInterval(int milliseconds) {
    interval_ = std::max(0, milliseconds);
    if (!timer_) return;
    if (interval_ == 0)
        timer_->stop();
    else
        timer_->start(interval_);
}
void TimerControl::Closing() {
    if (timer_) timer_->stop();
}

// --- the builders ---------------------------------------------------------------------------

std::unique_ptr<Control> BuildLabel(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new LabelView(site.form);
    view->setTextFormat(Qt::PlainText);
    view->setWordWrap(true);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setText(ToQ(spec.caption));
    view->on_click = site.form->Sender(EventKind::Click, spec);
    view->on_double_click = site.form->Sender(EventKind::DblClick, spec);
    ApplyColors(view, spec, true);
    return std::make_unique<LabelControl>(spec, view);
}

std::unique_ptr<Control> BuildButton(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new QPushButton(ToQ(spec.caption), site.form);
    // Enter is the form's to answer, also over a focused button.
    view->setAutoDefault(false);
    QObject::connect(view, &QPushButton::clicked, site.form,
                     site.form->Sender(EventKind::Click, spec));
    ApplyColors(view, spec, false);
    if (spec.back) PaintFace(view, ToColor(*spec.back));
    return std::make_unique<ButtonControl>(spec, view);
}

std::unique_ptr<Control> BuildOptionButton(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new QRadioButton(ToQ(spec.caption), site.form);
    view->setAutoExclusive(true);  // the option buttons of a form are one group
    site.form->TakeArrowsOf(view);
    ApplyColors(view, spec, true);
    return std::make_unique<OptionControl>(spec, view, site.form->Sender(EventKind::Click, spec));
}

namespace {

std::unique_ptr<Control> BuildCombo(const ControlSpec& spec, const BuildSite& site, bool editable) {
    auto* view = new QComboBox(site.form);
    if (editable) {
        view->setEditable(true);
        view->setInsertPolicy(QComboBox::NoInsert);
        view->setCompleter(nullptr);
    }
    for (std::string_view item : spec.items)
        view->addItem(ToQ(item), QByteArray(item.data(), static_cast<qsizetype>(item.size())));
    view->setCurrentIndex(-1);
    ApplyColors(view, spec, false);
    return std::make_unique<ComboControl>(spec, view, site.form->Sender(EventKind::Click, spec));
}

}  // namespace

std::unique_ptr<Control> BuildDropDownList(const ControlSpec& spec, const BuildSite& site) {
    return BuildCombo(spec, site, false);
}

std::unique_ptr<Control> BuildComboBox(const ControlSpec& spec, const BuildSite& site) {
    return BuildCombo(spec, site, true);
}

namespace {

// The application's own colours in every role and group, so that nothing of a parent's colours
// reaches the widget.
QPalette StandardPalette() {
    QPalette palette = QApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(group, r, palette.brush(group, r));
        }
    return palette;
}

// A list's entries in the table's colours, the same whether its window is active or not and
// whether it is enabled or not (BuildControl gives them solid strokes as well). Its scroll bars
// keep the system's colours, so that their thumbs show against the list.
void ListColours(QListWidget* view, const ControlSpec& spec) {
    QPalette p = view->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (spec.fore) p.setColor(group, QPalette::Text, ToColor(*spec.fore));
        if (spec.back) p.setColor(group, QPalette::Base, ToColor(*spec.back));
    }
    view->setPalette(p);
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        bar->setPalette(StandardPalette());
}

}  // namespace

std::unique_ptr<Control> BuildListBox(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new QListWidget(site.form);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: the list need not measure each item it is given.
    view->setUniformItemSizes(true);
    for (std::string_view item : spec.items) view->addItem(ItemOf(item));
    ListColours(view, spec);
    return std::make_unique<ListBoxControl>(spec, view, site.form->Sender(EventKind::Click, spec),
                                            site.form->Sender(EventKind::DblClick, spec));
}

std::unique_ptr<Control> BuildImage(const ControlSpec& spec, const BuildSite& site) {
    return std::make_unique<ImageControl>(spec, new ImageView(site.form), site.pictures,
                                          site.form->Sender(EventKind::PictureDone, spec),
                                          site.twips_x, site.twips_y);
}

std::unique_ptr<Control> BuildShape(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new ShapeView(site.form, spec.fore ? ToColor(*spec.fore) : QColor(Qt::black),
                               spec.border_pixels);
    return std::make_unique<ShapeControl>(spec, view);
}

std::unique_ptr<Control> BuildFileList(const ControlSpec& spec, const BuildSite&) {
    return std::make_unique<FileListControl>(spec);
}

std::unique_ptr<Control> BuildAudioPlayer(const ControlSpec& spec, const BuildSite& site) {
    return std::make_unique<PlayerControl>(spec, site.toolkit.CreatePlayer());
}

std::unique_ptr<Control> BuildTimer(const ControlSpec& spec, const BuildSite& site) {
    auto* timer = new QTimer(site.form);
    timer->setTimerType(Qt::PreciseTimer);
    // While a message box is up, the handler that opened it is still running: no timer fires.
    QObject::connect(timer, &QTimer::timeout, site.form,
                     [toolkit = &site.toolkit, tick = site.form->Sender(EventKind::Timer, spec)] {
                         if (!toolkit->InModal()) tick();
                     });
    return std::make_unique<TimerControl>(spec, timer);
}

std::unique_ptr<Control> BuildControl(const ControlSpec& spec, const BuildSite& site) {
    std::unique_ptr<Control> control;
    switch (spec.kind) {
        case ControlKind::Label: control = BuildLabel(spec, site); break;
        case ControlKind::Button: control = BuildButton(spec, site); break;
        case ControlKind::OptionButton: control = BuildOptionButton(spec, site); break;
        case ControlKind::DropDownList: control = BuildDropDownList(spec, site); break;
        case ControlKind::ComboBox: control = BuildComboBox(spec, site); break;
        case ControlKind::ListBox: control = BuildListBox(spec, site); break;
        case ControlKind::Image: control = BuildImage(spec, site); break;
        case ControlKind::Shape: control = BuildShape(spec, site); break;
        case ControlKind::FileList: control = BuildFileList(spec, site); break;
        case ControlKind::AudioPlayer: control = BuildAudioPlayer(spec, site); break;
        case ControlKind::Timer: control = BuildTimer(spec, site); break;
    }
    QWidget* w = control->widget();
    if (!w) return control;
    const QString name = ToQ(spec.name);
    w->setObjectName(spec.index < 0 ? name : name + '(' + QString::number(spec.index) + ')');
    w->setProperty("orvak_name", name);
    w->setProperty("orvak_index", spec.index);
    QFont font = FontOf(spec.font);
    // The designed face is a bitmap font. A list's entries keep its solid strokes: thin smoothed
    // strokes of a light colour on a dark one read as a dimmer colour.
    if (spec.kind == ControlKind::ListBox) font.setStyleStrategy(QFont::NoAntialias);
    w->setFont(font);
    // An image places itself in fractional pixels.
    if (spec.kind != ControlKind::Image)
        w->setGeometry(Pixels(spec.left, site.twips_x), Pixels(spec.top, site.twips_y),
                       Pixels(spec.width, site.twips_x), Pixels(spec.height, site.twips_y));
    w->setEnabled(spec.enabled);
    w->setVisible(spec.visible);
    const bool takes_focus = form_rules::TakesFocus(spec.kind) && spec.tab_index >= 0;
    w->setFocusPolicy(takes_focus ? Qt::StrongFocus : Qt::NoFocus);
    if (site.form->WatchesInput()) site.form->Watch(w);
    return control;
}

}  // namespace orvak::qt
