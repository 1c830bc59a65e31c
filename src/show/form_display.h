// FormDisplay: the show window, full screen or inside a preview or host window.
//
// The load handling reads the settings, scans the media, builds the first tile order and
// starts the music; Timer2 places the first tile once the window has its final size; every
// tick of Timer1 fills the next tile of the shuffled order with a random picture, and blacks
// the grid out and reshuffles once it is full. The pace follows the pictures: the interval after
// a tick that fills a tile counts from the moment its picture is on show (or has failed), so
// that slow pictures slow the show down instead of leaving their tiles black; a picture that
// never comes holds the show up 15 s at most. In the full-screen
// show a key, a click or a real movement of the mouse ends it, after the desktop's password prompt
// where one is in force.
#pragma once

#include <cstdint>

#include "platform/form.h"
#include "startup/program_window.h"

namespace orvak {

class FormDisplay final : public ProgramWindow {
public:
    // The window's own values.
    struct Values {
        // Seconds since midnight at which the input guard began: input is ignored for half a
        // second from it. 100 once a password prompt has been answered.
        float StartStamp = 0;
        // The desktop asks for its screen saver password before the show may end.
        bool PasswordRequired = false;
        // The pointer's last recorded position in window pixels; (0, 0) records anew.
        struct {
            float X = 0, Y = 0;
        } LastMousePos;
        // How often Timer2 has run.
        std::int16_t PlacementCount = 0;
    };

    explicit FormDisplay(WindowContext& context);
    // Closes the window if it is still open, so that the pointer and the platform's running
    // flag are given back however the show ends.
    ~FormDisplay() override;

    // Builds the window, hidden, and runs its load handling.
    void Load();
    void OnEvent(const Event& event) override;
    const Values& values() const { return values_; }

private:
    void LoadHandling();
    void ResolveSettings();
    void Placement();
    void Tick();
    // True when the tile's picture is on its way: the next interval starts once it has come.
    bool FillTile(int step, int picture_count, bool first_tick);
    void PictureArrived(int index);
    void StartNewPass();
    void CheckMusic();
    void PrepareFullScreen();
    void MouseMoved(double x, double y);
    void HandleUserInput();
    void CleanUp();

    void Reseed();
    int PictureCount();
    int Pace();  // milliseconds per picture

    Values values_;
    // The tile whose picture the show waits for before the next interval begins; -1 for none.
    int awaited_tile_ = -1;
};

}  // namespace orvak
