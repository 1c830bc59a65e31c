// The listing of a folder, as the hidden file-list controls hold it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvak {

// A folder listing: the folder's own files (no subfolders), neither hidden nor system files,
// in name order.
class FileList {
public:
    virtual ~FileList() = default;
    // Lists the folder now. A folder that does not exist or cannot be read lists nothing.
    virtual void SetPath(std::string_view folder) = 0;
    virtual int Count() = 0;
    // The bare name of entry `index` (with extension, without folder); nullopt when the name
    // cannot be read.
    virtual std::optional<std::string> Name(int index) = 0;
};

}  // namespace orvak
