// A listener on a UNIX stream socket for the tests of the development output channel.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Accepts connections on its own thread; from each it reads one frame (a 32-bit
// little-endian size, then that many bytes) and keeps it whole, header included. It
// answers each frame with one byte and closes, or, when silent, never answers and keeps
// the connection open until it is destroyed.
class SocketListener {
  public:
    enum class Mode { Answer, Silent };
    SocketListener(const std::string& path, Mode mode);
    SocketListener(const SocketListener&) = delete;
    SocketListener& operator=(const SocketListener&) = delete;
    ~SocketListener();

    // The frames received so far, in order.
    std::vector<std::vector<uint8_t>> Frames();
    // Waits until `count` frames came (or `timeout` passed) and returns what came.
    std::vector<std::vector<uint8_t>> WaitForFrames(size_t count, std::chrono::milliseconds timeout);

  private:
    void Serve();
    void Handle(int connection);

    std::string path_;
    Mode mode_;
    int listening_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<int> keptOpen_;
    std::thread thread_;
};
