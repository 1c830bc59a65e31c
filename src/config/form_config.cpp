#include "config/form_config.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "config/form_config_layout.h"
#include "platform/text.h"
#include "show/media_scan.h"
#include "startup/guarded.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

namespace orvak {

namespace {

constexpr const SettingRow& kGrid = SettingRowOf(&SaverSettings::ScreenDivide);
constexpr const SettingRow& kMusic = SettingRowOf(&SaverSettings::Music);
constexpr const SettingRow& kSeconds = SettingRowOf(&SaverSettings::Time);
constexpr int kPollMs = 100;  // the beat of the play-state poll, Timer1 of the layout
constexpr double kSecondsPerDay = 86400;

// The value a setting's control opens with; nullopt: its box opens with no item selected.
std::optional<std::int16_t> OpensWith(const SettingRow& row, std::int16_t value) {
    if (InRange(row, value)) return value;
    if (row.dialog.out_of_range == OutOfRange::Fallback) return row.dialog.fallback;
    return std::nullopt;
}

// The item of a setting's box that shows `value`, -1 for none.
int ItemOf(const SettingRow& row, std::optional<std::int16_t> value) {
    return value ? *value - row.first : -1;
}

// What OK stores: the user's choice when it is in range, else the value the dialog opened with
// when that is, else the row's fallback.
std::int16_t StoredByOk(const SettingRow& row, std::int16_t chosen, std::int16_t opened) {
    if (InRange(row, chosen)) return chosen;
    return InRange(row, opened) ? opened : row.dialog.fallback;
}

// The setting that the selected item of a box stands for; nullopt when none is selected.
std::optional<std::int16_t> SelectedValue(const SettingRow& row, ListControl& box) {
    const int item = box.SelectedIndex();
    if (item < 0 || item > row.last - row.first) return std::nullopt;
    return static_cast<std::int16_t>(row.first + item);
}

// The item of the seconds box that a typed text names: "3 Sec" or "3" (any letter case, blanks
// around allowed) gives 2. nullopt when it names none of "1 Sec" to "5 Sec".
std::optional<std::int16_t> SecondsNamedBy(std::string_view text) {
    text = text::Trim(text);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 2) return std::nullopt;
    const std::string_view unit = text::Trim(text.substr(digits));
    if (!unit.empty() && !text::EqualsIgnoringAsciiCase(unit, "sec")) return std::nullopt;
    int seconds = 0;
    for (std::size_t i = 0; i < digits; ++i) seconds = seconds * 10 + (text[i] - '0');
    const int value = kSeconds.first + seconds - 1;  // "1 Sec" is the first item
    if (seconds < 1 || !InRange(kSeconds, value)) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::optional<std::int16_t> ChosenSeconds(ListControl& box) {
    // The edit field may hold typed text that differs from the selected item: the text wins.
    const std::string text = box.Text();
    if (const auto named = SecondsNamedBy(text)) return named;
    if (text::Trim(text).empty()) return SelectedValue(kSeconds, box);
    return std::nullopt;
}

}  // namespace

FormConfig::FormConfig(WindowContext& context) : ProgramWindow(context) {}
FormConfig::~FormConfig() = default;

void FormConfig::Show() {
    Build(FormConfigLayout());
    poll_origin_ = platform().clock.SecondsSinceMidnight();
    Load();
    form_->Show();
}

void FormConfig::OnEvent(const Event& event) {
    const std::string_view c = event.control;
    switch (event.kind) {
        case EventKind::Click:
            if (c == "Command2")
                StoreChoicesAndClose();
            else if (c == "Command5" || c == "CmdCancel")
                form_->Close();
            else if (c == "CmdOK")
                StoreLoadedAndClose();
            else if (c == "Command6")
                windows().ShowAbout();
            else if (c == "Option1" || c == "Option2")
                ApplyMusicChoice();
            else if (c == "List1")
                ShowSelectedPicture();
            else if (c == "Command3")
                PlaySelectedMusic();
            else if (c == "Command4") {
                form_->player("MediaPlayer1").Stop();
                WakePoll();
            }
            break;
        case EventKind::DblClick:
            if (c == "List2") PlaySelectedMusic();
            break;
        case EventKind::Timer:
            if (c == "Timer1") PollPlayer();
            break;
        case EventKind::Unload: Unload(); break;
        default: break;
    }
}

void FormConfig::Load() {
    Form& f = *form_;
    SubMain& shared = state();
    Platform& p = platform();
    ProgramFacts& facts = p.facts;

    Guarded([&] {
        f.label("Label15").SetFontSize(6);
        f.label("Label16").SetFontSize(6);
    });
    Guarded([&] {
        f.label("Label15").SetText(
            "Note: You can place your own picture files (jpg/jpeg, bmp, gif) at " +
            MediaFolder(facts, MediaFilter::Pictures) + " location.");
    });
    Guarded([&] {
        f.label("Label16").SetText(
            "Note: You can place your own music files (mid/midi, mp3, wav) at " +
            MediaFolder(facts, MediaFilter::Music) + " location.");
    });
    Guarded([&] { PrepareRead(kDialogReads, shared); });
    // A stored value that does not convert ends the reading there; the dialog goes on with the
    // fields as they then stand.
    Guarded([&] { ReadSettings(shared, p.settings, facts); });
    const SaverSettings& read = shared.Settings;
    Guarded([&] {
        f.list("Combo1").SetSelectedIndex(ItemOf(kGrid, OpensWith(kGrid, read.ScreenDivide)));
    });
    Guarded([&] {
        f.option(OpensWith(kMusic, read.Music) == 1 ? "Option1" : "Option2").SetChosen(true);
        ApplyMusicChoice();
    });
    Guarded([&] {
        f.list("Combo2").SetSelectedIndex(ItemOf(kSeconds, OpensWith(kSeconds, read.Time)));
    });
    Guarded([&] {
        shared.PicturesFolder = MediaFolder(facts, MediaFilter::Pictures);
        ScanMediaFolder(f.file_list("File1"), shared.PicturesFolder, MediaFilter::Pictures,
                        shared.PictureNames, f.list("List1"));
    });
    Guarded([&] { f.label("Label4").SetText(std::to_string(f.list("List1").Count())); });
    Guarded([&] {
        shared.MusicFolder = MediaFolder(facts, MediaFilter::Music);
        ScanMediaFolder(f.file_list("File2"), shared.MusicFolder, MediaFilter::Music,
                        shared.MusicNames, f.list("List2"));
    });
    Guarded([&] { f.label("Label8").SetText(std::to_string(f.list("List2").Count())); });
    Guarded([&] {
        f.label("Label10").SetText("Directory : " + MediaFolder(facts, MediaFilter::Pictures) +
                                   ".");
        f.label("Label11").SetText("Directory : " + MediaFolder(facts, MediaFilter::Music) + ".");
    });
    Guarded([&] {
        ListControl& music = f.list("List2");
        if (music.Count() == 0) {
            // The window has no place of its own for this message: it takes the place of the
            // heading of the picture count.
            f.label("Label3").SetText(NoMusicMessage(facts));
            f.label("Label3").SetVisible(true);
        } else {
            music.SetSelectedIndex(0);
        }
    });
    Guarded([&] {
        ListControl& pictures = f.list("List1");
        if (pictures.Count() == 0) return;
        // Selecting from the program raises no Click: show the picture here.
        pictures.SetSelectedIndex(0);
        ShowSelectedPicture();
    });
}

void FormConfig::ApplyMusicChoice() {
    Form& f = *form_;
    if (f.option("Option1").Chosen()) {
        if (f.list("List2").Count() == 0) return;
        f.button("Command3").SetEnabled(true);
        f.button("Command4").SetEnabled(true);
        WakePoll();
    } else {
        f.button("Command3").SetEnabled(false);
        f.button("Command4").SetEnabled(false);
    }
}

bool FormConfig::Store() {
    Platform& p = platform();
    if (SaveSettings(state(), p.settings, p.facts)) return true;
    p.desktop.MessageBox(kStoreRefusedMessage, kProgramTitle, MessageIcon::Critical);
    return false;
}

void FormConfig::StoreChoicesAndClose() {
    Form& f = *form_;
    SaverSettings& settings = state().Settings;
    const SaverSettings opened = settings;
    SaverSettings chosen = opened;
    // Each control is read on its own: one that cannot be read, or a box that names no item,
    // leaves its setting as it was.
    Guarded([&] {
        if (const auto grid = SelectedValue(kGrid, f.list("Combo1"))) chosen.ScreenDivide = *grid;
    });
    Guarded([&] { chosen.Music = f.option("Option1").Chosen() ? 1 : 0; });
    Guarded([&] {
        if (const auto seconds = ChosenSeconds(f.list("Combo2"))) chosen.Time = *seconds;
    });
    // Whatever happened above, only values the show can use reach the store.
    for (const SettingRow& row : kSettings)
        chosen.*row.field = StoredByOk(row, chosen.*row.field, opened.*row.field);
    NoteRandomChoice(chosen);

    settings = chosen;
    if (!Store()) {
        // Nothing took effect: the dialog stays open with the user's choices in its controls.
        settings = opened;
        return;
    }
    f.Close();
}

void FormConfig::StoreLoadedAndClose() {
    if (Store()) form_->Close();
}

void FormConfig::Unload() {
    // The player goes with the window, which ends its music; stop it first all the same.
    Guarded([&] { form_->player("MediaPlayer1").Stop(); });
}

void FormConfig::ShowSelectedPicture() {
    ListControl& pictures = form_->list("List1");
    const int selected = pictures.SelectedIndex();
    if (selected < 0) return;
    ProgramFacts& facts = platform().facts;
    const std::string path =
        MediaFolder(facts, MediaFilter::Pictures) + facts.PathSeparator() + pictures.Item(selected);
    // A picture that cannot be read leaves the preview showing what it showed.
    form_->image("Image1").LoadPicture(path);
}

void FormConfig::PlaySelectedMusic() {
    ListControl& music = form_->list("List2");
    ProgramFacts& facts = platform().facts;
    // With no entry selected the path names the folder itself, which plays nothing.
    const std::string path = MediaFolder(facts, MediaFilter::Music) + facts.PathSeparator() +
                             music.Item(music.SelectedIndex());
    form_->player("MediaPlayer1").Open(path);
    WakePoll();
}

// Stop follows the player every 100 ms. A player that has stopped stays so until the dialog
// plays something: the poll then rests, and what may change its answer wakes it (WakePoll).
void FormConfig::PollPlayer() {
    const auto state = form_->player("MediaPlayer1").PlayState();
    form_->button("Command4").SetEnabled(state == play_state::kPlaying);
    Timer& poll = form_->timer("Timer1");
    if (state && (*state == play_state::kStopped || *state == play_state::kClosed))
        poll.SetInterval(0);
    else if (poll.Interval() != kPollMs)
        poll.SetInterval(kPollMs);
}

// Starts a resting poll again, on its beat: every 100 ms counted from the window's opening.
void FormConfig::WakePoll() {
    Timer& poll = form_->timer("Timer1");
    if (poll.Interval() != 0) return;
    double since = platform().clock.SecondsSinceMidnight() - poll_origin_;
    if (since < 0) since += kSecondsPerDay;  // past midnight
    const auto into_beat = static_cast<int>(std::llround(since * 1000) % kPollMs);
    poll.SetInterval(kPollMs - into_beat);
}

}  // namespace orvak
