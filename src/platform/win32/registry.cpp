#include "platform/win32/registry.h"

#include <cstring>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace orvak::win32 {

HKEY RootKey(RegistryRoot root) {
    // The predefined keys are 32-bit values sign-extended to a handle.
    return reinterpret_cast<HKEY>(
        static_cast<LONG_PTR>(static_cast<LONG>(static_cast<std::uint32_t>(root))));
}

namespace {

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The whole value: size first, then the data (again if it grew in between).
std::optional<std::pair<DWORD, std::vector<std::uint8_t>>> QueryRaw(HKEY key,
                                                                    const std::wstring& name) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<std::uint8_t> data(size);
        DWORD got = size;
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                             data.empty() ? nullptr : data.data(), &got);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) return std::nullopt;
        data.resize(got);
        return std::pair{type, std::move(data)};
    }
    return std::nullopt;
}

std::wstring Utf16Of(const std::vector<std::uint8_t>& bytes) {
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

}  // namespace

std::optional<RegistryValue> Win32Registry::Query(RegistryRoot root, std::string_view key_path,
                                                  std::string_view value_name) {
    OwnedKey key;
    if (RegOpenKeyExW(RootKey(root), Widen(key_path).c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    auto raw = QueryRaw(key.get(), Widen(value_name));
    if (!raw) return std::nullopt;
    RegistryValue value;
    value.type = static_cast<RegistryType>(raw->first);
    if (IsStringType(raw->first)) {
        // Every UTF-16 unit converts, the NULs included, so a terminating NUL arrives exactly
        // when it was stored.
        const std::string text = Narrow(Utf16Of(raw->second));
        value.data.assign(text.begin(), text.end());
    } else {
        value.data = std::move(raw->second);
    }
    return value;
}

std::wstring RegistrySettingsStore::SectionKey(std::string_view app, std::string_view section) {
    return L"Software\\VB and VBA Program Settings\\" + Widen(app) + L"\\" + Widen(section);
}

std::string RegistrySettingsStore::Read(std::string_view app, std::string_view section,
                                        std::string_view key, std::string_view fallback) {
    OwnedKey opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(app, section).c_str(), 0, KEY_QUERY_VALUE,
                      opened.put()) != ERROR_SUCCESS)
        return std::string(fallback);
    auto raw = QueryRaw(opened.get(), Widen(key));
    if (!raw || !IsStringType(raw->first)) return std::string(fallback);
    std::wstring text = Utf16Of(raw->second);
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
