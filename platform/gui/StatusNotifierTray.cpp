/*
 * Publishes the program's tray icon as a StatusNotifierItem on the session D-Bus. SetVisible(true)
 * registers a virtual object that answers property reads and panel clicks, exports the popup menu,
 * claims a fresh service name and asks the watcher to register it; SetVisible(false) and the
 * destructor withdraw all of it. A service watcher on both watcher names registers again whenever
 * a watcher takes its name, and the watcher's answer sets the state OnRegisteredChanged reports.
 * Clicks run from zero-delay timers, after the panel has its reply.
 */
#include "platform/gui/StatusNotifierTray.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QIcon>
#include <QMenu>
#include <QTimer>

#include <unistd.h>

#include "platform/gui/DBusMenuExporter.h"
#include "platform/gui/DBusTrayTypes.h"
#include "platform/gui/MenuPopup.h"
#include "platform/gui/MenusNative.h"
#include "platform/gui/QtPictures.h"

namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Panels of KDE's lineage own the first name; a few of freedesktop's own
// only the second. Both speak the same protocol.
const QStringList kWatcherServices = {kWatcherInterface, QStringLiteral("org.freedesktop.StatusNotifierWatcher")};

// The watcher on the bus (and the interface it answers on), or empty.
QString WatcherService(const QDBusConnection& bus) {
    if (!bus.isConnected()) return {};
    for (const QString& name : kWatcherServices)
        if (bus.interface()->isServiceRegistered(name)) return name;
    return {};
}

// A watcher under the freedesktop name answers on the freedesktop interface, any other on KDE's.
QString WatcherInterfaceOf(const QString& service) {
    return service.startsWith(QLatin1String("org.freedesktop"))
               ? QStringLiteral("org.freedesktop.StatusNotifierWatcher")
               : kWatcherInterface;
}

// A new name for each item, as the protocol suggests: several copies of the
// item (a test, a restart) never meet.
QString NewServiceName() {
    static int instance = 0;
    // The process id and the per-process counter keep names apart: the second item in process 1234
    // is org.kde.StatusNotifierItem-1234-2.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(++instance);
}

}  // namespace

// The item object on the bus: properties, and the clicks of the panel.
class StatusNotifierObject final : public QDBusVirtualObject {
public:
    explicit StatusNotifierObject(TStatusNotifierTray::Native* tray) : tray_(tray) {}
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariant Property(const QString& name) const;
    QDBusMessage Reply(const QDBusMessage& call);
    TStatusNotifierTray::Native* tray_;
};

struct TStatusNotifierTray::Native {
    TStatusNotifierTray* owner = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Not owned: it points into the TPopupMenu's native menu, or is null for no menu.
    QMenu* menu = nullptr;
    QIcon icon;
    QString hint;
    QString serviceName;
    bool leftPopup = false;
    // visible is what SetVisible asked for; registered is whether the watcher accepted the current
    // name.
    bool visible = false;
    bool registered = false;
    StatusNotifierObject object{this};
    std::unique_ptr<DBusMenuExporter> menuExporter;
    // A panel that starts (or restarts) after the item gets it registered.
    QDBusServiceWatcher watcherWatch;

    void Publish();
    void Withdraw();
    void SetRegistered(bool on);
    void ExportMenu();
    void RegisterWithWatcher();
    void Announce(const char* signal);
};

void TStatusNotifierTray::Native::Publish() {
    // Without a session bus nothing happens; visible stays set and Registered stays false.
    if (!bus.isConnected()) return;
    serviceName = NewServiceName();
    // The object and the menu are on the bus before the name is claimed and handed to the watcher,
    // so a panel calling as soon as it learns the name finds them.
    bus.registerVirtualObject(kItemPath, &object, QDBusConnection::SingleNode);
    ExportMenu();
    // A name that cannot be claimed undoes the object and menu registrations.
    if (!bus.registerService(serviceName)) {
        Withdraw();
        return;
    }
    RegisterWithWatcher();
}

void TStatusNotifierTray::Native::ExportMenu() {
    // Resetting first destroys the old exporter before a new one is built on the same path; a
    // plain assignment would build the new one while the old one still exists.
    menuExporter.reset();
    if (menu) menuExporter = std::make_unique<DBusMenuExporter>(menu, bus, kMenuPath);
}

void TStatusNotifierTray::Native::SetRegistered(bool on) {
    // OnRegisteredChanged fires only on a real change, so repeated failures or withdrawals report
    // once.
    if (on == registered) return;
    registered = on;
    if (owner->OnRegisteredChanged) owner->OnRegisteredChanged(on);
}

void TStatusNotifierTray::Native::Withdraw() {
    SetRegistered(false);
    // Clearing the name makes Announce do nothing and makes a late watcher reply for the old name
    // leave the state alone.
    if (!serviceName.isEmpty()) bus.unregisterService(serviceName);
    serviceName.clear();
    menuExporter.reset();
    bus.unregisterObject(kItemPath);
}

void TStatusNotifierTray::Native::RegisterWithWatcher() {
    const QString watcher = WatcherService(bus);
    // Nothing is done with no watcher on the bus or while the item is not published; the service
    // watcher calls again once a watcher appears.
    if (watcher.isEmpty() || serviceName.isEmpty()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(watcher, kWatcherPath, WatcherInterfaceOf(watcher),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName;
    // The call is asynchronous; its pending watcher is a child of watcherWatch, so it goes with
    // Native even before an answer has come.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), &watcherWatch);
    const QString name = serviceName;
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, &watcherWatch,
                     [this, name](QDBusPendingCallWatcher* w) {
                         // The captured name keeps a reply that arrives after the item was
                         // withdrawn or republished under a new name from changing the state; a
                         // failure is still logged.
                         if (name == serviceName) SetRegistered(!w->isError());
                         if (w->isError())
                             qWarning("StatusNotifierItem %s not registered: %s", qPrintable(name),
                                      qPrintable(w->error().message()));
                         w->deleteLater();
                     });
}

void TStatusNotifierTray::Native::Announce(const char* signal) {
    if (serviceName.isEmpty()) return;
    // The signal carries no arguments; a panel that gets it reads the changed properties again.
    bus.send(QDBusMessage::createSignal(kItemPath, kItemInterface, QLatin1String(signal)));
}

// ---- the item object

QVariant StatusNotifierObject::Property(const QString& name) const {
    // Names the item does not know give an invalid variant, which Reply turns into an
    // UnknownProperty error.
    const TStatusNotifierTray::Native& t = *tray_;
    if (name == QLatin1String("Category")) return QStringLiteral("ApplicationStatus");
    if (name == QLatin1String("Id")) return QCoreApplication::applicationName();
    if (name == QLatin1String("Title")) return t.hint;
    if (name == QLatin1String("Status")) return QStringLiteral("Active");
    if (name == QLatin1String("WindowId")) return 0;
    if (name == QLatin1String("IconThemePath") || name == QLatin1String("IconName") ||
        name == QLatin1String("OverlayIconName") || name == QLatin1String("AttentionIconName") ||
        name == QLatin1String("AttentionMovieName"))
        return QString();
    if (name == QLatin1String("IconPixmap")) return QVariant::fromValue(IconPixmaps(t.icon));
    if (name == QLatin1String("OverlayIconPixmap") || name == QLatin1String("AttentionIconPixmap"))
        return QVariant::fromValue(DBusIconPixmapList());
    if (name == QLatin1String("ToolTip")) return QVariant::fromValue(DBusToolTip{QString(), {}, t.hint, QString()});
    // With the menu on a left click too, the item is "only a menu": panels
    // that draw the exported menu then open it on either button.
    if (name == QLatin1String("ItemIsMenu")) return t.leftPopup;
    // "/NO_DBUSMENU" is the protocol's path for no menu.
    if (name == QLatin1String("Menu"))
        return QVariant::fromValue(QDBusObjectPath(t.menu ? kMenuPath : QStringLiteral("/NO_DBUSMENU")));
    return {};
}

bool StatusNotifierObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QDBusMessage reply = Reply(message);
    // An invalid reply means the call is not one this object answers, and returning false reports
    // it unhandled.
    if (reply.type() == QDBusMessage::InvalidMessage) return false;
    if (message.isReplyRequired()) connection.send(reply);
    return true;
}

QDBusMessage StatusNotifierObject::Reply(const QDBusMessage& call) {
    const QString member = call.member(), signature = call.signature();
    const QList<QVariant> args = call.arguments();
    if (call.interface() == kProperties) {
        if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
            // A Get for any other interface yields an invalid variant and so the same
            // UnknownProperty error.
            const QVariant v = args.at(0).toString() == kItemInterface ? Property(args.at(1).toString()) : QVariant();
            if (!v.isValid()) return call.createErrorReply(QDBusError::UnknownProperty, args.at(1).toString());
            return call.createReply(QVariant::fromValue(QDBusVariant(v)));
        }
        if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
            QVariantMap all;
            // GetAll for any other interface answers with an empty map; for this one it lists
            // every property the introspection data declares.
            if (args.at(0).toString() == kItemInterface)
                for (const char* name : {"Category", "Id", "Title", "Status", "WindowId", "IconThemePath", "IconName",
                                         "IconPixmap", "OverlayIconName", "OverlayIconPixmap", "AttentionIconName",
                                         "AttentionIconPixmap", "AttentionMovieName", "ToolTip", "ItemIsMenu", "Menu"})
                    all.insert(QLatin1String(name), Property(QLatin1String(name)));
            return call.createReply(QVariant::fromValue(all));
        }
        if (member == QLatin1String("Set"))
            return call.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("read-only"));
        return {};
    }
    // A call with no interface is treated as one to the item interface.
    if (call.interface() != kItemInterface && !call.interface().isEmpty()) return {};

    TStatusNotifierTray::Native* t = tray_;
    // Scroll is answered before the signature check because its arguments are an int and a string,
    // not two ints.
    if (member == QLatin1String("Scroll")) return call.createReply();  // nothing to scroll through
    if (signature != QLatin1String("ii")) {
        if (member == QLatin1String("ProvideXdgActivationToken")) return call.createReply();
        return {};
    }
    // The screen point the panel gives with the click, where PopupMenuAt is asked to open the
    // menu.
    const QPoint at(args.at(0).toInt(), args.at(1).toInt());
    // The panel waits for the reply: what the click does runs after it.
    auto popup = [t, at] {
        if (t->menu) PopupMenuAt(*t->menu, at);
    };
    if (member == QLatin1String("Activate")) {
        // A left click opens the menu only when SetLeftPopup asked for it; either way the panel
        // gets an empty reply.
        if (t->leftPopup) QTimer::singleShot(0, &t->watcherWatch, popup);
        return call.createReply();
    }
    if (member == QLatin1String("ContextMenu")) {
        // The timers take watcherWatch as context, so a click still queued when the tray is
        // destroyed is dropped.
        QTimer::singleShot(0, &t->watcherWatch, popup);
        return call.createReply();
    }
    if (member == QLatin1String("SecondaryActivate")) {
        QTimer::singleShot(0, &t->watcherWatch, [t] {
            if (t->owner->OnSecondaryActivate) t->owner->OnSecondaryActivate();
        });
        return call.createReply();
    }
    return {};
}

QString StatusNotifierObject::introspect(const QString&) const {
    // The path is ignored, as the object is registered as a single node at kItemPath; the data
    // declares the properties and methods Property and Reply answer.
    return QStringLiteral(R"xml(  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <method name="ProvideXdgActivationToken">
      <arg name="token" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
)xml");
}

// ---- the tray

bool TStatusNotifierTray::WatcherPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = WatcherService(bus);
    if (watcher.isEmpty()) return false;
    // A watcher with no panel behind it shows nothing.
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, kWatcherPath, kProperties, QStringLiteral("Get"));
    get << WatcherInterfaceOf(watcher) << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks for up to two seconds; no reply, an error or an empty answer all count as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool();
}

TStatusNotifierTray::TStatusNotifierTray() : native_(std::make_unique<Native>()) {
    RegisterDBusTrayTypes();
    native_->owner = this;
    native_->watcherWatch.setConnection(native_->bus);
    // Owner changes of either watcher name: a new owner means a watcher started or restarted, an
    // empty one that it went away.
    native_->watcherWatch.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    native_->watcherWatch.setWatchedServices(kWatcherServices);
    QObject::connect(&native_->watcherWatch, &QDBusServiceWatcher::serviceOwnerChanged, &native_->watcherWatch,
                     [n = native_.get()](const QString&, const QString&, const QString& newOwner) {
                         // Any owner change drops the registered state first; RegisterWithWatcher
                         // restores it from the new watcher's answer and does nothing while the
                         // item is hidden.
                         n->SetRegistered(false);
                         if (!newOwner.isEmpty()) n->RegisterWithWatcher();
                     });
}

TStatusNotifierTray::~TStatusNotifierTray() { native_->Withdraw(); }

void TStatusNotifierTray::SetPopupMenu(TPopupMenu* menu) {
    native_->menu = menu ? &menu->NativeMenu().menu : nullptr;
    // Before publishing there is nothing to update, as Publish exports whatever menu is set then;
    // a null menu drops the exporter and Menu reports /NO_DBUSMENU.
    if (!native_->serviceName.isEmpty()) native_->ExportMenu();
}

void TStatusNotifierTray::SetIconResource(const AnsiString& resource) {
    // An unreadable picture gives an empty icon; NewIcon goes out only while the item is
    // published.
    native_->icon = PictureIcon(QString::fromStdString(resource));
    native_->Announce("NewIcon");
}

void TStatusNotifierTray::SetHint(const AnsiString& hint) {
    native_->hint = QString::fromStdString(hint);
    native_->Announce("NewTitle");
    native_->Announce("NewToolTip");
}

// Read on each Activate and each ItemIsMenu query; no signal tells the panel of the change.
void TStatusNotifierTray::SetLeftPopup(bool on) { native_->leftPopup = on; }

void TStatusNotifierTray::SetVisible(bool on) {
    if (on == native_->visible) return;
    native_->visible = on;
    if (on) native_->Publish();
    else native_->Withdraw();
}

// True only while the item is wanted and the watcher has accepted its current name.
bool TStatusNotifierTray::Registered() const { return native_->visible && native_->registered; }
