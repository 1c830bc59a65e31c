// OrvakSetup.dll: the installer's own NSIS plug-in (64-bit, Unicode). Each function takes its
// arguments from NSIS's stack and leaves its answer there:
//
//   OrvakSetup::RunElevated PARAMETERS     runs this installer (or uninstaller) file again with
//       the verb "runas", so that Windows asks for an administrator, and waits for it; leaves its
//       exit code, "cancelled" when the user declined, or "error N"
//   OrvakSetup::InstallSamples FROM MEDIA  leaves a message, then "ok" or "error" (on top)
//   OrvakSetup::RemoveSamples MEDIA        the same
//   OrvakSetup::RemoveUserFiles MEDIA      the same
//   OrvakSetup::CountUserFiles MEDIA       leaves a number
//
// What the sample functions do: samples.h.
#include "platform/win32/win.h"

#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/handles.h"
#include "samples.h"

// An entry of NSIS's stack, as the plug-in interface lays it out: the text is `string_size`
// characters long.
struct NsisStackEntry {
    NsisStackEntry* next;
    wchar_t text[1];
};

namespace {

class NsisStack {
public:
    NsisStack(NsisStackEntry** top, int string_size)
        : top_(top), size_(string_size > 0 ? static_cast<std::size_t>(string_size) : 1024) {}

    // The text on top, taken off; empty when the stack is.
    std::wstring Pop() {
        if (!top_ || !*top_) return {};
        NsisStackEntry* entry = *top_;
        std::wstring text(entry->text, wcsnlen(entry->text, size_));
        *top_ = entry->next;
        GlobalFree(entry);
        return text;
    }

    void Push(std::wstring_view text) {
        if (!top_) return;
        auto* entry = static_cast<NsisStackEntry*>(
            GlobalAlloc(GPTR, sizeof(NsisStackEntry) + size_ * sizeof(wchar_t)));
        if (!entry) return;
        const std::size_t length = std::min(text.size(), size_ - 1);
        text.copy(entry->text, length);
        entry->text[length] = L'\0';
        entry->next = *top_;
        *top_ = entry;
    }

private:
    NsisStackEntry** top_;
    std::size_t size_;
};

// COM for the calling thread while it lives, as ShellExecuteEx wants it.
class ComForThread {
public:
    ComForThread()
        : initialised_(SUCCEEDED(
              CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComForThread() {
        if (initialised_) CoUninitialize();
    }
    ComForThread(const ComForThread&) = delete;
    ComForThread& operator=(const ComForThread&) = delete;

private:
    bool initialised_;
};

std::wstring RunningProgram() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

std::wstring RunElevatedAndWait(HWND parent, const std::wstring& parameters) {
    ComForThread com;
    const std::wstring program = RunningProgram();
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    run.hwnd = parent;
    run.lpVerb = L"runas";
    run.lpFile = program.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&run)) {
        const DWORD error = GetLastError();
        return error == ERROR_CANCELLED ? L"cancelled" : L"error " + std::to_wstring(error);
    }
    if (!run.hProcess) return L"error 0";
    const orvak::win32::OwnedHandle process(run.hProcess);
    // The wizard's window stays responsive while the other part works; its own thread drives
    // it, and this one answers whatever is sent to it.
    HANDLE waited = process.get();
    while (MsgWaitForMultipleObjects(1, &waited, FALSE, INFINITE, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        return L"error " + std::to_wstring(GetLastError());
    return std::to_wstring(code);
}

void PushOutcome(NsisStack& stack, const orvak::setup::Outcome& outcome) {
    stack.Push(outcome.message);
    stack.Push(outcome.ok ? L"ok" : L"error");
}

}  // namespace

#define ORVAK_NSIS_FUNCTION(name)                                                             \
    extern "C" __declspec(dllexport) void name([[maybe_unused]] HWND parent, int string_size, \
                                               wchar_t*, NsisStackEntry** stacktop, void*)

ORVAK_NSIS_FUNCTION(RunElevated) {
    NsisStack stack(stacktop, string_size);
    const std::wstring parameters = stack.Pop();
    stack.Push(RunElevatedAndWait(parent, parameters));
}

ORVAK_NSIS_FUNCTION(InstallSamples) {
    NsisStack stack(stacktop, string_size);
    const std::wstring from = stack.Pop();
    const std::wstring media = stack.Pop();
    PushOutcome(stack, orvak::setup::InstallSamples(from, media));
}

ORVAK_NSIS_FUNCTION(RemoveSamples) {
    NsisStack stack(stacktop, string_size);
    PushOutcome(stack, orvak::setup::RemoveSamples(stack.Pop()));
}

ORVAK_NSIS_FUNCTION(RemoveUserFiles) {
    NsisStack stack(stacktop, string_size);
    PushOutcome(stack, orvak::setup::RemoveUserFiles(stack.Pop()));
}

ORVAK_NSIS_FUNCTION(CountUserFiles) {
    NsisStack stack(stacktop, string_size);
    stack.Push(std::to_wstring(orvak::setup::CountUserFiles(stack.Pop())));
}
