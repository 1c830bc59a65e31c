// The controls of a Linux form: what each kind of the layout table becomes in Qt, and one
// builder for each kind.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/form_rules.h"
#include "platform/qt/file_list.h"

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
class PictureLoader;
class QtToolkit;
class UniqueFd;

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

    // The form is closing: what plays or counts stops.
    virtual void Closing() {}

    ControlKind kind() const { return table_.kind; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    QWidget* widget() const { return widget_; }
    // What the form's rules need to know of the control as it is now.
    form_rules::ControlState State() const;

protected:
    QPointer<QWidget> widget_;

private:
    std::string name_;
    int index_;
    form_rules::ControlState table_;  // as the table made it
};

class LabelControl final : public Control, public Label {
public:
    LabelControl(const ControlSpec& spec, QLabel* view);
    void SetText(std::string_view text) override;
    std::string Text() override;
    void SetVisible(bool visible) override;
    bool Visible() override;
    void SetFontSize(double points) override;

private:
    QLabel* view() const;
};

class ButtonControl final : public Control, public Button {
public:
    ButtonControl(const ControlSpec& spec, QPushButton* view);
    void SetEnabled(bool enabled) override;
    bool Enabled() override;
};

// `on_choice` runs when the user chooses the option, never when the program does.
class OptionControl final : public Control, public OptionButton {
public:
    OptionControl(const ControlSpec& spec, QRadioButton* view, std::function<void()> on_choice);
    void SetChosen(bool chosen) override;
    bool Chosen() override;

private:
    QRadioButton* view() const;
    bool programmatic_ = false;
};

// The lists keep the bytes each item was added with, and Item and Text give them back: a file
// name that is not UTF-8 is opened by its own bytes. What the list shows is their UTF-8
// reading, with U+FFFD for each sequence that is not.
//
// `on_click` runs when the user changes the selection, `on_double_click` when the user
// double-clicks an entry.
class ListBoxControl final : public Control, public ListControl {
public:
    ListBoxControl(const ControlSpec& spec, QListWidget* view, std::function<void()> on_click,
                   std::function<void()> on_double_click);
    void AddItem(std::string_view text) override;
    int Count() override;
    std::string Item(int index) override;
    int SelectedIndex() override;
    void SetSelectedIndex(int index) override;
    std::string Text() override;

private:
    QListWidget* view() const;
    bool programmatic_ = false;
};

// DropDownList and ComboBox (editable). `on_click` runs when the user picks an entry.
class ComboControl final : public Control, public ListControl {
public:
    ComboControl(const ControlSpec& spec, QComboBox* view, std::function<void()> on_click);
    void AddItem(std::string_view text) override;
    int Count() override;
    std::string Item(int index) override;
    int SelectedIndex() override;
    void SetSelectedIndex(int index) override;
    std::string Text() override;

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
class ImageControl final : public Control, public Image {
public:
    ImageControl(const ControlSpec& spec, ImageView* view, PictureLoader& loader,
                 std::function<void()> picture_done, double twips_x, double twips_y);
    void Move(double left, double top) override;
    void Resize(double width, double height) override;
    void SetVisible(bool visible) override;
    bool Visible() override;
    bool LoadPicture(std::string_view path) override;
    void SetPixels(int width, int height, std::span<const Color> pixels) override;
    void ClearPicture() override;
    bool HasPicture() override;

private:
    ImageView* view() const;
    double Ratio() const;
    // Puts the widget over the pixels from round(left) to round(left + width), and so on.
    void Apply();
    // The device pixels that the widget covers.
    QSize Box() const;
    // Hands the open file to the loader for the present box; the picture shows when it comes,
    // and then PictureDone. False when the loader refuses it.
    bool Decode(UniqueFd file, std::uint64_t bytes);
    // What is pending goes: a result that comes later is thrown away.
    void Forget();

    PictureLoader& loader_;
    std::function<void()> picture_done_;
    double left_, top_, width_, height_;
    std::uint64_t ticket_ = 0;  // of the load with the loader, 0 for none
    // A picture loaded while the box was empty, decoded once it has a size.
    std::optional<std::string> pending_;
};

class ShapeControl final : public Control, public Shape {
public:
    ShapeControl(const ControlSpec& spec, QWidget* view);
    void SetVisible(bool visible) override;
};

class FileListControl final : public Control, public FileList {
public:
    explicit FileListControl(const ControlSpec& spec);
    void SetPath(std::string_view folder) override { listing_.SetPath(folder); }
    int Count() override { return listing_.Count(); }
    std::optional<std::string> Name(int index) override { return listing_.Name(index); }

private:
    FolderListing listing_;
};

class PlayerControl final : public Control, public AudioPlayer {
public:
    PlayerControl(const ControlSpec& spec, std::unique_ptr<AudioPlayer> player);
    bool Open(std::string_view path) override { return player_->Open(path); }
    void Stop() override { player_->Stop(); }
    std::optional<int> PlayState() override { return player_->PlayState(); }
    // The player goes with the form, and what it plays stops.
    void Closing() override;

private:
    std::unique_ptr<AudioPlayer> player_;
};

class TimerControl final : public Control, public Timer {
public:
    // `timer` belongs to the form's widget; the table's interval starts counting now.
    TimerControl(const ControlSpec& spec, QTimer* timer);
    void SetInterval(int milliseconds) override;
    int Interval() override { return interval_; }
    void Closing() override;

private:
    QPointer<QTimer> timer_;
    int interval_ = 0;
};

// Where a form's controls are built: its widget (the parent of theirs, and the way to its
// handlers), the toolkit, the form's picture loader, and the screen's twips per logical pixel.
struct BuildSite {
    FormWidget* form;
    QtToolkit& toolkit;
    PictureLoader& pictures;
    double twips_x, twips_y;
};

// The builder of each kind: the control with its widget made, looking as the table says.
std::unique_ptr<Control> BuildLabel(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildButton(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildOptionButton(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildDropDownList(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildComboBox(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildListBox(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildImage(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildShape(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildFileList(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildAudioPlayer(const ControlSpec& spec, const BuildSite& site);
std::unique_ptr<Control> BuildTimer(const ControlSpec& spec, const BuildSite& site);

// The control of the table's entry, built by its kind's builder, its widget placed, named and
// shown as the table says.
std::unique_ptr<Control> BuildControl(const ControlSpec& spec, const BuildSite& site);

}  // namespace orvak::qt
