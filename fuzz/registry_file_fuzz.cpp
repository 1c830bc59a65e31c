// The Linux build's registry file on any text, and the registry value reader over what it
// gives: whatever the file holds, an answer of at most the reader's 2047 characters or
// "Not Found".
#include "fuzz_support.h"
#include "platform/qt/registry.h"
#include "startup/registry_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvak::RegistryRoot;
    const orvak::fuzz::MemoryFile file(data, size);
    orvak::qt::FileRegistry registry(file.Path(), orvak::qt::TableEnvironment({}));
    struct Query {
        RegistryRoot root;
        const char* key;
        const char* name;
    };
    static constexpr Query kQueries[] = {
        {RegistryRoot::CurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword"},
        {RegistryRoot::CurrentUser, "\\Control Panel\\Desktop\\", "screensaveusepassword"},
        {RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"},
        {RegistryRoot::ClassesRoot, "", ""},
        {RegistryRoot::CurrentUser, "a", "@"},
    };
    for (const Query& q : kQueries) {
        (void)registry.Query(q.root, q.key, q.name);
        const std::string text = orvak::ReadRegistryValue(registry, q.root, q.key, q.name);
        // The cut counts characters: at most 2047 of them, however many bytes they take.
        std::size_t characters = 0;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
        orvak::fuzz::Require(characters < 2048, "the reader's 2048-byte buffer");
        (void)orvak::LeadingNumber(text);
    }
    return 0;
}
