// The user's own small files (settings.ini, ~/.xscreensaver, autostart entries), read and
// replaced without being led astray by what another user or a mistake may have put in their
// place: a link, a pipe, a device, a file of another user, a file its owner made read-only, a
// file far larger than any such file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/qt/media/unique_fd.h"

namespace orvak::qt {

// What reading a file found.
struct OwnFileRead {
    enum class State {
        Absent,    // nothing by that name
        Read,      // a plain file, read whole into `text`
        NotPlain,  // a folder, a pipe, a device, a socket (or a link, when links are not followed)
        TooLarge,  // a plain file over the size asked for
        Unreadable,  // no permission, a read error
    };
    State state = State::Absent;
    std::string text;
    struct stat info {};  // Read, TooLarge, NotPlain: what the file is
    int error = 0;        // Unreadable: errno
};

// Reads the file `name` of the folder `dir_fd` (AT_FDCWD: `name` is a path), at most `largest`
// bytes. Never blocks (a pipe by that name is NotPlain at once). `follow_link`: a symbolic link
// at `name` is followed; otherwise it is NotPlain.
OwnFileRead ReadOwnFile(int dir_fd, const std::string& name, std::size_t largest, bool follow_link);

// What a name that is no plain file holds (`mode` is its st_mode), in the words of a message:
// "a folder", "a FIFO", "a socket", "a device", "a link".
std::string KindOf(mode_t mode);

// Opens the folder `path`, to read and replace files in it; empty, errno set, when it cannot.
UniqueFd OpenFolder(const std::string& path);

// The folder that holds `path`, to open it by ("." for a bare name, "/" for a name at the
// root), and the name `path` has in it.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The file that a replacement of `path` replaces: `path` itself, or the file that a symbolic
// link at `path` names (every link on the way followed). nullopt for a link that names nothing.
std::optional<std::string> LinkTarget(const std::string& path);

// Why this process must not replace the file that `info` describes: another user owns it, or
// its owner may not write it (root keeps to the owner's bits too). Empty when it may.
std::string WhyNotReplaceable(const struct stat& info);

// Whether `entry` is the name of a temporary file that ReplaceFileAt makes for `name`.
bool IsTempFileOf(std::string_view entry, std::string_view name);

// Puts `text` in place of the file `name` of the folder `dir_fd` in one step: a temporary file
// beside it (".name.<16 hex digits>.tmp"), flushed to the disk, with the permission bits `mode`
// (nullopt: those a new file gets, 0666 less the umask), renamed over it. Whatever is at `name`
// is replaced, a link too: callers decide beforehand. A failure leaves `name` as it was and
// removes the temporary file; false then, errno set.
bool ReplaceFileAt(int dir_fd, const std::string& name, std::string_view text,
                   std::optional<mode_t> mode);

// Makes the folder `path` and the folders above it that are missing, each with the permission
// bits `mode`; true when it is a folder at the end (one that was there is left as it is).
bool MakeFolders(const std::string& path, mode_t mode);

// Opens the folder `name` of the folder `dir_fd` (AT_FDCWD: `name` is a path), without
// following a link, when it is this process's user's own and no one else may use it (mode
// 0700 or less); makes it, mode 0700, when missing. Else an empty UniqueFd, errno set.
UniqueFd OpenPrivateFolder(int dir_fd, const std::string& name);

// OpenPrivateFolder, for a folder of the program's own inside a folder of the user's: something
// else by that name (a link, a file, a folder of another user or one that others may use) is
// taken for planted, set aside (renamed ".name.<16 hex digits>.planted", never followed nor
// deleted; a dot is put before a name that has none) and replaced by a new folder.
UniqueFd OpenOwnFolder(int dir_fd, const std::string& name);

// Opens (making it when missing, mode 0600) the lock file `name` of the folder `dir_fd`, without
// following a link. Something else by that name (a link, a pipe, a file of another user or one
// that others may open) is taken for planted and replaced by a new lock file. Empty when none
// can be had, errno set.
UniqueFd OpenLockFile(int dir_fd, const std::string& name);

// The lock file at the absolute `path` (OpenLockFile), in a folder that is this user's alone:
// the folder is made, mode 0700, with those above it that are missing. Empty when there is no
// such folder or no lock file can be had there.
UniqueFd OpenPrivateLock(const std::string& path);

}  // namespace orvak::qt
