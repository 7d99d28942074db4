// The three forms under a dark desktop palette, as a dark GTK or Plasma
// theme hands it to the application: the designed colours stay (the button
// face, the bar's navy frame, the black-to-navy progress bar), and every
// caption keeps the WCAG AA contrast of 4.5:1 against what lies behind it.
// Grabs of the three forms go to $ARTEFACTS (dark-bar.png, ...).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/app/AppFixture.h"

namespace {

// Adwaita's dark variant, as Qt's gtk3 platform theme reads it.
QPalette AdwaitaDark() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xec), base(0x2d, 0x2d, 0x2d);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    p.setColor(QPalette::Dark, QColor(0x1b, 0x1b, 0x1b));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x91, 0x91, 0x90));
    return p;
}

double Luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The contrast of a caption: the form is grabbed with the text and with the
// text drawn transparent; the pixels that change are the glyphs. Their
// cores (the third that changes most; the rest is anti-aliasing) are
// compared each with the pixel behind it, and the median ratio counts.
double CaptionContrast(QWidget* form, QWidget* control, const std::function<void(bool)>& showText) {
    const QImage with = Grab(form);
    showText(false);
    const QImage without = Grab(form);
    showText(true);
    const QRect area = QRect(control->mapTo(form, QPoint(0, 0)), control->size()) & with.rect();
    std::vector<std::pair<double, double>> glyph;  // (change, contrast)
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (a != b) glyph.emplace_back(std::abs(Luminance(a) - Luminance(b)), ContrastRatio(a, b));
        }
    if (glyph.empty()) return 0;
    std::sort(glyph.begin(), glyph.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    glyph.resize(std::max<size_t>(1, glyph.size() / 3));
    std::sort(glyph.begin(), glyph.end(), [](const auto& l, const auto& r) { return l.second < r.second; });
    return glyph[glyph.size() / 2].second;
}

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText}) p.setColor(role, colour);
    w->setPalette(p);
}

struct CaptionResult {
    QString caption;
    double contrast;
};

// Every shown, enabled caption of the form: buttons, check boxes, radio
// buttons, labels and group box titles.
std::vector<CaptionResult> CaptionContrasts(QWidget* form) {
    std::vector<CaptionResult> results;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(form) || !w->isEnabled()) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
        if (text.trimmed().isEmpty()) continue;
        const QPalette own = w->palette();
        const bool ownResolved = w->testAttribute(Qt::WA_SetPalette);
        const double ratio = CaptionContrast(form, w, [&](bool show) {
            if (show) {
                w->setPalette(own);
                if (!ownResolved) w->setAttribute(Qt::WA_SetPalette, false);
            } else {
                SetTextColour(w, Qt::transparent);
            }
        });
        results.push_back({text, ratio});
    }
    return results;
}

void ExpectReadable(QWidget* form, const char* name) {
    const auto results = CaptionContrasts(form);
    EXPECT_FALSE(results.empty()) << name;
    for (const auto& r : results)
        EXPECT_GE(r.contrast, 4.5) << name << ": caption \"" << r.caption.toStdString() << "\" has contrast "
                                   << r.contrast << ":1";
}

void Save(QWidget* form, const char* file) {
    const QString folder = qEnvironmentVariable("ARTEFACTS", QStringLiteral("artefacts"));
    QDir().mkpath(folder);
    EXPECT_TRUE(Grab(form).save(folder + QLatin1Char('/') + QLatin1String(file)));
}

// The forms as start-up makes them, after the desktop's theme has set the
// application's palette.
class DarkPalette : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        saved_ = QApplication::palette();
        QApplication::setPalette(AdwaitaDark());
        CreateForms();
    }
    void TearDown() override {
        Form1->ScrollTimer->SetEnabled(false);
        Form3->Timer1->SetEnabled(false);
        AppFixture::TearDown();
        QApplication::setPalette(saved_);
    }
    QPalette saved_;
};

constexpr QRgb kButtonFace = 0xFFF0F0F0;
constexpr QRgb kNavy = 0xFF000080;

TEST_F(DarkPalette, BarKeepsItsLookAndItsCaptionsReadable) {
    Form1->Show();
    Form1->ScrollTimer->SetEnabled(false);
    QWidget* bar = Form1->Widget();
    const QImage image = Grab(bar);
    EXPECT_EQ(image.pixel(0, 34), kNavy);  // the frame
    EXPECT_EQ(image.pixel(468, 34), kNavy);
    Save(bar, "dark-bar.png");
    ExpectReadable(bar, "bar");
}

TEST_F(DarkPalette, SettingsDialogKeepsItsLookAndItsCaptionsReadable) {
    Form2->CheckBox1->SetChecked(true);  // the timer's controls enabled
    Form2->Show();
    QWidget* dialog = Form2->Widget();
    EXPECT_EQ(Grab(dialog).pixel(436, 100), kButtonFace);
    Save(dialog, "dark-settings.png");
    ExpectReadable(dialog, "settings dialog");
    Form2->Hide();
}

TEST_F(DarkPalette, ConfirmationDialogKeepsItsLookAndItsTextReadable) {
    Form3->ActionCode = 2;
    Form3->Show();
    Form3->Timer1->SetEnabled(false);
    QWidget* dialog = Form3->Widget();
    EXPECT_EQ(Grab(dialog).pixel(4, 100), kButtonFace);
    Save(dialog, "dark-confirm.png");
    ExpectReadable(dialog, "confirmation dialog");

    // The percent text, over the empty bar and over the full gradient.
    TdxfProgressBar* bar = Form3->ProgressBar1;
    for (const int position : {0, 100}) {
        bar->SetPosition(position);
        const double ratio = CaptionContrast(dialog, bar->Widget(), [bar](bool show) { bar->SetShowPercent(show); });
        EXPECT_GE(ratio, 4.5) << "percent text at position " << position;
    }
    const QImage full = Grab(bar->Widget());
    EXPECT_EQ(full.pixel(1, 8), 0xFF000000u);           // black at the left end
    EXPECT_EQ(full.pixel(full.width() - 2, 8), kNavy);  // navy at the right end
    Form3->Hide();
}

}  // namespace
