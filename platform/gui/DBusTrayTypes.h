#pragma once
// Layer-internal: the structured D-Bus types of the StatusNotifierItem and
// com.canonical.dbusmenu interfaces, with their marshalling.
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

class QIcon;

// (iiay): one picture, ARGB32 in network byte order.
struct DBusIconPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using DBusIconPixmapList = QList<DBusIconPixmap>;

// (sa(iiay)ss): icon name, pictures, title, descriptive text.
struct DBusToolTip {
    QString iconName;
    DBusIconPixmapList pixmaps;
    QString title;
    QString text;
};

// (ia{sv}): one menu item's properties.
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

// (ia{sv}av): an item with its children, each child a variant holding one.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

// (isvu): one event of EventGroup.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

Q_DECLARE_METATYPE(DBusIconPixmap)
Q_DECLARE_METATYPE(DBusToolTip)
Q_DECLARE_METATYPE(DBusMenuItemProperties)
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuEvent)

QDBusArgument& operator<<(QDBusArgument& arg, const DBusIconPixmap& v);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusIconPixmap& v);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusToolTip& v);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusToolTip& v);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& v);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& v);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& v);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& v);
QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& v);
const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& v);

// Registers the types above with the D-Bus type system; safe to call again.
void RegisterDBusTrayTypes();

// The icon's pictures at the sizes panels commonly draw.
DBusIconPixmapList IconPixmaps(const QIcon& icon);
