// The real program file, started as the desktop starts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"
#include "test_support.h"

namespace orvak::win32 {
namespace {

// The program file, started with an argument text; ended when the test is over.
class Started {
public:
    explicit Started(const std::wstring& arguments,
                     const std::wstring& program = testing::WinePath(ORVAK_PROGRAM_FILE)) {
        std::wstring command_line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                           nullptr, nullptr, &startup, &process)) {
            process_.reset(process.hProcess);
            CloseHandle(process.hThread);
            id_ = process.dwProcessId;
        }
    }
    ~Started() {
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.get(), 1);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    bool running() const { return static_cast<bool>(process_); }
    // A shown top-level window of this process with that class and title, waiting for it.
    HWND WaitForWindow(const wchar_t* window_class, const wchar_t* title) const {
        for (int i = 0; i < 500; ++i) {
            for (HWND w = FindWindowW(window_class, title); w;
                 w = FindWindowExW(nullptr, w, window_class, title)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == id_ && IsWindowVisible(w)) return w;
            }
            Sleep(20);
        }
        return nullptr;
    }
    // The exit code once it has ended; nullopt while it still runs after `limit_ms`.
    std::optional<DWORD> WaitForExit(DWORD limit_ms = 10000) const {
        if (WaitForSingleObject(process_.get(), limit_ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    OwnedHandle process_;
    DWORD id_ = 0;
};

// The message text of a message box: its static control that holds text.
std::wstring MessageText(HWND box) {
    std::wstring found;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM out) -> BOOL {
            wchar_t window_class[16] = {};
            GetClassNameW(child, window_class, 16);
            if (lstrcmpiW(window_class, L"Static") != 0) return TRUE;
            wchar_t text[512] = {};
            if (GetWindowTextW(child, text, 512) <= 0) return TRUE;
            *reinterpret_cast<std::wstring*>(out) = text;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(Program, AnUnknownCommandLineIsReportedAsDeliveredAndTheProgramEnds) {
    struct Case {
        const wchar_t* arguments;
        const wchar_t* message;
    };
    // clang-format off
    const Case cases[] = {
        {L"/x", L"Unknown command-line arguments: [/x]"},
        {L"/ s  ", L"Unknown command-line arguments: [/ s  ]"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        Started program(c.arguments);
        ASSERT_TRUE(program.running());
        HWND box = program.WaitForWindow(L"#32770", L"Orvak Screen Saver");
        ASSERT_TRUE(box) << "no message box captioned with the program's title";
        EXPECT_EQ(MessageText(box), c.message);
        EXPECT_FALSE(program.WaitForExit(0).has_value()) << "the program waits for the answer";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    }
}

// The children of a window of another process with one class, in z-order.
std::vector<HWND> Children(HWND parent, const wchar_t* window_class) {
    struct Search {
        const wchar_t* window_class;
        std::vector<HWND> found;
    } search{window_class, {}};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM out) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(out);
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (lstrcmpiW(name, s.window_class) == 0) s.found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShownButton(HWND dialog, const wchar_t* caption) {
    for (HWND button : Children(dialog, L"Button")) {
        wchar_t text[64] = {};
        GetWindowTextW(button, text, 64);
        if (IsWindowVisible(button) && lstrcmpW(text, caption) == 0) return button;
    }
    return nullptr;
}

HWND ComboWithItems(HWND dialog, int count) {
    for (HWND combo : Children(dialog, L"ComboBox"))
        if (SendMessageW(combo, CB_GETCOUNT, 0, 0) == count) return combo;
    return nullptr;
}

// The stored settings of the program file, removed before and after each test.
class StoredSettings : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey =
        L"Software\\VB and VBA Program Settings\\Orvak Screen Saver.scr";
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kKey); }
    static std::optional<std::wstring> Value(const wchar_t* name) {
        wchar_t data[64] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kKey) + L"\\Settings").c_str(), name,
                         RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(data);
    }
};

TEST_F(StoredSettings, TheSettingsDialogStoresTheChoicesOnOkAndNothingOnEsc) {
    {
        Started program(L"/c");
        HWND dialog = program.WaitForWindow(nullptr, L"Orvak Screen Saver Options");
        ASSERT_TRUE(dialog);
        const auto lists = Children(dialog, L"ListBox");
        ASSERT_FALSE(lists.empty());
        PostMessageW(lists.front(), WM_KEYDOWN, VK_ESCAPE,
                     1);  // the focus opens on the picture list
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
        EXPECT_EQ(Value(L"Screen_Divide"), std::nullopt);
    }
    Started program(L"/c:1234");
    HWND dialog = program.WaitForWindow(nullptr, L"Orvak Screen Saver Options");
    ASSERT_TRUE(dialog);
    HWND grid = ComboWithItems(dialog, 11);
    HWND seconds = ComboWithItems(dialog, 5);
    HWND off = ShownButton(dialog, L"Off");
    HWND ok = ShownButton(dialog, L"OK");
    ASSERT_TRUE(grid && seconds && off && ok);
    EXPECT_EQ(SendMessageW(grid, CB_GETCURSEL, 0, 0), 10) << "nothing stored: Random";
    SendMessageW(grid, CB_SETCURSEL, 2, 0);     // 3x3
    SendMessageW(seconds, CB_SETCURSEL, 3, 0);  // 4 Sec
    SendMessageW(off, BM_CLICK, 0, 0);
    SendMessageW(ok, BM_CLICK, 0, 0);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(Value(L"Screen_Divide"), L"2");
    EXPECT_EQ(Value(L"Music"), L"0");
    EXPECT_EQ(Value(L"Time"), L"3");
}

// The desktop may start the program by its 8.3 short name; its settings and the check for a
// running show go by its long name all the same.
TEST_F(StoredSettings, TheProgramGoesByItsLongNameAlsoWhenStartedByItsShortOne) {
    const std::filesystem::path folder = testing::TempPath(L"Folder With A Long Name");
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / L"Orvak Screen Saver.scr";
    std::filesystem::copy_file(testing::WinePath(ORVAK_PROGRAM_FILE), copy);
    wchar_t short_name[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(copy.c_str(), short_name, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(short_name), copy.wstring()) << "no 8.3 name was made";
    ASSERT_EQ(std::wstring(short_name).find(L"Orvak Screen Saver"), std::wstring::npos)
        << Narrow(short_name);
    {
        Started program(L"/c", short_name);
        HWND dialog = program.WaitForWindow(nullptr, L"Orvak Screen Saver Options");
        ASSERT_TRUE(dialog);
        HWND ok = ShownButton(dialog, L"OK");
        ASSERT_TRUE(ok);
        SendMessageW(ok, BM_CLICK, 0, 0);
        EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
        EXPECT_EQ(Value(L"Screen_Divide"), L"10") << "stored under the long name";
    }
    {
        Started show(L"/s", copy.wstring());
        ASSERT_TRUE(show.WaitForWindow(nullptr, L"Running Screen Saver"));
        Started second(L"/s", short_name);
        EXPECT_EQ(second.WaitForExit(), std::optional<DWORD>(0)) << "a show of it runs already";
        EXPECT_FALSE(show.WaitForExit(0).has_value());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Dispatches this thread's messages (a host window's) until `done` holds or `limit_ms` passed.
bool DispatchUntil(const std::function<bool()>& done, int limit_ms = 10000) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limit_ms);
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return true;
}

TEST(Program, ThePreviewFillsTheHostWindowAndEndsWithIt) {
    HWND host =
        CreateWindowExW(0, L"STATIC", L"Display Properties", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                        40, 220, 180, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    RECT client{};
    GetClientRect(host, &client);
    Started program(L"/p " + std::to_wstring(reinterpret_cast<LONG_PTR>(host)));
    ASSERT_TRUE(program.running());
    HWND preview = nullptr;
    ASSERT_TRUE(DispatchUntil([&] {
        preview = FindWindowExW(host, nullptr, nullptr, L"Preview Screen Saver");
        return preview && IsWindowVisible(preview);
    })) << "no preview window inside the host";
    RECT inside{};
    GetWindowRect(preview, &inside);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&inside), 2);
    EXPECT_EQ(inside.left, 0);
    EXPECT_EQ(inside.top, 0);
    EXPECT_EQ(inside.right, client.right);
    EXPECT_EQ(inside.bottom, client.bottom);
    EXPECT_TRUE(GetWindowLongW(preview, GWL_STYLE) & WS_CHILD);

    // The preview ignores input; it ends when the desktop destroys its window.
    PostMessageW(preview, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_FALSE(program.WaitForExit(300).has_value());
    DestroyWindow(host);
    std::optional<DWORD> code;
    EXPECT_TRUE(DispatchUntil([&] { return (code = program.WaitForExit(0)).has_value(); }));
    EXPECT_EQ(code, std::optional<DWORD>(0));
}

TEST(Program, APreviewWithoutAHostWindowEndsAtOnce) {
    Started program(L"/p");
    ASSERT_TRUE(program.running());
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
}

TEST(ProgramFile, CarriesItsNameVersionAndIconAndImportsOnlySystemLibraries) {
    const std::wstring path = testing::WinePath(ORVAK_PROGRAM_FILE);
    OwnedModule file(LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(file);
    wchar_t name[64] = {};
    LoadStringW(file.get(), 1, name, 64);
    EXPECT_STREQ(name, L"Orvak Screen Saver");  // what the desktop lists it by

    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000003u);  // .0.3

    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(file.get(), MAKEINTRESOURCEW(100), IMAGE_ICON, size, size, 0));
        ASSERT_TRUE(icon) << size;
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP colour{};
        GetObjectW(parts.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }

    // Its imports, from the import directory of the mapped image.
    const auto* base =
        reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(file.get()) & ~ULONG_PTR{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    const wchar_t* system[] = {L"kernel32.dll", L"user32.dll",       L"gdi32.dll",
                               L"advapi32.dll", L"shell32.dll",      L"ole32.dll",
                               L"oleaut32.dll", L"msvcrt.dll",       L"comctl32.dll",
                               L"shlwapi.dll",  L"windowscodecs.dll"};
    int imports = 0;
    for (auto* entry =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name; ++entry, ++imports) {
        const std::wstring dll = Widen(reinterpret_cast<const char*>(base + entry->Name));
        EXPECT_TRUE(
            std::any_of(std::begin(system), std::end(system),
                        [&](const wchar_t* known) { return lstrcmpiW(known, dll.c_str()) == 0; }))
            << Narrow(dll) << " is not a system library";
    }
    EXPECT_GT(imports, 0);
}

TEST(ProgramFile, NamesItsMakerAndCopyrightInItsVersionStrings) {
    const std::wstring path = testing::WinePath(ORVAK_PROGRAM_FILE);
    DWORD ignored = 0;
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    const struct {
        const wchar_t* name;
        const char* value;
    } strings[] = {
        {L"CompanyName", "The Orvak Screen Saver authors"},
        {L"LegalCopyright", "Copyright (c) 2026 The Orvak Screen Saver authors"},
        {L"ProductName", "Orvak Screen Saver"},
        {L"FileDescription", "Orvak Screen Saver"},
        {L"ProductVersion", "1.0.0.3"},
        {L"FileVersion", "1.0.0.3"},
    };
    for (const auto& s : strings) {
        // US English, Unicode: the block the desktop's file properties read.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.name;
        wchar_t* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(
            VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << Narrow(s.name);
        EXPECT_EQ(Narrow(value), s.value) << Narrow(s.name);
    }
}

}  // namespace
}  // namespace orvak::win32
