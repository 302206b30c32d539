// Exchanges over a UNIX stream socket: delivered and answered, nobody there, a peer that
// never answers, and paths that cannot name a socket.
#include "LocalSocket.h"

#include "ScopedEnvironment.h"
#include "SocketListener.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Checks SendAndAwaitAnswer against a peer that answers, one that stays silent, none at all and
// one run by another user, and GetRuntimeFolder against its environment variable. The socket path
// lies in a temporary folder made for each test. Listeners report what reached them, so a message
// that was never sent can be told from one that was not answered. Time bounds show whether a
// failure came at once or after the timeout.
const std::vector<uint8_t> kFrame = {3, 0, 0, 0, 'h', 'i', 0};

class PlatformLocalSocket : public testing::Test {
  protected:
    TemporaryFolder folder_{"socket"};
    // Built from folder_, so it has to be declared after it: members are initialised in order of
    // declaration.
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
    // Four seconds is below the timeout of five, so a call that waited it out would fail here.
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

// A child that has become another user listens; it exits with 1 when anything reached it.
pid_t ListenAsOtherUser(const std::string& path, int readyPipe) {
    const pid_t child = fork();
    if (child != 0) return child;
    // The group has to change first: once setuid has given up root, setgid would be refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 1) != 0)
        _exit(2);
    (void)!write(readyPipe, "r", 1);
    pollfd waiting{listener, POLLIN, 0};
    // No connection within five seconds counts as having heard nothing, just like a connection
    // that brings no byte.
    if (poll(&waiting, 1, 5000) != 1) _exit(0);
    const int connection = accept(listener, nullptr, nullptr);
    pollfd reading{connection, POLLIN, 0};
    char byte;
    // poll also reports a connection closed by the peer, so a byte must really be read before the
    // child exits with 1.
    _exit(poll(&reading, 1, 1000) == 1 && read(connection, &byte, 1) == 1 ? 1 : 0);
}

TEST_F(PlatformLocalSocket, AListenerOfAnotherUserHearsNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    // The child's user needs write permission in the folder to create its socket there.
    ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = ListenAsOtherUser(path_, ready[1]);
    char byte;
    // The child writes this byte after listen, so the send below cannot run before the socket is
    // ready.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(platform::SendAndAwaitAnswer(path_, kFrame, 2s));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PlatformLocalSocket, PathsThatNameNoSocketFail) {
    // An empty path, and one of over 200 characters, more than the 108 bytes of sun_path on Linux.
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
