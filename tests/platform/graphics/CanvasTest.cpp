// The pixel canvas: GDI line, fill and copy semantics, pixel by pixel.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/graphics/Graphics.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of `bmp` that is not white.
Pixels Inked(const TBitmap& bmp) {
    Pixels out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.Canvas().Pixel(x, y) != clWhite) out.insert({x, y});
    return out;
}

// Draws one line on a fresh size x size bitmap, which the expectations rely on being all white. It
// checks that the pen ends on the end point and returns the inked pixels.
Pixels Line(int x0, int y0, int x1, int y1, int size = 12) {
    TBitmap bmp(size, size);
    bmp.Canvas().MoveTo(x0, y0);
    bmp.Canvas().LineTo(x1, y1);
    EXPECT_EQ(bmp.Canvas().PenPos().X, x1);
    EXPECT_EQ(bmp.Canvas().PenPos().Y, y1);
    return Inked(bmp);
}

}  // namespace

TEST(Canvas, SystemColoursResolve) {
    // TColor keeps red in its low byte, so clRed reads 0x0000FF. System colours resolve to fixed
    // values.
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0);
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    TBitmap bmp(2, 2);
    bmp.Canvas().SetPixel(0, 0, clBtnFace);
    // SetPixel stores the resolved RGB, so reading back gives 0xF0F0F0 rather than the
    // system-colour constant.
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), 0xF0F0F0);
}

TEST(Canvas, LinesLeaveOutTheEndPixel) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    // GDI rule: the end point is never drawn. Each line is checked in both directions. For (0,0)
    // to (6,2), y steps up at x 2 and x 5, giving six pixels; the reverse-direction and steep
    // cases fix the same rounding.
    const Case cases[] = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}}},
        {2, 4, 2, 1, {{2, 4}, {2, 3}, {2, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
        {4, 4, 4, 4, {}},        // a zero-length line draws nothing
        {4, 4, 5, 4, {{4, 4}}},  // a two-point line draws its start only
    };
    for (const Case& c : cases)
        EXPECT_EQ(Line(c.x0, c.y0, c.x1, c.y1), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

TEST(Canvas, LinesAreClippedToTheRaster) {
    TBitmap bmp(4, 3);
    bmp.Canvas().MoveTo(-100, 1);
    bmp.Canvas().LineTo(100, 1);
    // The line runs from x -100 to x 100, and only the raster's four columns of row 1 are lit.
    EXPECT_EQ(Inked(bmp), (Pixels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    bmp.Canvas().MoveTo(-2000000000, -2000000000);  // far outside: no overflow, nothing drawn
    bmp.Canvas().LineTo(2000000000, -1999999999);
    // Still only the four pixels from the first line, so the far-off line added nothing.
    EXPECT_EQ(Inked(bmp).size(), 4u);
    // Reading outside the raster returns clNone instead of a colour.
    EXPECT_EQ(bmp.Canvas().Pixel(-1, 0), clNone);
    EXPECT_EQ(bmp.Canvas().Pixel(4, 0), clNone);
    bmp.Canvas().SetPixel(7, 7, clRed);  // ignored
}

TEST(Canvas, ClippedLinesKeepTheirPixels) {
    // A line starting or ending outside a small raster lights the same pixels
    // as the same line drawn inside a large raster around it.
    const int off = 40;
    // Each line starts or ends outside the 12 x 12 raster. An offset of 40 keeps every end, from
    // -30 to 30, inside the 100 x 100 raster.
    const int lines[][4] = {{-7, -3, 20, 9}, {15, -9, -4, 14}, {-30, 5, 3, 30}, {11, 11, -25, -2}};
    for (const auto& l : lines) {
        TBitmap small(12, 12), large(100, 100);
        small.Canvas().MoveTo(l[0], l[1]);
        small.Canvas().LineTo(l[2], l[3]);
        large.Canvas().MoveTo(l[0] + off, l[1] + off);
        large.Canvas().LineTo(l[2] + off, l[3] + off);
        // Only the small raster's area is compared; the large raster's extra pixels outside that
        // window are not checked.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                ASSERT_EQ(small.Canvas().Pixel(x, y), large.Canvas().Pixel(x + off, y + off)) << l[0] << "," << l[1];
    }
}

TEST(Canvas, WidePenIsASquareAroundEachPixel) {
    TBitmap bmp(10, 10);
    bmp.Canvas().Pen.Width = 3;
    bmp.Canvas().MoveTo(3, 5);
    // The line lights (3,5) and (4,5) only. The width-3 pen puts a 3 x 3 square around each,
    // giving x 2 to 5 and y 4 to 6, or 12 pixels.
    bmp.Canvas().LineTo(5, 5);
    Pixels expected;
    for (int x = 2; x <= 5; ++x)
        for (int y = 4; y <= 6; ++y) expected.insert({x, y});
    EXPECT_EQ(Inked(bmp), expected);
}

TEST(Canvas, FillRectIsHalfOpenNormalisedAndClipped) {
    TBitmap bmp(6, 6);
    TCanvas& c = bmp.Canvas();
    c.Brush.Color = clBlue;
    // The rectangle is normalised to left 1, top 1, right 4, bottom 3. Being half-open, it fills x
    // 1 to 3 and y 1 to 2: six pixels.
    c.FillRect(Rect(4, 3, 1, 1));  // given back to front
    Pixels expected;
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 3; ++y) expected.insert({x, y});
    EXPECT_EQ(Inked(bmp), expected);
    EXPECT_EQ(c.Pixel(1, 1), clBlue);
    // A rectangle larger than the raster is clipped, so all 36 pixels become blue.
    c.FillRect(Rect(-10, -10, 100, 100));
    EXPECT_EQ(Inked(bmp).size(), 36u);
    c.Brush.Color = clWhite;
    // With bsClear, FillRect paints nothing, so the white brush erases no blue pixel.
    c.Brush.Style = TBrushStyle::bsClear;
    c.FillRect(Rect(0, 0, 6, 6));
    EXPECT_EQ(Inked(bmp).size(), 36u);
}

TEST(Canvas, RectangleOutlinesWithPenAndFillsWithBrush) {
    TBitmap bmp(8, 8);
    TCanvas& c = bmp.Canvas();
    c.Pen.Color = clRed;
    c.Brush.Color = clLime;
    c.MoveTo(7, 7);
    // The outline lies on x 1 and 4 and on y 2 and 5, as right and bottom are exclusive. The
    // interior takes the brush colour.
    c.Rectangle(1, 2, 5, 6);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inBox = x >= 1 && x <= 4 && y >= 2 && y <= 5;
            const bool edge = inBox && (x == 1 || x == 4 || y == 2 || y == 5);
            const TColor want = edge ? clRed : inBox ? clLime : clWhite;
            EXPECT_EQ(c.Pixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(c.PenPos().X, 7);  // the pen position stays
    // A 1 x 1 rectangle consists of its outline pixel only.
    c.Rectangle(6, 0, 7, 1);
    EXPECT_EQ(c.Pixel(6, 0), clRed);
}

TEST(Canvas, FloodFillBorderStopsAtTheBorderColour) {
    TBitmap bmp(10, 10);
    TCanvas& c = bmp.Canvas();
    c.Pen.Color = clBlack;
    // A clear brush makes Rectangle draw only its black outline, leaving the inside white.
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(2, 2, 8, 8);
    c.SetPixel(4, 4, clRed);  // not the border colour: gets filled too
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBlue;
    // From (4,5) the fill takes every pixel that is not the border colour, up to the black
    // outline. That covers x 3 to 6 and y 3 to 6.
    c.FloodFill(4, 5, clBlack, TFillStyle::fsBorder);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inner = x >= 3 && x <= 6 && y >= 3 && y <= 6;
            const bool edge = x >= 2 && x <= 7 && y >= 2 && y <= 7 && !inner;
            EXPECT_EQ(c.Pixel(x, y), inner ? clBlue : edge ? clBlack : clWhite) << x << "," << y;
        }
    // Starting on the border colour fills nothing; a brush equal to the
    // border colour floods everything else and still ends.
    c.FloodFill(2, 2, clBlack, TFillStyle::fsBorder);
    // The start (2,2) is a border pixel, so the white outside stays white.
    EXPECT_EQ(c.Pixel(0, 0), clWhite);
    c.Brush.Color = clBlack;
    c.FloodFill(0, 0, clBlack, TFillStyle::fsBorder);
    EXPECT_EQ(c.Pixel(9, 9), clBlack);
    // The outline shuts the flood out of the interior, so the blue filled earlier survives.
    EXPECT_EQ(c.Pixel(4, 4), clBlue);
}

TEST(Canvas, FloodFillSurfaceFillsTheConnectedColour) {
    TBitmap bmp(5, 5);
    TCanvas& c = bmp.Canvas();
    c.Pen.Color = clRed;
    c.MoveTo(2, 0);
    c.LineTo(2, 5);  // a red wall splits the white raster
    c.Brush.Color = clYellow;
    // The fill spreads over the white pixels connected to (0,0), which are columns 0 and 1 up to
    // the red wall at x 2.
    c.FloodFill(0, 0, clWhite, TFillStyle::fsSurface);
    EXPECT_EQ(c.Pixel(1, 4), clYellow);
    EXPECT_EQ(c.Pixel(2, 2), clRed);
    EXPECT_EQ(c.Pixel(3, 0), clWhite);
    c.FloodFill(3, 0, clRed, TFillStyle::fsSurface);  // start is not the surface colour
    EXPECT_EQ(c.Pixel(3, 0), clWhite);
    c.Brush.Color = clWhite;  // brush of the surface colour ends as well
    // The expectation is only that a fill whose brush equals the surface colour finishes and
    // leaves the pixels white.
    c.FloodFill(3, 0, clWhite, TFillStyle::fsSurface);
    EXPECT_EQ(c.Pixel(4, 4), clWhite);
    // A start outside the raster fills nothing.
    c.FloodFill(-1, 0, clWhite, TFillStyle::fsSurface);  // outside: nothing
}

TEST(Canvas, FloodFillOfAOneColourRasterFillsEveryPixel) {
    struct Case {
        TColor color;
        TFillStyle style;
        bool fills;
    };
    // The raster is silver: a border of another colour and a surface of
    // silver take all of it; a silver border or a white surface take nothing.
    for (const Case k : {Case{clWhite, TFillStyle::fsBorder, true}, Case{clSilver, TFillStyle::fsSurface, true},
                         Case{clSilver, TFillStyle::fsBorder, false}, Case{clWhite, TFillStyle::fsSurface, false}}) {
        TBitmap bmp(7, 3);
        TCanvas& c = bmp.Canvas();
        c.Brush.Color = clSilver;
        c.FillRect(Rect(0, 0, 7, 3));
        c.Brush.Color = clNavy;
        // The fill starts at the corner (6,2) of the 7 x 3 raster, so a fill that takes anything
        // must reach every pixel of it.
        c.FloodFill(6, 2, k.color, k.style);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(c.Pixel(x, y), k.fills ? clNavy : clSilver) << x << "," << y;
    }
}

TEST(Canvas, FloodFillOfALongSerpentineNeedsNoRecursion) {
    // A 1-pixel corridor winding through the whole raster: a recursive fill
    // would nest once per pixel.
    const int n = 1001;
    TBitmap bmp(n, n);
    TCanvas& c = bmp.Canvas();
    // LineTo leaves out the end pixel. Rows with y % 4 == 1 cover x 0 to n-2, leaving a gap at the
    // right. Rows with y % 4 == 3 cover x 1 to n-1, leaving a gap at the left. The even rows stay
    // open, so the corridor zigzags down the raster.
    for (int y = 1; y < n; y += 2) {
        c.MoveTo(y % 4 == 1 ? 0 : 1, y);
        c.LineTo(y % 4 == 1 ? n - 1 : n, y);
    }
    c.Brush.Color = clRed;
    c.FloodFill(0, 0, clBlack, TFillStyle::fsBorder);
    // n - 1 is 1000, an open row at the bottom, so the fill must travel the whole corridor to
    // reach this corner.
    EXPECT_EQ(c.Pixel(n - 1, n - 1), clRed);
    EXPECT_EQ(c.Pixel(5, 1), clBlack);
}

TEST(Canvas, CopyRectCopiesScalesAndMirrors) {
    TBitmap src(2, 2);
    src.Canvas().SetPixel(0, 0, clRed);
    src.Canvas().SetPixel(1, 0, clLime);
    src.Canvas().SetPixel(0, 1, clBlue);
    src.Canvas().SetPixel(1, 1, clBlack);

    TBitmap same(4, 4);
    // A same-size copy lands at the offset (1,1); the pixels outside the destination stay white.
    same.Canvas().CopyRect(Rect(1, 1, 3, 3), src.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(same.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(same.Canvas().Pixel(2, 2), clBlack);
    EXPECT_EQ(same.Canvas().Pixel(0, 0), clWhite);
    EXPECT_EQ(same.Canvas().Pixel(3, 3), clWhite);

    TBitmap big(4, 4);
    // Doubling each axis turns every source pixel into a 2 x 2 block.
    big.Canvas().CopyRect(Rect(0, 0, 4, 4), src.Canvas(), Rect(0, 0, 2, 2));
    const TColor want[4][4] = {{clRed, clRed, clLime, clLime},
                               {clRed, clRed, clLime, clLime},
                               {clBlue, clBlue, clBlack, clBlack},
                               {clBlue, clBlue, clBlack, clBlack}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(big.Canvas().Pixel(x, y), want[y][x]) << x << "," << y;

    TBitmap small(1, 1);
    // Shrinking the 4 x 4 raster to one pixel is expected to give red, the colour of its top-left
    // block.
    small.Canvas().CopyRect(Rect(0, 0, 1, 1), big.Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(small.Canvas().Pixel(0, 0), clRed);

    TBitmap mirrored(2, 2);
    // Left 2 and right 0 swap the horizontal direction, so destination (0,0) takes source (1,0),
    // which is lime.
    mirrored.Canvas().CopyRect(Rect(2, 0, 0, 2), src.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(mirrored.Canvas().Pixel(0, 0), clLime);
    EXPECT_EQ(mirrored.Canvas().Pixel(1, 1), clBlue);

    // Overlapping copy within one raster reads the pixels before the copy.
    TBitmap strip(4, 1);
    strip.Canvas().SetPixel(0, 0, clRed);
    strip.Canvas().SetPixel(1, 0, clBlue);
    // A left-to-right copy inside the raster would spread red over the whole strip. The expected
    // red, blue, white shows a shift by one pixel that reads the old pixels.
    strip.Canvas().CopyRect(Rect(1, 0, 4, 1), strip.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(strip.Canvas().Pixel(1, 0), clRed);
    EXPECT_EQ(strip.Canvas().Pixel(2, 0), clBlue);
    EXPECT_EQ(strip.Canvas().Pixel(3, 0), clWhite);
}

TEST(Canvas, BitmapResizeKeepsPixelsAndAssignCopies) {
    TBitmap bmp(2, 2);
    bmp.Canvas().SetPixel(1, 1, clRed);
    // Growing the bitmap keeps the existing pixels, and the new area is white.
    bmp.SetSize(3, 3);
    EXPECT_EQ(bmp.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(bmp.Canvas().Pixel(2, 2), clWhite);
    // The copy owns separate pixels, and its canvas refers back to the copy, not to `bmp`.
    TBitmap copy = bmp;
    copy.Canvas().SetPixel(0, 0, clBlue);
    EXPECT_EQ(bmp.Canvas().Pixel(0, 0), clWhite);
    EXPECT_EQ(&copy.Canvas().Bitmap(), &copy);
    // A negative dimension leaves the bitmap empty.
    bmp.SetSize(-1, 5);
    EXPECT_TRUE(bmp.Empty());
}

TEST(Canvas, DrawingRaisesOnChange) {
    TBitmap bmp(3, 3);
    int changes = 0;
    bmp.Canvas().OnChange = [&] { ++changes; };
    bmp.Canvas().MoveTo(0, 0);
    bmp.Canvas().LineTo(2, 0);
    bmp.Canvas().FillRect(Rect(0, 0, 1, 1));
    bmp.Canvas().SetPixel(2, 2, clRed);
    // Four calls but three changes: the count expects none from MoveTo and exactly one each from
    // LineTo, FillRect and SetPixel.
    EXPECT_EQ(changes, 3);
}

TEST(Canvas, SameSizeCopyClipsAtEveryEdge) {
    TBitmap src(6, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) src.Canvas().SetPixel(x, y, RGB(x * 40, y * 50, 9));
    const TRect cases[][2] = {
        {Rect(-2, -1, 4, 4), Rect(0, 0, 6, 5)},  // destination over the top-left edge
        {Rect(3, 2, 9, 7), Rect(0, 0, 6, 5)},    // over the bottom-right edge
        {Rect(0, 0, 6, 5), Rect(-1, 2, 5, 7)},   // source partly outside
    };
    for (const auto& c : cases) {
        TBitmap out(6, 5);
        out.Canvas().CopyRect(c[0], src.Canvas(), c[1]);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // Maps a destination pixel back to its source pixel. In the first case,
                // destination (0,0) comes from source (2,1).
                const int fx = x - c[0].Left + c[1].Left, fy = y - c[0].Top + c[1].Top;
                const bool inside = x >= c[0].Left && x < c[0].Right && y >= c[0].Top && y < c[0].Bottom;
                const TColor s = src.Canvas().Pixel(fx, fy);
                // Off the raster Pixel gives clNone, which this check treats as below zero; there,
                // and outside the destination rectangle, the result must stay white.
                const TColor want = inside && s >= 0 ? s : clWhite;
                EXPECT_EQ(out.Canvas().Pixel(x, y), want) << x << "," << y;
            }
    }
}
