// One message out, one answer byte back, over a UNIX stream socket with a deadline.
#include "LocalSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

class CSocket {
  public:
    CSocket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    ~CSocket() {
        if (fd_ >= 0) close(fd_);
    }
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// Waits until the socket is ready for `events` or the deadline has passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool Connect(int fd, std::string_view path, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return true;
    if (errno != EINPROGRESS) return false; // nobody listens, or the listener's queue is full
    int error = 0;
    socklen_t length = sizeof(error);
    return WaitFor(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
           error == 0;
}

// Only a program of our own user hears what we say.
bool PeerIsOurUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

bool SendAll(int fd, std::span<const uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // No SIGPIPE from a peer that went away: that is a failed send, not the end of us.
        const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool ReceiveAnswer(int fd, Clock::time_point deadline) {
    for (;;) {
        uint8_t answer;
        const ssize_t received = recv(fd, &answer, 1, 0);
        if (received == 1) return true;
        if (received == 0) return false; // closed without answering
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(fd, POLLIN, deadline)) return false;
    }
}

} // namespace

std::string GetRuntimeFolder() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    return folder ? folder : "";
}

bool SendAndAwaitAnswer(std::string_view path, std::span<const uint8_t> message,
                        std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    CSocket socket;
    return socket.Fd() >= 0 && Connect(socket.Fd(), path, deadline) &&
           PeerIsOurUser(socket.Fd()) && SendAll(socket.Fd(), message, deadline) && ReceiveAnswer(socket.Fd(), deadline);
}

} // namespace platform
