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

namespace orvak {

namespace {

constexpr std::int16_t kRandomGrid = 10;
constexpr std::int16_t kLastGrid = 10;    // "Random", the last item of the grid box
constexpr std::int16_t kLastSeconds = 4;  // "5 Sec"
constexpr int kPollMs = 100;              // the beat of the play-state poll, Timer1 of the layout
constexpr double kSecondsPerDay = 86400;

bool InRange(int value, int last) { return value >= 0 && value <= last; }

// What OK stores for a box that names no valid item: the value the dialog opened with when
// that is one of the box's items, else the store's own default.
std::int16_t KeptOrDefault(std::int16_t opened, std::int16_t last, std::int16_t fallback) {
    return InRange(opened, last) ? opened : fallback;
}

// The item of the seconds box that a typed text names: "3 Sec" or "3" (any letter case, blanks
// around allowed) gives 2. nullopt when it names none of "1 Sec" to "5 Sec".
std::optional<int> SecondsItemNamedBy(std::string_view text) {
    text = text::Trim(text);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 2) return std::nullopt;
    const std::string_view unit = text::Trim(text.substr(digits));
    if (!unit.empty() && !text::EqualsIgnoringAsciiCase(unit, "sec")) return std::nullopt;
    int seconds = 0;
    for (std::size_t i = 0; i < digits; ++i) seconds = seconds * 10 + (text[i] - '0');
    if (seconds < 1 || seconds > kLastSeconds + 1) return std::nullopt;
    return seconds - 1;
}

std::int16_t ChosenGrid(ListControl& box, std::int16_t opened) {
    const int index = box.SelectedIndex();
    if (InRange(index, kLastGrid)) return static_cast<std::int16_t>(index);
    return KeptOrDefault(opened, kLastGrid, kRandomGrid);
}

std::int16_t ChosenSeconds(ListControl& box, std::int16_t opened) {
    // The edit field may hold typed text that differs from the selected item: the text wins.
    const std::string text = box.Text();
    if (const auto named = SecondsItemNamedBy(text)) return static_cast<std::int16_t>(*named);
    const int index = box.SelectedIndex();
    if (text::Trim(text).empty() && InRange(index, kLastSeconds))
        return static_cast<std::int16_t>(index);
    return KeptOrDefault(opened, kLastSeconds, 0);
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
    Guarded([&] {
        shared.DefaultScreenDivide = kRandomGrid;
        shared.Settings.Time = 1;
    });
    // A stored value that does not convert ends the reading there; the dialog goes on with the
    // fields as they then stand.
    Guarded([&] { ReadSettings(shared, p.settings, facts); });
    Guarded([&] {
        const int grid = shared.Settings.ScreenDivide;
        f.list("Combo1").SetSelectedIndex(InRange(grid, kLastGrid) ? grid : -1);
    });
    Guarded([&] {
        f.option(shared.Settings.Music == 1 ? "Option1" : "Option2").SetChosen(true);
        ApplyMusicChoice();
    });
    Guarded([&] {
        const int seconds = shared.Settings.Time;
        f.list("Combo2").SetSelectedIndex(InRange(seconds, kLastSeconds) ? seconds : -1);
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
    // Each control is read on its own: one that cannot be read leaves its setting as it was.
    Guarded([&] { chosen.ScreenDivide = ChosenGrid(f.list("Combo1"), opened.ScreenDivide); });
    Guarded([&] { chosen.Music = f.option("Option1").Chosen() ? 1 : 0; });
    Guarded([&] { chosen.Time = ChosenSeconds(f.list("Combo2"), opened.Time); });
    // Whatever happened above, only values the show can use reach the store.
    chosen.ScreenDivide = KeptOrDefault(chosen.ScreenDivide, kLastGrid, kRandomGrid);
    if (chosen.Music != 1) chosen.Music = 0;
    chosen.Time = KeptOrDefault(chosen.Time, kLastSeconds, 0);
    if (chosen.ScreenDivide == kRandomGrid) chosen.RandomGrid = true;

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
