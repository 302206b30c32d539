// The screenshot files: the BMP's exact layout, the JPEG's size and sampling, and a
// failed write that leaves no file and the old one whole.
#include "SurfaceImage.h"

#include "FileContents.h"
#include "TemporaryFolder.h"

#include "FilePath.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A picture whose every pixel tells where it is: B = x, G = y, R = x + y.
struct TestPicture {
    TestPicture(int32_t width, int32_t height, int32_t bitsPerPixel) {
        const int32_t bytes = bitsPerPixel / 8;
        pitch = (width * bytes + 15) & ~15;
        pixels.assign(static_cast<size_t>(pitch) * height, 0xEE); // the pitch's padding too
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytes];
                const uint8_t channels[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                             static_cast<uint8_t>(x + y)};
                std::copy(channels, channels + std::min(bytes, 3), p);
            }
        surface = SurfacePixels{pixels.data(), pitch, width, height, bitsPerPixel};
    }
    std::vector<uint8_t> pixels;
    int32_t pitch = 0;
    SurfacePixels surface;
};

class SurfaceImageFiles : public testing::Test {
  protected:
    std::string SystemPath(const std::string& name) { return platform::ToSystemPath(folder_.Path(name)); }
    TemporaryFolder folder_{"surface-image"};
};

TEST_F(SurfaceImageFiles, BmpRowsAreBottomUpPaddedAndWithoutAlpha) {
    for (int32_t bits : {32, 24}) {
        SCOPED_TRACE(bits);
        TestPicture picture(801, 600, bits);
        ASSERT_TRUE(WriteBmpFile(SystemPath("a.bmp"), picture.surface));
        const std::vector<uint8_t> bmp = ReadFileByteValues(folder_.Path("a.bmp"));
        ASSERT_EQ(bmp.size(), 1442454u); // 54 + 2404 x 600
        const auto word = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(word(2), 1442454);
        EXPECT_EQ(word(10), 54);
        EXPECT_EQ(word(14), 40);
        EXPECT_EQ(word(18), 801);
        EXPECT_EQ(word(22), 600);
        EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
        EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
        EXPECT_EQ(word(34), 2404 * 600);
        // The file's first row is the picture's last; each row ends in one zero byte.
        const size_t firstRow = 54;
        EXPECT_EQ(bmp[firstRow + 0], 0);               // B of (0, 599)
        EXPECT_EQ(bmp[firstRow + 1], 599 % 256);       // G
        EXPECT_EQ(bmp[firstRow + 3 * 800 + 0], 800 % 256);
        EXPECT_EQ(bmp[firstRow + 2403], 0);            // padding
        const size_t lastRow = 54 + 2404 * 599;
        EXPECT_EQ(bmp[lastRow + 3 * 5 + 2], 5); // R of (5, 0)
    }
}

TEST_F(SurfaceImageFiles, JpegDecodesToThePicturesSizeWithSubsampledChroma) {
    TestPicture picture(333, 221, 32);
    ASSERT_TRUE(WriteJpegFile(SystemPath("a.jpg"), picture.surface));
    const std::string jpeg = ReadFileBytes(folder_.Path("a.jpg"));
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 333u);
    EXPECT_EQ(info.image_height, 221u);
    EXPECT_EQ(info.num_components, 3);
    EXPECT_EQ(info.comp_info[0].h_samp_factor, 2);
    EXPECT_EQ(info.comp_info[0].v_samp_factor, 2);
    EXPECT_EQ(info.comp_info[1].h_samp_factor, 1);
    jpeg_destroy_decompress(&info);
}

TEST_F(SurfaceImageFiles, AFailedWriteLeavesNoFileAndTheOldOneWhole) {
    TestPicture picture(8, 8, 32);
    // No such folder: nothing is written anywhere.
    EXPECT_FALSE(WriteBmpFile(SystemPath("missing/a.bmp"), picture.surface));
    EXPECT_FALSE(WriteJpegFile(SystemPath("missing/a.jpg"), picture.surface));
    EXPECT_FALSE(fs::exists(folder_.Path("missing")));
    // A surface of another depth fails before anything is touched.
    WriteFileBytes(folder_.Path("old.bmp"), "old picture");
    TestPicture sixteen(8, 8, 16);
    EXPECT_FALSE(WriteBmpFile(SystemPath("old.bmp"), sixteen.surface));
    EXPECT_FALSE(WriteJpegFile(SystemPath("old.bmp"), sixteen.surface));
    EXPECT_EQ(ReadFileBytes(folder_.Path("old.bmp")), "old picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

} // namespace
