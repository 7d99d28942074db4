// A session client for the desktop tests: a Qt program that registers with
// the X session manager named in SESSION_MANAGER and writes one line per
// request of it to the file given as its argument ("commit data", "save
// state"); it ends when the session manager tells it to.
#include <QFile>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    auto note = [path = QString::fromLocal8Bit(argv[1])](const char* what) {
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text)) file.write(QByteArray(what) + '\n');
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [note](QSessionManager&) { note("commit data"); });
    QObject::connect(&app, &QGuiApplication::saveStateRequest, [note](QSessionManager&) { note("save state"); });
    note(app.isSessionRestored() ? "restored" : "started");
    std::printf("session id %s\n", qPrintable(app.sessionId()));
    std::fflush(stdout);
    return app.exec();
}
