/*
 * Marshals the tray and menu structs to and from QDBusArgument, each reader mirroring its writer
 * field for field in the order of the struct's D-Bus signature, and registers them so QtDBus can
 * carry them in variants and lists. IconPixmaps turns a QIcon into the picture list these
 * interfaces send, one entry per distinct width.
 */
#include "platform/gui/DBusTrayTypes.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QtEndian>

#include <algorithm>

QDBusArgument& operator<<(QDBusArgument& arg, const DBusIconPixmap& v) {
    arg.beginStructure();
    arg << v.width << v.height << v.argb;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusIconPixmap& v) {
    arg.beginStructure();
    arg >> v.width >> v.height >> v.argb;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusToolTip& v) {
    arg.beginStructure();
    arg << v.iconName << v.pixmaps << v.title << v.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusToolTip& v) {
    arg.beginStructure();
    arg >> v.iconName >> v.pixmaps >> v.title >> v.text;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuItemProperties& v) {
    arg.beginStructure();
    arg << v.id << v.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuItemProperties& v) {
    arg.beginStructure();
    arg >> v.id >> v.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuLayoutItem& v) {
    arg.beginStructure();
    arg << v.id << v.properties;
    // Children go out as an array of variants, each wrapping a whole DBusMenuLayoutItem written by
    // this same operator, so nesting of any depth marshals recursively.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : v.children) arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuLayoutItem& v) {
    arg.beginStructure();
    arg >> v.id >> v.properties;
    arg.beginArray();
    // Cleared first so a reused struct ends with only the children just read; each is unwrapped
    // from its variant by qdbus_cast, which calls this operator again.
    v.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        v.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const DBusMenuEvent& v) {
    arg.beginStructure();
    arg << v.id << v.eventId << v.data << v.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, DBusMenuEvent& v) {
    arg.beginStructure();
    arg >> v.id >> v.eventId >> v.data >> v.timestamp;
    arg.endStructure();
    return arg;
}

// The list types are registered too, since arguments and replies carry them as whole arrays.
void RegisterDBusTrayTypes() {
    qDBusRegisterMetaType<DBusIconPixmap>();
    qDBusRegisterMetaType<DBusIconPixmapList>();
    qDBusRegisterMetaType<DBusToolTip>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
}

DBusIconPixmapList IconPixmaps(const QIcon& icon) {
    DBusIconPixmapList list;
    // Example: an icon with a single 22-pixel picture gives 16 (scaled down) and 22; QIcon does
    // not scale up, so 24, 32 and 48 come back 22 wide and are skipped as already listed.
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const DBusIconPixmap& have) { return have.width == image.width(); });
        if (image.isNull() || known) continue;  // the icon has no larger picture
        DBusIconPixmap p{image.width(), image.height(), {}};
        // ARGB32 lines carry no padding, so the byte count is width × height × 4 and the loop
        // below fills it exactly.
        p.argb.resize(image.sizeInBytes());
        // Host byte order to the network order the protocol asks for.
        auto* out = reinterpret_cast<quint32*>(p.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(y));
            // On a little-endian host a pixel 0xAARRGGBB sits in memory as BB GG RR AA; the swap
            // stores it as AA RR GG BB.
            for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(in[x]);
        }
        list.append(p);
    }
    return list;
}
