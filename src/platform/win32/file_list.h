// A folder's own files, as the hidden file-list controls hold them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"

namespace orvak::win32 {

// The bare names of the files directly in `folder`: no subfolders, no hidden and no system
// files; ordered by name without regard to letter case (then by code, so the order is total).
// Nothing when the folder does not exist or cannot be read.
std::vector<std::wstring> ListFolderFiles(const std::wstring& folder);

class FolderListing final : public FileList {
public:
    void SetPath(std::string_view folder) override;
    int Count() override { return static_cast<int>(names_.size()); }
    std::optional<std::string> Name(int index) override;

private:
    std::vector<std::wstring> names_;
};

}  // namespace orvak::win32
