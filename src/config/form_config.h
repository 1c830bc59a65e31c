// FormConfig: the settings dialog, with its picture preview and music test.
#pragma once

#include <memory>
#include <string_view>

#include "platform/form.h"
#include "startup/program_window.h"

namespace orvak {

inline constexpr std::string_view kStoreRefusedMessage =
    "Your settings could not be saved: the settings store refused the change. Your choices are "
    "still in this window. Try OK again, or press Cancel to leave without saving.";

class FormConfig final : public ProgramWindow {
public:
    explicit FormConfig(WindowContext& context);
    ~FormConfig() override;

    // Builds the window, runs its load handling and shows it without blocking.
    void Show();
    void OnEvent(const Event& event) override;

private:
    void Load();
    void ApplyMusicChoice();      // the enabling rule of Test Music and Stop
    void StoreChoicesAndClose();  // OK
    void StoreLoadedAndClose();   // the hidden default button
    void Unload();
    void ShowSelectedPicture();  // Click of List1
    void PlaySelectedMusic();    // Click of Command3, DblClick of List2
    void PollPlayer();           // Timer1
    void WakePoll();
    // Stores the settings; on a refusal tells the user and gives false.
    bool Store();

    double poll_origin_ = 0;  // the clock (seconds since midnight) when the poll began
};

}  // namespace orvak
