// The fake's toolkit: its forms over the form core, and the virtual event loop that delivers
// their timers, their pictures' decodes and what was posted to it, in virtual time.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "fake_platform.h"

namespace orvak::fake {

namespace {

// The picture queue's runner in virtual time: a decode takes its file's decode_ms and ends then,
// the queue's ticks come when they were asked for.
class FakeRunner final : public media::PictureRunner {
public:
    // The runner shares the toolkit's clock, file table and lists through this reference and keeps
    // no time of its own.
    explicit FakeRunner(FakeToolkit& toolkit) : toolkit_(toolkit) {}
    media::PictureClock::time_point Now() override {
        return media::PictureClock::time_point(std::chrono::milliseconds(toolkit_.clock.now_ms));
    }
    // The tick is only stored here: Advance calls it, once WakeAt has also given it a due time.
    void Start(std::function<void()> tick) override { toolkit_.tick = std::move(tick); }
    // A header is read at once; a decode takes its file's decode_ms.
    void Run(media::PictureWork what, const std::string& key, std::function<bool()> work,
             std::function<void(bool)> ended) override {
        // After Stop a new piece of work is dropped: neither work nor ended is called. What was
        // scheduled before Stop stays in the toolkit's list.
        if (stopped_) return;
        const FakeEntry* e = toolkit_.files.File(key);
        // A key without a file entry, and work other than Decode, takes 0 ms. It is then due at
        // the present time but still waits for Advance and does not run inside this call.
        const std::int64_t ms = e && what == media::PictureWork::Decode ? e->decode_ms : 0;
        toolkit_.Schedule(toolkit_.clock.now_ms + ms,
                          [work = std::move(work), ended = std::move(ended)]() mutable {
                              // The work itself runs at the due time, not when it was asked for.
                              // It is cleared before ended is called, so whatever it captured is
                              // already released by then.
                              const bool done = work();
                              work = nullptr;
                              ended(done);
                          });
    }
    // There is room for one wake-up: a later call replaces the earlier due time and its place in
    // the order.
    void WakeAt(media::PictureClock::time_point when) override {
        toolkit_.tick_due_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
        toolkit_.tick_order = toolkit_.NextOrder();
    }
    // Either of the two cleared fields is enough to keep Advance from choosing the tick.
    void Stop() override {
        stopped_ = true;
        toolkit_.tick = nullptr;
        toolkit_.tick_due_ms = -1;
    }

private:
    FakeToolkit& toolkit_;
    bool stopped_ = false;
};

// A form's way back to the event loop: a posted call.
class FakeWaker final : public media::LoopWaker {
public:
    explicit FakeWaker(FakeToolkit& toolkit) : toolkit_(toolkit) {}
    // The call is queued and does not run inside Wake; RunPosted delivers it.
    void Wake(std::function<void()> deliver) override { toolkit_.Post(std::move(deliver)); }

private:
    FakeToolkit& toolkit_;
};

}  // namespace

// --- the toolkit ----------------------------------------------------------------------------

FakeToolkit::FakeToolkit(FakeClock& c, FakeFiles& f)
    : clock(c), files(f), waker_(std::make_unique<FakeWaker>(*this)) {
    // The queue is made in the body, when the toolkit's members are constructed, because its
    // runner writes to the toolkit's fields as soon as the queue uses it.
    media::PictureQueueSettings settings;
    settings.workers = 4;
    pictures_ =
        std::make_unique<media::PictureQueue>(settings, std::make_unique<FakeRunner>(*this));
}

FakeToolkit::~FakeToolkit() = default;

std::unique_ptr<Form> FakeToolkit::CreateForm(const FormSpec& spec, FormEvents& events) {
    auto native = std::make_unique<FakeForm>(*this, spec, events);
    // Ownership moves to the core inside the callback, so this plain pointer is what Bind and
    // on_create use afterwards. The callback captures locals by reference and is valid only while
    // CreateForm runs.
    FakeForm* fake = native.get();
    auto core =
        std::make_unique<forms::FormCore>(spec, *fake, *pictures_, [&](forms::FormCore& made) {
            fake->Bind(made);
            return std::move(native);
        });
    // The hook sees a form whose core is complete, before the caller receives it.
    if (on_create) on_create(*fake);
    return core;
}

// Forms are told apart by address. A reference cannot say "not found", so an unknown form ends the
// test run with a message.
FakeForm& FakeToolkit::FakeOf(Form& form) const {
    for (FakeForm* f : forms)
        if (&f->form() == &form) return *f;
    std::fputs("FakeToolkit::FakeOf: a form the fake did not make\n", stderr);
    std::abort();
}

// due_ms is an absolute virtual time. The order number is taken at the call, so two entries due at
// 500 run in the order they were scheduled.
void FakeToolkit::Schedule(std::int64_t due_ms, std::function<void()> run) {
    scheduled_.push_back({due_ms, NextOrder(), std::move(run)});
}

void FakeToolkit::Post(std::function<void()> run) { posted_.push_back(std::move(run)); }

void FakeToolkit::RunPosted() {
    while (!posted_.empty()) {
        // The call leaves the queue before it runs, so it may post more; the loop also delivers
        // those before it returns.
        std::function<void()> call = std::move(posted_.front());
        posted_.pop_front();
        call();
    }
}

// Delivers everything due up to and including now + ms, moving the clock to each due time on the
// way. A timer of interval 100 that is due at 100 fires under Advance(250) at 100 and 200, and the
// clock stops at 250 with the timer due at 300.
void FakeToolkit::Advance(std::int64_t ms) {
    const std::int64_t end = clock.now_ms + ms;
    RunPosted();
    for (;;) {
        // The earliest of: a timer of an open form, something scheduled, the queue's tick; at
        // one time, what was asked for first.
        enum class What { None, Timer, Later, Tick } what = What::None;
        std::int64_t due = 0;
        std::uint64_t order = 0;
        const auto better = [&](std::int64_t d, std::uint64_t o) {
            return d <= end && (what == What::None || d < due || (d == due && o < order));
        };
        // The search starts afresh on each pass, because the last handler may have opened or
        // closed forms, set timers or scheduled work.
        FakeTimer* timer = nullptr;
        for (FakeForm* f : forms) {
            if (!f->open) continue;
            for (const ControlSpec& c : f->spec.controls) {
                if (c.kind != ControlKind::Timer) continue;
                FakeTimer& t = f->Tmr(c.name);
                // An interval of 0 means the timer is not armed, whatever due time it still holds.
                if (t.interval > 0 && better(t.due_ms, t.order)) {
                    what = What::Timer, due = t.due_ms, order = t.order, timer = &t;
                }
            }
        }
        auto scheduled = scheduled_.end();
        for (auto it = scheduled_.begin(); it != scheduled_.end(); ++it)
            if (better(it->due_ms, it->order)) {
                what = What::Later, due = it->due_ms, order = it->order, scheduled = it;
            }
        if (tick_due_ms >= 0 && tick && better(tick_due_ms, tick_order)) {
            what = What::Tick, due = tick_due_ms, order = tick_order;
        }
        if (what == What::None) break;
        // Something asked for in the past must not turn the clock back: due at 90 when it is 100,
        // it runs at 100.
        clock.now_ms = std::max(clock.now_ms, due);
        switch (what) {
            case What::Timer:
                // A periodic timer: the next countdown starts now, unless the handler sets
                // another.
                timer->due_ms = clock.now_ms + timer->interval;
                // The fresh number puts this timer behind whatever else already waits for the same
                // time.
                timer->order = NextOrder();
                timer->form->core().TimerFired(timer->row);
                break;
            case What::Later: {
                // The entry is taken out before it runs, since it may call Schedule, which adds to
                // the same list while the iterator is in use.
                std::function<void()> run = std::move(scheduled->run);
                scheduled_.erase(scheduled);
                run();
                break;
            }
            case What::Tick: {
                // Cleared before the call, so that a WakeAt made inside the tick stays in force.
                // The copy below keeps the function alive if the tick leads to Stop, which clears
                // the toolkit's own.
                tick_due_ms = -1;
                const std::function<void()> call = tick;
                call();
                break;
            }
            case What::None: break;
        }
        // What a handler posted is delivered at the same virtual time, before the clock moves on.
        RunPosted();
    }
    clock.now_ms = end;
}

// Lists the armed timers of open forms as "form.timer", in the order of the forms and their
// controls.
std::vector<std::string> FakeToolkit::ArmedTimers() const {
    std::vector<std::string> armed;
    for (FakeForm* f : forms) {
        if (!f->open) continue;
        for (const ControlSpec& c : f->spec.controls) {
            if (c.kind != ControlKind::Timer) continue;
            if (f->Tmr(c.name).interval > 0)
                armed.push_back(std::string(f->spec.name) + "." + std::string(c.name));
        }
    }
    return armed;
}

std::vector<FakeForm*> FakeToolkit::OpenForms() const {
    std::vector<FakeForm*> out;
    for (FakeForm* f : forms)
        if (f->open) out.push_back(f);
    return out;
}

// With several open forms of one spec name the first in the list is returned; with none, null.
FakeForm* FakeToolkit::FindOpen(std::string_view spec_name) const {
    for (FakeForm* f : forms)
        if (f->open && f->spec.name == spec_name) return f;
    return nullptr;
}

}  // namespace orvak::fake
