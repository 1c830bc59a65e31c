#include "platform/win32/settings_store.h"

#include "platform/win32/handles.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"

namespace orvak::win32 {

std::wstring RegistrySettingsStore::SectionKey(std::string_view app, std::string_view section) {
    return L"Software\\VB and VBA Program Settings\\" + Widen(app) + L"\\" + Widen(section);
}

std::string RegistrySettingsStore::Read(std::string_view app, std::string_view section,
                                        std::string_view key, std::string_view fallback) {
    OwnedKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(app, section).c_str(), 0, KEY_QUERY_VALUE,
                      opened.put()) != ERROR_SUCCESS)
        return std::string(fallback);
    auto raw = QueryRawValue(opened.get(), Widen(key));
    if (!raw || !IsStringType(static_cast<RegistryType>(raw->Type))) return std::string(fallback);
    std::wstring text = Utf16Of(raw->Data);
    if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return Narrow(text);
}

bool RegistrySettingsStore::Write(std::string_view app, std::string_view section,
                                  std::string_view key, std::string_view value) {
    OwnedKey opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(app, section).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, opened.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = Widen(value);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(opened.get(), Widen(key).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()), bytes) == ERROR_SUCCESS;
}

}  // namespace orvak::win32
