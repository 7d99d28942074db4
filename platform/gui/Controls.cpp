/*
 * Builds base controls over a Qt widget that each control owns. Geometry is read straight from the
 * widget, and every single-edge setter writes all four bounds through SetBounds. Visibility is
 * remembered apart from Qt's, so a child reappears with its parent unless it was hidden itself.
 * Event handlers run through RunHandler, which sends a library Exception to the application's
 * error display.
 */
#include "platform/gui/Controls.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include "platform/gui/Forms.h"
#include "platform/gui/QtColors.h"

// Exceptions of other types pass on to the caller. With no Application, a caught Exception is
// dropped.
void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const Exception& e) {
        if (Application) Application->ShowException(e);
    }
}

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {
    // The forms keep their designed colours under any desktop theme.
    widget_->setPalette(DesignedPalette());
}

TControl::~TControl() {
    // Owned controls go first: their widgets may be children of ours.
    DestroyComponents();
    delete widget_;
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
void TControl::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TControl::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TControl::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TControl::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

void TControl::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }

// A child of a hidden parent reads as hidden in Qt, so for children the last SetVisible value is
// reported instead.
bool TControl::Visible() const { return widget_->isWindow() ? widget_->isVisible() : !hiddenByUser_; }

void TControl::SetVisible(bool v) {
    hiddenByUser_ = !v;
    widget_->setVisible(v);
}

bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool v) { widget_->setEnabled(v); }

void TControl::SetParent(TWinControl* parent) {
    parent_ = parent;
    // The geometry is saved before setParent and put back after it, so reparenting keeps the
    // position and size.
    const QRect g = widget_->geometry();
    widget_->setParent(parent ? parent->Widget() : nullptr);
    widget_->setGeometry(g);
    // Controls are visible unless hidden: a child shows with its parent.
    if (parent) widget_->setVisible(!hiddenByUser_);
}

void TControl::SetFont(const TFontSpec& font) {
    QFont f = widget_->font();
    // Only a negative Height sets a pixel size (-12 gives 12 pixels); zero or positive keeps the
    // current size.
    if (font.Height < 0) f.setPixelSize(-font.Height);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    widget_->setFont(f);
    QPalette p = widget_->palette();
    p.setColor(QPalette::WindowText, ToQColor(font.Color));
    p.setColor(QPalette::ButtonText, ToQColor(font.Color));
    p.setColor(QPalette::Text, ToQColor(font.Color));
    widget_->setPalette(p);
}

void TControl::SetHandPointCursor() { widget_->setCursor(Qt::PointingHandCursor); }
void TControl::BringToFront() { widget_->raise(); }

int TControl::TextWidth(const AnsiString& text) const {
    return widget_->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

void TControl::WidenToFitContent() {
    // The control only grows; one already wider than its size hint keeps its width.
    const int wanted = widget_->sizeHint().width();
    if (wanted > Width()) SetWidth(wanted);
}

void TControl::Click() {
    RunHandler([this] {
        if (OnClick) OnClick(this);
    });
}

void TWinControl::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }
bool TWinControl::Focused() const { return Widget()->hasFocus(); }
