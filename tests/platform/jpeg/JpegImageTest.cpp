// TJPEGImage: quality range, encoding read back by libjpeg and djpeg, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/jpeg/JPEG.h"
#include "tests/support/JpegFiles.h"

namespace {
// For the sizes used here every channel stays within 0 to 255. At 64 x 48, red reaches 126, green
// 141 and blue no less than 137. The decoded images are measured against this function.
TColor Gradient(int x, int y) { return RGB(2 * x, 3 * y, 200 - x); }

TBitmap GradientBitmap(int width, int height) {
    TBitmap bmp(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bmp.Canvas().SetPixel(x, y, Gradient(x, y));
    return bmp;
}
}  // namespace

TEST(JpegImage, QualityIsClampedIntoOneToHundred) {
    // Values below 1 become 1 and values above 100 become 100; values inside the range are kept as
    // given.
    const struct { int given, kept; } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {75, 75}, {100, 100}, {101, 100}, {256, 100}};
    for (const auto& c : cases) {
        TJPEGImage jpeg;
        jpeg.SetCompressionQuality(c.given);
        EXPECT_EQ(jpeg.CompressionQuality(), c.kept) << c.given;
    }
}

TEST(JpegImage, WrittenFileDecodesToTheAssignedPixels) {
    TempFolder dir;
    TJPEGImage jpeg;
    jpeg.SetProgressiveDisplay(false);
    jpeg.Assign(GradientBitmap(64, 48));
    jpeg.SetCompressionQuality(95);
    jpeg.Compress();
    jpeg.SaveToFile((dir / "g.jpg").string());

    // An external decoder must read the file with the expected size, in addition to the in-process
    // decode below.
    EXPECT_TRUE(DjpegReads(dir / "g.jpg", 64, 48));
    const TBitmap decoded = DecodeJpegFile(dir / "g.jpg");
    ASSERT_EQ(decoded.Width(), 64);
    ASSERT_EQ(decoded.Height(), 48);
    // At quality 95 the mean error must stay under 1.5 levels in each channel.
    const ChannelError e = MeanError(decoded, Gradient);
    EXPECT_LT(e.r, 1.5);
    EXPECT_LT(e.g, 1.5);
    EXPECT_LT(e.b, 1.5);
}

TEST(JpegImage, LowerQualityGivesASmallerFile) {
    // Noise-like content, so that the quantisation shows in the size.
    TBitmap bmp(80, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            bmp.Canvas().SetPixel(x, y, RGB((x * 37 + y * 91) % 256, (x * y) % 256, (x ^ y) * 4));
    TJPEGImage low, high;
    low.Assign(bmp);
    high.Assign(bmp);
    low.SetCompressionQuality(10);
    high.SetCompressionQuality(95);
    low.Compress();
    high.Compress();
    // Quality 10 must produce less than half the bytes of quality 95.
    EXPECT_LT(low.Data().size() * 2, high.Data().size());
}

TEST(JpegImage, AssignCopiesOrTakesOverThePixels) {
    TempFolder dir;
    TBitmap kept = GradientBitmap(20, 10), given = GradientBitmap(30, 12);
    TJPEGImage copied, taken;
    copied.Assign(kept);
    taken.Assign(std::move(given));
    EXPECT_EQ(kept.Width(), 20);  // a copy leaves the bitmap as it was
    // Assigning from an rvalue takes the pixels, leaving the source bitmap empty.
    EXPECT_TRUE(given.Empty());
    taken.SetCompressionQuality(95);
    // No Compress call is made here; the file is written and decodes to 30 x 12 all the same.
    taken.SaveToFile((dir / "taken.jpg").string());
    const TBitmap decoded = DecodeJpegFile(dir / "taken.jpg");
    ASSERT_EQ(decoded.Width(), 30);
    ASSERT_EQ(decoded.Height(), 12);
    const ChannelError e = MeanError(decoded, Gradient);
    EXPECT_LT(e.r + e.g + e.b, 4.5);
}

TEST(JpegImage, AssignDropsEarlierDataAndSaveCompressesWhenNeeded) {
    TempFolder dir;
    TJPEGImage jpeg;
    jpeg.Assign(GradientBitmap(16, 16));
    jpeg.Compress();
    jpeg.Assign(GradientBitmap(40, 24));
    // A new Assign discards the compressed data from the first bitmap, so Data is empty until the
    // next compression.
    EXPECT_TRUE(jpeg.Data().empty());
    jpeg.SaveToFile((dir / "second.jpg").string());
    EXPECT_TRUE(DjpegReads(dir / "second.jpg", 40, 24));
}

TEST(JpegImage, NothingToCompressOrAnEncoderRefusalIsAnInvalidGraphic) {
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.Compress(), EInvalidGraphic);
    // A bitmap with zero width is treated like having no pixels at all.
    jpeg.Assign(TBitmap(0, 10));
    EXPECT_THROW(jpeg.Compress(), EInvalidGraphic);
    // Wider than a JPEG can be: libjpeg gives up inside its own code.
    jpeg.Assign(TBitmap(70000, 1));
    try {
        jpeg.Compress();
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        // The error raised inside libjpeg comes back as EInvalidGraphic with the prefix "JPEG
        // error: ".
        EXPECT_NE(e.Message().find("JPEG error: "), AnsiString::npos);
    }
    // The encoder is usable again after a refusal.
    jpeg.Assign(TBitmap(4, 4));
    EXPECT_NO_THROW(jpeg.Compress());
}

TEST(JpegImage, FileThatCannotBeCreatedRaisesEFCreateError) {
    TempFolder dir;
    TJPEGImage jpeg;
    jpeg.Assign(GradientBitmap(8, 8));
    // The folder "missing" does not exist, so the file cannot be created.
    const std::string name = (dir / "missing" / "x.jpg").string();
    try {
        jpeg.SaveToFile(name);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the quoted name.
        EXPECT_EQ(e.Message().rfind("Cannot create file \"" + name + "\". ", 0), 0u) << e.Message();
    }
    // A failed save must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}
