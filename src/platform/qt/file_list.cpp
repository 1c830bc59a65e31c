#include "platform/qt/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/text.h"
#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

namespace {

int FoldedCompare(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(text::LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(text::LowerAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool NameOrder(const std::string& a, const std::string& b) {
    const int c = FoldedCompare(a, b);
    return c != 0 ? c < 0 : a < b;
}

}  // namespace

std::vector<std::string> ListFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    const UniqueDir dir(::opendir(folder.empty() ? "/" : folder.c_str()));
    if (!dir) return names;
    const std::string prefix = folder + "/";
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        struct stat st {};
        if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), NameOrder);
    return names;
}

void FolderListing::SetPath(std::string_view folder) {
    names_ = ListFolderFiles(std::string(folder));
}

int FolderListing::Count() { return static_cast<int>(names_.size()); }

std::optional<std::string> FolderListing::Name(int index) {
    if (index < 0 || index >= Count()) return std::nullopt;
    return names_[static_cast<std::size_t>(index)];
}

}  // namespace orvak::qt
