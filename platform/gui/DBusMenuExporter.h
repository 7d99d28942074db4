#pragma once
// Layer-internal: a menu published on D-Bus as com.canonical.dbusmenu. A
// panel that reads it draws the menu itself, next to its icon, which is the
// only way to get a menu beside the icon on native Wayland, where a client
// cannot place a window of its own on the screen.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include "platform/gui/DBusTrayTypes.h"

class QAction;
class QMenu;

class DBusMenuExporter final : public QDBusVirtualObject {
public:
    // Publishes `menu` at `path` until destroyed; the menu must outlive it.
    DBusMenuExporter(QMenu* menu, const QDBusConnection& connection, const QString& path);
    ~DBusMenuExporter() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

protected:
    // Items added, removed or changed: tells the panel to read the menu again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IdOf(QAction* action);
    QAction* ActionOf(int id) const;
    QVariantMap Properties(int id, const QStringList& names);
    DBusMenuLayoutItem Layout(int id, int depth, const QStringList& names);
    QVariant MenuProperty(const QString& name) const;
    QDBusMessage Reply(const QDBusMessage& call);
    void Event(int id, const QString& eventId);
    void AnnounceLayoutChange();

    QPointer<QMenu> menu_;
    QDBusConnection connection_;
    QString path_;
    bool published_ = false;
    bool announcePending_ = false;
    uint revision_ = 1;
    QHash<QAction*, int> ids_;
    int nextId_ = 1;  // 0 is the root
};
