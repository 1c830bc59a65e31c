// One form of the Linux build: a top-level widget (events.h) with a child widget for each
// drawn control (controls.h).
#pragma once

#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/form_rules.h"

class QWidget;
class QTimer;

namespace orvak::qt {

class Control;
class FormWidget;
class QtToolkit;

class QtForm final : public Form {
public:
    QtForm(QtToolkit& toolkit, const FormSpec& spec, FormEvents& events);
    ~QtForm() override;
    QtForm(const QtForm&) = delete;
    QtForm& operator=(const QtForm&) = delete;

    Label& label(std::string_view name) override;
    Button& button(std::string_view name) override;
    OptionButton& option(std::string_view name) override;
    ListControl& list(std::string_view name) override;
    using Form::image;
    Image& image(std::string_view name, int index) override;
    Shape& shape(std::string_view name) override;
    FileList& file_list(std::string_view name) override;
    AudioPlayer& player(std::string_view name) override;
    Timer& timer(std::string_view name) override;

    void SetCaption(std::string_view caption) override;
    void Show() override;
    void Activate() override;
    void SetWindowState(WindowState state) override;
    void SetOuterBounds(const PixelRect& bounds) override;
    void MakeTopmost() override;
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override;
    double ClientHeight() override;
    WindowHandle Handle() override;
    void Close() override;
    bool IsOpen() override { return open_; }

    // The form's top-level widget; null once the form has closed. Its children are named after
    // their controls ("Command2", "Image1(5)").
    QWidget* widget() const;
    FormStyle style() const { return style_; }
    QtToolkit& toolkit() { return toolkit_; }

    // Hands an event to the form's handlers while the form is open. The form may be closed or
    // even destroyed when this returns.
    void Deliver(const Event& event);
    // The user pressed Esc or Enter over the form (not consumed by a control).
    void PressCancel();
    void PressDefault();

private:
    Control& Find(std::string_view name, int index, ControlKind kind);
    void BuildControls(const FormSpec& spec);
    void FocusFirst();
    void PollHost();

    QtToolkit& toolkit_;
    FormEvents& events_;
    const FormStyle style_;
    const FormPlacement placement_;
    QPointer<FormWidget> widget_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Control>> controls_;
    std::string cancel_control_, default_control_;
    bool open_ = true;
    bool closing_ = false;
    bool shown_once_ = false;
    WindowState state_ = WindowState::Maximized;
    std::vector<QPointer<QWidget>> focus_order_;
    QPointer<QTimer> raise_timer_;
    QPointer<QTimer> host_poll_;
    WindowHandle host_ = 0;
};

}  // namespace orvak::qt
