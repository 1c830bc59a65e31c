#include "platform/qt/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/qt/media/picture_decoder.h"
#include "platform/qt/media/picture_loader.h"
#include "platform/qt/text.h"

namespace orvak::qt {

namespace {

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

}  // namespace

void ImageView::paintEvent(QPaintEvent*) {
    if (picture.isNull()) return;
    QPainter p(this);
    p.drawImage(rect(), picture);
}

int Pixels(int twips, double twips_per_pixel) {
    return static_cast<int>(std::lround(twips / twips_per_pixel));
}

QColor QColorOf(Color color) { return QColor(color.r, color.g, color.b); }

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
        // No choice empties the edit field, as the Windows combo box does.
        selected_ = index;
        if (index >= 0)
            view()->setCurrentIndex(index);
        else
            view()->setEditText(QString());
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
        AdmittedPicture admitted = AdmitPicture(*pending_, Box());
        pending_.reset();
        if (!admitted.file || !Decode(std::move(admitted.file), admitted.bytes)) picture_done_();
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
    const QSize box = Box();
    AdmittedPicture admitted = AdmitPicture(path, box.isEmpty() ? QSize(1, 1) : box);
    if (!admitted.file) return false;
    Forget();
    if (box.isEmpty()) {
        view()->picture = QImage();
        pending_ = std::string(path);
        widget_->update();
        return true;
    }
    return Decode(std::move(admitted.file), admitted.bytes);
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

}  // namespace orvak::qt
