// Sound through DirectShow: one filter graph per file. The graph holds one sound renderer
// from the start and the file's streams are rendered to it alone, so that the graph builder
// picks the source, the parsers and the decoders but never adds a video renderer: a file with
// a picture or video stream beside its sound plays its sound without opening a window, and a
// file with no sound at all is refused.
//
// The player is polled, never called back: each read of the state first drains the graph's
// event queue. The end of the file is signalled while the renderer still holds the last of the
// sound in its buffer, so a graph that has ended reads stopped at once but is let go only by
// the next Open, a Stop or the player's end: stopping it there would cut off that last part.
#include "platform/win32/media/audio_player.h"

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>
#include <vector>

#include "platform/win32/text.h"

namespace orvak::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using play_state::kPlaying;
using play_state::kStopped;
using play_state::kWaiting;

constexpr LONG kCueWaitMs = 250;

// The output pins of a filter.
std::vector<ComPtr<IPin>> OutputPins(IBaseFilter& filter) {
    std::vector<ComPtr<IPin>> pins;
    ComPtr<IEnumPins> list;
    if (FAILED(filter.EnumPins(&list))) return pins;
    ComPtr<IPin> pin;
    while (list->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT)
            pins.push_back(pin);
    }
    return pins;
}

// True when some input pin of the filter is connected.
bool IsConnected(IBaseFilter& filter) {
    ComPtr<IEnumPins> list;
    if (FAILED(filter.EnumPins(&list))) return false;
    ComPtr<IPin> pin, peer;
    while (list->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
        if (SUCCEEDED(pin->ConnectedTo(peer.ReleaseAndGetAddressOf()))) return true;
    }
    return false;
}

// Builds the graph that plays the file's sound through the default sound device. false when
// there is no sound device, the file cannot be read, or nothing in it reaches the renderer.
bool RenderSound(IGraphBuilder& graph, const std::wstring& file) {
    ComPtr<IBaseFilter> renderer, source;
    ComPtr<IFilterGraph2> builder;
    if (FAILED(CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&renderer))) ||
        FAILED(graph.AddFilter(renderer.Get(), L"Sound")) ||
        FAILED(graph.AddSourceFilter(file.c_str(), L"File", &source)) ||
        FAILED(graph.QueryInterface(IID_IFilterGraph2,
                                    reinterpret_cast<void**>(builder.GetAddressOf()))))
        return false;
    // Streams that reach no renderer already in the graph stay unconnected.
    for (const ComPtr<IPin>& pin : OutputPins(*source.Get()))
        builder->RenderEx(pin.Get(), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr);
    return IsConnected(*renderer.Get());
}

class DirectShowPlayer final : public AudioPlayer {
public:
    DirectShowPlayer() = default;
    DirectShowPlayer(const DirectShowPlayer&) = delete;
    DirectShowPlayer& operator=(const DirectShowPlayer&) = delete;
    ~DirectShowPlayer() override { Release(); }

    bool Open(std::string_view path) override {
        Release();
        const std::wstring file = Widen(path);
        if (file.empty()) return false;

        ComPtr<IGraphBuilder> graph;
        ComPtr<IMediaControl> control;
        ComPtr<IMediaEvent> events;
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&graph))) ||
            FAILED(graph.As(&control)) ||
            FAILED(graph->QueryInterface(IID_IMediaEvent,
                                         reinterpret_cast<void**>(events.GetAddressOf()))))
            return false;
        if (!RenderSound(*graph.Get(), file)) return false;
        // Cue the graph (its decoders fill their first buffers) before the clock starts, so
        // that the first samples are not already late when it runs. Cueing takes a few
        // milliseconds; the wait is bounded all the same.
        OAFilterState cued = State_Stopped;
        control->Pause();
        control->GetState(kCueWaitMs, &cued);
        if (FAILED(control->Run())) {
            control->Stop();
            return false;
        }
        graph_ = std::move(graph);
        control_ = std::move(control);
        events_ = std::move(events);
        return true;
    }

    void Stop() override { Release(); }

    std::optional<int> PlayState() override {
        if (!graph_ || ended_) return kStopped;
        if (ReachedTheEnd()) {
            ended_ = true;
            return kStopped;
        }
        OAFilterState state = State_Stopped;
        const HRESULT result = control_->GetState(0, &state);
        if (result == VFW_S_STATE_INTERMEDIATE) return kWaiting;
        if (FAILED(result)) return std::nullopt;
        switch (state) {
            case State_Running: return kPlaying;
            case State_Paused: return kWaiting;
            default: return kStopped;
        }
    }

private:
    // Drains the graph's events; true once it has played to the end or aborted.
    bool ReachedTheEnd() {
        bool ended = false;
        long code = 0;
        LONG_PTR first = 0, second = 0;
        while (events_->GetEvent(&code, &first, &second, 0) == S_OK) {
            events_->FreeEventParams(code, first, second);
            if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT ||
                code == EC_ERRORABORTEX)
                ended = true;
        }
        return ended;
    }

    void Release() {
        if (control_) control_->Stop();
        events_.Reset();
        control_.Reset();
        graph_.Reset();
        ended_ = false;
    }

    ComPtr<IGraphBuilder> graph_;
    ComPtr<IMediaControl> control_;
    ComPtr<IMediaEvent> events_;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<AudioPlayer> CreateDirectShowPlayer() {
    return std::make_unique<DirectShowPlayer>();
}

}  // namespace orvak::win32
