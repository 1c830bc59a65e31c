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
#include "forms/form_core.h"
#include "forms/native_form.h"
#include "media/picture_queue.h"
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
    // A picture: how long its decode takes in virtual time (0: it ends at the moment it is
    // asked for, as soon as the event loop runs), and whether the decode then fails.
    int decode_ms = 0;
    bool decode_fails = false;
    // A picture whose header claims more than the budget holds: refused once it is read.
    bool header_refused = false;
    // Fault switch: a load whose end never shows and whose PictureDone is lost, as from a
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
//
// What the fake's native controls hold: the records the native hooks of its forms keep, which a
// test reads and changes as the user or the window system would. The controls the program uses
// are the form core's (forms/form_core.h), above them.

class FakeToolkit;
class FakeForm;

struct FakeLabel {
    std::string Text() const { return text; }
    bool Visible() const { return visible; }
    std::string text;
    bool visible = true;
    double points = 8.25;
};

struct FakeButton {
    bool enabled = true;
    bool visible = true;
};

struct FakeOption {
    // The user's choice on screen: the others of the form are cleared.
    void SetChosen(bool c);
    bool Chosen() const { return chosen; }
    FakeForm* form = nullptr;
    bool chosen = false;
};

// Also a list of the program's own where a test needs one without a form.
struct FakeList final : ListControl {
    void AddItem(std::string_view t) override { items.emplace_back(t); }
    int Count() override { return static_cast<int>(items.size()); }
    std::string Item(int i) override;
    int SelectedIndex() override { return selected; }
    // The selection as the user or the program sets it: -1 (none) outside the items.
    void SetSelectedIndex(int i) override;
    std::string Text() override;
    bool editable = false;
    std::vector<std::string> items;
    int selected = -1;
    std::string edit_text;    // ComboBox: text typed into the edit field
    bool fail_reads = false;  // fault switch: reading the selection throws PlatformError
};

// An image's native record: its place, and the picture it shows. A load taken on is decoded by
// the process's picture queue in virtual time, for as long as its file's decode takes.
struct FakeImage {
    bool Visible() const { return visible; }
    // A picture shown, or a load of one on its way.
    bool HasPicture() const { return !picture.empty() || loading; }
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool loading = false;                        // a load taken on whose end has not come
    std::string picture;                         // path of the picture shown, empty when none
    double loaded_width = 0, loaded_height = 0;  // the size it was decoded at
    int pixels_width = 0, pixels_height = 0;     // a picture the program made (SetPixels)
    std::vector<Color> pixels;
};

struct FakeShape {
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

struct FakePlayer {
    bool Open(std::string_view path);
    void Stop();
    std::optional<int> PlayState() const;
    FakeToolkit* toolkit = nullptr;
    std::vector<std::string> opened;  // every path handed to Open
    int stops = 0;
    int state = 0;
    bool destroyed = false;  // let go of with its form
};

struct FakeTimer {
    FakeToolkit* toolkit = nullptr;
    FakeForm* form = nullptr;
    forms::Row row = 0;
    std::string name;
    int interval = 0;  // 0 while stopped
    std::int64_t due_ms = 0;
    std::uint64_t order = 0;  // ties: the timer armed first fires first
};

// --- forms --------------------------------------------------------------------------------

// The fake's native form under the form core, and the way its events reach the program (which
// lets a test see what the core delivers, and lose what a broken backend would).
class FakeForm final : public forms::NativeForm, public FormEvents {
public:
    FakeForm(FakeToolkit& toolkit, const FormSpec& spec, FormEvents& events);
    ~FakeForm() override;
    FakeForm(const FakeForm&) = delete;
    FakeForm& operator=(const FakeForm&) = delete;

    // The form core above it, once it has been made.
    void Bind(forms::FormCore& core) { core_ = &core; }
    forms::FormCore& core() { return *core_; }
    // The program's form: the core.
    Form& form() { return *core_; }
    bool IsOpen() const { return open; }
    void Close();

    // The user's actions and the host's.
    void Send(const Event& event);  // as the backend delivers it, rules aside
    void Click(std::string_view control, int index = -1);
    void DblClick(std::string_view control);
    void Key();  // KeyDown, then KeyPress
    void MouseMove(double x, double y);
    // The host destroys the window the form is embedded in.
    void HostDestroyed();
    // The keyboard of a dialog: Esc, Enter, Tab (Shift+Tab backwards), and an arrow key over
    // the option button that has the focus: the next (Down, Right) or the previous (Up, Left)
    // option of the group takes the focus, is chosen and gives its Click.
    void PressEsc();
    void PressEnter();
    void PressTab(bool forward = true);
    void PressArrow(bool forward);
    // The control that has the focus, empty when none; FocusOn gives it to a control.
    std::string FocusedName() const;
    void FocusOn(std::string_view control);
    // The user's click and double-click on a control (on a list, its first entry), as a real
    // backend reports them.
    void UserClick(std::string_view control);
    void UserDoubleClick(std::string_view control);

    // Typed access to the records, for assertions.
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
    std::vector<FakeOption*> options;

    // --- the native hooks (forms/native_form.h) ----------------------------------------
    void MakeControl(forms::Row row, const ControlSpec& spec) override;
    std::unique_ptr<AudioPlayer> MakePlayer(forms::Row row) override;
    std::unique_ptr<FileList> MakeFileList(forms::Row row) override;
    void SetCaption(std::string_view c) override { caption = c; }
    void Show(bool first) override;
    void Activate() override { ++activations; }
    void SetWindowState(WindowState s) override { state = s; }
    void SetOuterBounds(const PixelRect& b) override;
    void MakeTopmost() override { topmost = true; }
    void EmbedInto(WindowHandle parent, int width, int height) override;
    double ClientWidth() override { return client_width; }
    double ClientHeight() override { return client_height; }
    WindowHandle Handle() override { return handle; }
    void Hide() override { shown = false; }
    void Release() override;
    void Focus(forms::Row row) override { focus_ = row; }
    std::optional<forms::Row> Focused() override { return focus_; }
    void SetVisible(forms::Row row, bool visible) override;
    bool Visible(forms::Row row) override;
    void SetEnabled(forms::Row row, bool enabled) override;
    bool Enabled(forms::Row row) override;
    void SetFontSize(forms::Row row, double points) override;
    void SetText(forms::Row row, std::string_view text) override;
    std::string Text(forms::Row row) override;
    void SetChosen(forms::Row row, bool chosen) override;
    bool Chosen(forms::Row row) override;
    void AddItem(forms::Row row, std::string_view text) override;
    int Count(forms::Row row) override;
    std::string Item(forms::Row row, int index) override;
    int SelectedIndex(forms::Row row) override;
    void SetSelectedIndex(forms::Row row, int index) override;
    double TwipsPerPixelX() override { return 15; }
    double TwipsPerPixelY() override { return 15; }
    void PlaceImage(forms::Row row, double left, double top, double width, double height) override;
    void ShowImage(forms::Row row, bool visible) override;
    std::pair<int, int> PictureBox(forms::Row row) override;
    std::optional<forms::PictureJob> AdmitPicture(forms::Row row, std::string_view path, int width,
                                                  int height) override;
    void Refused(forms::Row row, std::string_view path) override;
    void SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) override;
    void ClearPicture(forms::Row row) override;
    void StartTimer(forms::Row row, int milliseconds) override;
    void StopTimer(forms::Row row) override;
    media::LoopWaker& PictureWaker() override;

    // What the core delivers, on its way to the program.
    void OnEvent(const Event& event) override;

private:
    struct Record;
    Record& At(forms::Row row);
    template <class T>
    T& Get(std::string_view name, int index, ControlKind kind);
    std::optional<forms::Row> RowOf(std::string_view name, int index = -1) const;

    forms::FormCore* core_ = nullptr;
    std::vector<std::unique_ptr<Record>> records_;  // by row
    forms::ControlTable<Record> lookup_;
    std::optional<forms::Row> focus_;
};

// The screen the fake forms live on.
struct FakeScreen {
    // The size a form of style ShowWindow gets when it is created (maximised on the primary
    // monitor).
    int primary_width = 1024, primary_height = 768;
};

class FakeToolkit final : public Toolkit {
public:
    FakeToolkit(FakeClock& c, FakeFiles& f);
    ~FakeToolkit() override;
    std::unique_ptr<Form> CreateForm(const FormSpec& spec, FormEvents& events) override;
    int Run() override { return 0; }

    // Moves virtual time on by `ms`, delivering on the way every timer that falls due, every
    // decode that ends and every call the event loop was asked for, at its time, one at a time.
    void Advance(std::int64_t ms);
    void AdvanceTo(std::int64_t ms) { Advance(ms - clock.now_ms); }
    // The open forms, oldest first.
    std::vector<FakeForm*> OpenForms() const;
    // The timers of the open forms that are counting down now, as "Form.Timer", in the order of
    // the forms and their tables.
    std::vector<std::string> ArmedTimers() const;
    FakeForm* FindOpen(std::string_view spec_name) const;
    // The fake native form of a form this toolkit made.
    FakeForm& FakeOf(Form& form) const;

    // Something for the virtual event loop at `due_ms`, after what is due before it and what
    // was asked for earlier at the same time; and a call to make as soon as what runs now is
    // over (a message posted to the loop).
    void Schedule(std::int64_t due_ms, std::function<void()> run);
    void Post(std::function<void()> run);
    std::uint64_t NextOrder() { return ++sequence_; }
    // The forms' way back to the event loop for their pictures: a posted call.
    media::LoopWaker& Waker() { return *waker_; }

    FakeClock& clock;
    FakeFiles& files;
    FakeScreen screen;
    std::vector<FakeForm*> forms;  // every live form
    std::vector<FakePlayer*> players;
    // Fault switches.
    bool player_state_unreadable = false;
    bool player_open_fails = false;
    // Folders whose listing fails with an exception (a backend error inside a handler).
    std::set<std::string> listing_throws;
    WindowHandle next_handle = 1000;
    // A log of picture loads: path, or "!" + path for one refused at once.
    std::vector<std::string> picture_log;
    // Run on every form as soon as it is built, before the program sees it (to set a control's
    // fault switch before the form's load handling).
    std::function<void(FakeForm&)> on_create;

    // The picture queue's ticks, as its runner asked for them (virtual ms; -1 for none).
    std::int64_t tick_due_ms = -1;
    std::uint64_t tick_order = 0;
    std::function<void()> tick;

private:
    struct Scheduled {
        std::int64_t due_ms;
        std::uint64_t order;
        std::function<void()> run;
    };
    void RunPosted();

    std::vector<Scheduled> scheduled_;
    std::deque<std::function<void()>> posted_;
    std::uint64_t sequence_ = 0;
    std::unique_ptr<media::LoopWaker> waker_;
    // Every form's pictures, decoded in virtual time: the same queue the program runs.
    std::unique_ptr<media::PictureQueue> pictures_;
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
