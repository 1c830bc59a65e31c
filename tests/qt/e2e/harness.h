// What the end-to-end tests and the benchmark need to drive the real program: a virtual X
// display of their own, a copy of the program beside media folders of their own, screenshots,
// input through XTest, and waiting with a deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

using Display = struct _XDisplay;
using XWindow = unsigned long;

namespace orvak::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Calls `done` every `poll` until it holds; false when it still does not after `limit`. A
// deadline only: a slow machine makes the wait longer, never the test wrong.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds poll = 20ms);

// A folder of its own under the temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Where a child process runs: in the test's own session, or as the leader of a session of its
// own, which holds whatever it starts (but what makes a session of its own again, as a daemon
// does), so that the test can end all of that by the session's id and nothing else.
enum class Session { Shared, Own };

// A child process. Destroying a process that still runs kills it (SIGKILL) and reaps it.
class Process {
public:
    // Starts argv[0] with exactly the environment `env`; its output goes to `log` when given.
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::optional<fs::path>& log = std::nullopt, Session session = Session::Shared);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool Running();
    // The exit status (or 128 + signal), once it has ended within `limit`; nullopt otherwise.
    std::optional<int> WaitExit(std::chrono::milliseconds limit);
    void Signal(int signal);
    // For a process started in a session of its own: kills (SIGKILL) every process of that
    // session, the process itself among them, and waits until none is left; false when some
    // still are after `limit`.
    bool EndSession(std::chrono::milliseconds limit = 10s);
    // A line of /proc/<pid>/status in kB ("VmHWM", "VmRSS"); nullopt once the process is gone.
    std::optional<long> StatusKb(const std::string& field);

private:
    void Reap(int status);
    pid_t pid_ = -1;
    bool own_session_ = false;
    std::optional<int> exit_;
};

// A picture of the screen or of a window.
class Screenshot {
public:
    explicit Screenshot(QImage image) : image_(std::move(image)) {}
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QColor At(int x, int y) const { return image_.pixelColor(x, y); }
    bool Save(const fs::path& path) const { return image_.save(QString::fromStdString(path)); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// An Xvfb of its own on a free display (scripts/virtual-display.sh), with a connection to it.
class Xvfb {
public:
    Xvfb(int width, int height);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& name() const { return name_; }  // ":N"
    Display* display() const { return display_; }
    XWindow root() const;
    int width() const { return width_; }
    int height() const { return height_; }

    Screenshot Grab() const;                // the whole screen
    Screenshot Grab(XWindow window) const;  // one window's area, as shown on screen

    // Input through XTest, as a user's devices give it.
    void Key(const char* keysym_name);
    void Click(int button = 1);
    void MovePointer(int x, int y);

    // A plain top-level window, mapped, for a host that owns the window the show draws in.
    XWindow CreateHostWindow(int x, int y, int width, int height);
    void DestroyWindow(XWindow window);
    void ResizeWindow(XWindow window, int width, int height);
    void RaiseWindow(XWindow window);
    // The children of a window, and a window's size (nullopt when it no longer exists).
    std::vector<XWindow> Children(XWindow window) const;
    std::optional<std::pair<int, int>> SizeOf(XWindow window) const;
    // A mapped top-level window (a child of the root) whose title is `title`.
    std::optional<XWindow> FindTopLevel(const std::string& title) const;
    // Every mapped top-level window whose title is `title`.
    std::vector<XWindow> TopLevels(const std::string& title) const;

private:
    std::unique_ptr<Process> server_;
    Display* display_ = nullptr;
    std::string name_;
    int width_, height_;
};

// A copy of the program in a folder of its own, beside its orvak/Pictures and orvak/Music, with
// a settings home (XDG_CONFIG_HOME) of its own.
class Sandbox {
public:
    Sandbox();
    const fs::path& folder() const { return dir_.path(); }
    fs::path program() const { return folder() / "orvak-screensaver"; }
    fs::path pictures() const { return folder() / "orvak" / "Pictures"; }
    fs::path music() const { return folder() / "orvak" / "Music"; }
    fs::path config_home() const { return folder() / "config"; }

    // [Settings] Screen_Divide, Music, Time of the program's settings file.
    void WriteSettings(int screen_divide, int music, int time);
    // A JPEG of one colour.
    void AddPicture(const std::string& name, QColor colour, int width = 64, int height = 48);
    void AddFile(const fs::path& from, const std::string& name);  // into orvak/Music

    // The environment the program runs in: the display, the settings home, SDL's sound driver
    // ("dummy" unless `extra` says otherwise), and `extra`.
    std::map<std::string, std::string> Environment(
        const Xvfb& x, const std::map<std::string, std::string>& extra = {}) const;
    std::unique_ptr<Process> Start(const Xvfb& x, const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& extra = {}) const;
    fs::path log() const { return folder() / "program.log"; }

private:
    TempDir dir_;
};

// The largest sample magnitude of a raw S16LE file of SDL's disk driver so far.
int LoudestSample(const fs::path& raw);

// Whether a colour is near enough to another (JPEG rounding).
bool Near(QColor got, QColor want, int tolerance = 40);
bool IsBlack(QColor colour);

}  // namespace orvak::e2e
