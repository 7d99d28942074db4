// FormPixels, pixel for pixel, against what the form was made of: its own
// colour, a picture on it and white beyond its edges, also where the area
// starts left of the form or lies wholly beyond it.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/jpeg/FormPixels.h"

namespace {
const TColor kFormColour = RGB(200, 30, 90);
TColor PictureColour(int x, int y) { return RGB(10 + 30 * x, 250 - 20 * y, 7 * x + 11 * y); }

// A 40 x 30 form in its own colour with an 8 x 6 picture at (10, 5).
class FormPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetClientSize(40, 30);
        form.SetColor(kFormColour);
        auto* image = new TImage(&form);
        image->SetParent(&form);
        image->SetBounds(10, 5, 8, 6);
        TBitmap picture(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) picture.Canvas().SetPixel(x, y, PictureColour(x, y));
        image->SetPicture(picture);
        form.Show();
        QApplication::processEvents();
    }
    // What the form shows at (x, y) of its client area; white off the form.
    static TColor Expected(int x, int y) {
        if (x >= 10 && x < 18 && y >= 5 && y < 11) return PictureColour(x - 10, y - 5);
        return x >= 0 && y >= 0 && x < 40 && y < 30 ? kFormColour : clWhite;
    }
    void ExpectArea(const TRect& area) {
        const TBitmap pixels = FormPixels(form, area);
        ASSERT_EQ(pixels.Width(), area.Width());
        ASSERT_EQ(pixels.Height(), area.Height());
        for (int y = 0; y < pixels.Height(); ++y)
            for (int x = 0; x < pixels.Width(); ++x)
                ASSERT_EQ(pixels.Scanline(y)[x], static_cast<std::uint32_t>(Expected(area.Left + x, area.Top + y)))
                    << "at " << area.Left + x << ", " << area.Top + y;
    }
    TForm form{nullptr};
};
}  // namespace

TEST_F(FormPixelsTest, AreaOverTheFormAndPastItsEdges) {
    // 41 x 13 pixels, a count that is no multiple of eight, ending on the
    // form's own colour; and the same reaching past the right and lower edges.
    ExpectArea(Rect(-3, 2, 38, 15));
    ExpectArea(Rect(20, 25, 47, 33));
}

TEST_F(FormPixelsTest, AreaWhollyBeyondTheFormIsWhite) { ExpectArea(Rect(45, 35, 53, 39)); }
