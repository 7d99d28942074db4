// The bar's slide geometry and slide, and the marble tiling.
#include "AppFixture.h"

namespace {
// Each case is a named screen together with the geometry it must give.
struct GeometryCase {
    const char* name;
    TScreenMetrics screen;
    TSlideGeometry expected;
};

// Runs slide ticks until the scroll timer stops; gives the moving ticks.
int RunSlide() {
    // The test drives the ticks itself; the timer's own ticks would nest in
    // the pumping of a moving tick.
    Form1->ScrollTimer->SetInterval(1000000);
    // Only ticks that change the position are counted. The tick that stops the timer, or any tick
    // that does not move the bar, adds nothing.
    int moving = 0;
    while (Form1->ScrollTimer->Enabled()) {
        const int left = Form1->Left(), top = Form1->Top();
        Form1->ScrollTimerTimer(nullptr);
        if (Form1->Left() != left || Form1->Top() != top) ++moving;
        // This bound ends a slide whose steps never reach the target.
        if (moving > 1000) break;  // a slide that never arrives
    }
    return moving;
}
}  // namespace

TEST(SlideGeometry, EachTaskbarEdge) {
    // The bar is 469 × 69 (see the call below). For the bottom case, the shown top is 738 - 69 =
    // 669 and the hidden top is the screen height, 768. For the right case, the shown left is 964
    // - 469 = 495. For the left case, the bar hides at -469 and shows at the work area's left, 60.
    const GeometryCase cases[] = {
        {"bottom", {1024, 768, Rect(0, 0, 1024, 738)}, {2, 768, 2, 669, 0, -4, 0, 4}},
        {"hidden taskbar", {1024, 768, Rect(0, 0, 1024, 768)}, {2, 768, 2, 699, 0, -4, 0, 4}},
        {"top", {1024, 768, Rect(0, 30, 1024, 768)}, {0, -69, 0, 29, 0, 4, 0, -4}},
        {"left", {1024, 768, Rect(60, 0, 1024, 768)}, {-469, 0, 60, 0, 8, 0, -8, 0}},
        {"right", {1024, 768, Rect(0, 0, 964, 768)}, {1024, 0, 495, 0, -8, 0, 8, 0}},
        {"two edges", {1024, 768, Rect(60, 30, 1024, 738)}, {62, 768, 62, 669, 0, -4, 0, 4}},
    };
    for (const auto& c : cases) {
        const TSlideGeometry g = ComputeSlideGeometry(469, 69, c.screen);
        const TSlideGeometry& e = c.expected;
        EXPECT_EQ(std::vector<int>({g.HiddenLeft, g.HiddenTop, g.ShownLeft, g.ShownTop, g.InStepX, g.InStepY,
                                    g.OutStepX, g.OutStepY}),
                  std::vector<int>({e.HiddenLeft, e.HiddenTop, e.ShownLeft, e.ShownTop, e.InStepX, e.InStepY,
                                    e.OutStepX, e.OutStepY}))
            << c.name;
    }
}

class BarSlide : public AppFixture {};

TEST_F(BarSlide, BottomTaskbarSlidesInAndOut) {
    CreateForms();
    Form1->Show();  // FormShow: tiles, starts the slide-in, loads settings
    EXPECT_EQ(Form1->Left(), 2);
    EXPECT_EQ(Form1->Top(), 768);
    // The slide-in takes 25 steps of 4 pixels: 768 - 100 = 668.
    EXPECT_EQ(RunSlide(), 25);
    EXPECT_EQ(Form1->Top(), 668);  // one pixel past the target: no snapping
    EXPECT_TRUE(Form1->Visible());

    Form1->SlideOut();
    EXPECT_EQ(Form1->Top(), 669);
    // The slide-out starts from 669 and takes 25 steps of 4 pixels, ending at 769, one pixel past
    // the hidden top of 768.
    EXPECT_EQ(RunSlide(), 25);
    EXPECT_EQ(Form1->Top(), 769);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Application->Terminated());  // closing the main form ends the program
}

TEST_F(BarSlide, LeftTaskbarAndTwoEdges) {
    AppServices().Screen = [] { return TScreenMetrics{1024, 768, Rect(60, 0, 1024, 768)}; };
    CreateForms();
    Form1->Show();
    EXPECT_EQ(Form1->Left(), -469);
    // Steps of 8 pixels from -469 reach 59 after 66 ticks and 67 after 67 ticks. The slide stops
    // at the first position not short of the shown left, 60.
    EXPECT_EQ(RunSlide(), 67);
    EXPECT_EQ(Form1->Left(), 67);
}

TEST_F(BarSlide, TwoEdgeWorkAreaStillArrives) {
    // This work area has edges on both the left and the bottom. The test checks only that the
    // slide ends and stops its timer.
    AppServices().Screen = [] { return TScreenMetrics{1024, 768, Rect(60, 30, 1024, 738)}; };
    CreateForms();
    Form1->Show();
    const int moving = RunSlide();
    EXPECT_LT(moving, 1000);
    EXPECT_LE(Form1->Top(), 669);
    EXPECT_FALSE(Form1->ScrollTimer->Enabled());
}

TEST_F(BarSlide, ShowingAgainRepeatsTheSlideIn) {
    CreateForms();
    Form1->Show();
    RunSlide();
    Form1->Hide();
    Form1->Show();
    // Showing again puts the bar back at the hidden top and restarts the timer.
    EXPECT_EQ(Form1->Top(), 768);
    EXPECT_TRUE(Form1->ScrollTimer->Enabled());
}

class Marble : public AppFixture {};

TEST_F(Marble, TilesFromTheTopLeftAndClipsAtTheEdges) {
    CreateForms();
    TBitmap tile(56, 48);
    // Each pixel's colour is unique within the tile (red up to 220, green up to 235), so a pixel
    // copied from the wrong place shows up.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 56; ++x) tile.Canvas().SetPixel(x, y, RGB(x * 4, y * 5, 7));
    Form1->Image1->SetPicture(tile);
    Form1->FillMarble(Form1->Image1, Form1->Image2);
    const TBitmap& out = Form1->Image2->Picture();
    ASSERT_EQ(out.Width(), 505);
    ASSERT_EQ(out.Height(), 105);
    // The samples are the tile's corners, the first pixels of the second column and row, and the
    // clipped last column and row: 504 is 9 × 56, so that column is one pixel wide. The last
    // sample is an inner point.
    const TPoint samples[] = {{0, 0}, {55, 47}, {56, 0}, {57, 48}, {503, 97}, {504, 104}, {448, 96}, {300, 50}};
    for (const auto& p : samples)
        EXPECT_EQ(out.Canvas().Pixel(p.X, p.Y), tile.Canvas().Pixel(p.X % 56, p.Y % 48)) << p.X << "," << p.Y;
}

TEST_F(Marble, EmptySourceLeavesTargetClearedAndReturns) {
    CreateForms();
    TImage empty(nullptr);
    // A source with no picture leaves the target empty instead of tiling.
    Form1->FillMarble(&empty, Form1->Image2);
    EXPECT_TRUE(Form1->Image2->Picture().Empty());
}
