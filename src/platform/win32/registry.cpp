/*
 * Reads single registry values for the Registry interface, and supplies the raw reading that the
 * settings store shares. Query opens the key, has QueryRawValue fetch the type and bytes, then
 * turns string types into UTF-8 and moves other data through untouched. The opened key is held by
 * an OwnedKey for the length of the call.
 */
#include "platform/win32/registry.h"

#include <cstring>

#include "platform/win32/handles.h"
#include "platform/win32/text.h"

namespace orvak::win32 {

// In a 64-bit build 0x80000001 becomes 0xFFFFFFFF80000001.
HKEY RootKey(RegistryRoot root) {
    // The predefined keys are 32-bit values sign-extended to a handle.
    return reinterpret_cast<HKEY>(
        static_cast<LONG_PTR>(static_cast<LONG>(static_cast<std::uint32_t>(root))));
}

std::optional<RawValue> QueryRawValue(HKEY key, const std::wstring& name) {
    // Size first, then the data (again if it grew in between).
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<std::uint8_t> data(size);
        // Goes in as the buffer's capacity and comes back as the bytes written, so data can be
        // trimmed if the value shrank since the size was read.
        DWORD got = size;
        const LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                             data.empty() ? nullptr : data.data(), &got);
        // Starts over with a fresh size; after four such attempts the value counts as unreadable.
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) return std::nullopt;
        data.resize(got);
        return RawValue{.Type = type, .Data = std::move(data)};
    }
    return std::nullopt;
}

std::wstring Utf16Of(const std::vector<std::uint8_t>& bytes) {
    // Halving drops an odd last byte: five bytes give two units.
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

std::optional<RegistryValue> Win32Registry::Query(RegistryRoot root, std::string_view key_path,
                                                  std::string_view value_name) {
    OwnedKey key;
    // A key that cannot be opened and a missing value both give nullopt, so the caller cannot tell
    // them apart.
    if (RegOpenKeyExW(RootKey(root), Widen(key_path).c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    auto raw = QueryRawValue(key.get(), Widen(value_name));
    if (!raw) return std::nullopt;
    RegistryValue value;
    value.type = static_cast<RegistryType>(raw->Type);
    if (IsStringType(value.type)) {
        // Every UTF-16 unit converts, the NULs included, so a terminating NUL arrives exactly
        // when it was stored.
        const std::string text = Narrow(Utf16Of(raw->Data));
        value.data.assign(text.begin(), text.end());
    } else {
        value.data = std::move(raw->Data);
    }
    return value;
}

}  // namespace orvak::win32
