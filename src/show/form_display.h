// FormDisplay: the show window, full screen or inside a preview or host window.
#pragma once

#include <memory>

#include "platform/form.h"

namespace orvak {

class Program;

class FormDisplay final : public FormEvents {
public:
    explicit FormDisplay(Program& program);
    ~FormDisplay() override;

    // Builds the window, hidden, and runs its load handling.
    void Load();
    Form& form();
    void OnEvent(const Event& event) override;

private:
    Program& program_;
    std::unique_ptr<Form> form_;
};

}  // namespace orvak
