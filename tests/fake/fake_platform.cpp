/*
 * Stands in for the platform in memory: a clock that tests move, and forms whose controls are
 * plain records. FakeForm keeps one Record for each row of its control table; the form core
 * reaches it by row and a test by name, so both work on the same state. Players and file lists are
 * handed out as thin handles onto those records. Picture loads start in AdmitPicture, which
 * returns a job, and end when OnEvent sees PictureDone. Controls must be made in table order, as a
 * row is an index into the records.
 */
#include "fake_platform.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvak::fake {

double FakeClock::SecondsSinceMidnight() {
    // Wraps at midnight: a start of 86399.5 with 1000 ms passed gives 0.5, not 86400.5.
    return std::fmod(start_seconds + static_cast<double>(now_ms) / 1000.0, 86400.0);
}

// --- the records ----------------------------------------------------------------------------

void FakeOption::SetChosen(bool c) {
    // Choosing one option clears every option of the form, this one included, before it is set.
    // Clearing one leaves the others alone, so a form may have none chosen.
    if (c && form)
        for (FakeOption* o : form->options) o->chosen = false;
    chosen = c;
}

std::string FakeList::Item(int i) {
    if (i < 0 || i >= Count()) return {};
    return items[static_cast<std::size_t>(i)];
}

// An index out of range deselects: selected becomes -1 and the edit text empties. The read fault
// throws first, so it leaves the old selection in place.
void FakeList::SetSelectedIndex(int i) {
    if (fail_reads) throw PlatformError("list unreadable");
    selected = (i >= 0 && i < Count()) ? i : -1;
    edit_text = selected >= 0 ? items[static_cast<std::size_t>(selected)] : std::string();
}

std::string FakeList::Text() {
    if (fail_reads) throw PlatformError("list unreadable");
    // A combo box answers with what stands in its edit field, which may match no item. The other
    // lists answer with the selected item, or an empty string when the index is -1.
    if (editable) return edit_text;
    return Item(selected);
}

void FakeFileList::SetPath(std::string_view folder) {
    // Cleared before anything can fail, so a listing that throws does not leave the previous
    // folder's names behind. A folder that is missing gives an empty list without an error.
    names.clear();
    if (toolkit->listing_throws.count(std::string(folder)))
        throw PlatformError("folder listing failed");
    const auto* entries = toolkit->files.Folder(std::string(folder));
    if (!entries) return;
    std::vector<const FakeEntry*> listed;
    for (const auto& e : *entries)
        if (!e.hidden && !e.system && !e.folder) listed.push_back(&e);
    // Sorts without regard to ASCII case, so "b.jpg" and "A.jpg" list as A, b. Being stable, it
    // keeps names that differ only in case in the order they were added.
    std::stable_sort(listed.begin(), listed.end(), [](const FakeEntry* a, const FakeEntry* b) {
        return text::LowerAscii(a->name) < text::LowerAscii(b->name);
    });
    for (const FakeEntry* e : listed)
        names.push_back(e->unreadable_name ? std::nullopt : std::optional<std::string>(e->name));
}

std::optional<std::string> FakeFileList::Name(int i) {
    // Counts every request, also one out of range. Both that and an unreadable name give nullopt,
    // so a caller cannot tell them apart by the result.
    ++name_reads;
    if (i < 0 || i >= Count()) return std::nullopt;
    return names[static_cast<std::size_t>(i)];
}

bool FakePlayer::Open(std::string_view path) {
    // Logged before the outcome is known, so a test sees failed attempts too.
    opened.emplace_back(path);
    if (toolkit->player_open_fails) {
        state = play_state::kStopped;
        return false;
    }
    const FakeEntry* e = toolkit->files.File(std::string(path));
    // A missing file, a folder of that name and a damaged file all fail alike. The state goes to
    // stopped even if the player was playing something before.
    if (!e || e->damaged) {
        state = play_state::kStopped;
        return false;
    }
    state = play_state::kPlaying;
    return true;
}

void FakePlayer::Stop() {
    ++stops;
    state = play_state::kStopped;
}

std::optional<int> FakePlayer::PlayState() const {
    // Hides the state without changing it; once the fault is switched off, the state is readable
    // again.
    if (toolkit->player_state_unreadable) return std::nullopt;
    return state;
}

namespace {

// What the form core holds of a player or a file list: its record, which outlives it.
class PlayerHandle final : public AudioPlayer {
public:
    explicit PlayerHandle(FakePlayer& p) : p_(p) {}
    // Marks the record and leaves it in the form, so a test can still check that the core let go
    // of its player. Only the handle is gone.
    ~PlayerHandle() override {
        p_.destroyed = true;
        p_.state = 0;
    }
    bool Open(std::string_view path) override { return p_.Open(path); }
    void Stop() override { p_.Stop(); }
    std::optional<int> PlayState() override { return p_.PlayState(); }

private:
    FakePlayer& p_;
};

class FileListHandle final : public FileList {
public:
    explicit FileListHandle(FakeFileList& l) : l_(l) {}
    void SetPath(std::string_view folder) override { l_.SetPath(folder); }
    int Count() override { return l_.Count(); }
    std::optional<std::string> Name(int index) override { return l_.Name(index); }

private:
    FakeFileList& l_;
};

}  // namespace

// --- the form -------------------------------------------------------------------------------

struct FakeForm::Record {
    // Says which of the members below is in use; the others keep their defaults. Labels, buttons,
    // images and shapes carry their own visible flag, and a button its own enabled flag, so
    // Visible and Enabled choose by this.
    ControlKind kind = ControlKind::Label;
    bool visible = true;  // of the kinds without a record of their own
    bool enabled = true;
    FakeLabel label;
    FakeButton button;
    FakeOption option;
    FakeList list;
    FakeImage image;
    FakeShape shape;
    FakeFileList file_list;
    FakePlayer player;
    FakeTimer timer;
    bool lose_picture_done = false;  // the fault of a load that never ends
};

FakeForm::FakeForm(FakeToolkit& tk, const FormSpec& s, FormEvents& ev)
    : spec(s), toolkit(tk), events(ev), caption(s.caption), lookup_(s.name) {
    handle = tk.next_handle++;
    // A show window takes the whole primary screen and ignores the table's size. Other forms
    // convert twips to pixels: 4500 / 15 = 300.
    if (s.style == FormStyle::ShowWindow) {
        client_width = tk.screen.primary_width;
        client_height = tk.screen.primary_height;
    } else {
        client_width = s.client_width / 15.0;
        client_height = s.client_height / 15.0;
    }
    records_.reserve(s.controls.size());
    tk.forms.push_back(this);
}

FakeForm::~FakeForm() {
    // The toolkit holds bare pointers to the players in these records, so they are taken out
    // before the records go. The toolkit must therefore outlive its forms.
    for (auto& r : records_)
        if (r->kind == ControlKind::AudioPlayer) std::erase(toolkit.players, &r->player);
    std::erase(toolkit.forms, this);
}

void FakeForm::MakeControl(forms::Row row, const ControlSpec& c) {
    // Allocated on its own so that its address never changes: the lookup, the form's options, the
    // toolkit's players and running picture jobs all point into it.
    auto r = std::make_unique<Record>();
    r->kind = c.kind;
    r->visible = c.visible;
    r->enabled = c.enabled;
    switch (c.kind) {
        case ControlKind::Label:
            r->label.text = c.caption;
            r->label.visible = c.visible;
            r->label.points = c.font.points;
            break;
        case ControlKind::Button:
            r->button.enabled = c.enabled;
            r->button.visible = c.visible;
            break;
        case ControlKind::OptionButton:
            r->option.form = this;
            options.push_back(&r->option);
            break;
        case ControlKind::DropDownList:
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
            // The three list kinds share one record, and only the combo box takes typed text.
            r->list.editable = c.kind == ControlKind::ComboBox;
            for (auto item : c.items) r->list.items.emplace_back(item);
            break;
        case ControlKind::Image:
            r->image.visible = c.visible;
            r->image.left = c.left / 15.0;
            r->image.top = c.top / 15.0;
            r->image.width = c.width / 15.0;
            r->image.height = c.height / 15.0;
            break;
        case ControlKind::Shape: r->shape.visible = c.visible; break;
        case ControlKind::FileList: r->file_list.toolkit = &toolkit; break;
        case ControlKind::AudioPlayer:
            r->player.toolkit = &toolkit;
            toolkit.players.push_back(&r->player);
            break;
        case ControlKind::Timer:
            r->timer.toolkit = &toolkit;
            r->timer.form = this;
            r->timer.row = row;
            r->timer.name = c.name;
            break;
    }
    // Must come before the move below, after which r is null. The record lands at the end of
    // records_, so rows have to arrive as 0, 1, 2 for At to find them.
    lookup_.Add(c, r.get());
    records_.push_back(std::move(r));
}

std::unique_ptr<AudioPlayer> FakeForm::MakePlayer(forms::Row row) {
    return std::make_unique<PlayerHandle>(At(row).player);
}

std::unique_ptr<FileList> FakeForm::MakeFileList(forms::Row row) {
    return std::make_unique<FileListHandle>(At(row).file_list);
}

// A row outside the table throws std::out_of_range rather than reading past the end.
FakeForm::Record& FakeForm::At(forms::Row row) { return *records_.at(row); }

// A programming error of the program or the test (the form has no such control, or not of that
// kind, or it has closed) aborts, as on the real backends.
template <class T>
T& FakeForm::Get(std::string_view name, int index, ControlKind kind) {
    // The lookup checks name, index and kind at run time, while T picks the member at compile
    // time. The two must agree: a kind that does not belong to T would return a record left at its
    // defaults.
    Record& r = *lookup_.Get(name, index, kind);
    if constexpr (std::is_same_v<T, FakeLabel>) return r.label;
    if constexpr (std::is_same_v<T, FakeButton>) return r.button;
    if constexpr (std::is_same_v<T, FakeOption>) return r.option;
    if constexpr (std::is_same_v<T, FakeList>) return r.list;
    if constexpr (std::is_same_v<T, FakeImage>) return r.image;
    if constexpr (std::is_same_v<T, FakePlayer>) return r.player;
    if constexpr (std::is_same_v<T, FakeTimer>) return r.timer;
}

FakeLabel& FakeForm::Lbl(std::string_view n) { return Get<FakeLabel>(n, -1, ControlKind::Label); }
FakeButton& FakeForm::Btn(std::string_view n) {
    return Get<FakeButton>(n, -1, ControlKind::Button);
}
FakeOption& FakeForm::Opt(std::string_view n) {
    return Get<FakeOption>(n, -1, ControlKind::OptionButton);
}
FakeList& FakeForm::List(std::string_view n) { return Get<FakeList>(n, -1, ControlKind::ListBox); }
FakeImage& FakeForm::Img(std::string_view n, int i) {
    return Get<FakeImage>(n, i, ControlKind::Image);
}
FakePlayer& FakeForm::Player(std::string_view n) {
    return Get<FakePlayer>(n, -1, ControlKind::AudioPlayer);
}
FakeTimer& FakeForm::Tmr(std::string_view n) { return Get<FakeTimer>(n, -1, ControlKind::Timer); }

const ControlSpec* FakeForm::SpecOf(std::string_view name, int index) const {
    for (const ControlSpec& c : spec.controls)
        if (c.name == name && c.index == index) return &c;
    return nullptr;
}

std::optional<forms::Row> FakeForm::RowOf(std::string_view name, int index) const {
    for (forms::Row row = 0; row < spec.controls.size(); ++row)
        if (spec.controls[row].name == name && spec.controls[row].index == index) return row;
    return std::nullopt;
}

void FakeForm::Close() { core_->Close(); }

void FakeForm::Show(bool) { shown = true; }

// The fake has no frame or title bar, so the client area is as large as the outer bounds.
void FakeForm::SetOuterBounds(const PixelRect& b) {
    outer = b;
    client_width = b.width;
    client_height = b.height;
}

// Shows the form as well, and leaves outer unset, as the size given is the client's.
void FakeForm::EmbedInto(WindowHandle parent, int width, int height) {
    embedded_in = parent;
    shown = true;
    client_width = width;
    client_height = height;
}

void FakeForm::Release() {
    open = false;
    shown = false;
    // From here on asking for a control by name aborts. The records themselves stay, so access by
    // row and references a test already holds still work.
    lookup_.Close();
    for (auto& r : records_)
        if (r->kind == ControlKind::Timer) r->timer.interval = 0;
}

bool FakeForm::Visible(forms::Row row) {
    Record& r = At(row);
    switch (r.kind) {
        case ControlKind::Label: return r.label.visible;
        case ControlKind::Button: return r.button.visible;
        case ControlKind::Image: return r.image.visible;
        case ControlKind::Shape: return r.shape.visible;
        default: return r.visible;
    }
}

void FakeForm::SetVisible(forms::Row row, bool visible) {
    Record& r = At(row);
    switch (r.kind) {
        case ControlKind::Label: r.label.visible = visible; break;
        case ControlKind::Button: r.button.visible = visible; break;
        case ControlKind::Shape: r.shape.visible = visible; break;
        default: r.visible = visible; break;
    }
}

bool FakeForm::Enabled(forms::Row row) {
    Record& r = At(row);
    return r.kind == ControlKind::Button ? r.button.enabled : r.enabled;
}

void FakeForm::SetEnabled(forms::Row row, bool enabled) {
    Record& r = At(row);
    if (r.kind == ControlKind::Button)
        r.button.enabled = enabled;
    else
        r.enabled = enabled;
}

void FakeForm::SetFontSize(forms::Row row, double points) { At(row).label.points = points; }

void FakeForm::SetText(forms::Row row, std::string_view text) { At(row).label.text = text; }

std::string FakeForm::Text(forms::Row row) {
    Record& r = At(row);
    return r.kind == ControlKind::Label ? r.label.text : r.list.Text();
}

// Touches this option alone, unlike FakeOption::SetChosen, which clears the form's others first.
void FakeForm::SetChosen(forms::Row row, bool chosen) { At(row).option.chosen = chosen; }
bool FakeForm::Chosen(forms::Row row) { return At(row).option.chosen; }

void FakeForm::AddItem(forms::Row row, std::string_view text) {
    At(row).list.items.emplace_back(text);
}
int FakeForm::Count(forms::Row row) { return At(row).list.Count(); }
std::string FakeForm::Item(forms::Row row, int index) { return At(row).list.Item(index); }
int FakeForm::SelectedIndex(forms::Row row) { return At(row).list.selected; }
void FakeForm::SetSelectedIndex(forms::Row row, int index) { At(row).list.SetSelectedIndex(index); }

void FakeForm::PlaceImage(forms::Row row, double left, double top, double width, double height) {
    FakeImage& image = At(row).image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
}

void FakeForm::ShowImage(forms::Row row, bool visible) { At(row).image.visible = visible; }

std::pair<int, int> FakeForm::PictureBox(forms::Row row) {
    const FakeImage& image = At(row).image;
    // Rounds to the nearest pixel: 1000 twips are 66.67 pixels and give 67, where a plain cast
    // would give 66.
    return {static_cast<int>(std::lround(image.width)),
            static_cast<int>(std::lround(image.height))};
}

std::optional<forms::PictureJob> FakeForm::AdmitPicture(forms::Row row, std::string_view path,
                                                        int width, int height) {
    const std::string file(path);
    const FakeEntry* e = toolkit.files.File(file);
    // A hidden file is refused although File finds it. A refusal is logged with a leading "!" and
    // leaves the image as it was, with no load begun.
    if (!e || e->damaged || e->hidden) {
        toolkit.picture_log.push_back("!" + file);
        return std::nullopt;
    }
    toolkit.picture_log.push_back(file);
    Record& r = At(row);
    // Stays set until PictureDone arrives, the picture is refused or cleared, or pixels are set.
    // The lost mark is reset so that an earlier load cannot swallow this one's end.
    r.image.loading = true;
    r.lose_picture_done = false;
    // The functions copy the entry's flags and do not keep e, since a change to the folder's
    // entries could leave that pointer dangling before the job runs.
    return forms::PictureJob{
        .key = file,
        .measure = [refused = e->header_refused]() -> std::optional<std::uint64_t> {
            if (refused) return std::nullopt;
            return 1;
        },
        .decode = [fails = e->decode_fails] { return !fails; },
        .show =
            [&r, file, width, height, lost = e->load_never_ends] {
                // Leaves the old picture in place and marks the record, so that OnEvent drops the
                // PictureDone and loading stays true.
                if (lost) {
                    r.lose_picture_done = true;
                    return;
                }
                r.image.picture = file;
                r.image.loaded_width = width;
                r.image.loaded_height = height;
            },
    };
}

void FakeForm::Refused(forms::Row row, std::string_view path) {
    // Rewrites the entry AdmitPicture logged on accepting the file, so the log has one line for
    // each attempt. It must come before another picture is admitted, or it would overwrite that
    // one's entry; on an empty log back() is undefined.
    toolkit.picture_log.back() = "!" + std::string(path);
    At(row).image.loading = false;
}

void FakeForm::SetPixels(forms::Row row, int width, int height, std::span<const Color> pixels) {
    FakeImage& image = At(row).image;
    image.loading = false;
    // A marker in place of a path, so the image does not pass for showing the file it had before.
    // The pixels are copied, and the caller's span need not outlive the call.
    image.picture = "<pixels>";
    image.pixels_width = width;
    image.pixels_height = height;
    image.pixels.assign(pixels.begin(), pixels.end());
}

void FakeForm::ClearPicture(forms::Row row) {
    FakeImage& image = At(row).image;
    image.loading = false;
    image.picture.clear();
    image.pixels.clear();
}

void FakeForm::StartTimer(forms::Row row, int milliseconds) {
    FakeTimer& t = At(row).timer;
    t.interval = milliseconds;
    // Due times are in virtual time: started at 250 for 100 ms, the timer is due at 350. Starting
    // a running timer again replaces its due time and takes a new order number.
    t.due_ms = toolkit.clock.now_ms + milliseconds;
    t.order = toolkit.NextOrder();
}

void FakeForm::StopTimer(forms::Row row) { At(row).timer.interval = 0; }

media::LoopWaker& FakeForm::PictureWaker() { return toolkit.Waker(); }

void FakeForm::OnEvent(const Event& event) {
    if (event.kind == EventKind::PictureDone) {
        if (const auto row = RowOf(event.control, event.index)) {
            Record& r = At(*row);
            // Returns without telling the form's handler, so to the program the load is still
            // running.
            if (r.lose_picture_done) return;  // the load whose end never comes
            // Cleared before the event is passed on, so a handler already finds the load finished.
            // Other events, and a control not in the table, go straight through.
            r.image.loading = false;
        }
    }
    events.OnEvent(event);
}

FakePlatform::FakePlatform() = default;

}  // namespace orvak::fake
