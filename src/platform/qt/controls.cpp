/*
 * Carries out a form's requests on its Qt widgets and reads their state back. Controls reach the
 * widget or timer through a QPointer, which turns null once Qt destroys the object, so operations
 * on a vanished one do nothing or give an empty value. Lists store each item's bytes beside the
 * shown text and answer from those bytes. Images keep their place in device pixels, convert it to
 * logical pixels when placed, and hand the picture to a view that paints it later.
 */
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
    // The explicit size keeps zero bytes inside the name, where a plain C string would end.
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

void ImageView::paintEvent(QPaintEvent*) {
    if (picture.isNull()) return;
    QPainter p(this);
    p.drawImage(rect(), picture);
}

int Pixels(int twips, double twips_per_pixel) {
    // Halves round away from zero: 1000 twips at 15 per pixel are 66.67, so 67 pixels.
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

Control::Control(const ControlSpec& spec, QWidget* widget) : widget_(widget), kind_(spec.kind) {}

LabelControl::LabelControl(const ControlSpec& spec, QLabel* view) : Control(spec, view) {}
QLabel* LabelControl::view() const { return static_cast<QLabel*>(widget_.data()); }
void LabelControl::SetText(std::string_view text) {
    if (widget_) view()->setText(ToQ(text));
}
std::string LabelControl::Text() const { return widget_ ? FromQ(view()->text()) : std::string(); }
void LabelControl::SetFontSize(double points) {
    if (!widget_) return;
    QFont f = widget_->font();
    // Changing a copy of the current font keeps its families, weight and slant.
    f.setPointSizeF(points);
    widget_->setFont(f);
}

OptionControl::OptionControl(const ControlSpec& spec, QRadioButton* view) : Control(spec, view) {}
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
        // Exclusive again, so that the next choice in the group clears the others.
        view()->setAutoExclusive(true);
    }
    programmatic_ = false;
}
bool OptionControl::Chosen() const { return widget_ && view()->isChecked(); }

ListBoxControl::ListBoxControl(const ControlSpec& spec, QListWidget* view)
    : ListNative(spec, view) {}
QListWidget* ListBoxControl::view() const { return static_cast<QListWidget*>(widget_.data()); }
void ListBoxControl::AddItem(std::string_view text) {
    if (widget_) view()->addItem(ItemOf(text));
}
int ListBoxControl::Count() const { return widget_ ? view()->count() : 0; }
std::string ListBoxControl::Item(int index) const {
    // Also catches the -1 that Text passes on when nothing is selected, since Qt gives a null item
    // for it.
    if (!widget_ || index < 0 || index >= view()->count()) return {};
    return BytesOf(view()->item(index)->data(kBytesRole));
}
int ListBoxControl::SelectedIndex() const {
    if (!widget_) return -1;
    // Asks for the selection, not the current row, because Qt can have a current row that is not
    // selected.
    const auto selected = view()->selectedItems();
    return selected.isEmpty() ? -1 : view()->row(selected.front());
}
void ListBoxControl::SetSelectedIndex(int index) {
    if (!widget_) return;
    // Qt emits the selection signal before the calls below return. The builder's handler reads
    // this flag then and does not report a user's click.
    programmatic_ = true;
    if (index >= 0 && index < view()->count()) {
        view()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        view()->clearSelection();
        // Clearing the selection leaves the current row in place, so it is reset as well.
        view()->setCurrentRow(-1);
    }
    programmatic_ = false;
}
std::string ListBoxControl::Text() const { return Item(SelectedIndex()); }

ComboControl::ComboControl(const ControlSpec& spec, QComboBox* view)
    : ListNative(spec, view), editable_(view->isEditable()) {}
QComboBox* ComboControl::view() const { return static_cast<QComboBox*>(widget_.data()); }
void ComboControl::AddItem(std::string_view text) {
    if (!widget_) return;
    // Qt makes the first item added to an empty combo box current, which would pass for a choice.
    // The index goes from -1 to 0 here and is set back below; the edit text follows last, because
    // setting the index overwrites it.
    const int current = view()->currentIndex();
    const QString edit = editable_ ? view()->currentText() : QString();
    view()->addItem(ToQ(text), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (view()->currentIndex() != current) {
        view()->setCurrentIndex(current);
        if (editable_) view()->setEditText(edit);
    }
}
int ComboControl::Count() const { return widget_ ? view()->count() : 0; }
std::string ComboControl::Item(int index) const {
    if (!widget_ || index < 0 || index >= view()->count()) return {};
    return BytesOf(view()->itemData(index));
}
int ComboControl::SelectedIndex() const {
    if (!widget_) return -1;
    // Typing does not move Qt's current index off the old item, so an editable box goes by
    // selected_, which Picked sets and Typed resets to -1.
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
std::string ComboControl::Text() const {
    if (!widget_) return {};
    // The chosen item's own bytes while the shown text is still that item's.
    const int current = view()->currentIndex();
    if (current >= 0 && view()->currentText() == view()->itemText(current)) return Item(current);
    return FromQ(view()->currentText());
}

ImageControl::ImageControl(const ControlSpec& spec, ImageView* view, double twips_x, double twips_y)
    : Control(spec, view) {
    // Twips become logical pixels, then device pixels: 1500 twips at 15 per pixel and a ratio of 2
    // give 200, which Place divides back to 100.
    const double ratio = Ratio();
    left_ = spec.left / twips_x * ratio;
    top_ = spec.top / twips_y * ratio;
    width_ = spec.width / twips_x * ratio;
    height_ = spec.height / twips_y * ratio;
    Place(left_, top_, width_, height_);
}
ImageView* ImageControl::view() const { return static_cast<ImageView*>(widget_.data()); }
double ImageControl::Ratio() const { return widget_ ? widget_->devicePixelRatioF() : 1.0; }
void ImageControl::Place(double left, double top, double width, double height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
    if (!widget_) return;
    const double ratio = Ratio();
    // Rounds both edges rather than the width, so neighbours meet without gap or overlap. At ratio
    // 2, left 10 and width 5 give edges 5 and 8; an image starting at 15 also begins at 8.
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
    // Edges are rounded here too: at ratio 1.5, a widget at x 1 and one pixel wide covers 3 - 2 =
    // 1 device pixel, not the 2 that rounding its width alone would give.
    const auto device = [ratio](int logical) { return std::lround(logical * ratio); };
    return QSize(static_cast<int>(device(r.x() + r.width()) - device(r.x())),
                 static_cast<int>(device(r.y() + r.height()) - device(r.y())));
}
void ImageControl::Show(QImage picture) {
    if (!widget_) return;
    view()->picture = std::move(picture);
    // Only schedules the repaint; paintEvent draws the picture once the event loop gets to it.
    widget_->update();
}
// The colours come row by row from the top without padding. The caller must supply at least width
// * height of them, as the count is not checked.
void ImageControl::SetPixels(int width, int height, std::span<const Color> pixels) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Widening y first keeps the product from overflowing int. With a width of 4, x 2 in
            // row 1 reads entry 6.
            const Color& c = pixels[static_cast<std::size_t>(y) * width + x];
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    Show(std::move(picture));
}
void ImageControl::Clear() { Show(QImage()); }

// The base gets no widget, so BuildControl returns before its naming and placing steps.
TimerControl::TimerControl(const ControlSpec& spec, QTimer* timer)
    : Control(spec, nullptr), timer_(timer) {}
void TimerControl::Start(int milliseconds) {
    // Restarts a timer already running. An interval of 0 does not stop it, since Qt then fires
    // whenever the event loop is idle; Stop does.
    if (timer_) timer_->start(milliseconds);
}
void TimerControl::Stop() {
    if (timer_) timer_->stop();
}

}  // namespace orvak::qt
