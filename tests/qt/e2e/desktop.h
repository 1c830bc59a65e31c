// The screen as a user reads it, and the desktops the program meets besides a bare X display: a
// window manager on it, and a Wayland compositor whose screens are windows on it.
#pragma once

#include <QRect>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"

namespace orvak::e2e {

// Connected pixels of one colour (each channel within `tolerance`), at least `min_pixels` of
// them, with the box around them; top to bottom, then left to right.
struct Area {
    QRect box;
    int pixels = 0;
    double Filled() const { return static_cast<double>(pixels) / (box.width() * box.height()); }
};
std::vector<Area> AreasOf(const Screenshot& shot, QColor colour, int min_pixels, int tolerance = 0);

// The text of one line within `area`, as OCR (tesseract) reads it; `work` is a folder for its
// files.
std::string ReadLine(const Screenshot& shot, QRect area, const fs::path& work);

// The face of the button whose caption reads `caption`: a filled area of the colour `face`.
std::optional<QRect> FindButton(const Screenshot& shot, QColor face, const std::string& caption,
                                const fs::path& work);

// A window by its title anywhere below the root (a window manager puts clients in frames).
std::optional<XWindow> FindClient(const Xvfb& x, const std::string& title);
// A property of 32-bit items (CARDINAL or ATOM lists): its items, empty when it is not set.
std::vector<unsigned long> Property32(const Xvfb& x, XWindow window, const char* name);
std::vector<std::string> AtomNames(const Xvfb& x, const std::vector<unsigned long>& atoms);
// The window manager's request to close a window (its close button, its menu's Close).
void AskToClose(const Xvfb& x, XWindow window);
// Keys held together and let go in turn ("Alt_L", "F4").
void Chord(const Xvfb& x, const std::vector<const char*>& keysyms);
void ClickAt(Xvfb& x, QPoint at);
// Where a window's area starts on the screen.
QPoint OriginOf(const Xvfb& x, XWindow window);

// openbox on the display, until destroyed. `Available` is false on a machine without it.
class WindowManager {
public:
    static bool Available();
    explicit WindowManager(const Xvfb& x);

private:
    TempDir home_;
    std::unique_ptr<Process> process_;
};

// weston with `outputs` screens of width x height, each a window on the X display, side by side;
// its clients need only the environment of `Environment`, no X.
class Compositor {
public:
    static bool Available();
    Compositor(const Xvfb& x, int outputs, int width, int height);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // WAYLAND_DISPLAY and XDG_RUNTIME_DIR of the compositor.
    std::map<std::string, std::string> Environment() const;
    // The screens' windows on the X display, left to right.
    const std::vector<XWindow>& outputs() const { return outputs_; }

private:
    TempDir runtime_;
    std::string socket_;
    std::unique_ptr<Process> process_;
    std::vector<XWindow> outputs_;
};

}  // namespace orvak::e2e
