// ReadMe: the Read Me window, fixed texts and an OK button that closes it.
#pragma once

#include "platform/form.h"
#include "startup/program_window.h"

namespace orvak {

class ReadMe final : public ProgramWindow {
public:
    explicit ReadMe(WindowContext& context);
    ~ReadMe() override;

    // Builds the window, runs its load handling and shows it without blocking.
    void Show();
    void OnEvent(const Event& event) override;
};

}  // namespace orvak
