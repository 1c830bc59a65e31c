// What the program's windows share: a form built from its layout table, whose events reach the
// window's handlers, and the context the window acts in.
#pragma once

#include <memory>

#include "platform/form.h"
#include "platform/layout.h"
#include "startup/window_context.h"

namespace orvak {

class ProgramWindow : public FormEvents {
public:
    explicit ProgramWindow(WindowContext& context) : context_(context) {}
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Brings the open window to the front.
    void Activate() {
        if (form_) form_->Activate();
    }
    bool IsOpen() const { return form_ && form_->IsOpen(); }
    Form& form() { return *form_; }

protected:
    // Builds the window from its table, hidden; its events come to OnEvent.
    void Build(const FormSpec& spec) { form_ = context_.platform.toolkit.CreateForm(spec, *this); }

    Platform& platform() { return context_.platform; }
    SubMain& state() { return context_.state; }
    RandomSource& random() { return context_.random; }
    Windows& windows() { return context_.windows; }

    WindowContext& context_;
    std::unique_ptr<Form> form_;
};

}  // namespace orvak
