// Sound through DirectShow: one filter graph per file. The graph holds one sound renderer
// from the start and the file's streams are rendered to it alone, so that the graph builder
// picks the source, the parsers and the decoders but never adds a video renderer: a file with
// a picture or video stream beside its sound plays its sound without opening a window, and a
// file with no sound at all is refused.
//
// Building a graph and getting it ready can take a quarter of a second, so each player has a
// worker thread of its own that builds, runs, watches and releases its graphs, all in the
// worker's multithreaded apartment; the player's calls only leave it a command and read the
// state it reports. Each command has a number: what the worker learns about an older one than
// the last no longer counts. The end of the file is signalled while the renderer still holds
// the last of the sound in its buffer, so a graph that has ended reads stopped at once but is
// let go only by the next Open, a Stop or the player's end: stopping it there would cut off
// that last part.
#include "platform/win32/media/audio_player.h"

#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/music_sniff.h"
#include "platform/win32/handles.h"
#include "platform/win32/media/file_source.h"
#include "platform/win32/text.h"

namespace orvak::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using play_state::kPlaying;
using play_state::kStopped;
using play_state::kWaiting;

constexpr LONG kCueWaitMs = 250;
constexpr LONG kCueStepMs = 10;
constexpr DWORD kEndWaitMs = 1000;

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

// A graph playing one file, or nothing.
class Graph {
public:
    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    ~Graph() { Release(); }

    // Builds the graph for the file and cues it, ready to run. false when it cannot play, or
    // when `wanted` turns false on the way (a newer command, the player's end): the building
    // itself cannot be cut short, but the cue is then not waited for.
    bool Build(const std::wstring& file, const std::function<bool()>& wanted) {
        Release();
        ComPtr<IGraphBuilder> graph;
        ComPtr<IMediaControl> control;
        ComPtr<IMediaEvent> events;
        if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&graph))) ||
            FAILED(graph.As(&control)) ||
            FAILED(graph->QueryInterface(IID_IMediaEvent,
                                         reinterpret_cast<void**>(events.GetAddressOf()))))
            return false;
        if (!RenderSound(*graph.Get(), file) || !wanted()) return false;
        // Cue the graph (its decoders fill their first buffers) before the clock starts, so
        // that the first samples are not already late when it runs.
        OAFilterState cued = State_Stopped;
        control->Pause();
        for (LONG waited = 0; waited < kCueWaitMs; waited += kCueStepMs) {
            if (!wanted()) return false;
            if (control->GetState(kCueStepMs, &cued) != VFW_S_STATE_INTERMEDIATE) break;
        }
        graph_ = std::move(graph);
        control_ = std::move(control);
        events_ = std::move(events);
        return true;
    }
    bool Run() {
        if (control_ && SUCCEEDED(control_->Run())) return true;
        Release();
        return false;
    }
    void Release() {
        if (control_) control_->Stop();
        events_.Reset();
        control_.Reset();
        graph_.Reset();
    }
    // Signalled while the graph has events waiting; nullptr without a graph.
    HANDLE EventHandle() const {
        OAEVENT handle = 0;
        if (!events_ || FAILED(events_->GetEventHandle(&handle))) return nullptr;
        return reinterpret_cast<HANDLE>(handle);
    }
    // Drains the graph's events; true once it has played to the end or aborted.
    bool ReachedTheEnd() {
        bool ended = false;
        long code = 0;
        LONG_PTR first = 0, second = 0;
        while (events_ && events_->GetEvent(&code, &first, &second, 0) == S_OK) {
            events_->FreeEventParams(code, first, second);
            if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT ||
                code == EC_ERRORABORTEX)
                ended = true;
        }
        return ended;
    }

private:
    ComPtr<IGraphBuilder> graph_;
    ComPtr<IMediaControl> control_;
    ComPtr<IMediaEvent> events_;
};

// What the player and its worker share.
struct Channel {
    std::mutex mutex;
    OwnedHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    OwnedHandle ended{CreateEventW(nullptr, TRUE, FALSE, nullptr)};  // the worker has ended
    std::uint64_t command = 0;         // the number of the last command
    std::optional<std::wstring> open;  // the file of that command; nullopt: stop
    bool taken = true;                 // the worker has the last command
    bool quit = false;
    int state = kStopped;
};

void Serve(const std::shared_ptr<Channel>& channel) {
    Graph graph;
    std::uint64_t serving = 0;  // the command whose graph this is
    const auto report = [&](std::uint64_t command, int state) {
        std::lock_guard lock(channel->mutex);
        if (channel->command == command) channel->state = state;
        return channel->command == command;
    };
    for (;;) {
        const HANDLE graph_events = graph.EventHandle();
        const HANDLE handles[] = {channel->wake.get(), graph_events};
        WaitForMultipleObjects(graph_events ? 2 : 1, handles, FALSE, INFINITE);
        if (graph_events && graph.ReachedTheEnd()) report(serving, kStopped);

        std::optional<std::wstring> open;
        std::uint64_t command = 0;
        {
            std::lock_guard lock(channel->mutex);
            if (channel->quit) break;
            if (channel->taken) continue;
            channel->taken = true;
            command = channel->command;
            open = channel->open;
        }
        graph.Release();
        serving = command;
        if (!open) continue;
        const bool ready = graph.Build(*open, [&] {
            std::lock_guard lock(channel->mutex);
            return channel->command == command && !channel->quit;
        });
        // A later command while the graph was built: it is not started at all.
        if (!ready) {
            report(command, kStopped);
        } else if (!report(command, kWaiting)) {
            graph.Release();
        } else if (!report(command, graph.Run() ? kPlaying : kStopped)) {
            graph.Release();
        }
    }
}

class DirectShowPlayer final : public AudioPlayer {
public:
    DirectShowPlayer() : channel_(std::make_shared<Channel>()) {
        std::thread([channel = channel_] {
            const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            Serve(channel);
            if (SUCCEEDED(com)) CoUninitialize();
            SetEvent(channel->ended.get());
        }).detach();
    }
    DirectShowPlayer(const DirectShowPlayer&) = delete;
    DirectShowPlayer& operator=(const DirectShowPlayer&) = delete;
    // The worker stops the music and ends as soon as it is free. Its graph's threads must not
    // be cut off in the middle of their work by the end of the process, which follows the last
    // window's closing at once (under Wine such a process crashes as it ends): the graph is let
    // go of before this returns, a few milliseconds for a graph that plays (tens under Wine), the
    // rest of its building for one on its way (its cue is not waited for), at most kEndWaitMs.
    // The form's window is off the screen by then.
    ~DirectShowPlayer() override {
        {
            std::lock_guard lock(channel_->mutex);
            channel_->quit = true;
        }
        SetEvent(channel_->wake.get());
        WaitForSingleObject(channel_->ended.get(), kEndWaitMs);
    }

    bool Open(std::string_view path) override {
        std::wstring file = Widen(path);
        // What is plainly no file is refused at once; whether the rest plays, the worker finds.
        const DWORD attributes =
            file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
        bool found =
            attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        // Nor is a file whose playing would hold more memory than music may.
        if (found) {
            FileSource source(file);
            found = source && media::WithinMusicBudget(source);
        }
        Command(found ? std::optional<std::wstring>(std::move(file)) : std::nullopt,
                found ? kWaiting : kStopped);
        return found;
    }

    void Stop() override { Command(std::nullopt, kStopped); }

    std::optional<int> PlayState() override {
        std::lock_guard lock(channel_->mutex);
        return channel_->state;
    }

private:
    void Command(std::optional<std::wstring> open, int state) {
        {
            std::lock_guard lock(channel_->mutex);
            ++channel_->command;
            channel_->open = std::move(open);
            channel_->taken = false;
            channel_->state = state;
        }
        SetEvent(channel_->wake.get());
    }

    std::shared_ptr<Channel> channel_;
};

}  // namespace

std::unique_ptr<AudioPlayer> CreateDirectShowPlayer() {
    return std::make_unique<DirectShowPlayer>();
}

}  // namespace orvak::win32
