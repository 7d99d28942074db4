#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <Qt>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/VirtualKeys.h"

TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt) {
    TTimer t(nullptr);
    t.SetInterval(200);
    int ticks = 0;
    t.OnTimer = [&](TObject*) { ++ticks; };
    QElapsedTimer clock;
    clock.start();
    t.SetEnabled(true);
    // Re-enabling every few ms would postpone a restarted timer forever.
    while (ticks == 0 && clock.elapsed() < 2000) {
        t.SetEnabled(true);
        Application->ProcessMessages();
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(clock.elapsed(), 1000);
}

// Three radio buttons on a form, two in a group box on it and a lone one in a
// panel: three groups, one per container.
struct NestedRadioGroups : ::testing::Test {
    NestedRadioGroups() {
        box.SetParent(&form);
        panel.SetParent(&form);
        for (TRadioButton* r : {&f1, &f2, &f3}) r->SetParent(&form);
        for (TRadioButton* r : {&g1, &g2}) r->SetParent(&box);
        lone.SetParent(&panel);
        for (TRadioButton* r : all) r->OnClick = [this](TObject*) { ++clicks; };
    }
    // The names of the checked buttons, e.g. "f1 g2 lone".
    std::string CheckedOnes() const {
        std::string text;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->Checked()) text += (text.empty() ? "" : " ") + std::string(names[i]);
        return text;
    }

    TForm form{nullptr};
    TGroupBox box{&form};
    TPanel panel{&form};
    TRadioButton f1{&form}, f2{&form}, f3{&form}, g1{&form}, g2{&form}, lone{&form};
    const std::vector<TRadioButton*> all{&f1, &f2, &f3, &g1, &g2, &lone};
    const std::vector<const char*> names{"f1", "f2", "f3", "g1", "g2", "lone"};
    int clicks = 0;
};

TEST_F(NestedRadioGroups, CheckingOneUnchecksItsContainersButtonsOnly) {
    for (TRadioButton* r : {&f1, &g1, &lone}) r->SetChecked(true);
    EXPECT_EQ(CheckedOnes(), "f1 g1 lone");
    // The form's group: neither the group box's checked button nor the lone
    // one in the panel is the form's to uncheck.
    f3.SetChecked(true);
    EXPECT_EQ(CheckedOnes(), "f3 g1 lone");
    f2.SetChecked(true);
    EXPECT_EQ(CheckedOnes(), "f2 g1 lone");
    g2.SetChecked(true);
    EXPECT_EQ(CheckedOnes(), "f2 g2 lone");
    EXPECT_EQ(clicks, 6);  // once per checking, never on unchecking
    // The program may uncheck a button, leaving its group without one.
    g2.SetChecked(false);
    lone.SetChecked(false);
    EXPECT_EQ(CheckedOnes(), "f2");
}

TEST_F(NestedRadioGroups, ClicksAndArrowKeysStayInTheContainer) {
    auto click = [](TRadioButton& r) { static_cast<QAbstractButton*>(r.Widget())->click(); };
    auto arrow = [](TRadioButton& r, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(r.Widget(), &press);
    };
    click(g2);
    click(lone);
    click(lone);  // a click never unchecks
    click(f1);
    EXPECT_EQ(CheckedOnes(), "f1 g2 lone");
    arrow(f1, Qt::Key_Up);  // wraps to the form's last button
    EXPECT_EQ(CheckedOnes(), "f3 g2 lone");
    f1.SetEnabled(false);
    arrow(f3, Qt::Key_Down);  // past the disabled one
    EXPECT_EQ(CheckedOnes(), "f2 g2 lone");
    arrow(g2, Qt::Key_Right);
    EXPECT_EQ(CheckedOnes(), "f2 g1 lone");
    arrow(lone, Qt::Key_Down);  // alone in its panel: stays checked
    EXPECT_EQ(CheckedOnes(), "f2 g1 lone");
}

TEST(CheckBox, ClickRaisedOnChangeOnly) {
    TCheckBox c(nullptr);
    int clicks = 0;
    c.OnClick = [&](TObject*) { ++clicks; };
    c.SetChecked(true);
    c.SetChecked(true);
    c.SetChecked(false);
    EXPECT_EQ(clicks, 2);
}

TEST(HandlerExceptions, ReachTheApplicationsHandling) {
    AnsiString shown;
    Application->OnException = [&](TObject*, const Exception& e) { shown = e.Message(); };
    TCheckBox c(nullptr);
    c.OnClick = [](TObject*) { throw ERegistryException("Failed to set data for 'x'"); };
    c.SetChecked(true);
    EXPECT_EQ(shown, "Failed to set data for 'x'");
    Application->OnException = nullptr;
}

TEST(VirtualKeys, TableMapsBothWays) {
    struct Case {
        int qt;
        WORD vk;
    } cases[] = {{Qt::Key_A, 65},    {Qt::Key_7, 55},      {Qt::Key_Shift, 16}, {Qt::Key_Control, 17},
                 {Qt::Key_Tab, 9},   {Qt::Key_Return, 13}, {Qt::Key_Left, 37},  {Qt::Key_Delete, 46},
                 {Qt::Key_F12, 123}, {Qt::Key_Menu, 93}};
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyOf(c.qt), c.vk);
        EXPECT_EQ(QtKeyOfVirtualKey(c.vk), c.qt);
    }
}
