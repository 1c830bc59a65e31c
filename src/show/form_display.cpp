#include "show/form_display.h"

#include <cmath>
#include <string>

#include "show/form_display_layout.h"
#include "show/media_scan.h"
#include "show/tile_order.h"
#include "startup/guarded.h"
#include "startup/registry_reader.h"
#include "startup/settings.h"
#include "startup/settings_table.h"

namespace orvak {

namespace {

constexpr int kClearedPause = 500;  // ms of black between two passes
// The longest a filled tile holds the show up: well past the 10 s within which every load ends
// in its PictureDone, for a backend that broke that promise.
constexpr int kPictureWaitLimit = 15'000;
constexpr int kClearedImages = 102;  // Image1(102) never receives a picture
constexpr std::int16_t kCountLimit = 32767;

void CountUp(std::int16_t& count) {
    if (count < kCountLimit) ++count;
}

}  // namespace

FormDisplay::FormDisplay(WindowContext& context) : ProgramWindow(context) {}

FormDisplay::~FormDisplay() {
    if (form_ && form_->IsOpen()) form_->Close();
}

void FormDisplay::Load() {
    Build(FormDisplayLayout());
    LoadHandling();
}

void FormDisplay::OnEvent(const Event& event) {
    switch (event.kind) {
        case EventKind::Timer:
            if (event.control == "Timer1")
                Tick();
            else if (event.control == "Timer2")
                Placement();
            break;
        case EventKind::KeyDown:
        case EventKind::KeyPress:
        case EventKind::MouseDown:
        case EventKind::Click: HandleUserInput(); break;
        case EventKind::MouseMove: MouseMoved(event.x, event.y); break;
        case EventKind::Unload: CleanUp(); break;
        case EventKind::PictureDone: PictureArrived(event.index); break;
        case EventKind::DblClick: break;
    }
}

void FormDisplay::Reseed() { random().Reseed(platform().clock.SecondsSinceMidnight()); }

int FormDisplay::PictureCount() { return form_->list("List1").Count(); }

int FormDisplay::Pace() { return (state().Settings.Time + 1) * 1000; }

// --- load handling ------------------------------------------------------------------------

void FormDisplay::LoadHandling() {
    SubMain& s = state();
    Platform& p = platform();

    Reseed();
    ResolveSettings();
    form_->timer("Timer1").SetInterval(Pace());
    values_.PlacementCount = 0;
    if (!s.PreviewMode) {
        PrepareFullScreen();
    } else {
        s.MusicAllowed = false;
    }
    s.TileIndex = 0;
    for (int i = 0; i < kDisplayImages; ++i) form_->image("Image1", i).SetVisible(false);
    Reseed();

    Guarded([&] { s.TickCount = 0; });
    Guarded([&] {
        s.PicturesFolder = MediaFolder(p.facts, MediaFilter::Pictures);
        ScanMediaFolder(form_->file_list("File1"), s.PicturesFolder, MediaFilter::Pictures,
                        s.PictureNames, form_->list("List1"));
    });
    Guarded([&] {
        if (PictureCount() != 0) return;
        Label& message = form_->label("Label2");
        message.SetText(NoPicturesMessage(p.facts));
        message.SetVisible(true);
    });
    Guarded([&] {
        s.MusicFolder = MediaFolder(p.facts, MediaFilter::Music);
        ScanMediaFolder(form_->file_list("File1"), s.MusicFolder, MediaFilter::Music, s.MusicNames,
                        form_->list("List2"));
    });
    Guarded([&] {
        if (form_->list("List2").Count() != 0) return;
        Label& message = form_->label("Label3");
        message.SetText(NoMusicMessage(p.facts));
        message.SetVisible(true);
    });
    Guarded([&] { ShuffleTiles(s, random()); });
    Guarded([&] { ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight()); });
    Guarded([&] { s.FirstPick = PickIndex(random().Next(), PictureCount()); });
    Guarded([&] { CheckMusic(); });
}

// The settings as the show can use them. Before the read each field holds what the show's use
// of its row gives it (for the show, the store's defaults), which stands in for a field that a
// failed read never reached; a value out of its range is taken as the row says. A Random choice
// (stored, or standing in) becomes one of the show's own for this run only (1 x 1 .. 9 x 9 for
// the grid); nothing goes back to the store.
void FormDisplay::ResolveSettings() {
    SubMain& s = state();
    Platform& p = platform();
    SaverSettings& set = s.Settings;
    PrepareRead(kShowReads, s);
    ReadSettings(s, p.settings, p.facts);
    for (const SettingRow& row : kSettings) {
        std::int16_t& value = set.*row.field;
        bool draw = row.random && (set.RandomGrid || value == row.random->value);
        if (!InRange(row, value)) {
            if (row.show.out_of_range == OutOfRange::Random) draw = true;
            if (row.show.out_of_range == OutOfRange::Fallback) value = row.show.fallback;
        }
        if (draw) {
            Reseed();
            const int count = row.random->show_draws_up_to - row.first + 1;
            value = static_cast<std::int16_t>(row.first + PickIndex(random().Next(), count));
        }
    }
}

// --- placement and tick -------------------------------------------------------------------

void FormDisplay::Placement() {
    if (values_.PlacementCount == 0) {
        SubMain& s = state();
        ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight());
        const TileRect r = TileRectOf(s, 0);
        form_->image("Image1", 0).Move(r.left, r.top);
        form_->timer("Timer2").SetInterval(0);
    }
    CountUp(values_.PlacementCount);
}

void FormDisplay::Tick() {
    SubMain& s = state();
    awaited_tile_ = -1;  // a picture still awaited is given up
    Reseed();
    const int pictures = PictureCount();
    if (pictures != 0) {
        const int n = GridSize(s.Settings.ScreenDivide);
        int next_interval = Pace();
        if (s.TileIndex < n * n) {
            // A tile without a whole pixel would wait for no picture.
            if (FillTile(s.TileIndex, pictures, s.TickCount == 0) && s.TileWidth >= 1 &&
                s.TileHeight >= 1) {
                // Timer1 waits: the interval is set anew when the picture has come.
                awaited_tile_ = s.TileIndex;
                next_interval = kPictureWaitLimit;
            }
        } else {
            StartNewPass();
            next_interval = kClearedPause;
        }
        form_->timer("Timer1").SetInterval(next_interval);
    }
    ++s.TileIndex;
    if (s.TickCount > 0) Guarded([&] { CheckMusic(); });
    CountUp(s.TickCount);
}

bool FormDisplay::FillTile(int step, int picture_count, bool first_tick) {
    SubMain& s = state();
    Image& tile = form_->image("Image1", step);
    const TileRect r = TileRectOf(s, step);
    tile.Move(r.left, r.top);
    tile.SetVisible(true);
    s.PicturePick = PickIndex(random().Next(), picture_count);
    if (first_tick) {
        ComputeTileSize(s, form_->ClientWidth(), form_->ClientHeight());
        const TileRect size = TileRectOf(s, 0);
        for (int i = 0; i < kDisplayImages; ++i)
            form_->image("Image1", i).Resize(size.width, size.height);
    }
    const int pick = first_tick ? s.FirstPick : s.PicturePick;
    const std::string path = s.PicturesFolder + platform().facts.PathSeparator() +
                             s.PictureNames[static_cast<std::size_t>(pick)];
    // A picture that has gone since the scan, or does not decode, leaves its tile black.
    bool loaded = false;
    Guarded([&] { loaded = tile.LoadPicture(path); });
    if (!loaded) tile.ClearPicture();
    return loaded;
}

void FormDisplay::PictureArrived(int index) {
    if (index < 0 || index != awaited_tile_) return;
    awaited_tile_ = -1;
    form_->timer("Timer1").SetInterval(Pace());
}

void FormDisplay::StartNewPass() {
    SubMain& s = state();
    s.TileIndex = -1;
    for (int i = 0; i < kClearedImages; ++i) form_->image("Image1", i).ClearPicture();
    ShuffleTiles(s, random());
}

// --- music --------------------------------------------------------------------------------

void FormDisplay::CheckMusic() {
    SubMain& s = state();
    if (s.Settings.Music != 1 || !s.MusicAllowed) return;
    AudioPlayer& player = form_->player("MediaPlayer1");
    // A state that cannot be read counts as nothing playing.
    const auto state = player.PlayState();
    if (state && *state != play_state::kStopped && *state != play_state::kClosed) return;
    const int found = form_->list("List2").Count();
    if (found == 0) return;
    const int pick = PickIndex(random().Next(), found);
    player.Open(s.MusicFolder + platform().facts.PathSeparator() +
                s.MusicNames[static_cast<std::size_t>(pick)]);
}

// --- input watch and exit -----------------------------------------------------------------

void FormDisplay::PrepareFullScreen() {
    SubMain& s = state();
    Platform& p = platform();
    values_.StartStamp = static_cast<float>(p.clock.SecondsSinceMidnight());
    s.MusicAllowed = true;
    // A host that owns the window also owns the input, the pointer and the locking.
    if (s.HostOwnsInput) return;
    values_.PasswordRequired =
        LeadingNumber(ReadRegistryValue(p.registry, RegistryRoot::CurrentUser,
                                        "Control Panel\\Desktop", "ScreenSaveUsePassword")) != 0;
    p.desktop.SetScreenSaverRunning(true);
    p.desktop.ShowPointer(false);
}

void FormDisplay::MouseMoved(double x, double y) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const bool unset = values_.LastMousePos.X == 0.0f && values_.LastMousePos.Y == 0.0f;
    if (unset || (std::fabs(values_.LastMousePos.X - fx) <= 1.0f &&
                  std::fabs(values_.LastMousePos.Y - fy) <= 1.0f)) {
        values_.LastMousePos.X = fx;
        values_.LastMousePos.Y = fy;
        return;
    }
    HandleUserInput();
}

void FormDisplay::HandleUserInput() {
    SubMain& s = state();
    Platform& p = platform();
    if (s.PreviewMode || s.HostOwnsInput) return;
    const auto now = static_cast<float>(p.clock.SecondsSinceMidnight());
    if (now >= values_.StartStamp && now < values_.StartStamp + 0.5f) return;
    if (!values_.PasswordRequired) {
        form_->Close();
        return;
    }
    p.desktop.ShowPointer(true);
    const std::optional<bool> accepted = p.desktop.VerifyScreenSaverPassword(form_->Handle());
    if (!accepted) {
        // No prompt on this system: the input ends the show as if no password were required.
        p.desktop.ShowPointer(false);
        form_->Close();
        return;
    }
    if (*accepted) form_->Close();
    p.desktop.ShowPointer(false);
    values_.StartStamp = 100.0f;
}

void FormDisplay::CleanUp() {
    const SubMain& s = state();
    if (s.PreviewMode || s.HostOwnsInput) return;
    Platform& p = platform();
    p.desktop.ShowPointer(true);
    p.desktop.SetScreenSaverRunning(false);
}

}  // namespace orvak
