// What the program's windows share: a form built from its layout table, which events reach
// through the window's handlers.
#pragma once

#include <memory>

#include "platform/form.h"
#include "platform/layout.h"

namespace orvak {

class Program;

class ProgramWindow : public FormEvents {
public:
    explicit ProgramWindow(Program& program) : program_(program) {}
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
    void Build(const FormSpec& spec);

    Program& program_;
    std::unique_ptr<Form> form_;
};

}  // namespace orvak
