/*
 * Runs programs in a closed-off setting and watches them from outside: temporary folders, child
 * processes, a virtual X display with faked input and screen grabs, and checks on colours and
 * sound. A sandbox lays out the folders and a copy of the program, builds its environment from the
 * display's name, and starts it as a Process. The display is itself a Process, whose number comes
 * back through a pipe before the X connection opens. Waiting is mostly done by polling a condition
 * against a deadline. Ownership follows scope, so destructors end the processes and remove the
 * folders.
 */
#include "harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orvak::e2e {

// The condition is tested at least once, even with a limit of zero. The deadline is looked at only
// after a failed test, so the call can overrun by one pause plus the time `done` takes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::milliseconds poll) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// --- TempDir ---------------------------------------------------------------------------------

TempDir::TempDir() {
    // mkdtemp writes the final name over the six X's, so it needs this writable copy. It creates
    // the folder for the owner alone.
    std::string templ = (fs::temp_directory_path() / "orvak-e2e-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    // The overload with an error code is used because an exception leaving a destructor would end
    // the test process; a failed removal just leaves files behind.
    std::error_code error;
    fs::remove_all(path_, error);
}

// --- Process ---------------------------------------------------------------------------------

Process::Process(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, const std::optional<fs::path>& log,
                 Session session)
    : own_session_(session == Session::Own) {
    std::vector<char*> args;
    // The pointers lead into the caller's strings, which live until the spawn is over. posix_spawn
    // does not change them; its signature merely lacks the const.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Filled completely before pointers into it are taken: a growing vector moves its strings and
    // would leave earlier pointers dangling. The child gets exactly these variables and inherits
    // none from the test.
    std::vector<std::string> env_text;
    for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = log ? log->string() : std::string("/dev/null");
    // Append mode keeps what earlier processes wrote to the same log.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must come after descriptor 1 is opened, so that errors go to the same place as output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A program copied a moment ago by another thread may still be open for writing in a child
    // that thread's fork made (ETXTBSY) until that child execs: try again shortly.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child then leads a new session whose id equals its pid; EndSession finds its descendants
    // by that id.
    if (own_session_) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    int error = 0;
    // Fifty tries 20 ms apart, about a second in all. Another error ends the loop at once.
    // posix_spawn returns its error instead of setting errno.
    for (int attempt = 0; attempt < 50; ++attempt) {
        error = ::posix_spawn(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
        if (error != ETXTBSY) break;
        std::this_thread::sleep_for(20ms);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Thrown only after the spawn structures are freed, so a failed start leaks nothing.
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
}

// Kills and reaps the process itself, so no zombie stays behind. Its children are not touched; a
// caller that needs them gone uses EndSession first.
Process::~Process() {
    if (Running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Codes follow the shell's habit: an exit with 3 gives 3, a death by SIGKILL (9) gives 137. A set
// `exit_` also means that the pid is released and must not be used again.
void Process::Reap(int status) {
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Not a pure query: it reaps the process when it has ended and keeps its exit code. waitpid gives
// 0 while the child lives; a failure counts as not running and leaves `exit_` empty.
bool Process::Running() {
    if (exit_) return false;
    int status = 0;
    const pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
        Reap(status);
        return false;
    }
    return got == 0;
}

// Gives the exit code, or nothing if the process is still running at the limit; it is not killed
// then.
std::optional<int> Process::WaitExit(std::chrono::milliseconds limit) {
    // A descriptor of the process, readable the moment it ends: no polling delay.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (fd >= 0 && Running()) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(limit.count()));
    }
    if (fd >= 0) ::close(fd);
    // After the poll above one look is enough to reap the process, hence the limit of zero. Where
    // pidfd_open is not available, this loop does the whole waiting, looking every millisecond.
    WaitUntil([&] { return !Running(); }, fd >= 0 ? 0ms : limit, 1ms);
    return exit_;
}

void Process::Signal(int signal) {
    // Running comes first because a reaped pid may already belong to another process. Until it is
    // reaped, the system keeps the number reserved.
    if (Running()) ::kill(pid_, signal);
}

namespace {

// The live processes (not those that have ended and wait to be reaped) of the session `sid`.
std::vector<pid_t> ProcessesOfSession(pid_t sid) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end after it was listed; its file then reads as empty and the entry is
        // skipped below.
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // pid (comm) state ppid pgrp session ...: the name may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        // For "41 (a) b) S 7 41 41" the text after the last parenthesis is " S 7 41 41": state S,
        // parent 7, group 41, session 41.
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        long parent = 0, group = 0, session = 0;
        if (!(fields >> state >> parent >> group >> session)) continue;
        // A zombie cannot be killed and stays until its parent reaps it; counting it would keep
        // EndSession waiting for nothing.
        if (session == sid && state != 'Z') found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

}  // namespace

// Lists and kills in rounds, since a process may start another between the listing and the kill.
// It succeeds only after a round that finds nobody left. A descendant that opened a session of its
// own is not reached. Without an own session there is nothing to do and the answer is true.
bool Process::EndSession(std::chrono::milliseconds limit) {
    if (!own_session_ || pid_ <= 0) return true;
    const bool ended = WaitUntil(
        [&] {
            Running();  // reaps the leader once it has ended
            const std::vector<pid_t> left = ProcessesOfSession(pid_);
            for (const pid_t pid : left) ::kill(pid, SIGKILL);
            return left.empty();
        },
        limit, 50ms);
    // The leader may have ended after the last round's reaping, so it is collected here.
    WaitExit(1s);
    return ended;
}

std::optional<long> Process::StatusKb(const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The colon keeps a field from matching a longer name that starts the same. For "VmRSS:
        // 5120 kB" stol skips the blanks, stops at "kB" and gives 5120; a field whose value is not
        // a number makes it throw.
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return std::nullopt;
}

// --- Xvfb ------------------------------------------------------------------------------------

Xvfb::Xvfb(int width, int height) : width_(width), height_(height) {
    // The server reports its display number through this pipe. The child inherits the write end
    // under the same number, which is why that number can be passed as an argument.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    // The repository's one way to start a virtual display; it becomes the X server itself, so
    // the server stays this process's child.
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"/bin/bash", ORVAK_VIRTUAL_DISPLAY, "exec", "--size", size,
                                 std::to_string(pipe_fds[1])},
        std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"}});
    ::close(pipe_fds[1]);
    // The parent's write end is closed by now; if it stayed open, a server that died would never
    // show up as end of file below.
    std::string number;
    const auto deadline = Clock::now() + 30s;
    // The number may arrive in pieces, so reading goes on until the line end. The short poll lets
    // the loop notice its deadline even when nothing comes.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            number.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipe_fds[0]);
    // An exception here skips this class's destructor, but the `server_` member is already built
    // and its own destructor kills the server.
    if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    // "107\n" gives the display name ":107".
    name_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot open display " + name_);
}

Xvfb::~Xvfb() {
    // Closed before the server is told to end: Xlib treats a lost connection as fatal and would
    // end the test process.
    if (display_ != nullptr) XCloseDisplay(display_);
    server_->Signal(SIGTERM);
    server_->WaitExit(5s);
}

XWindow Xvfb::root() const { return DefaultRootWindow(display_); }

namespace {

// Reads from the root window, so the image holds what the screen shows there, including other
// windows lying on top. The rectangle must lie within the screen, or the server answers with a
// BadMatch error.
QImage GrabArea(Display* display, XWindow root, int x, int y, int width, int height) {
    XImage* shot = XGetImage(display, root, x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (shot == nullptr) return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        // XGetPixel takes care of the image's byte order and row padding. Its value is used
        // directly as red, green and blue, which needs a 24-bit visual laid out as 0xRRGGBB; the
        // opaque alpha is added.
        for (int col = 0; col < width; ++col)
            line[col] = 0xFF000000u | static_cast<QRgb>(XGetPixel(shot, col, row));
    }
    XDestroyImage(shot);
    return image;
}

}  // namespace

Screenshot Xvfb::Grab() const {
    return Screenshot(GrabArea(display_, root(), 0, 0, width_, height_));
}

// A window that is already gone gives an empty image. Otherwise the screen is cut at the window's
// place, so whatever covers the window appears in the shot.
Screenshot Xvfb::Grab(XWindow window) const {
    const auto size = SizeOf(window);
    if (!size) return Screenshot(QImage());
    int x = 0, y = 0;
    XWindow child = 0;
    XTranslateCoordinates(display_, window, root(), 0, 0, &x, &y, &child);
    return Screenshot(GrabArea(display_, root(), x, y, size->first, size->second));
}

// XTest input passes through the server like a real key press, so it goes to the window with the
// focus. XSync makes sure the server has handled it, not that the program has.
void Xvfb::Key(const char* keysym_name) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
    XTestFakeKeyEvent(display_, code, True, 0);
    XTestFakeKeyEvent(display_, code, False, 0);
    XSync(display_, False);
}

// Clicks where the pointer is, so move it first.
void Xvfb::Click(int button) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, 0);
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, 0);
    XSync(display_, False);
}

void Xvfb::MovePointer(int x, int y) {
    // Screen -1 means the one the pointer is on; the coordinates are absolute.
    XTestFakeMotionEvent(display_, -1, x, y, 0);
    XSync(display_, False);
}

XWindow Xvfb::CreateHostWindow(int x, int y, int width, int height) {
    const XWindow window = XCreateSimpleWindow(display_, root(), x, y, static_cast<unsigned>(width),
                                               static_cast<unsigned>(height), 0,
                                               BlackPixel(display_, 0), WhitePixel(display_, 0));
    // Sets WM_NAME but not _NET_WM_NAME, so TopLevels finds this window through its fallback.
    XStoreName(display_, window, "host window");
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

void Xvfb::DestroyWindow(XWindow window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void Xvfb::ResizeWindow(XWindow window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

void Xvfb::RaiseWindow(XWindow window) {
    XRaiseWindow(display_, window);
    XSync(display_, False);
}

// In stacking order, the lowest window first. A failed query gives an empty list. Xlib allocates
// the array, so it is freed here after copying.
std::vector<XWindow> Xvfb::Children(XWindow window) const {
    XWindow root_return = 0, parent = 0;
    XWindow* children = nullptr;
    unsigned count = 0;
    std::vector<XWindow> found;
    if (XQueryTree(display_, window, &root_return, &parent, &children, &count) != 0) {
        found.assign(children, children + count);
    }
    if (children != nullptr) XFree(children);
    return found;
}

namespace {
// X errors for windows that went away meanwhile are expected here: ignore them.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::optional<std::pair<int, int>> Xvfb::SizeOf(XWindow window) const {
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(display_, window, &attributes);
    // A round trip while errors are still ignored, so that a late one does not reach the handler
    // put back next.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (ok == 0) return std::nullopt;
    return std::pair{attributes.width, attributes.height};
}

// If several windows bear the title, this is the lowest in the stacking order.
std::optional<XWindow> Xvfb::FindTopLevel(const std::string& title) const {
    const auto all = TopLevels(title);
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Looks at direct children of the root only. Under a window manager these are usually its frames,
// so FindClient is the one to use there.
std::vector<XWindow> Xvfb::TopLevels(const std::string& title) const {
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    std::vector<XWindow> found;
    const Atom net_name = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    for (XWindow window : Children(root())) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        // Declared inside the loop so that a window without a title cannot keep the name of the
        // one before it.
        std::string name;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, net_name, 0, 1024, False, utf8, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            name.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        } else {
            // Windows without the UTF-8 title may still have the older WM_NAME.
            char* plain = nullptr;
            if (XFetchName(display_, window, &plain) != 0 && plain != nullptr) {
                name = plain;
                XFree(plain);
            }
        }
        if (name == title) found.push_back(window);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

// --- Sandbox ---------------------------------------------------------------------------------

Sandbox::Sandbox() {
    fs::create_directories(pictures());
    fs::create_directories(music());
    fs::create_directories(config_home());
    fs::create_directories(folder() / "home");
    fs::create_directories(folder() / "run");
    // The XDG rules want the runtime folder open to its owner alone, while create_directories
    // follows the umask.
    fs::permissions(folder() / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Each sandbox runs its own fresh copy. Starting a file so soon after writing it is the case
    // for which Process retries.
    fs::copy_file(ORVAK_PROGRAM, program());
}

void Sandbox::WriteSettings(int screen_divide, int music, int time) {
    // One folder per application name (the program file's name and ".scr") under the
    // settings home.
    const fs::path folder = config_home() / (program().filename().string() + ".scr");
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An earlier file is replaced as a whole.
    std::ofstream(folder / "settings.ini") << "[Settings]\nScreen_Divide=" << screen_divide
                                           << "\nMusic=" << music << "\nTime=" << time << "\n";
}

// JPEG loses detail even at quality 95, so the colour seen later can be slightly off; compare it
// with Near, not for equality.
void Sandbox::AddPicture(const std::string& name, QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(pictures() / name), "jpg", 95);
}

// Throws if the music folder already has a file of that name.
void Sandbox::AddFile(const fs::path& from, const std::string& name) {
    fs::copy_file(from, music() / name);
}

std::map<std::string, std::string> Sandbox::Environment(
    const Xvfb& x, const std::map<std::string, std::string>& extra) const {
    std::map<std::string, std::string> env{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", (folder() / "home").string()},
        {"DISPLAY", x.name()},
        {"XDG_CONFIG_HOME", config_home().string()},
        {"XDG_RUNTIME_DIR", (folder() / "run").string()},
        {"QT_QPA_PLATFORM", "xcb"},
        {"LANG", "C.UTF-8"},
        {"SDL_AUDIODRIVER", "dummy"},
        // No session bus: without this Qt's libraries would start one on demand for the display
        // (dbus-launch), a daemon of its own session that outlives the test's processes.
        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
    };
    // Entries in `extra` win over the defaults: the compositor's XDG_RUNTIME_DIR replaces the
    // sandbox's. They cannot remove a variable; for that the caller erases it from the result.
    for (const auto& [k, v] : extra) env[k] = v;
    return env;
}

std::unique_ptr<Process> Sandbox::Start(const Xvfb& x, const std::vector<std::string>& args,
                                        const std::map<std::string, std::string>& extra) const {
    std::vector<std::string> argv{program().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Process>(argv, Environment(x, extra), log());
}

// --- Sound and colours -----------------------------------------------------------------------

int LoudestSample(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The bytes 0x00 0x80 make 0x8000, which is -32768. Its absolute value does not fit in 16
        // bits, so it is taken as an int and gives 32768. Without the unsigned char casts a low
        // byte from 0x80 up would spill its sign into the high one.
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

// Each channel is compared on its own and the bound counts as near; alpha is ignored.
bool Near(QColor got, QColor want, int tolerance) {
    return std::abs(got.red() - want.red()) <= tolerance &&
           std::abs(got.green() - want.green()) <= tolerance &&
           std::abs(got.blue() - want.blue()) <= tolerance;
}

// Allows for slight noise: (12, 12, 12) is still black, (13, 0, 0) is not.
bool IsBlack(QColor colour) { return Near(colour, QColor(0, 0, 0), 12); }

}  // namespace orvak::e2e
