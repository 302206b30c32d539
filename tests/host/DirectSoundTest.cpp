// The sound device: started on the first request and kept, the messages of a sound
// system that cannot start and of a default device that refuses the format, and its end
// at the host's shutdown.
#include "CMainSystem.h"

#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"

#include "IDSPointer.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The log keeps a message on one line, so a line break is expected as a backslash followed by n.
// The tab parts the title from the text, and the tests leave the title open.
constexpr const char* kInitFailure = "\tDirectSoundの初期化に失敗しました\\nDirectXがインストールされていないか、\\n"
                                     "サウンドカードが正しく動作していない可能性があります";
constexpr const char* kPrimaryFailure =
    "\tDirectSoundプライマリバッファの取得に失敗しました\\nプログラムが安定して動作しなくなる可能性があります";

class HostDirectSound : public testing::Test {
  protected:
    // The system is already constructed when this runs, so the setting counts for what the tests
    // ask of it afterwards.
    void SetUp() override { environment_.Set("ORBISK_HEADLESS", "1"); }

    // Asks the system anew on each call, so the tests also see that repeated queries lead to the
    // same device.
    IDSPointer* Pointer() { return static_cast<IDSPointer*>(system_.GetInterface(&IID_IDSPointer)); }

    // Declared first and so destroyed last: the variables are still set while the system is taken
    // down.
    ScopedEnvironment environment_;
    MessageBoxLog log_;
    CMainSystem system_;
};

TEST_F(HostDirectSound, OneDeviceAtTheSharedFormatUntilShutdown) {
    // SDL's dummy driver opens without sound hardware, so the format can be accepted on any
    // machine.
    environment_.Set("SDL_AUDIODRIVER", "dummy");
    ASSERT_NE(Pointer(), nullptr);
    IAudioDevice* device = Pointer()->GetDirectSound();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Pointer()->GetDirectSound(), device);
    EXPECT_EQ(device->GetFrequency(), 44100);
    EXPECT_EQ(device->GetBitsPerSample(), 16);
    EXPECT_EQ(device->GetChannels(), 2);
    EXPECT_TRUE(device->IsFormatAccepted());
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    // Nothing may use the device pointer after this. SDL_WasInit gives the mask of running
    // subsystems, so 0 below means audio itself has ended.
    system_.Shutdown();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(HostDirectSound, ASoundSystemThatCannotStartSaysSoOnceAndIsTriedAgain) {
    environment_.Set("SDL_AUDIODRIVER", "bogus");
    // The two failed requests show one message between them. The failure is remembered for the
    // message only, not for the start, which is why the later request with a working driver
    // succeeds.
    EXPECT_EQ(Pointer()->GetDirectSound(), nullptr);
    EXPECT_EQ(Pointer()->GetDirectSound(), nullptr);
    const std::vector<std::string> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(kInitFailure));
    // Once it can start, the next request has it.
    environment_.Set("SDL_AUDIODRIVER", "dummy");
    EXPECT_NE(Pointer()->GetDirectSound(), nullptr);
    EXPECT_EQ(log_.Lines().size(), 1u);
}

TEST_F(HostDirectSound, ADeviceThatRefusesTheFormatIsReportedAndStillHandedOut) {
    // The disk driver writes sound to a file. The audio subsystem can start with it, but opening
    // the device fails because the folder of that file does not exist.
    environment_.Set("SDL_AUDIODRIVER", "disk");
    environment_.Set("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw");
    IAudioDevice* device = Pointer()->GetDirectSound();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->IsFormatAccepted());
    // The shared format is still reported after the refusal, so a caller has to ask
    // IsFormatAccepted to learn of it.
    EXPECT_EQ(device->GetFrequency(), 44100);
    // The second request gives the same device and adds no second message, as the single line
    // below confirms.
    EXPECT_EQ(Pointer()->GetDirectSound(), device);
    const std::vector<std::string> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr(kPrimaryFailure));
}

} // namespace
