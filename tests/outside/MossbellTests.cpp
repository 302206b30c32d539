// The sound engine's six exports on SDL's dummy audio driver, with sounds made here.
#include "LoadedModule.h"
#include "TemporaryFolder.h"
#include "WaveImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Wraps the exports so that tests can call them by name. Each call looks the export up again and
// casts it to the given function type, which nothing checks, so the types written here must match
// the library's.
class MossbellTest : public ::testing::Test {
  protected:
    template <class Function> Function Export(const char* name) { return mossbell.Export<Function>(name); }
    int32_t Prepare(int32_t number, int32_t sound) { return Export<int32_t (*)(int32_t, int32_t)>("Sound_Prepare")(number, sound); }
    int32_t PrepareFromMemory(int32_t number, const void* data, int32_t size) {
        return Export<int32_t (*)(int32_t, const void*, int32_t)>("Sound_PrepareFromMemory")(number, data, size);
    }
    // Serves all exports that take just the sound's number; the tests ignore the result of
    // stopping and unpreparing.
    int32_t Call(const char* name, int32_t number) { return Export<int32_t (*)(int32_t)>(name)(number); }
    // Waits (at most five seconds) for the sound to end by itself.
    bool EndsByItself(int32_t number) {
        // The steady clock is not moved by changes of the system time, which could otherwise cut
        // the wait short or prolong it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Call("Sound_IsPlay", number) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asks once more instead of judging by the deadline, so a sound that ended during the last
        // pause still counts.
        return Call("Sound_IsPlay", number) == 0;
    }

    CLoadedModule mossbell{"Mossbell.so"};
};

// Follows one number through its states: preparing does not start the sound, stopping leaves it
// prepared so it can play again, and unpreparing makes a further play return 0.
TEST_F(MossbellTest, ASoundFromMemoryPlaysStopsAndEndsByItself) {
    const std::vector<uint8_t> image = WaveImage(60);
    ASSERT_NE(PrepareFromMemory(1000, image.data(), static_cast<int32_t>(image.size())), 0);
    EXPECT_EQ(Call("Sound_IsPlay", 1000), 0);
    ASSERT_NE(Call("Sound_Play", 1000), 0);
    EXPECT_NE(Call("Sound_IsPlay", 1000), 0);
    Call("Sound_Stop", 1000);
    EXPECT_EQ(Call("Sound_IsPlay", 1000), 0);
    ASSERT_NE(Call("Sound_Play", 1000), 0);
    EXPECT_TRUE(EndsByItself(1000));
    Call("Sound_Unprepare", 1000);
    EXPECT_EQ(Call("Sound_Play", 1000), 0);
}

TEST_F(MossbellTest, BadImagesAndUnknownNumbersAreRefusedWithoutHarm) {
    std::vector<uint8_t> image = WaveImage(20);
    // The size passed for this copy is its true 30 bytes, so the refusal must come from the
    // incomplete contents.
    std::vector<uint8_t> cut(image.begin(), image.begin() + 30);
    const char garbage[] = "not a sound at all, just text";
    EXPECT_EQ(PrepareFromMemory(1001, garbage, sizeof garbage), 0);
    EXPECT_EQ(PrepareFromMemory(1001, cut.data(), static_cast<int32_t>(cut.size())), 0);
    EXPECT_EQ(PrepareFromMemory(1001, nullptr, 10), 0);
    EXPECT_EQ(PrepareFromMemory(1001, image.data(), 0), 0);
    // None of the refused attempts may have left something playable under the number.
    EXPECT_EQ(Call("Sound_Play", 1001), 0);
    EXPECT_EQ(Call("Sound_IsPlay", 1001), 0);
    // Must simply return for a number that holds no sound.
    Call("Sound_Stop", 1001);
    Call("Sound_Unprepare", 1001);
}

TEST_F(MossbellTest, GameSoundsAreFilesInTheSoundFolderNamedByNumber) {
    TemporaryFolder game("mossbell-game");
    std::filesystem::create_directories(game.Path("Sound"));
    const std::vector<uint8_t> image = WaveImage(20);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the engine reads it.
    std::ofstream(game.Path("Sound/7.wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::ofstream(game.Path("Sound/8.wav")) << "broken";
    // The engine finds the folder through the current directory, which belongs to the whole
    // process and must be put back. The checks in between are EXPECT, not ASSERT, so a failure
    // still reaches the restoring line.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(game.Path());
    // The first argument is the number to keep the sound under, the second names the file: 7 is
    // valid, 8 is broken and 9 does not exist.
    EXPECT_NE(Prepare(1002, 7), 0);
    EXPECT_EQ(Prepare(1003, 8), 0);
    EXPECT_EQ(Prepare(1004, 9), 0);
    std::filesystem::current_path(before);
    // Plays after the directory was changed back, so a prepared sound must not depend on it any
    // more.
    EXPECT_NE(Call("Sound_Play", 1002), 0);
    EXPECT_EQ(Call("Sound_Play", 1003), 0);
}

} // namespace
