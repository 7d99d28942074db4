// Another application for the session tests: a plain window titled
// "focus-client" (its own app id and WM_CLASS "focus-client") that prints
// "active" each time it gets the focus and "inactive" when it loses it. Runs
// natively on Wayland or through XWayland as QT_QPA_PLATFORM says.
#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication::setDesktopFileName(QStringLiteral("focus-client"));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("focus-client"));
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && state != Qt::ApplicationInactive) return;
        std::printf("%s\n", state == Qt::ApplicationActive ? "active" : "inactive");
        std::fflush(stdout);
    });
    QRasterWindow window;
    window.setTitle(QStringLiteral("focus-client"));
    window.resize(300, 200);
    window.show();
    return QGuiApplication::exec();
}
