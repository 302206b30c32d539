// Random text fields, compositions and Backspaces through the event translator into the
// collected text: whatever SDL's fields hold, only whole characters from inside the field
// come out, and the text never holds half a two-byte character. Fixed seeds, so a failure
// repeats; the sanitizer build catches reads the checks below cannot see.
#include "CInputString.h"
#include "SdlInput.h"

#include "Encoding.h"
#include "SdlEvents.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace window_test;

// Pieces a field is made of: whole characters of each UTF-8 length, with and without a
// form in the code page, and bytes that are no character at all.
const char* const kPieces[] = {
    "a", " ", "\\", "~", "\t", "\x7F", "é", "ｱ", "ﾟ", "日", "本", "語", "ー", "～", "㈱", "①",
    "한", "€", "😀", "\x80", "\xBF", "\xC0", "\xC1\xBF", "\xE3", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80",
    "\xF0\x9F", "\xFE", "\xFF",
};

// A CP932 text made of whole characters: no lead byte at the very end, and nothing that
// does not convert back.
::testing::AssertionResult WholeCharacters(const std::string& cp932) {
    if (!cp932.empty()) {
        size_t offset = 0;
        while (offset + platform::Cp932CharacterLength(cp932, offset) < cp932.size())
            offset += platform::Cp932CharacterLength(cp932, offset);
        if (platform::IsLeadByte(static_cast<unsigned char>(cp932[offset])) && offset + 1 == cp932.size())
            return ::testing::AssertionFailure() << "half a character at the end";
    }
    if (platform::Cp932ToUtf8(cp932).find("\xEF\xBF\xBD") != std::string::npos)
        return ::testing::AssertionFailure() << "bytes that are no character";
    return ::testing::AssertionSuccess();
}

std::string RandomField(std::mt19937& random) {
    std::string field;
    const size_t wanted = std::uniform_int_distribution<size_t>(0, 40)(random);
    while (field.size() < wanted) {
        if (random() % 8 == 0) {
            field += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
        } else {
            field += kPieces[random() % std::size(kPieces)];
        }
    }
    // The filler after the field must stay out of the text.
    for (char& byte : field)
        if (byte == 'Z') byte = 'z';
    return field.substr(0, SDL_TEXTINPUTEVENT_TEXT_SIZE);
}

TEST(WindowTextInputFuzz, RandomFieldsGiveWholeCharactersFromInsideTheField) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        platform::SdlEventTranslator translator;
        CInputString text;
        text.Begin();
        for (int step = 0; step < 5000; ++step) {
            const uint32_t choice = random() % 10;
            if (choice < 6) {
                const std::string field = RandomField(random);
                platform::WindowEvent event;
                if (translator.Translate(TextEvent(SDL_TEXTINPUT, field), event)) {
                    ASSERT_EQ(event.type, platform::WindowEventType::Text);
                    ASSERT_LE(event.text.size(), field.size());
                    ASSERT_EQ(event.text.find('Z'), std::string::npos);
                    ASSERT_TRUE(WholeCharacters(event.text)) << field;
                    for (char byte : event.text)
                        text.OnChar(static_cast<uint8_t>(byte));
                }
            } else if (choice < 7) {
                platform::WindowEvent event;
                ASSERT_FALSE(translator.Translate(TextEvent(SDL_TEXTEDITING, RandomField(random)), event));
            } else if (choice < 9) {
                text.Backspace();
            } else if (random() % 20 == 0) {
                text.Begin();
            }
            ASSERT_TRUE(WholeCharacters(text.GetString()));
            for (const char* byte = text.GetString(); *byte; ++byte)
                ASSERT_TRUE(static_cast<uint8_t>(*byte) >= 0x20 && *byte != 0x7F);
        }
    }
}

} // namespace
