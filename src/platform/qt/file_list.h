// The listing of a folder's own files for the Linux build.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_list.h"

namespace orvak::qt {

// The folder's plain files (symbolic links to files count; folders, hidden "dot" files and
// special files do not), as raw names in name order: letters compared without regard to case,
// then byte by byte. Nothing when the folder does not exist or cannot be read.
std::vector<std::string> ListFolderFiles(const std::string& folder);

class FolderListing final : public FileList {
public:
    void SetPath(std::string_view folder) override;
    int Count() override;
    // The name's own bytes, also when they are not UTF-8 (an old archive, a camera card
    // written in Latin-1): the program opens the file by them.
    std::optional<std::string> Name(int index) override;

private:
    std::vector<std::string> names_;
};

}  // namespace orvak::qt
