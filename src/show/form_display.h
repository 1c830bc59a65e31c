// FormDisplay: the show window, full screen or inside a preview or host window.
//
// The load handling reads the settings, scans the media, builds the first tile order and
// starts the music; Timer2 places the first tile once the window has its final size; every
// tick of Timer1 fills the next tile of the shuffled order with a random picture, and blacks
// the grid out and reshuffles once it is full. In the full-screen show a key, a click or a real
// movement of the mouse ends it, after the desktop's password prompt where one is in force.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/form.h"

namespace orvak {

class Program;

class FormDisplay final : public FormEvents {
public:
    explicit FormDisplay(Program& program);
    // Closes the window if it is still open, so that the pointer and the platform's running
    // flag are given back however the show ends.
    ~FormDisplay() override;
    FormDisplay(const FormDisplay&) = delete;
    FormDisplay& operator=(const FormDisplay&) = delete;

    // Builds the window, hidden, and runs its load handling.
    void Load();
    Form& form();
    void OnEvent(const Event& event) override;

private:
    void LoadHandling();
    void ResolveSettings();
    void Placement();
    void Tick();
    void FillTile(int step, int picture_count, bool first_tick);
    void StartNewPass();
    void CheckMusic();
    void PrepareFullScreen();
    void MouseMoved(double x, double y);
    void HandleUserInput();
    void CleanUp();

    void Reseed();
    int PictureCount();
    int Pace() const;  // milliseconds per picture

    Program& program_;
    std::unique_ptr<Form> form_;

    float start_stamp_ = 0;
    bool password_required_ = false;
    float last_mouse_x_ = 0, last_mouse_y_ = 0;
    std::int16_t placement_count_ = 0;
};

}  // namespace orvak
