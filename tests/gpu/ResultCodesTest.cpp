// The device's result codes as callers test them.
#include "Direct3D9.h"

#include <gtest/gtest.h>

// Checks the success and failure macros and the packing of shader versions on constants alone,
// without a device.
TEST(ResultCodesTest, LossAndRefusalAreFailuresAndOnlyOkSucceeds) {
    EXPECT_TRUE(SUCCEEDED(D3D_OK));
    for (HRESULT failure : {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3DERR_CALLFAILED}) {
        EXPECT_TRUE(FAILED(failure)) << std::hex << failure;
        EXPECT_FALSE(SUCCEEDED(failure)) << std::hex << failure;
    }
    EXPECT_NE(D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET);
}

TEST(ResultCodesTest, ShaderVersionsReadBackAsMajorAndMinor) {
    // The major version sits in the second-lowest byte and the minor in the lowest, so 1.1 ends in
    // 0x0101.
    EXPECT_EQ(D3DVS_VERSION(1, 1), 0xFFFE0101u);
    EXPECT_EQ(D3DSHADER_VERSION_MAJOR(D3DPS_VERSION(3, 0)), 3u);
    EXPECT_EQ(D3DSHADER_VERSION_MINOR(D3DPS_VERSION(2, 1)), 1u);
}
