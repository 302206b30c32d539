// The test listener: accept, read one frame, answer (or not).
#include "SocketListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Plays the receiving end of a UNIX socket for a test, on one background thread. Serve takes
// connections one at a time and hands them to Handle, which stores each frame under the mutex.
// Frames and WaitForFrames copy from that shared list on the test's thread.
SocketListener::SocketListener(const std::string& path, Mode mode) : path_(path), mode_(mode) {
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof(address.sun_path)) << path;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // A socket file left at this path would make bind fail.
    unlink(path.c_str());
    EXPECT_EQ(bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
    EXPECT_EQ(listen(listening_, 8), 0);
    // Started last, so the thread sees a socket that is already listening.
    thread_ = std::thread([this] { Serve(); });
}

SocketListener::~SocketListener() {
    stop_ = true;
    // Serve wakes from poll at least every 20 ms to check stop_. After the join nothing else
    // touches keptOpen_, so it needs no lock.
    thread_.join();
    for (int connection : keptOpen_)
        close(connection);
    close(listening_);
    unlink(path_.c_str());
}

std::vector<std::vector<uint8_t>> SocketListener::Frames() {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<std::vector<uint8_t>> SocketListener::WaitForFrames(size_t count,
                                                                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Frames().size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Frames();
}

void SocketListener::Serve() {
    while (!stop_) {
        pollfd entry{listening_, POLLIN, 0};
        if (poll(&entry, 1, 20) <= 0) continue;
        const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) Handle(connection);
    }
}

void SocketListener::Handle(int connection) {
    // A sender that stops halfway must not hang the test.
    const timeval wait{2, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    std::vector<uint8_t> frame(4);
    if (recv(connection, frame.data(), 4, MSG_WAITALL) == 4) {
        const uint32_t size =
            frame[0] | frame[1] << 8 | frame[2] << 16 | static_cast<uint32_t>(frame[3]) << 24;
        frame.resize(4 + size);
        const ssize_t received = size ? recv(connection, frame.data() + 4, size, MSG_WAITALL) : 0;
        // Cut to what arrived: a stated size of 10 with 6 bytes received leaves 10 bytes, header
        // included.
        frame.resize(4 + static_cast<size_t>(received > 0 ? received : 0));
        std::lock_guard lock(mutex_);
        // Stored before the answer goes out, so a sender that has its answer finds the frame
        // already listed.
        frames_.push_back(frame);
    }
    if (mode_ == Mode::Silent) {
        keptOpen_.push_back(connection);
        return;
    }
    const uint8_t answer = 1;
    send(connection, &answer, 1, MSG_NOSIGNAL);
    close(connection);
}
