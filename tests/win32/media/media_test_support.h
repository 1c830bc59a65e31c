// What the media tests share: a COM apartment per test and the folder of test media.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <filesystem>
#include <string>

namespace orvak::win32::test {

// COM for the test's thread, apartment-threaded as on the program's UI thread.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

// The folder of test media the build makes beside the test program.
inline std::filesystem::path MediaFixtures() {
    std::wstring module(MAX_PATH, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    module.resize(length);
    return std::filesystem::path(module).parent_path() / L"media-fixtures";
}

}  // namespace orvak::win32::test
