// The Flash decoder library: members that open like movie files are handed on whole,
// anything else is refused.
#include "FlashTestSupport.h"
#include "IDecodeMZF.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The three leading fields and the eight single bytes of the last field make the 11 conversions
// sscanf must report. The assertion stops the test before a half-filled GUID is compared.
TEST(Tressing, IdentifierMatchesItsWrittenForm) {
    GUID written{};
    // "%2x" stores a whole unsigned int, so the bytes are read into this wider array and narrowed
    // afterwards. Pointing the scan at Data4 itself would write past each byte.
    unsigned int data4[8];
    ASSERT_EQ(std::sscanf("{60F803ED-0FA6-4286-99B8-9399F5839C47}",
                          "{%8x-%4hx-%4hx-%2x%2x-%2x%2x%2x%2x%2x%2x}", &written.Data1, &written.Data2,
                          &written.Data3, &data4[0], &data4[1], &data4[2], &data4[3], &data4[4], &data4[5],
                          &data4[6], &data4[7]),
              11);
    for (int i = 0; i < 8; ++i)
        written.Data4[i] = uint8_t(data4[i]);
    EXPECT_TRUE(IsEqualGuid(IID_IDecodeMZF, written));
}

TEST(Tressing, HandsOnMovieMembersAndRefusesTheRest) {
    COutsideObject<IDecodeMZF> decoder("Tressing.so", IID_IDecodeMZF);
    ASSERT_TRUE(decoder.get());
    // Both a different interface id and a null id get null from the creating function.
    EXPECT_EQ(decoder.Create()(&IID_IDecompressor), nullptr);
    EXPECT_EQ(decoder.Create()(nullptr), nullptr);

    SwfBuilder builder;
    builder.Tag(CSWFTag::kShowFrame);
    for (const std::vector<uint8_t>& member : {builder.Build(), builder.BuildCompressed()}) {
        IMemory* decoded = decoder->Decode(member.data(), int32_t(member.size()));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::vector<uint8_t>(decoded->GetBuffer(), decoded->GetBuffer() + decoded->GetSize()),
                  member);
        // The bytes are compared before this call, because a count of 0 means the caller held the
        // only reference and the buffer is gone.
        EXPECT_EQ(decoded->Release(), 0);
    }

    std::vector<uint8_t> other = builder.Build();
    other[0] = 'Z'; // the movie reader would take it; the archive holds only movie files
    // Offsets 1 to 7 give seven bytes, one less than the eight that open a movie file with
    // signature, version and length.
    const std::vector<uint8_t> shortMember(other.begin() + 1, other.begin() + 8);
    EXPECT_EQ(decoder->Decode(other.data(), int32_t(other.size())), nullptr);
    EXPECT_EQ(decoder->Decode(shortMember.data(), int32_t(shortMember.size())), nullptr);
    // The temporary vector lives until the end of the full expression, so the pointer is good
    // during the call and only the size is wrong.
    EXPECT_EQ(decoder->Decode(builder.Build().data(), -1), nullptr);
    EXPECT_EQ(decoder->Decode(nullptr, 100), nullptr);
}

} // namespace
