// The fake file system: folders of entries, looked up by the full path.
#include "fake_platform.h"

namespace orvak::fake {

void FakeFiles::Add(const std::string& folder, FakeEntry entry) {
    folders_[folder].push_back(std::move(entry));
}

// The folder is created before the loop, so an empty list of names still makes an empty folder,
// which Folder tells apart from a missing one.
void FakeFiles::AddFiles(const std::string& folder, const std::vector<std::string>& names) {
    auto& entries = folders_[folder];
    for (const auto& n : names) entries.push_back(FakeEntry{.name = n});
}

// Drops every entry of that name but keeps the folder, even when it ends up empty.
void FakeFiles::Remove(const std::string& folder, const std::string& name) {
    auto it = folders_.find(folder);
    if (it == folders_.end()) return;
    std::erase_if(it->second, [&](const FakeEntry& e) { return e.name == name; });
}

const std::vector<FakeEntry>* FakeFiles::Folder(const std::string& folder) const {
    auto it = folders_.find(folder);
    return it == folders_.end() ? nullptr : &it->second;
}

// Splits at the last separator and compares the name exactly, case included. A subfolder of that
// name does not count, and of duplicates the first added wins.
const FakeEntry* FakeFiles::File(const std::string& path) const {
    const auto cut = path.rfind(separator);
    if (cut == std::string::npos) return nullptr;
    const auto* entries = Folder(path.substr(0, cut));
    if (!entries) return nullptr;
    const std::string name = path.substr(cut + 1);
    for (const auto& e : *entries)
        if (e.name == name && !e.folder) return &e;
    return nullptr;
}

}  // namespace orvak::fake
