// A headless backend for the core's tests: virtual time, in-memory stores, controls that
// record their state, and fault switches for the failure paths.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control_table.h"
#include "platform/form_rules.h"
#include "platform/platform.h"

namespace orvak::fake {

// --- time ---------------------------------------------------------------------------------

class FakeClock final : public Clock {
public:
    double SecondsSinceMidnight() override;
    // Virtual milliseconds since the test began.
    std::int64_t now_ms = 0;
    // The time of day when the test began.
    double start_seconds = 12 * 3600.0;
};

// --- files --------------------------------------------------------------------------------

struct FakeEntry {
    std::string name;
    bool hidden = false;
    bool system = false;
    bool folder = false;
    bool unreadable_name = false;
    bool damaged = false;  // a file that is there but does not decode or play
    // A picture: how long its decode takes in virtual time (0: shown at once, as LoadPicture
    // returns), and whether the decode then fails.
    int decode_ms = 0;
    bool decode_fails = false;
    // Fault switch: a load taken on that never ends (its PictureDone never comes), as from a
    // backend that broke its promise.
    bool load_never_ends = false;
};

// Folders and their entries, keyed by the folder path exactly as the program writes it.
class FakeFiles {
public:
    void Add(const std::string& folder, FakeEntry entry);
    void AddFiles(const std::string& folder, const std::vector<std::string>& names);
    void Remove(const std::string& folder, const std::string& name);
    const std::vector<FakeEntry>* Folder(const std::string& folder) const;
    // The entry a full path names, when it is a plain file.
    const FakeEntry* File(const std::string& path) const;
    char separator = '\\';

private:
    std::map<std::string, std::vector<FakeEntry>> folders_;
};

// --- controls -----------------------------------------------------------------------------

class FakeToolkit;
class FakeForm;

struct FakeLabel final : Label {
    void SetText(std::string_view t) override { text = t; }
    std::string Text() override { return text; }
    void SetVisible(bool v) override { visible = v; }
    bool Visible() override { return visible; }
    void SetFontSize(double p) override { points = p; }
    std::string text;
    bool visible = true;
    double points = 8.25;
};

struct FakeButton final : Button {
    void SetEnabled(bool e) override { enabled = e; }
    bool Enabled() override { return enabled; }
    bool enabled = true;
    bool visible = true;
};

struct FakeOption final : OptionButton {
    void SetChosen(bool c) override;
    bool Chosen() override { return chosen; }
    FakeForm* form = nullptr;
    bool chosen = false;
};

struct FakeList final : ListControl {
    void AddItem(std::string_view t) override { items.emplace_back(t); }
    int Count() override { return static_cast<int>(items.size()); }
    std::string Item(int i) override;
    int SelectedIndex() override { return selected; }
    void SetSelectedIndex(int i) override;
    std::string Text() override;
    bool editable = false;
    std::vector<std::string> items;
    int selected = -1;
    std::string edit_text;    // ComboBox: text typed into the edit field
    bool fail_reads = false;  // fault switch: reading the selection throws PlatformError
};

// Pictures load as on the real backends: a load taken on ends in PictureDone, delivered by
// FakeToolkit::Advance when the decode's time is up (at once for a decode of 0 ms, whose
// picture shows as LoadPicture returns), within the form's order and the decode deadline.
struct FakeImage final : Image {
    void Move(double l, double t) override { left = l, top = t; }
    void Resize(double w, double h) override { width = w, height = h; }
    void SetVisible(bool v) override { visible = v; }
    bool Visible() override { return visible; }
    bool LoadPicture(std::string_view path) override;
    void SetPixels(int w, int h, std::span<const Color> px) override {
        pending_ticket = 0;
        picture = "<pixels>";
        pixels_width = w;
        pixels_height = h;
        pixels.assign(px.begin(), px.end());
    }
    void ClearPicture() override {
        pending_ticket = 0;
        picture.clear();
        pixels.clear();
    }
    bool HasPicture() override { return !picture.empty() || pending_ticket != 0; }
    FakeToolkit* toolkit = nullptr;
    FakeForm* form = nullptr;
    std::string name;
    int index = -1;
    std::uint64_t pending_ticket = 0;  // the load whose PictureDone is to come, 0 for none
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string picture;                         // path of the picture shown, empty when none
    double loaded_width = 0, loaded_height = 0;  // the size it was decoded at
    int pixels_width = 0, pixels_height = 0;     // a picture the program made (SetPixels)
    std::vector<Color> pixels;
};

struct FakeShape final : Shape {
    void SetVisible(bool v) override { visible = v; }
    bool visible = true;
};

struct FakeFileList final : FileList {
    void SetPath(std::string_view folder) override;
    int Count() override { return static_cast<int>(names.size()); }
    std::optional<std::string> Name(int i) override;
    FakeToolkit* toolkit = nullptr;
    std::vector<std::optional<std::string>> names;
    int name_reads = 0;  // how many entries the program looked at
};

struct FakePlayer final : AudioPlayer {
    bool Open(std::string_view path) override;
    void Stop() override;
    std::optional<int> PlayState() override;
    FakeToolkit* toolkit = nullptr;
    std::vector<std::string> opened;  // every path handed to Open
    int stops = 0;
    int state = 0;
    bool destroyed = false;
};

struct FakeTimer final : Timer {
    void SetInterval(int ms) override;
    int Interval() override { return interval; }
    FakeToolkit* toolkit = nullptr;
    FakeForm* form = nullptr;
    std::string name;
    int interval = 0;
    std::int64_t due_ms = 0;
    std::uint64_t order = 0;  // ties: the timer armed first fires first
};

// --- forms --------------------------------------------------------------------------------

class FakeForm final : public Form {
public:
    FakeForm(FakeToolkit& toolkit, const FormSpec& spec, FormEvents& events);
    ~FakeForm() override;

    Label& label(std::string_view name) override;
    Button& button(std::string_view name) override;
    OptionButton& option(std::string_view name) override;
    ListControl& list(std::string_view name) override;
    using Form::image;
    Image& image(std::string_view name, int index) override;
    Shape& shape(std::string_view name) override;
    FileList& file_list(std::string_view name) override;
    AudioPlayer& player(std::string_view name) override;
    Timer& timer(std::string_view name) override;

    void SetCaption(std::string_view c) override { caption = c; }
    void Show() override;
    void Activate() override { ++activations; }
    void SetWindowState(WindowState s) override { state = s; }
    void SetOuterBounds(const PixelRect& b) override;
    void MakeTopmost() override { topmost = true; }
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override { return client_width; }
    double ClientHeight() override { return client_height; }
    WindowHandle Handle() override { return handle; }
    void Close() override;
    bool IsOpen() override { return open; }

    // The user's actions and the host's.
    void Send(const Event& event);
    void Click(std::string_view control, int index = -1);
    void DblClick(std::string_view control);
    void Key();  // KeyDown, then KeyPress
    void MouseMove(double x, double y);
    // The host destroys the window the form is embedded in.
    void HostDestroyed();
    // The keyboard of a dialog, by the form rules: Esc, Enter, Tab (Shift+Tab backwards).
    void PressEsc();
    void PressEnter();
    void PressTab(bool forward = true);
    // An arrow key over the option button that has the focus: the next (Down, Right) or the
    // previous (Up, Left) option of the group takes the focus, is chosen and gives its Click.
    void PressArrow(bool forward);
    // The control that has the focus, empty when none; FocusOn gives it to a control.
    std::string Focused() const;
    void FocusOn(std::string_view control);
    // The user's click and double-click on a control, as a real backend reports them: an
    // option button clicked is chosen first; the double-click's second press gives what
    // form_rules::AnswersDoubleClick says.
    void UserClick(std::string_view control);
    void UserDoubleClick(std::string_view control);

    // Typed access for assertions.
    FakeLabel& Lbl(std::string_view name);
    FakeButton& Btn(std::string_view name);
    FakeOption& Opt(std::string_view name);
    FakeList& List(std::string_view name);
    FakeImage& Img(std::string_view name, int index = -1);
    FakePlayer& Player(std::string_view name);
    FakeTimer& Tmr(std::string_view name);
    const ControlSpec* SpecOf(std::string_view name, int index = -1) const;

    const FormSpec& spec;
    FakeToolkit& toolkit;
    FormEvents& events;
    std::string caption;
    bool open = true;
    bool shown = false;
    bool topmost = false;
    int activations = 0;
    WindowState state = WindowState::Maximized;
    std::optional<PixelRect> outer;
    WindowHandle embedded_in = 0;
    WindowHandle handle = 0;
    double client_width = 0, client_height = 0;
    // Each control by name and index.
    std::map<std::pair<std::string, int>, std::unique_ptr<void, void (*)(void*)>> controls;
    std::map<std::pair<std::string, int>, ControlKind> kinds;
    std::vector<FakeOption*> options;

private:
    void* Find(std::string_view name, int index, ControlKind kind);
    forms::ControlTable<void> lookup_;
    // The controls of the table, in its order, as the form rules see them now.
    std::vector<form_rules::ControlState> States();
    void ClickControl(std::optional<std::size_t> table_index);
    std::optional<std::size_t> focus_;  // index into spec.controls
    bool closing_ = false;
};

// The screen the fake forms live on.
struct FakeScreen {
    // The size a form of style ShowWindow gets when it is created (maximised on the primary
    // monitor).
    int primary_width = 1024, primary_height = 768;
};

class FakeToolkit final : public Toolkit {
public:
    FakeToolkit(FakeClock& c, FakeFiles& f) : clock(c), files(f) {}
    std::unique_ptr<Form> CreateForm(const FormSpec& spec, FormEvents& events) override;
    int Run() override { return 0; }

    // Moves virtual time on by `ms`, delivering every timer that falls due on the way, at its
    // due time, one at a time.
    void Advance(std::int64_t ms);
    void AdvanceTo(std::int64_t ms) { Advance(ms - clock.now_ms); }
    // The open forms, oldest first.
    std::vector<FakeForm*> OpenForms() const;
    // The timers of the open forms that are counting down now, as "Form.Timer", in the order of
    // the forms and their tables.
    std::vector<std::string> ArmedTimers() const;
    FakeForm* FindOpen(std::string_view spec_name) const;

    FakeClock& clock;
    FakeFiles& files;
    FakeScreen screen;
    std::vector<FakeForm*> forms;  // every live form object
    std::vector<FakePlayer*> players;
    // Fault switches.
    bool player_state_unreadable = false;
    bool player_open_fails = false;
    // Folders whose listing fails with an exception (a backend error inside a handler).
    std::set<std::string> listing_throws;
    std::uint64_t timer_sequence = 0;
    WindowHandle next_handle = 1000;
    // A log of picture loads: path, or "!" + path for one refused at once.
    std::vector<std::string> picture_log;
    // Loads taken on whose decode has not ended yet, and the files whose decode failed (refused
    // at once from then on, as the real backends do for the rest of the run).
    struct PendingPicture {
        std::int64_t due_ms = 0;
        std::uint64_t order = 0;
        FakeImage* image = nullptr;
        std::uint64_t ticket = 0;
        std::string path;
        bool decodes = true;
        std::int64_t late_end_ms = -1;  // past the deadline: when its decode ends after all
        double width = 0, height = 0;
    };
    std::vector<PendingPicture> pending_pictures;
    std::set<std::string> failed_pictures;
    // Files whose decode passed the deadline and goes on: refused until it ends (virtual ms).
    std::map<std::string, std::int64_t> late_pictures;
    // How long a decode may take before its load counts as failed.
    std::int64_t decode_deadline_ms = 10'000;
    // Run on every form as soon as it is built, before the program sees it (to set a control's
    // fault switch before the form's load handling).
    std::function<void(FakeForm&)> on_create;
};

// --- services -----------------------------------------------------------------------------

class FakeSettingsStore final : public SettingsStore {
public:
    std::string Read(std::string_view app, std::string_view section, std::string_view key,
                     std::string_view fallback) override;
    // Refuses as a whole: a refused value puts back the ones written before it.
    bool WriteAll(std::string_view app, std::string_view section,
                  std::span<const SettingsValue> values) override;
    // The value under the names, matched without regard to case; nullopt when absent.
    std::optional<std::string> Get(std::string_view app, std::string_view section,
                                   std::string_view key) const;
    void Put(std::string_view app, std::string_view section, std::string_view key,
             std::string_view value);
    // Fault switch: writes of values from this one on are refused (0 refuses every write; -1
    // none).
    int refuse_from_write = -1;
    // The values that writes were asked for, the refused one included.
    int writes = 0;
    // The exact key spelling of every stored value, in order.
    std::vector<std::string> written_keys;

private:
    std::map<std::string, std::string> values_;
};

class FakeRegistry final : public Registry {
public:
    std::optional<RegistryValue> Query(RegistryRoot root, std::string_view key_path,
                                       std::string_view value_name) override;
    void Set(RegistryRoot root, std::string_view key, std::string_view name, RegistryValue value);
    void SetString(RegistryRoot root, std::string_view key, std::string_view name,
                   std::string_view text, bool with_nul = true);
    void SetDword(RegistryRoot root, std::string_view key, std::string_view name, std::uint32_t v);
    std::vector<std::string> queries;  // "key\\name" of every query, in order

private:
    std::map<std::string, RegistryValue> values_;
};

class FakeProgramFacts final : public ProgramFacts {
public:
    std::string CommandLine() override { return command_line; }
    std::string ProgramFolder() override { return folder; }
    std::string ProgramFileStem() override { return stem; }
    char PathSeparator() override { return separator; }
    bool AnotherInstanceRunning() override { return another_instance; }
    std::optional<HostedShow> Hosted() override { return hosted; }
    // `media` when set, else the folders beside the program.
    MediaFolders Media() override;
    bool CaseSensitiveNames() override { return case_sensitive; }
    std::string command_line;
    std::string folder = "C:\\Saver";
    std::string stem = "Orvak Screen Saver";
    char separator = '\\';
    bool another_instance = false;
    std::optional<HostedShow> hosted;
    std::optional<MediaFolders> media;
    bool case_sensitive = false;
};

class FakeDesktop final : public Desktop {
public:
    explicit FakeDesktop(FakeToolkit& tk) : toolkit(tk) {}
    int MonitorCount() override { return monitors; }
    PixelRect VirtualScreen() override { return virtual_screen; }
    double TwipsPerPixelX() override { return 15; }
    double TwipsPerPixelY() override { return 15; }
    std::optional<PixelRect> ClientRectOf(WindowHandle window) override;
    bool TopLevelWindowExists(std::string_view title) override;
    void SetScreenSaverRunning(bool running) override;
    void ShowPointer(bool show) override;
    std::optional<bool> VerifyScreenSaverPassword(WindowHandle owner) override;
    bool ChangeScreenSaverPassword(WindowHandle owner) override;
    void MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;
    bool StartProgram(std::string_view path) override;
    bool FileExists(std::string_view path) override {
        return existing_files.count(std::string(path)) > 0;
    }
    void OpenAddress(std::string_view address, WindowHandle owner) override;
    void EndProcessNow() override { ++ended_process; }

    FakeToolkit& toolkit;
    int monitors = 1;
    PixelRect virtual_screen{0, 0, 1024, 768};
    std::map<WindowHandle, PixelRect> host_windows;  // other programs' windows
    std::set<std::string> other_top_level_titles;    // other programs' top-level windows
    std::vector<std::string> calls;  // "running 1", "pointer -", "pointer +", "password", ...
    int pointer_count = 0;           // the pointer's display count
    std::optional<bool> running_flag;
    bool has_password_prompt = true;
    // Answers of the password prompt, in order; an empty queue refuses.
    std::deque<bool> password_answers;
    // Run inside the prompt, while it is open (a test can look at the state there).
    std::function<void()> during_prompt;
    bool has_change_password = true;
    std::vector<WindowHandle> change_password_owners;
    struct Message {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<Message> messages;
    std::set<std::string> startable_programs;
    std::vector<std::string> started_programs;
    std::set<std::string> existing_files;
    std::vector<std::string> opened_addresses;
    std::vector<WindowHandle> password_owners;  // the owner of every prompt, in order
    std::vector<WindowHandle> address_owners;   // the owner of every address opened
    int ended_process = 0;
};

// Everything together, wired into one Platform.
struct FakePlatform {
    FakePlatform();
    FakeClock clock;
    FakeFiles files;
    FakeToolkit toolkit{clock, files};
    FakeSettingsStore settings;
    FakeRegistry registry;
    FakeProgramFacts facts;
    FakeDesktop desktop{toolkit};
    Platform platform{toolkit, clock, settings, registry, facts, desktop};
};

}  // namespace orvak::fake
