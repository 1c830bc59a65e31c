// The Linux build's registry file on any text, and the registry value reader over what it
// gives: whatever the file holds, an answer of the reader's size or "Not Found".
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
        orvak::fuzz::Require(text.size() < 2048, "the reader's 2048-byte buffer");
        (void)orvak::LeadingNumber(text);
    }
    return 0;
}
