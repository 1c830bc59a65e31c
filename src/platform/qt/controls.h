// The native controls of a Linux form: the widget each kind of the layout table becomes in Qt,
// and one builder for each kind. They do what the form core (forms/form_core.h) asks through
// the form's native hooks (form.h), and report the user's actions to it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <span>
#include <string>

#include "forms/native_form.h"
#include "platform/layout.h"

class QColor;
class QComboBox;
class QFont;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace orvak::qt {

class FormWidget;
class QtToolkit;

// Twips in whole pixels, rounded.
int Pixels(int twips, double twips_per_pixel);
// A table colour as Qt's colour.
QColor QColorOf(Color color);
// The face asked for where the system has it, else a sans-serif of about the same widths, else
// whatever sans-serif the system has.
QFont FontOf(const Font& font);

// One control of a form, as the layout table made it (the controls' operations are in
// controls.cpp, their builders in builders.cpp). Its widget is a child of the form's widget
// named after the control ("Command2", "Image1(5)"); the controls that are never drawn (file
// lists, players, timers) have none.
class Control {
public:
    Control(const ControlSpec& spec, QWidget* widget);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The form is going: what counts stops.
    virtual void Closing() {}

    ControlKind kind() const { return kind_; }
    QWidget* widget() const { return widget_; }

protected:
    QPointer<QWidget> widget_;

private:
    ControlKind kind_;
};

class LabelControl final : public Control {
public:
    LabelControl(const ControlSpec& spec, QLabel* view);
    void SetText(std::string_view text);
    std::string Text() const;
    void SetFontSize(double points);

private:
    QLabel* view() const;
};

class OptionControl final : public Control {
public:
    OptionControl(const ControlSpec& spec, QRadioButton* view);
    // The program's: no signal of the user's choice comes of it.
    void SetChosen(bool chosen);
    bool Chosen() const;
    bool programmatic() const { return programmatic_; }

private:
    QRadioButton* view() const;
    bool programmatic_ = false;
};

// The list kinds. They keep the bytes each item was added with, and Item and Text give them
// back: a file name that is not UTF-8 is opened by its own bytes. What a list shows is their
// UTF-8 reading, with U+FFFD for each sequence that is not.
class ListNative : public Control {
public:
    using Control::Control;
    virtual void AddItem(std::string_view text) = 0;
    virtual int Count() const = 0;
    virtual std::string Item(int index) const = 0;
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int index) = 0;
    virtual std::string Text() const = 0;
    // Changing the selection from the program: no signal of the user's comes of it.
    bool programmatic() const { return programmatic_; }

protected:
    bool programmatic_ = false;
};

class ListBoxControl final : public ListNative {
public:
    ListBoxControl(const ControlSpec& spec, QListWidget* view);
    void AddItem(std::string_view text) override;
    int Count() const override;
    std::string Item(int index) const override;
    int SelectedIndex() const override;
    void SetSelectedIndex(int index) override;
    std::string Text() const override;

private:
    QListWidget* view() const;
};

// DropDownList and ComboBox (editable).
class ComboControl final : public ListNative {
public:
    ComboControl(const ControlSpec& spec, QComboBox* view);
    void AddItem(std::string_view text) override;
    int Count() const override;
    std::string Item(int index) const override;
    int SelectedIndex() const override;
    void SetSelectedIndex(int index) override;
    std::string Text() const override;
    // The user picked the item `index`.
    void Picked(int index) { selected_ = index; }
    // The user typed into the edit field.
    void Typed() { selected_ = -1; }

private:
    QComboBox* view() const;
    bool editable_;
    int selected_ = -1;  // editable: the chosen item, -1 once the user types
};

// Shows its picture stretched over its whole box; shows nothing (the form shows through)
// without one. A picture of the box's device pixels is drawn pixel for pixel.
class ImageView final : public QWidget {
public:
    using QWidget::QWidget;
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Its place and size are in the form's pixels, which are the screen's device pixels: on a scaled
// screen (a device pixel ratio above 1) the widget sits at the nearest logical pixels, and the
// picture is decoded for the device pixels it covers, so it shows all its detail.
class ImageControl final : public Control {
public:
    ImageControl(const ControlSpec& spec, ImageView* view, double twips_x, double twips_y);
    // Puts the widget over the pixels from round(left) to round(left + width), and so on.
    void Place(double left, double top, double width, double height);
    // The device pixels that the widget covers.
    QSize Box() const;
    void Show(QImage picture);
    void SetPixels(int width, int height, std::span<const Color> pixels);
    void Clear();

private:
    ImageView* view() const;
    double Ratio() const;
    double left_, top_, width_, height_;
};

class TimerControl final : public Control {
public:
    // `timer` belongs to the form's widget.
    TimerControl(const ControlSpec& spec, QTimer* timer);
    void Start(int milliseconds);
    void Stop();
    void Closing() override { Stop(); }

private:
    QPointer<QTimer> timer_;
};

// Where a form's controls are built: its widget (the parent of theirs, and the way to the form
// core), the row of the table, the toolkit, and the screen's twips per logical pixel.
struct BuildSite {
    FormWidget* form;
    forms::Row row;
    QtToolkit& toolkit;
    double twips_x, twips_y;
};

// The builder of each kind: the control with its widget made, looking as the table says, its
// user's actions reported to the form core.
std::unique_ptr<Control> BuildLabel(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildButton(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildOptionButton(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildDropDownList(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildComboBox(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildListBox(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildImage(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildShape(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildTimer(const ControlSpec& spec, const BuildSite& site);
// The controls never drawn (file lists, players) are the form core's alone.
std::unique_ptr<Control> BuildUndrawn(const ControlSpec& spec, const BuildSite& site);

// The control of the table's row, built by its kind's builder, its widget placed, named and
// shown as the table says.
std::unique_ptr<Control> BuildControl(const ControlSpec& spec, const BuildSite& site);

}  // namespace orvak::qt
