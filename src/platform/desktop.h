// Services of the desktop around the program's windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace orvak {

enum class MessageIcon { None, Critical, Information };

class Desktop {
public:
    virtual ~Desktop() = default;

    // Screen metrics. MonitorCount is 0 where the system has no multi-monitor metrics.
    virtual int MonitorCount() = 0;
    // The rectangle holding every monitor, in real pixels; left and top may be negative.
    virtual PixelRect VirtualScreen() = 0;
    // Twips (1/1440 inch) per pixel on each axis: 15 at 96 dots per inch.
    virtual double TwipsPerPixelX() = 0;
    virtual double TwipsPerPixelY() = 0;

    // The client size of another program's window (the preview parent); left and top are 0.
    // nullopt when the handle names no window.
    virtual std::optional<PixelRect> ClientRectOf(WindowHandle window) = 0;
    // True when a top-level window with exactly this title exists, in any process.
    virtual bool TopLevelWindowExists(std::string_view title) = 0;

    // Tells the platform that a screen saver runs (true) or has ended (false). Result not read.
    virtual void SetScreenSaverRunning(bool running) = 0;
    // Raises (true) or lowers (false) the pointer's display count by one; the pointer shows
    // while the count is 0 or more.
    virtual void ShowPointer(bool show) = 0;

    // Every `owner` below is the window that owns what opens (Form::Handle), 0 for none.

    // The platform's screen saver password prompt, owned by `owner`. Blocks until answered.
    // nullopt when the platform has no such prompt; otherwise true when the password was accepted.
    virtual std::optional<bool> VerifyScreenSaverPassword(WindowHandle owner) = 0;
    // The platform's dialog for changing the screen saver password, owned by `owner`. Blocks
    // until closed. false when the platform has no such dialog (nothing is shown then).
    virtual bool ChangeScreenSaverPassword(WindowHandle owner) = 0;

    // A modal message box with one OK button. Blocks until closed.
    virtual void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
    // Starts the program at `path` in a normal window with the focus, without waiting for it.
    // false when it cannot be started.
    virtual bool StartProgram(std::string_view path) = 0;
    virtual bool FileExists(std::string_view path) = 0;
    // Opens a web address with the user's default handler. Result not examined by callers.
    virtual void OpenAddress(std::string_view address, WindowHandle owner) = 0;

    // Ends the whole process at once: no window closes, no unload handling runs. The real
    // backends do not return; a test backend may record the call and return.
    virtual void EndProcessNow() = 0;
};

}  // namespace orvak
