// The Flash decoder library: members that open like movie files are handed on whole,
// anything else is refused.
#include "FlashTestSupport.h"
#include "IDecodeMZF.h"

#include <gtest/gtest.h>

namespace {

TEST(Tressing, HandsOnMovieMembersAndRefusesTheRest) {
    COutsideObject<IDecodeMZF> decoder("Tressing.so", IID_IDecodeMZF);
    ASSERT_TRUE(decoder.get());
    EXPECT_EQ(decoder.Create()(&IID_IDecompressor), nullptr);
    EXPECT_EQ(decoder.Create()(nullptr), nullptr);

    SwfBuilder builder;
    builder.Tag(CSWFTag::kShowFrame);
    for (const std::vector<uint8_t>& member : {builder.Build(), builder.BuildCompressed()}) {
        IMemory* decoded = decoder->Decode(member.data(), int32_t(member.size()));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::vector<uint8_t>(decoded->GetBuffer(), decoded->GetBuffer() + decoded->GetSize()), member);
        EXPECT_EQ(decoded->Release(), 0);
    }

    std::vector<uint8_t> other = builder.Build();
    other[0] = 'Z'; // the movie reader would take it; the archive holds only movie files
    const std::vector<uint8_t> shortMember(other.begin() + 1, other.begin() + 8);
    EXPECT_EQ(decoder->Decode(other.data(), int32_t(other.size())), nullptr);
    EXPECT_EQ(decoder->Decode(shortMember.data(), int32_t(shortMember.size())), nullptr);
    EXPECT_EQ(decoder->Decode(builder.Build().data(), -1), nullptr);
    EXPECT_EQ(decoder->Decode(nullptr, 100), nullptr);
}

} // namespace
