// Descriptors and folder listings that close with their owner, and a file opened by the bytes
// of its name, as POSIX names files: any bytes but the zero, not
// necessarily UTF-8. Qt takes names as text and cannot open a name that is not UTF-8, so the
// Linux build opens files here and hands the descriptor on.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "media/byte_source.h"

namespace orvak::qt {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes the descriptor and tells whether the close reported no error.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_ = -1;
};

// A folder's listing (opendir, fdopendir), closed with its owner.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// A regular file (or a link to one) opened for reading; an empty UniqueFd when the name holds a
// zero byte, the file is missing or unreadable, or it is a folder or a device.
inline UniqueFd OpenRegularFile(std::string_view path) {
    const std::string name(path);
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    UniqueFd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return {};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fd;
}

// An open file's bytes read where they lie (pread: the file's position is left alone).
class FdSource final : public media::ByteSource {
public:
    explicit FdSource(const UniqueFd& fd) : fd_(fd) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) override {
        std::size_t got = 0;
        while (fd_ && got < into.size()) {
            const std::uint64_t at = offset + got;
            if (at > static_cast<std::uint64_t>(INT64_MAX)) break;
            const ssize_t n =
                ::pread(fd_.get(), into.data() + got, into.size() - got, static_cast<off_t>(at));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

    std::uint64_t Size() override {
        struct stat st {};
        return fd_ && ::fstat(fd_.get(), &st) == 0 && st.st_size > 0
                   ? static_cast<std::uint64_t>(st.st_size)
                   : 0;
    }

private:
    const UniqueFd& fd_;
};

}  // namespace orvak::qt
