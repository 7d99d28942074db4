/*
 * Converts between the class library's 0x00BBGGRR bitmaps and Qt's 32-bit RGB images, and builds
 * the fixed palette, taken from the system colour table, that controls are drawn with.
 */
#include "platform/gui/QtColors.h"

#include <QPainter>

#include <utility>

namespace {
// Setting the top byte over a table index gives the form of TColor that ToQColor, through
// ColorToRGB, resolves as a system colour.
QColor SystemColour(unsigned index) { return ToQColor(static_cast<TColor>(0xFF000000u | index)); }

// Exchanges bytes 0 and 2, keeps byte 1 and drops byte 3: 0x7F112233 becomes 0x00332211.
inline std::uint32_t SwapRB(std::uint32_t p) { return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF); }
}  // namespace

QImage ToQImage(const TBitmap& bmp) {
    if (bmp.Empty()) return {};
    QImage img(bmp.Width(), bmp.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bmp.Height(); ++y) {
        const std::uint32_t* src = bmp.Scanline(y);
        auto* dst = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        // Each pixel is made opaque, since Format_RGB32 expects 0xFF in the top byte.
        for (int x = 0; x < bmp.Width(); ++x) dst[x] = 0xFF000000u | SwapRB(src[x]);
    }
    return img;
}

void FromQImage(const QImage& image, TBitmap& bmp, TColor background) {
    QImage img(image.size(), QImage::Format_RGB32);
    // Painting the image over a canvas filled with the background composes any alpha onto it; an
    // opaque image simply covers it.
    img.fill(ToQColor(background));
    {
        // The painter is scoped so that it has finished drawing before the pixels are read.
        QPainter p(&img);
        p.drawImage(0, 0, image);
    }
    bmp.SetSize(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        std::uint32_t* dst = bmp.Scanline(y);
        // The top byte is masked off, so bitmap pixels carry no alpha.
        for (int x = 0; x < img.width(); ++x) dst[x] = SwapRB(src[x] & 0xFFFFFF);
    }
}

QPalette DesignedPalette() {
    // Indexes into the system colour table (see ColorToRGB).
    // clang-format off
    enum : unsigned {
        kWindow = 5, kWindowText = 8, kHighlight = 13, kHighlightText = 14, kBtnFace = 15, kBtnShadow = 16,
        kGrayText = 17, kBtnText = 18, kBtnHighlight = 20, k3DDkShadow = 21, k3DLight = 22, kInfoText = 23,
        kInfoBk = 24
    };
    // clang-format on
    QPalette p;
    const std::pair<QPalette::ColorRole, unsigned> roles[] = {
        {QPalette::Window, kBtnFace},      {QPalette::WindowText, kWindowText},
        {QPalette::Base, kWindow},         {QPalette::AlternateBase, kBtnFace},
        {QPalette::Text, kWindowText},     {QPalette::PlaceholderText, kGrayText},
        {QPalette::Button, kBtnFace},      {QPalette::ButtonText, kBtnText},
        {QPalette::BrightText, kWindow},   {QPalette::Light, kBtnHighlight},
        {QPalette::Midlight, k3DLight},    {QPalette::Mid, kBtnShadow},
        {QPalette::Dark, kBtnShadow},      {QPalette::Shadow, k3DDkShadow},
        {QPalette::Highlight, kHighlight}, {QPalette::HighlightedText, kHighlightText},
        {QPalette::ToolTipBase, kInfoBk},  {QPalette::ToolTipText, kInfoText},
    };
    for (const auto& [role, index] : roles) p.setColor(role, SystemColour(index));
    p.setColor(QPalette::Link, ToQColor(clBlue));
    p.setColor(QPalette::LinkVisited, ToQColor(clPurple));
    // Disabled text in all three text roles is drawn in the grey-text system colour.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, SystemColour(kGrayText));
    return p;
}
