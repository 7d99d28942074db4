/*
 * Wraps Qt widgets as the layer's standard controls. Each constructor creates its native widget
 * and passes it to the base class, and the methods get it back through Widget() with a static_cast
 * to the type created. The native subclasses keep a back pointer to their control and forward key,
 * focus and click events to it. Radio buttons are grouped by their parent widget in this code
 * rather than by Qt's auto-exclusivity. A list box's lines live only in its QListWidget and are
 * reached through a TStrings adapter.
 */
#include "platform/gui/StdCtrls.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/gui/QtColors.h"
#include "platform/gui/VirtualKeys.h"

namespace {
// Passing the length explicitly keeps an embedded zero byte from cutting the text short.
QString Q(const AnsiString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// toStdString yields UTF-8, the inverse of Q.
AnsiString A(const QString& s) { return s.toStdString(); }

class NativeEdit : public QLineEdit {
public:
    explicit NativeEdit(TEdit* edit) : edit_(edit) {}

protected:
    // Handlers see the key before the line edit inserts it or moves the caret.
    void keyPressEvent(QKeyEvent* e) override {
        edit_->NativeKeyDown(VirtualKeyOf(e->key()), ShiftStateOf(e->modifiers()));
        QLineEdit::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        QLineEdit::keyReleaseEvent(e);
        // Auto-repeated releases are skipped, so OnKeyUp fires once per physical release, while
        // each repeated press still raises OnKeyDown.
        if (!e->isAutoRepeat()) edit_->NativeKeyUp(VirtualKeyOf(e->key()), ShiftStateOf(e->modifiers()));
    }
    // Losing the focus because another window became active does not count as leaving the edit
    // either; every other reason raises OnExit after Qt's own handling.
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // A popup (a context menu) taking the focus is not leaving the edit.
        if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason) edit_->NativeExit();
    }

private:
    TEdit* edit_;
};

class NativeLabel : public QLabel {
public:
    explicit NativeLabel(TLabel* label, void (*click)(TLabel*)) : label_(label), click_(click) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        // The click fires only if the button is released inside the label, so pressing and then
        // dragging off cancels it.
        if (rect().contains(e->position().toPoint())) click_(label_);
    }

private:
    TLabel* label_;
    void (*click_)(TLabel*);
};

// A radio button whose group is its container: checking it unchecks the
// radio buttons that share its parent widget, and only those. Qt's own
// auto-exclusivity is off because it searches every button under the parent,
// nested group boxes included, and unchecks only the first checked one it
// finds, which can leave two buttons of one container checked.
class NativeRadioButton : public QRadioButton {
public:
    // UncheckSiblings, called from TRadioButton's toggled handler, does the unchecking in place of
    // Qt.
    NativeRadioButton() { setAutoExclusive(false); }

    void UncheckSiblings() {
        // Each sibling that gets unchecked emits toggled(false), which TRadioButton's handler
        // ignores, so this neither recurses nor raises an extra Click.
        for (NativeRadioButton* b : Siblings())
            if (b != this) b->setChecked(false);
    }

protected:
    // A click checks the button; it never unchecks a checked one.
    void nextCheckState() override {
        // setChecked(true) emits toggled, and that unchecks the siblings through TRadioButton's
        // handler.
        if (!isChecked()) setChecked(true);
    }

    // The arrow keys move to the previous or next usable button of the
    // container and check it, wrapping around at the ends.
    void keyPressEvent(QKeyEvent* e) override {
        const int key = e->key();
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        if (!back && key != Qt::Key_Down && key != Qt::Key_Right) {
            QRadioButton::keyPressEvent(e);
            return;
        }
        const QList<NativeRadioButton*> group = Siblings();
        const auto n = group.size();
        const auto self = group.indexOf(this);
        for (qsizetype step = 1; step < n; ++step) {
            // Adding n - step keeps the index non-negative. Example: with 4 buttons and this one
            // at index 1, Up tries (1+3)%4 = 0 first and Down tries 2. The loop stops before step
            // reaches n, so this button is never picked. If no other button is usable, the key is
            // consumed and nothing happens.
            NativeRadioButton* b = group[(self + (back ? n - step : step)) % n];
            if (!b->isEnabled() || !b->isVisibleTo(parentWidget())) continue;
            b->setFocus(Qt::TabFocusReason);
            // click() goes through nextCheckState and emits clicked and toggled, just as a mouse
            // click does.
            b->click();
            return;
        }
    }

private:
    // The radio buttons of the container in the order they joined it (a
    // raised one goes last), this one included.
    QList<NativeRadioButton*> Siblings() {
        // Without a parent, the button is a group of its own.
        if (!parentWidget()) return {this};
        QList<NativeRadioButton*> group;
        for (QObject* child : parentWidget()->children())
            if (auto* b = dynamic_cast<NativeRadioButton*>(child)) group.append(b);
        return group;
    }
};

// The lines of a list box, kept in the native list.
class ListBoxStrings : public TStrings {
public:
    // The list widget is owned by its TListBox, not by this adapter.
    explicit ListBoxStrings(QListWidget* list) : list_(list) {}
    int Count() const override { return list_->count(); }
    AnsiString Get(int index) const override {
        Check(index);
        return A(list_->item(index)->text());
    }
    void Put(int index, const AnsiString& s) override {
        Check(index);
        list_->item(index)->setText(Q(s));
    }
    void Insert(int index, const AnsiString& s) override {
        // index == Count() is allowed and appends at the end.
        if (index < 0 || index > Count()) IndexError(index);
        list_->insertItem(index, Q(s));
    }
    void Delete(int index) override {
        Check(index);
        // takeItem hands ownership of the item to the caller, so it must be deleted here.
        delete list_->takeItem(index);
    }
    void Clear() override { list_->clear(); }

private:
    void Check(int index) const {
        if (index < 0 || index >= Count()) IndexError(index);
    }
    QListWidget* list_;
};

}  // namespace

// ---- TButtonControl, TCheckBox, TRadioButton
static QAbstractButton* Button(const TButtonControl* b) { return static_cast<QAbstractButton*>(b->Widget()); }

// The cast is valid because both subclasses here are built on a QAbstractButton.
bool TButtonControl::Checked() const { return Button(this)->isChecked(); }
void TButtonControl::SetCaption(const AnsiString& caption) { Button(this)->setText(Q(caption)); }
AnsiString TButtonControl::Caption() const { return A(Button(this)->text()); }

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner, new QCheckBox) {
    // toggled is emitted for every change of state, whether from the user or from SetChecked.
    // Setting the state it already has emits nothing and so raises no Click.
    QObject::connect(Button(this), &QAbstractButton::toggled, [this](bool) { Click(); });
}
void TCheckBox::SetChecked(bool checked) { Button(this)->setChecked(checked); }

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner, new NativeRadioButton) {
    // Only the newly checked button calls Click, so a change within a group raises one Click.
    // SetChecked(false) raises none.
    QObject::connect(Button(this), &QAbstractButton::toggled, [this](bool on) {
        if (!on) return;
        static_cast<NativeRadioButton*>(Widget())->UncheckSiblings();
        Click();
    });
}
void TRadioButton::SetChecked(bool checked) { Button(this)->setChecked(checked); }

// ---- TEdit
TEdit::TEdit(TComponent* owner) : TWinControl(owner, new NativeEdit(this)) {}

static QLineEdit* LineEdit(const TEdit* e) { return static_cast<QLineEdit*>(e->Widget()); }

AnsiString TEdit::Text() const { return A(LineEdit(this)->text()); }
void TEdit::SetText(const AnsiString& text) { LineEdit(this)->setText(Q(text)); }
int TEdit::SelStart() const {
    auto* e = LineEdit(this);
    // Without a selection Qt's selectionStart is -1, so the caret position is used instead. With a
    // selection it is the lower end, whichever way the selection was dragged.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
void TEdit::SetSelStart(int start) {
    // Afterwards nothing is selected and the caret sits at start.
    LineEdit(this)->deselect();
    LineEdit(this)->setCursorPosition(start);
}
// The length counts UTF-16 units, the same units SelStart uses.
int TEdit::SelLength() const { return static_cast<int>(LineEdit(this)->selectedText().size()); }
void TEdit::SetSelLength(int length) {
    // The start is read before anything changes, so the selection is re-anchored at its lower end.
    // Example: with 3..7 selected, SetSelLength(2) selects 3..5. Zero or a negative length leaves
    // just the caret at 3.
    const int start = SelStart();
    if (length <= 0) {
        LineEdit(this)->setCursorPosition(start);
        return;
    }
    LineEdit(this)->setSelection(start, length);
}
int TEdit::MaxLength() const {
    const int m = LineEdit(this)->maxLength();
    // 32767 is QLineEdit's default limit and is reported as 0 to match SetMaxLength; an explicit
    // limit of 32767 therefore also reads back as 0.
    return m == 32767 ? 0 : m;
}
void TEdit::SetMaxLength(int length) { LineEdit(this)->setMaxLength(length <= 0 ? 32767 : length); }
void TEdit::SetColor(TColor color) {
    // Color() returns this stored value rather than reading the palette. The Base role is the
    // background of the entry area.
    color_ = color;
    QPalette p = LineEdit(this)->palette();
    p.setColor(QPalette::Base, ToQColor(color));
    LineEdit(this)->setPalette(p);
}

void TEdit::NativeKeyDown(WORD key, TShiftState shift) {
    // Each native event runs under RunHandler and then reaches the virtual, so an override of
    // KeyDown runs under the same wrapper.
    RunHandler([&] { KeyDown(key, shift); });
}
void TEdit::NativeKeyUp(WORD key, TShiftState shift) {
    RunHandler([&] { KeyUp(key, shift); });
}
void TEdit::NativeExit() {
    RunHandler([&] { DoExit(); });
}

// A subclass can override this to act before OnKeyDown or instead of it.
void TEdit::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TEdit::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TEdit::DoExit() {
    if (OnExit) OnExit(this);
}

// ---- TLabel
TLabel::TLabel(TComponent* owner) : TControl(owner, new NativeLabel(this, [](TLabel* l) { l->Click(); })) {}
AnsiString TLabel::Caption() const { return A(static_cast<QLabel*>(Widget())->text()); }
void TLabel::SetCaption(const AnsiString& caption) { static_cast<QLabel*>(Widget())->setText(Q(caption)); }
void TLabel::SetAlignment(TAlignment a) {
    // Top alignment is always set, so wrapped text starts at the top. Any alignment other than
    // centre or right falls back to left.
    Qt::Alignment q = Qt::AlignTop;
    q |= a == TAlignment::taCenter         ? Qt::AlignHCenter
         : a == TAlignment::taRightJustify ? Qt::AlignRight
                                           : Qt::AlignLeft;
    static_cast<QLabel*>(Widget())->setAlignment(q);
}
void TLabel::SetWordWrap(bool on) { static_cast<QLabel*>(Widget())->setWordWrap(on); }
void TLabel::SetTransparent(bool on) {
    // Both settings are needed: the palette background must not be filled, and the widget must be
    // marked translucent.
    Widget()->setAutoFillBackground(!on);
    Widget()->setAttribute(Qt::WA_TranslucentBackground, on);
}

// ---- TGroupBox
TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox) {}
void TGroupBox::SetCaption(const AnsiString& caption) { static_cast<QGroupBox*>(Widget())->setTitle(Q(caption)); }

// ---- TListBox
TListBox::TListBox(TComponent* owner) : TWinControl(owner, new QListWidget) {
    items_ = std::make_unique<ListBoxStrings>(static_cast<QListWidget*>(Widget()));
}
TListBox::~TListBox() = default;
// Every call returns the same adapter, and its edits act on the widget directly.
TStrings& TListBox::Items() { return *items_; }
