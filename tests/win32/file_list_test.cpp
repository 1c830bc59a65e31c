// The folder listing of the hidden file lists, over a real folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/file_list.h"
#include "platform/win32/text.h"
#include "platform/win32/win.h"

namespace orvak::win32 {
namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"orvak-listing-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(GetTickCount64());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~ScratchFolder() { Remove(path_); }
    void AddFile(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::wstring full = path_ + L"\\" + name;
        HANDLE file =
            CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    void AddFolder(const std::wstring& name) {
        CreateDirectoryW((path_ + L"\\" + name).c_str(), nullptr);
    }
    const std::wstring& path() const { return path_; }

private:
    static void Remove(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring full = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    Remove(full);
                } else {
                    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(full.c_str());
                }
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring path_;
};

TEST(FolderListing, OwnVisibleFilesInNameOrderWithoutRegardToCase) {
    ScratchFolder folder;
    folder.AddFile(L"b.jpg");
    folder.AddFile(L"\u03a9mega.jpg");  // outside every single-byte code page of the West
    folder.AddFile(L"C.BMP");
    folder.AddFile(L"a.gif");
    folder.AddFile(L"hidden.jpg", FILE_ATTRIBUTE_HIDDEN);
    folder.AddFile(L"system.jpg", FILE_ATTRIBUTE_SYSTEM);
    folder.AddFolder(L"holiday.jpg");
    folder.AddFile(L"Sunset.JPG");

    FolderListing list;
    list.SetPath(Narrow(folder.path()));
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Name(i).value_or("<unreadable>"));
    EXPECT_EQ(names, (std::vector<std::string>{"a.gif", "b.jpg", "C.BMP", "Sunset.JPG",
                                               "\xce\xa9mega.jpg"}));
    EXPECT_EQ(list.Name(list.Count()), std::nullopt);
}

TEST(FolderListing, AFolderThatIsNotThereListsNothing) {
    ScratchFolder folder;
    folder.AddFile(L"a.jpg");
    FolderListing list;
    list.SetPath(Narrow(folder.path()));
    ASSERT_EQ(list.Count(), 1);
    list.SetPath(Narrow(folder.path() + L"\\missing"));
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace orvak::win32
