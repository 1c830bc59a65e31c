// FormConfig window.
#pragma once

#include <memory>

#include "platform/form.h"

namespace orvak {

class Program;

class FormConfig final : public FormEvents {
public:
    explicit FormConfig(Program& program);
    ~FormConfig() override;

    // Builds the window, runs its load handling and shows it without blocking.
    void Show();
    void Activate();
    bool IsOpen() const;
    Form& form();
    void OnEvent(const Event& event) override;

private:
    Program& program_;
    std::unique_ptr<Form> form_;
};

}  // namespace orvak
