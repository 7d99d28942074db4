// The peer of the desktop benchmark: what Qt alone costs for the bar's work,
// a borderless window of the bar's size and kind with six flat text buttons
// and no timers, so that the utility's figures can be read against it in
// the same run.
#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget strip(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    strip.setWindowTitle(QStringLiteral("DErerevov"));
    auto* row = new QHBoxLayout(&strip);
    row->setContentsMargins(2, 2, 2, 2);
    for (const char* caption : {"&Reboot", "&Vuvuviro", "S&uspend", "&Lock", "Log&off", "S&ettings"}) {
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(caption));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(button);
    }
    strip.setGeometry(2, 671, 469, 69);
    strip.show();
    return app.exec();
}
