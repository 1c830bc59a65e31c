// ReadMe: the Read Me window, fixed texts and an OK button that closes it.
#pragma once

#include <memory>

#include "platform/form.h"

namespace orvak {

class Program;

class ReadMe final : public FormEvents {
public:
    explicit ReadMe(Program& program);
    ~ReadMe() override;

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
