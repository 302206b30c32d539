// host_bench: the host's periphery beside the plain library calls it stands on. The
// joystick: IJoystick::Update and every state and axis of four virtual controllers,
// against SDL_JoystickUpdate and the same SDL reads. Text input: 1 MiB of Japanese UTF-8
// in text events of at most 31 bytes into the collected text, against one iconv call over
// the same bytes. Best of several runs on one monotonic clock; prints both and the ratio.
#include "CInputString.h"
#include "CJoystick.h"

#include "BestTime.h"

#include "SdlEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Each run is one call of the whole work; ours and the library's take turns.
constexpr RunLength kRunLength{21, 0};
constexpr int kControllers = 4;
// A timed run is a single call, so the rounds inside it make the run long enough to measure.
constexpr int kJoystickRounds = 20000;
constexpr size_t kTextBytes = 1 << 20;
// SDL's text event holds 32 bytes, one of them for the terminating zero.
constexpr size_t kEventBytes = 31;

// Takes seconds and prints milliseconds. A ratio of 1 means ours costs no more than the plain
// library; 12 ms against 10 ms prints 1.20.
void Report(const char* what, double ours, double limit) {
    std::printf("%-10s ours %9.3f ms   limit %9.3f ms   ratio %.2f\n", what, ours * 1e3, limit * 1e3,
                ours / limit);
}

class NoScreensaver : public IDisableScreensaver {
  public:
    void SetDisable(bool) override {}
    bool IsDisable() override { return false; }
};

// Volatile, so the compiler must store each sum and cannot drop the reads that feed it.
volatile float joystickSink = 0;

// The virtual controllers are attached and opened before CJoystick::Init, which has to find them.
// Returns false when the set-up fails, and main then prints SDL's last error.
bool BenchJoystick() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    std::vector<SDL_Joystick*> handles;
    for (int i = 0; i < kControllers; ++i) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 4, 32, 0);
        SDL_Joystick* handle = index < 0 ? nullptr : SDL_JoystickOpen(index);
        if (!handle) return false;
        SDL_JoystickSetVirtualAxis(handle, 0, static_cast<int16_t>(-12000 * i));
        SDL_JoystickSetVirtualButton(handle, i, SDL_PRESSED);
        handles.push_back(handle);
    }
    NoScreensaver screensaver;
    CJoystick* joystick = new CJoystick(screensaver);
    // The count must be exactly four; otherwise the loop over ours would not read the same set of
    // devices as the loop over the SDL handles.
    if (!joystick->Init() || joystick->GetNumof() != kControllers) return false;

    const auto [ours, limit] = BestSecondsByTurns(
        kRunLength,
        [&] {
            float sum = 0;
            for (int round = 0; round < kJoystickRounds; ++round) {
                joystick->Update();
                for (int device = 0; device < kControllers; ++device) {
                    for (int state = 0; state < CJoystick::kStateCount; ++state)
                        sum += joystick->GetButton(device, state);
                    // Four axis reads per device, as many as the SDL loop makes with its axes 0 to
                    // 3.
                    for (int axis : {0, 1, 2, 5})
                        sum += joystick->GetAxis(device, axis);
                }
            }
            joystickSink = sum;
        },
        [&] {
            float sum = 0;
            for (int round = 0; round < kJoystickRounds; ++round) {
                SDL_JoystickUpdate();
                for (SDL_Joystick* handle : handles) {
                    sum += SDL_JoystickGetAttached(handle) == SDL_TRUE;
                    for (int button = 0; button < 32; ++button)
                        sum += SDL_JoystickGetButton(handle, button);
                    for (int axis = 0; axis < 4; ++axis)
                        sum += SDL_JoystickGetAxis(handle, axis);
                }
            }
            joystickSink = sum;
        });
    Report("joystick", ours, limit);
    // Our object is released while SDL's joystick subsystem is still running; the handles are
    // closed next and the subsystem goes last.
    joystick->Release();
    for (SDL_Joystick* handle : handles)
        SDL_JoystickClose(handle);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return true;
}

// Kana and a few kanji, all with a CP932 form, three UTF-8 bytes each.
std::string JapaneseText() {
    static const char* const kKanji[] = {"日", "本", "語", "入", "力", "文", "字", "変", "換"};
    std::string text;
    // Each pass adds three bytes, so the text ends at 1048575 bytes, or 349525 characters, never
    // in the middle of one.
    for (uint32_t i = 0; text.size() + 3 <= kTextBytes; ++i) {
        if (i % 7 == 6) {
            text += kKanji[i % std::size(kKanji)];
            continue;
        }
        // The offset runs from 0 to 82, which keeps hiragana within 0x3041 to 0x3093 and katakana
        // within 0x30A1 to 0x30F3.
        const uint32_t code = (i % 3 == 0 ? 0x30A1 : 0x3041) + i % 83;
        // The three-byte UTF-8 form: 0x30A1 becomes E3 82 A1.
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

bool BenchText() {
    const std::string text = JapaneseText();
    // Split at character boundaries, as SDL splits what the input method hands it.
    std::vector<SDL_Event> events;
    for (size_t offset = 0; offset < text.size();) {
        size_t length = std::min(kEventBytes, text.size() - offset);
        // Steps back while the next event would begin with a continuation byte. With three-byte
        // characters, 31 shrinks to 30, so a full event carries ten whole characters. The size
        // test keeps the index inside the text for the last event.
        while (offset + length < text.size() && (static_cast<uint8_t>(text[offset + length]) & 0xC0) == 0x80)
            --length;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, text.data() + offset, length);
        events.push_back(event);
        offset += length;
    }
    platform::SdlEventTranslator translator;
    CInputString collected;
    size_t collectedBytes = 0;
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Large enough, since each three-byte character becomes two bytes in CP932.
    std::vector<char> output(text.size());
    size_t convertedBytes = 0;
    const auto [ours, limit] = BestSecondsByTurns(
        kRunLength,
        [&] {
            collected.Begin();
            platform::WindowEvent event;
            for (const SDL_Event& sdlEvent : events)
                if (translator.Translate(sdlEvent, event))
                    for (char byte : event.text)
                        collected.OnChar(static_cast<uint8_t>(byte));
            collectedBytes = std::strlen(collected.GetString());
        },
        [&] {
            // Puts the converter back into its initial state, so each run starts alike.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            char* in = const_cast<char*>(text.data());
            size_t inLeft = text.size();
            char* out = output.data();
            size_t outLeft = output.size();
            iconv(converter, &in, &inLeft, &out, &outLeft);
            convertedBytes = output.size() - outLeft;
        });
    iconv_close(converter);
    // Equal lengths show that both sides converted the same amount of text, here two bytes for
    // each character; the contents are not compared. Without this check a side that dropped
    // characters could look faster.
    if (collectedBytes != convertedBytes) {
        std::printf("text: %zu bytes collected, %zu converted\n", collectedBytes, convertedBytes);
        return false;
    }
    Report("text", ours, limit);
    return true;
}

} // namespace

int main() {
    const bool joystick = BenchJoystick();
    if (!joystick) std::printf("joystick: %s\n", SDL_GetError());
    // The text benchmark runs even if the joystick one failed, but the exit code is 0 only when
    // both succeed.
    const bool text = BenchText();
    return joystick && text ? 0 : 1;
}
