// Sound through DirectShow: one filter graph per file, built by the graph builder itself
// (IGraphBuilder::RenderFile picks the source, the decoders and the sound renderer).
//
// The player is polled, never called back: each read of the state first drains the graph's
// event queue, and a graph that has reached the end of its file (or given up on it) is stopped
// and released there, so that an ended file holds no decoder and no sound device.
#include "platform/win32/media/dshow_player.h"

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <string>

namespace orvak::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// The play states of the seam.
constexpr int kStopped = 0;
constexpr int kPlaying = 2;
constexpr int kWaiting = 3;

constexpr LONG kCueWaitMs = 250;

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                        static_cast<int>(text.size()), wide.data(), size);
    return wide;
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
        // Fails for a file no installed filter reads, and when no sound renderer can be
        // connected (no sound device).
        if (FAILED(graph->RenderFile(file.c_str(), nullptr))) return false;
        // Cue the graph (its decoders fill their first buffers) before the clock starts:
        // started cold, the renderer can find its first samples already late and drop a short
        // file whole. Cueing takes a few milliseconds; the wait is bounded all the same.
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
        if (!graph_) return kStopped;
        if (ReachedTheEnd()) {
            Release();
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
    }

    ComPtr<IGraphBuilder> graph_;
    ComPtr<IMediaControl> control_;
    ComPtr<IMediaEvent> events_;
};

}  // namespace

std::unique_ptr<AudioPlayer> CreateDirectShowPlayer() {
    return std::make_unique<DirectShowPlayer>();
}

}  // namespace orvak::win32
