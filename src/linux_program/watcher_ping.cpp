/*
 * Echoes whatever arrives on an inherited socket back to the parent process, from the Qt event
 * loop. The constructor takes the descriptor's number from the environment, has IsLineFromParent
 * check it, and only then keeps it and sets a notifier, whose activations run Answer. A stalled
 * event loop therefore sends no echo.
 */
#include "linux_program/watcher_ping.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "linux_program/show_process.h"

namespace orvak::linux_program {

bool IsLineFromParent(int fd, pid_t parent, uid_t user) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET)
        return false;
    sockaddr_storage address{};
    length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX)
        return false;
    ucred peer{};
    length = sizeof peer;
    // The kernel recorded these credentials when the sockets were connected, so if that parent has
    // died since, getppid() names another process and the line is refused.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid == parent &&
           peer.uid == user;
}

WatcherPing::WatcherPing() {
    const char* named = std::getenv(kWatcherFdVariable);
    if (!named) return;
    const std::string_view text(named);
    int fd = -1;
    // Parsed before unsetenv, as `text` points into the environment. "7x" stops at the x, short of
    // the end, and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    ::unsetenv(kWatcherFdVariable);
    // Standard input, output and error are never the line.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || fd <= 2 ||
        !IsLineFromParent(fd, ::getppid(), ::getuid()))
        return;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    line_.Reset(fd);
    // Declared after line_, the notifier is destroyed before the descriptor's owner.
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Answer(); });
}

void WatcherPing::Answer() {
    char buffer[16];
    // One call takes one message; bytes past 16 are dropped, not echoed later.
    const ssize_t got = ::recv(line_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    // A closed peer keeps the socket readable, so an enabled notifier would fire endlessly. An
    // empty message also gives 0 and ends the answering.
    if (got > 0) {
        ::send(line_.get(), buffer, static_cast<std::size_t>(got), MSG_DONTWAIT | MSG_NOSIGNAL);
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        // The watcher has gone: the show ends with it (by the signal it asked for), and nothing
        // asks any more.
        notifier_->setEnabled(false);
    }
}

}  // namespace orvak::linux_program
