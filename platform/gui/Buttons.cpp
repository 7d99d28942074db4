/*
 * Wraps a QToolButton as a flat speed button with text under a 32-pixel icon and no keyboard
 * focus. Clicks go through TControl::Click to the OnClick handler. Glyphs come from picture
 * resources, and the icon size follows the picture.
 */
#include "platform/gui/Buttons.h"

#include <QToolButton>

#include "platform/gui/QtPictures.h"

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton) {
    auto* b = static_cast<QToolButton*>(Widget());
    b->setAutoRaise(true);  // flat until the pointer is over it
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(32, 32));
    QObject::connect(b, &QToolButton::clicked, [this] { Click(); });
}

void TSpeedButton::SetCaption(const AnsiString& caption) {
    static_cast<QToolButton*>(Widget())->setText(QString::fromStdString(caption));
}

AnsiString TSpeedButton::Caption() const { return static_cast<QToolButton*>(Widget())->text().toStdString(); }

void TSpeedButton::SetGlyphResource(const AnsiString& resource) {
    const QIcon icon = PictureIcon(QString::fromStdString(resource));
    auto* b = static_cast<QToolButton*>(Widget());
    // The first size the picture lists is used, and 32x32 when it lists none.
    const QSize size = icon.availableSizes().value(0, QSize(32, 32));
    b->setIconSize(size);
    b->setIcon(icon);
}

// On puts the text beside the icon, off puts it back under it.
void TSpeedButton::SetGlyphLeft(bool on) {
    static_cast<QToolButton*>(Widget())->setToolButtonStyle(on ? Qt::ToolButtonTextBesideIcon
                                                               : Qt::ToolButtonTextUnderIcon);
}
