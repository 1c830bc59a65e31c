// A file of the Windows build as the readers of src/media read it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "media/byte_source.h"
#include "platform/win32/handles.h"

namespace orvak::win32 {

// A file's bytes read where they lie (a seek, then a read), for the readers of src/media; it
// does not open a folder or a device.
class FileSource final : public media::ByteSource {
public:
    explicit FileSource(const std::wstring& path) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return;
        file_.reset(file);
        if (GetFileType(file) != FILE_TYPE_DISK) file_.reset();
    }
    explicit operator bool() const { return static_cast<bool>(file_); }

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t got = 0;
        while (file_ && got < into.size()) {
            const std::uint64_t at = offset + got;
            if (at > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) break;
            LARGE_INTEGER to{};
            to.QuadPart = static_cast<LONGLONG>(at);
            if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) break;
            const auto want =
                static_cast<DWORD>(std::min<std::size_t>(into.size() - got, 1u << 30));
            DWORD read = 0;
            if (!ReadFile(file_.get(), into.data() + got, want, &read, nullptr) || read == 0) break;
            got += read;
        }
        return got;
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        return file_ && GetFileSizeEx(file_.get(), &size) && size.QuadPart > 0
                   ? static_cast<std::uint64_t>(size.QuadPart)
                   : 0;
    }

private:
    OwnedHandle file_;
};

}  // namespace orvak::win32
