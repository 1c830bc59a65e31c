// The builders of a Linux form's controls (declared in controls.h): the widget of each kind,
// made and looking as the layout table says.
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
#include <utility>

#include "forms/form_core.h"
#include "platform/form_rules.h"
#include "platform/qt/events.h"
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

void ApplyColors(QWidget* w, const ControlSpec& spec, bool fill_back) {
    QPalette p = w->palette();
    if (spec.fore)
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, QColorOf(*spec.fore));
    if (spec.back)
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(role, QColorOf(*spec.back));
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

// --- the builders ---------------------------------------------------------------------------

std::unique_ptr<Control> BuildLabel(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new LabelView(site.form);
    view->setTextFormat(Qt::PlainText);
    view->setWordWrap(true);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setText(ToQ(spec.caption));
    view->on_click = site.form->Reporter(&forms::FormCore::UserClicked, site.row);
    view->on_double_click = site.form->Reporter(&forms::FormCore::UserDoubleClicked, site.row);
    ApplyColors(view, spec, true);
    return std::make_unique<LabelControl>(spec, view);
}

std::unique_ptr<Control> BuildButton(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new QPushButton(ToQ(spec.caption), site.form);
    // Enter is the form's to answer, also over a focused button.
    view->setAutoDefault(false);
    // Each press of a double-click on a button is a click of its own.
    QObject::connect(view, &QPushButton::clicked, site.form,
                     site.form->Reporter(&forms::FormCore::UserClicked, site.row));
    ApplyColors(view, spec, false);
    if (spec.back) PaintFace(view, QColorOf(*spec.back));
    return std::make_unique<Control>(spec, view);
}

std::unique_ptr<Control> BuildOptionButton(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new QRadioButton(ToQ(spec.caption), site.form);
    view->setAutoExclusive(true);  // the option buttons of a form are one group
    site.form->TakeArrowsOf(view);
    ApplyColors(view, spec, true);
    // A click of the user's, also one on the option already chosen (the second press of a
    // double-click).
    QObject::connect(view, &QRadioButton::clicked, site.form,
                     site.form->Reporter(&forms::FormCore::UserClicked, site.row));
    return std::make_unique<OptionControl>(spec, view);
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
    auto combo = std::make_unique<ComboControl>(spec, view);
    ComboControl* control = combo.get();
    if (editable)
        QObject::connect(view->lineEdit(), &QLineEdit::textEdited, view,
                         [control] { control->Typed(); });
    QObject::connect(
        view, &QComboBox::activated, view,
        [control, clicked = site.form->Reporter(&forms::FormCore::UserClicked, site.row)](int i) {
            control->Picked(i);
            clicked();
        });
    return combo;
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
void ListColors(QListWidget* view, const ControlSpec& spec) {
    QPalette p = view->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (spec.fore) p.setColor(group, QPalette::Text, QColorOf(*spec.fore));
        if (spec.back) p.setColor(group, QPalette::Base, QColorOf(*spec.back));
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
    ListColors(view, spec);
    auto list = std::make_unique<ListBoxControl>(spec, view);
    for (std::string_view item : spec.items) list->AddItem(item);
    ListBoxControl* control = list.get();
    // The user's change of the selection (mouse or keys) is its click; the second press of a
    // double-click on an entry its double-click.
    QObject::connect(
        view, &QListWidget::itemSelectionChanged, view,
        [control, clicked = site.form->Reporter(&forms::FormCore::UserClicked, site.row)] {
            if (!control->programmatic()) clicked();
        });
    QObject::connect(view, &QListWidget::itemDoubleClicked, view,
                     site.form->Reporter(&forms::FormCore::UserDoubleClicked, site.row));
    return list;
}

std::unique_ptr<Control> BuildImage(const ControlSpec& spec, const BuildSite& site) {
    return std::make_unique<ImageControl>(spec, new ImageView(site.form), site.twips_x,
                                          site.twips_y);
}

std::unique_ptr<Control> BuildShape(const ControlSpec& spec, const BuildSite& site) {
    auto* view = new ShapeView(site.form, spec.fore ? QColorOf(*spec.fore) : QColor(Qt::black),
                               spec.border_pixels);
    return std::make_unique<Control>(spec, view);
}

std::unique_ptr<Control> BuildUndrawn(const ControlSpec& spec, const BuildSite&) {
    return std::make_unique<Control>(spec, nullptr);
}

std::unique_ptr<Control> BuildTimer(const ControlSpec& spec, const BuildSite& site) {
    auto* timer = new QTimer(site.form);
    timer->setTimerType(Qt::PreciseTimer);
    // While a message box is up, the handler that opened it is still running: no timer fires.
    QObject::connect(timer, &QTimer::timeout, site.form,
                     [toolkit = &site.toolkit,
                      tick = site.form->Reporter(&forms::FormCore::TimerFired, site.row)] {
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
        case ControlKind::FileList:
        case ControlKind::AudioPlayer: control = BuildUndrawn(spec, site); break;
        case ControlKind::Timer: control = BuildTimer(spec, site); break;
    }
    QWidget* w = control->widget();
    if (!w) return control;
    const QString name = ToQ(spec.name);
    w->setObjectName(spec.index < 0 ? name : name + '(' + QString::number(spec.index) + ')');
    w->setProperty("orvak_row", static_cast<qulonglong>(site.row));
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
