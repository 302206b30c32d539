// Exchanges over a UNIX stream socket: delivered and answered, nobody there, a peer that
// never answers, and paths that cannot name a socket.
#include "LocalSocket.h"

#include "ScopedEnvironment.h"
#include "SocketListener.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<uint8_t> kFrame = {3, 0, 0, 0, 'h', 'i', 0};

class PlatformLocalSocket : public testing::Test {
  protected:
    TemporaryFolder folder_{"socket"};
    std::string path_ = folder_.Path("channel");
};

TEST_F(PlatformLocalSocket, AnAnsweredMessageArrivesWhole) {
    SocketListener listener(path_, SocketListener::Mode::Answer);
    EXPECT_TRUE(platform::SendAndAwaitAnswer(path_, kFrame, 5s));
    EXPECT_EQ(listener.WaitForFrames(1, 5s), std::vector<std::vector<uint8_t>>{kFrame});
}

TEST_F(PlatformLocalSocket, NobodyListeningFailsAtOnce) {
    const auto start = Clock::now();
    EXPECT_FALSE(platform::SendAndAwaitAnswer(path_, kFrame, 5s));
    EXPECT_LT(Clock::now() - start, 4s);
}

TEST_F(PlatformLocalSocket, APeerThatNeverAnswersIsLeftAfterTheTimeout) {
    SocketListener listener(path_, SocketListener::Mode::Silent);
    const auto start = Clock::now();
    EXPECT_FALSE(platform::SendAndAwaitAnswer(path_, kFrame, 300ms));
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 5s);
    EXPECT_EQ(listener.WaitForFrames(1, 5s).size(), 1u); // it was sent all the same
}

TEST_F(PlatformLocalSocket, PathsThatNameNoSocketFail) {
    for (const std::string& path : {std::string(), folder_.Path(std::string(200, 'x'))})
        EXPECT_FALSE(platform::SendAndAwaitAnswer(path, kFrame, 1s)) << path;
}

TEST(PlatformRuntimeFolder, IsTheXdgVariable) {
    ScopedEnvironment environment("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(platform::GetRuntimeFolder(), "/run/user/1234");
    environment.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(platform::GetRuntimeFolder(), "");
}

} // namespace
