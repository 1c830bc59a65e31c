/*
 * Reads the names of a folder's files once and serves them by index. SetPath replaces the whole
 * list with a fresh, sorted one, and Count and Name then work on that snapshot, so later changes
 * in the folder show only after another SetPath. A folder that cannot be listed leaves the list
 * empty.
 */
#include "platform/win32/file_list.h"

#include "platform/win32/win.h"

#include <algorithm>

#include "platform/win32/text.h"

namespace orvak::win32 {

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Names equal but for case fall back to code order, so "A.jpg" (65) comes before "a.jpg" (97)
// whatever order the file system gave.
bool NameBefore(const std::wstring& a, const std::wstring& b) {
    const int n = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                       static_cast<int>(b.size()), TRUE);
    if (n != CSTR_EQUAL) return n == CSTR_LESS_THAN;
    return a < b;
}

}  // namespace

std::vector<std::wstring> ListFolderFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    if (folder.empty()) return names;
    std::wstring pattern = folder;
    // "C:\Pics" becomes "C:\Pics\*", while "C:\" keeps its one separator; back() needs the empty
    // check above.
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    // Without the short names, and in large batches: a folder of a thousand pictures is listed
    // in a few calls.
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find.valid()) return names;
    constexpr DWORD kSkipped =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    do {
        // In a do-while, continue still runs the FindNextFileW condition, so skipping moves on.
        // The "." and ".." entries go out here as directories.
        if (found.dwFileAttributes & kSkipped) continue;
        names.emplace_back(found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    std::sort(names.begin(), names.end(), NameBefore);
    return names;
}

void FolderListing::SetPath(std::string_view folder) { names_ = ListFolderFiles(Widen(folder)); }

std::optional<std::string> FolderListing::Name(int index) {
    if (index < 0 || index >= Count()) return std::nullopt;
    return NarrowExact(names_[static_cast<std::size_t>(index)]);
}

}  // namespace orvak::win32
