// Short exchanges with another program on this machine over a UNIX stream socket.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The folder of this user's sockets ($XDG_RUNTIME_DIR); empty when it is not set.
std::string GetRuntimeFolder();

// Connects to the socket at `path`, sends `message` whole, waits for one answer byte and
// closes the connection. The whole exchange ends within `timeout`, so a peer that never
// reads or never answers cannot hold the caller. False when nothing listens there (or the
// path does not fit a socket address), the message could not be sent in time, or no
// answer came in time. A listener of another user is not spoken to.
bool SendAndAwaitAnswer(std::string_view path, std::span<const uint8_t> message,
                        std::chrono::milliseconds timeout);

} // namespace platform
