// What the dialogs look like where the desktop's font decides: the time
// label's last colon between the two time edits; both dialogs of fixed size.
#include <QWidget>

#include "AppFixture.h"

class DialogLook : public AppFixture {};

TEST_F(DialogLook, TimeLabelsLastColonFallsBetweenTheHourAndMinuteEdits) {
    CreateForms();
    const TLabel* label = Form2->Label6;
    const AnsiString text = label->Caption();
    ASSERT_EQ(text, "AT TIME (HH:MM) :         :");
    const int colonLeft = label->Left() + label->TextWidth(text.substr(0, text.size() - 1));
    const int colonRight = colonLeft + label->TextWidth(":");
    EXPECT_GE(colonLeft, Form2->Edit2->Left() + Form2->Edit2->Width());
    EXPECT_LE(colonRight, Form2->Edit3->Left());
    EXPECT_LE(colonRight, label->Left() + label->Width()) << "the colon is inside the label";
    // The words before the blanks stay clear of the hour edit.
    EXPECT_LE(label->Left() + label->TextWidth("AT TIME (HH:MM) :"), Form2->Edit2->Left());
    EXPECT_GE(label->Left(), 0);
}

TEST_F(DialogLook, BothDialogsHaveAFixedSize) {
    CreateForms();
    for (const TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3)}) {
        EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->maximumSize()) << form->Caption();
        EXPECT_EQ(form->Widget()->minimumSize(), form->Widget()->size()) << form->Caption();
    }
}
