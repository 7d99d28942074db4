// The StatusNotifierItem tray with the program's tray menu and nothing else,
// for the tray tests: prints "registered" once a watcher has accepted the
// item, "clicked <caption>" for each chosen item, "secondary" for a
// SecondaryActivate, and "removed" when "&Close Program" has taken the item
// off the bus. With --window a plain window of 469 x 69 shows too (a menu on
// native Wayland then has a surface to attach to).
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StatusNotifierTray.h"

namespace {
void Say(const char* text, const AnsiString& detail = {}) {
    std::printf("%s%s%s\n", text, detail.empty() ? "" : " ", detail.c_str());
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Varnell Vuvuviro");
    TPopupMenu menu(nullptr);
    TStatusNotifierTray tray;
    for (const char* caption : {"&Show Vuvuviromenu", "Show S&ettings", "-", "&Timer active", "-", "&Close Program"}) {
        TMenuItem* item = menu.Add(caption);
        item->OnClick = [item](TObject*) { Say("clicked", item->Caption()); };
    }
    menu.Items(3)->SetChecked(true);
    menu.Items(5)->OnClick = [&tray](TObject*) {
        tray.SetVisible(false);
        Say("removed");
    };
    tray.SetPopupMenu(&menu);
    tray.OnSecondaryActivate = [] { Say("secondary"); };
    tray.SetIconResource(":/pictures/icon-32.png");
    tray.SetHint("Varnell Vuvuviro 1.21");
    tray.SetLeftPopup(true);
    tray.SetVisible(true);

    QWidget window;
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) {
        window.setWindowTitle(QStringLiteral("sni-helper-window"));
        window.resize(469, 69);
        window.show();
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (tray.Registered()) {
            Say("registered");
            poll.stop();
        }
    });
    poll.start(20);
    return QApplication::exec();
}
