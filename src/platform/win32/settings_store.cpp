#include "platform/win32/settings_store.h"

#include <optional>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"

namespace orvak::win32 {

namespace {

// A value as it was before a write: its type and bytes, or nothing when it did not exist.
struct Earlier {
    std::wstring name;
    std::optional<RawValue> value;
};

// The value `name` of `key` as it is now. false when it can be neither read nor told absent,
// which leaves nothing to put back.
bool Remember(HKEY key, std::wstring name, std::vector<Earlier>& earlier) {
    const LONG found = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_FILE_NOT_FOUND) {
        earlier.push_back({std::move(name), std::nullopt});
        return true;
    }
    auto value = QueryRawValue(key, name);
    if (!value) return false;
    earlier.push_back({std::move(name), std::move(value)});
    return true;
}

// Puts the values back as they were, the last written first, so that a key written twice ends
// as it was before the first write.
void PutBack(HKEY key, const std::vector<Earlier>& earlier) {
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
        if (!it->value) {
            RegDeleteValueW(key, it->name.c_str());
            continue;
        }
        const std::vector<std::uint8_t>& data = it->value->Data;
        RegSetValueExW(key, it->name.c_str(), 0, it->value->Type,
                       data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
    }
}

}  // namespace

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

bool RegistrySettingsStore::WriteAll(std::string_view app, std::string_view section,
                                     std::span<const SettingsValue> values) {
    OwnedKey opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(app, section).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, opened.put(),
                        nullptr) != ERROR_SUCCESS)
        return false;
    std::vector<Earlier> earlier;
    for (const SettingsValue& v : values) {
        std::wstring name = Widen(v.key);
        if (!Remember(opened.get(), name, earlier)) {
            PutBack(opened.get(), earlier);
            return false;
        }
        const std::wstring text = Widen(v.value);
        const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(opened.get(), name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()), bytes) != ERROR_SUCCESS) {
            PutBack(opened.get(), earlier);
            return false;
        }
    }
    return true;
}

}  // namespace orvak::win32
