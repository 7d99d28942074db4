// The confirmation dialog's countdown, pictures and ways of closing.
#include <QWidget>

#include "AppFixture.h"

// Each test gets fresh forms from CreateForms; ShowFor sets ActionCode before Show, since the
// tests expect the picture, wording and countdown to be set up when the dialog is shown.
class ConfirmDialog : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        CreateForms();
    }
    void ShowFor(int code) {
        Form3->ActionCode = code;
        Form3->Show();
    }
    // Visibility of the five pictures in action-code order 0 to 4, so index i of the result can be
    // compared with code i.
    std::vector<bool> PicturesShown() const {
        return {Form3->ImageReboot->Visible(), Form3->ImageVuvuviro->Visible(), Form3->ImageSuspend->Visible(),
                Form3->ImageLock->Visible(), Form3->ImageLogoff->Visible()};
    }
};

TEST_F(ConfirmDialog, CountdownConfirmsAfterHundredTicks) {
    ShowFor(1);
    EXPECT_EQ(Form3->Label2->Caption(), "VUVUVIRO");
    EXPECT_EQ(PicturesShown(), (std::vector<bool>{false, true, false, false, false}));
    // A newly shown dialog counts as cancelled until the countdown ends or Button1 is clicked.
    EXPECT_TRUE(Form3->Cancelled);
    EXPECT_TRUE(Form3->Timer1->Enabled());
    // Each pair is a tick count and the caption Label5 must show after it. The pairs fit 10 minus
    // ticks/10 in whole numbers: 9 ticks still read "10", tick 10 reads "9" and tick 100 reaches
    // "0".
    const std::pair<int, const char*> labels[] = {{1, "10"}, {9, "10"}, {10, "9"}, {19, "9"},
                                                  {90, "1"}, {99, "1"}, {100, "0"}};
    // ticks carries over between pairs, so each pair only adds the missing calls and the total
    // ends at exactly 100.
    int ticks = 0;
    for (const auto& [after, text] : labels) {
        while (ticks < after) {
            Form3->Timer1Timer(nullptr);
            ++ticks;
        }
        EXPECT_EQ(Form3->Label5->Caption(), text) << after;
    }
    EXPECT_EQ(Form3->ProgressBar1->Position(), 100);
    EXPECT_FALSE(Form3->Cancelled);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer1->Enabled());
}

TEST_F(ConfirmDialog, EscCancelAndCloseBoxCancel) {
    const std::function<void()> ways[] = {
        [] {
            // 27 is the ASCII escape character.
            char key = 27;
            Form3->FormKeyPress(nullptr, key);
        },
        [] { Form3->Button2Click(nullptr); }, [] { Form3->Widget()->close(); },  // the window's close box
    };
    for (const auto& close : ways) {
        ShowFor(0);
        // One tick comes first, so each way of closing is tried with the countdown already
        // running.
        Form3->Timer1Timer(nullptr);
        close();
        EXPECT_FALSE(Form3->Visible());
        EXPECT_TRUE(Form3->Cancelled);
        EXPECT_FALSE(Form3->Timer1->Enabled());
    }
    ShowFor(0);
    // Any other key leaves the dialog open.
    char other = 'x';
    Form3->FormKeyPress(nullptr, other);
    EXPECT_TRUE(Form3->Visible());
    Form3->Button1Click(nullptr);  // Ok at once
    EXPECT_FALSE(Form3->Cancelled);
}

TEST_F(ConfirmDialog, PicturesAndWordingPerCode) {
    const char* wording[] = {"REBOOT", "VUVUVIRO", "BE SUSPENDED", "BE LOCKED", "LOG OFF YOU"};
    for (int code = 0; code < 5; ++code) {
        ShowFor(code);
        EXPECT_EQ(Form3->Label2->Caption(), wording[code]);
        const auto shown = PicturesShown();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(shown[i], i == code) << code;
        Form3->Button2Click(nullptr);
    }
    // Outside 0..4: no picture, and the wording of the last showing stays.
    ShowFor(7);
    EXPECT_EQ(PicturesShown(), std::vector<bool>(5, false));
    EXPECT_EQ(Form3->Label2->Caption(), "LOG OFF YOU");
    Form3->Button2Click(nullptr);
}

TEST_F(ConfirmDialog, SecondShowingStartsAfresh) {
    // The dialog is cancelled after 35 ticks. The next showing must not carry the progress,
    // caption or Cancelled state over.
    ShowFor(2);
    for (int i = 0; i < 35; ++i) Form3->Timer1Timer(nullptr);
    Form3->Button2Click(nullptr);
    ShowFor(2);
    EXPECT_EQ(Form3->ProgressBar1->Position(), 0);
    EXPECT_EQ(Form3->Label5->Caption(), "10");
    EXPECT_TRUE(Form3->Cancelled);
    Form3->Button2Click(nullptr);
}
