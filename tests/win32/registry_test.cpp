// The registry reader over the real registry (Wine's advapi32).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/handles.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"
#include "startup/registry_reader.h"

namespace orvak::win32 {
namespace {

// Process 812 at tick 90500 turns the prefix "registry-" into "registry-812-90500". Two calls in
// one process within the same tick give the same name, which does no harm as long as the earlier
// test has already deleted its key.
std::wstring UniqueName(const wchar_t* prefix) {
    return prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64());
}

// A key of its own under HKEY_CURRENT_USER, removed with everything below it afterwards.
class ScratchKey {
public:
    // RegCreateKeyExW also creates the missing parents of the path, so the folder key above needs
    // no setup of its own.
    explicit ScratchKey(std::wstring path) : path_(std::move(path)) {
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key_.put(), nullptr);
    }
    ~ScratchKey() {
        // The handle is closed first because a registry key that is deleted while open only goes
        // away once its last handle is closed.
        key_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    // `bytes` counts bytes, not characters, and includes the NUL of a string only if it is to be
    // stored. A failing ASSERT_EQ leaves this function only; the calling test goes on.
    void Set(const std::wstring& name, DWORD type, const void* data, DWORD bytes) {
        ASSERT_EQ(RegSetValueExW(key_.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                 bytes),
                  ERROR_SUCCESS);
    }
    void SetText(const std::wstring& name, const std::wstring& text, bool with_nul) {
        // The registry adds the NUL to a string that is followed by one in memory: follow it
        // by something else when the value is to be stored without.
        const std::wstring data = with_nul ? text : text + L"#";
        // "1" with its NUL is (1 + 1) * 2 = 4 bytes. "123" without is 3 * 2 = 6, which leaves the
        // '#' behind it uncounted and so unstored.
        Set(name, REG_SZ, data.c_str(),
            static_cast<DWORD>((text.size() + (with_nul ? 1 : 0)) * sizeof(wchar_t)));
    }
    const std::wstring& path() const { return path_; }
    std::string path_utf8() const { return Narrow(path_); }

private:
    std::wstring path_;
    OwnedKey key_;
};

// A plain literal ends at its first NUL here, so expected data that contains one has to come as a
// string_view with its length.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Win32Registry, GivesStringsWithTheirTerminatorExactlyAsStoredAndOtherTypesRaw) {
    ScratchKey scratch(UniqueName(L"Software\\Orvak Tests\\registry-"));
    scratch.SetText(L"WithNul", L"1", true);
    scratch.SetText(L"WithoutNul", L"123", false);
    scratch.SetText(L"Empty", L"", true);
    scratch.SetText(L"Wide", L"Gr\u00fc\u00dfe \u03a9", true);
    const DWORD number = 1234;
    scratch.Set(L"Number", REG_DWORD, &number, sizeof number);
    const BYTE binary[] = {1, 0, 0, 0};
    scratch.Set(L"Binary", REG_BINARY, binary, sizeof binary);

    // `data` is what the reader gives, not what is stored: "Wide" lies in the registry as 8 UTF-16
    // units and comes out as 11 bytes of UTF-8, the NUL included. The number 1234 is 0x04D2, low
    // byte first.
    struct Case {
        const char* value;
        RegistryType type;
        std::vector<std::uint8_t> data;
    };
    // clang-format off
    const Case cases[] = {
        {"WithNul", RegistryType::Sz, Bytes(std::string_view("1\0", 2))},
        {"WithoutNul", RegistryType::Sz, Bytes("123")},
        {"Empty", RegistryType::Sz, Bytes(std::string_view("\0", 1))},
        {"Wide", RegistryType::Sz, Bytes(std::string_view("Gr\xc3\xbc\xc3\x9f" "e \xce\xa9\0", 11))},
        {"Number", RegistryType::Dword, {0xD2, 0x04, 0, 0}},
        {"Binary", RegistryType::Binary, {1, 0, 0, 0}},
    };
    // clang-format on
    Win32Registry registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto value = registry.Query(RegistryRoot::CurrentUser, scratch.path_utf8(), c.value);
        // Stops before the optional is dereferenced when the value was not found.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->data, c.data);
    }
    // Names are the registry's: matched without regard to case.
    EXPECT_TRUE(
        registry.Query(RegistryRoot::CurrentUser, scratch.path_utf8(), "withnul").has_value());
}

TEST(Win32Registry, MissingKeysAndValuesAreNotFound) {
    ScratchKey scratch(UniqueName(L"Software\\Orvak Tests\\registry-"));
    scratch.SetText(L"There", L"1", true);
    Win32Registry registry;
    EXPECT_FALSE(
        registry.Query(RegistryRoot::CurrentUser, scratch.path_utf8(), "Missing").has_value());
    // "There" exists one level up, so this also fails if a missing subkey is answered from its
    // parent.
    EXPECT_FALSE(
        registry.Query(RegistryRoot::CurrentUser, scratch.path_utf8() + "\\Nowhere", "There")
            .has_value());
    EXPECT_EQ(
        ReadRegistryValue(registry, RegistryRoot::CurrentUser, scratch.path_utf8(), "Missing"),
        "Not Found");
}

// The reader's text for a string is one character shorter than the stored data: "1" plus NUL gives
// "1", while "123" stored without a NUL loses its last digit and gives "12". A DWORD of 1 is
// expected as the three characters "001".
TEST(Win32Registry, TheProgramsReaderOverAdvapi32) {
    ScratchKey scratch(UniqueName(L"Software\\Orvak Tests\\registry-"));
    scratch.SetText(L"On", L"1", true);
    scratch.SetText(L"Cut", L"123", false);
    const DWORD one = 1;
    scratch.Set(L"Dword", REG_DWORD, &one, sizeof one);
    Win32Registry registry;
    const std::string key = scratch.path_utf8();
    EXPECT_EQ(ReadRegistryValue(registry, RegistryRoot::CurrentUser, key, "On"), "1");
    EXPECT_EQ(ReadRegistryValue(registry, RegistryRoot::CurrentUser, key, "Cut"), "12");
    EXPECT_EQ(ReadRegistryValue(registry, RegistryRoot::CurrentUser, key, "Dword"), "001");
}

}  // namespace
}  // namespace orvak::win32
