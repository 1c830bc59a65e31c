/*
 * Turns pixels and X properties into things a test can look for, and sends the keys, clicks and
 * close requests that act on them. The button search runs in stages: a flood fill groups pixels of
 * one colour, their boxes are sifted by size and fill, and OCR reads those left until a caption
 * fits. The window helpers work over the X connection of the Xvfb passed in. The two desktop
 * classes start a child process on that display, and their constructors return once it is ready or
 * throw.
 */
#include "desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace orvak::e2e {

namespace {

// A window may vanish between being listed and being asked about. Xlib's default handler would end
// the whole test process on such an error.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool Matches(QColor got, QColor want, int tolerance) { return Near(got, want, tolerance); }

// Keeps letters and digits in lower case, so blanks, line ends and stray marks from OCR do not
// matter: "A bout.\n" becomes "about". The casts matter because isalnum is undefined for negative
// char values.
std::string Letters(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty when the property is missing or not UTF8_STRING. The length 1024 counts 32-bit units, so a
// title is cut after 4096 bytes.
std::string TitleOf(Display* display, XWindow window) {
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return name;
}

}  // namespace

// Scans row by row; the first unseen matching pixel starts an area, and a flood fill then takes in
// the rest of it. An explicit stack is used because recursion over a large area could exhaust the
// call stack.
std::vector<Area> AreasOf(const Screenshot& shot, QColor colour, int min_pixels, int tolerance) {
    const int w = shot.width(), h = shot.height();
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<Area> areas;
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto at = static_cast<std::size_t>(y) * w + x;
            if (seen[at] || !Matches(shot.At(x, y), colour, tolerance)) continue;
            Area area;
            int left = x, right = x, top = y, bottom = y;
            stack.push_back({x, y});
            // Marked when pushed, not when popped: otherwise several neighbours could push the
            // same pixel and it would be counted more than once.
            seen[at] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++area.pixels;
                left = std::min(left, p.x()), right = std::max(right, p.x());
                top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
                // Four neighbours, so pixels that touch only at a corner belong to different
                // areas.
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h) continue;
                    const auto k = static_cast<std::size_t>(n.y()) * w + n.x();
                    if (seen[k] || !Matches(shot.At(n.x(), n.y()), colour, tolerance)) continue;
                    seen[k] = 1;
                    stack.push_back(n);
                }
            }
            // A QRect made from two points includes both: left 10 and right 19 give a width of 10,
            // which Filled relies on.
            area.box = QRect(QPoint(left, top), QPoint(right, bottom));
            if (area.pixels >= min_pixels) areas.push_back(area);
        }
    return areas;
}

// Gives an empty string when the image cannot be saved or tesseract fails or takes too long. The
// file names in `work` are fixed, so two calls must not use the same folder at once.
std::string ReadLine(const Screenshot& shot, QRect area, const fs::path& work) {
    // Small screen text is enlarged for the OCR: an area of 60x14 becomes 240x56.
    const QImage part =
        shot.image()
            .copy(area)
            .convertToFormat(QImage::Format_Grayscale8)
            .scaled(area.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // `text` has no extension because tesseract adds ".txt" to the output name itself.
    const fs::path image = work / "ocr.png", text = work / "ocr";
    if (!part.save(QString::fromStdString(image.string()))) return {};
    Process ocr({"/usr/bin/tesseract", image.string(), text.string(), "--psm", "7"},
                {{"PATH", "/usr/bin:/bin"}, {"OMP_THREAD_LIMIT", "1"}});
    if (ocr.WaitExit(30s) != std::optional<int>(0)) return {};
    std::ifstream in(text.string() + ".txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The caption needs at least one letter or digit: reduced to nothing, it would be found in
// whatever the OCR read.
std::optional<QRect> FindButton(const Screenshot& shot, QColor face, const std::string& caption,
                                const fs::path& work) {
    for (const Area& area : AreasOf(shot, face, 200)) {
        // The caption leaves holes in the face, so 0.6 is enough: a box of 100x30 needs 1800 of
        // its 3000 pixels. Sifting here also saves starting tesseract for small or ragged areas.
        if (area.Filled() < 0.6 || area.box.width() < 20 || area.box.height() < 12) continue;
        // Three pixels off each side keep the border out of the OCR; the smallest box let through,
        // 20x12, still leaves 14x6.
        const std::string read = Letters(ReadLine(shot, area.box.adjusted(3, 3, -3, -3), work));
        if (read.find(Letters(caption)) != std::string::npos) return area.box;
    }
    return std::nullopt;
}

// Searches level by level, down to three below the root. A window that is not viewable is skipped
// with its children, which cannot be viewable either.
std::optional<XWindow> FindClient(const Xvfb& x, const std::string& title) {
    auto* previous = XSetErrorHandler(IgnoreXErrors);
    std::optional<XWindow> found;
    std::vector<XWindow> level = x.Children(x.root());
    for (int depth = 0; depth < 3 && !found; ++depth) {
        std::vector<XWindow> next;
        for (XWindow w : level) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(x.display(), w, &attributes) == 0 ||
                attributes.map_state != IsViewable)
                continue;
            if (TitleOf(x.display(), w) == title) {
                found = w;
                break;
            }
            for (XWindow child : x.Children(w)) next.push_back(child);
        }
        level = std::move(next);
    }
    // Brings in errors still under way while they are ignored; after the next line they would
    // reach the previous handler.
    XSync(x.display(), False);
    XSetErrorHandler(previous);
    return found;
}

// Reads at most 64 items; a longer list is cut. A property of another format gives an empty
// result, just like a missing one.
std::vector<unsigned long> Property32(const Xvfb& x, XWindow window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x.display(), window, XInternAtom(x.display(), name, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            // Xlib hands out 32-bit items as an array of long, eight bytes each on 64-bit Linux,
            // so reading them as 32-bit integers would give wrong values.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + items);
        }
        XFree(data);
    }
    return values;
}

// Keeps one entry per atom, in the same order, with an empty string where Xlib gives no name.
std::vector<std::string> AtomNames(const Xvfb& x, const std::vector<unsigned long>& atoms) {
    std::vector<std::string> names;
    for (const unsigned long atom : atoms) {
        char* name = XGetAtomName(x.display(), static_cast<Atom>(atom));
        names.emplace_back(name ? name : "");
        if (name) XFree(name);
    }
    return names;
}

void AskToClose(const Xvfb& x, XWindow window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(x.display(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever events it selected. That client decides whether to close.
    XSendEvent(x.display(), window, False, NoEventMask, &event);
    XSync(x.display(), False);
}

void Chord(const Xvfb& x, const std::vector<const char*>& keysyms) {
    std::vector<KeyCode> codes;
    for (const char* name : keysyms)
        codes.push_back(XKeysymToKeycode(x.display(), XStringToKeysym(name)));
    for (const KeyCode code : codes) XTestFakeKeyEvent(x.display(), code, True, 0);
    // Released in reverse, as a hand would: Alt_L down, F4 down, F4 up, Alt_L up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(x.display(), *it, False, 0);
    XSync(x.display(), False);
}

void ClickAt(Xvfb& x, QPoint at) {
    x.MovePointer(at.x(), at.y());
    // Gives the program time to handle the pointer's arrival before the button goes down.
    std::this_thread::sleep_for(50ms);
    x.Click(1);
}

// Translates the window's own corner to root coordinates. Its x and y attributes would not do:
// they are relative to the parent, which is a frame under a window manager.
QPoint OriginOf(const Xvfb& x, XWindow window) {
    int left = 0, top = 0;
    XWindow child = 0;
    XTranslateCoordinates(x.display(), window, x.root(), 0, 0, &left, &top, &child);
    return {left, top};
}

// --- WindowManager ---------------------------------------------------------------------------

bool WindowManager::Available() { return ::access("/usr/bin/openbox", X_OK) == 0; }

WindowManager::WindowManager(const Xvfb& x) {
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
        std::map<std::string, std::string>{
            {"PATH", "/usr/bin:/bin"}, {"DISPLAY", x.name()}, {"HOME", home_.path().string()}});
    // A window manager sets this property on the root once it has taken over. The display must not
    // carry one from an earlier manager, or the wait ends too early.
    const bool up = WaitUntil(
        [&] { return !Property32(x, x.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 30s);
    if (!up) throw std::runtime_error("openbox did not start");
}

// --- Compositor ------------------------------------------------------------------------------

bool Compositor::Available() {
    if (::access("/usr/bin/weston", X_OK) != 0 ||
        !fs::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
        return false;
    // The compositor's backends lie in a folder named after its library's version.
    std::error_code error;
    // With `error` passed, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/x86_64-linux-gnu", error))
        if (entry.path().filename().string().rfind("libweston-", 0) == 0 &&
            fs::exists(entry.path() / "x11-backend.so"))
            return true;
    return false;
}

// Ready means that each screen's window is showing and the socket exists. If a step throws, the
// destructor does not run, but the Process member still kills weston.
Compositor::Compositor(const Xvfb& x, int outputs, int width, int height)
    : socket_("orvak-wayland-" + std::to_string(::getpid())) {
    fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace);
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/bin/weston", "--backend=x11-backend.so",
                                 "--socket=" + socket_, "--width=" + std::to_string(width),
                                 "--height=" + std::to_string(height),
                                 "--output-count=" + std::to_string(outputs), "--use-pixman",
                                 "--no-config", "--idle-time=0"},
        std::map<std::string, std::string>{{"PATH", "/usr/bin:/bin"},
                                           {"DISPLAY", x.name()},
                                           {"XDG_RUNTIME_DIR", runtime_.path().string()}},
        runtime_.path() / "weston.log");
    for (int i = 0; i < outputs; ++i) {
        const std::string title = "Weston Compositor - screen" + std::to_string(i);
        std::optional<XWindow> window;
        if (!WaitUntil([&] { return (window = x.FindTopLevel(title)).has_value(); }, 30s))
            throw std::runtime_error("weston did not show " + title);
        // Added in the order of the screen numbers, which the placing below turns into left to
        // right.
        outputs_.push_back(*window);
    }
    if (!WaitUntil([&] { return fs::exists(runtime_.path() / socket_); }, 30s))
        throw std::runtime_error("weston made no socket");
    // Its screens lie side by side for it; as windows they start on top of one another.
    for (int i = 0; i < outputs; ++i)
        XMoveWindow(x.display(), outputs_[static_cast<std::size_t>(i)], i * (width + 20), 0);
    // At a width of 640 the second window starts at 660 and ends at 1300, so the display must be
    // at least that wide to show both.
    XSync(x.display(), False);
    std::this_thread::sleep_for(300ms);
}

// Asks weston to end and gives it 10 seconds; the Process destructor kills it if it is still
// there. The runtime folder is declared first, so it is removed last.
Compositor::~Compositor() {
    process_->Signal(SIGTERM);
    process_->WaitExit(10s);
}

// Both are needed: a client looks for a socket given by plain name in XDG_RUNTIME_DIR.
std::map<std::string, std::string> Compositor::Environment() const {
    return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_.path().string()}};
}

}  // namespace orvak::e2e
