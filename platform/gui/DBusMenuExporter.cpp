/*
 * Serves one QMenu over D-Bus as a com.canonical.dbusmenu object: handleMessage passes each call
 * to Reply, which checks the call's signature and answers from the menu's actions as they are at
 * that moment. Items get integer ids on first sight through IdOf, with 0 for the root, and
 * ActionOf maps an id back by scanning the menu's current actions. An event filter on the menu
 * turns added, removed or changed actions into one LayoutUpdated signal per event-loop pass,
 * carrying a revision that GetLayout also returns. Clicks from the panel are replayed as QAction
 * triggers after the reply has gone.
 */
#include "platform/gui/DBusMenuExporter.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QEvent>
#include <QMenu>
#include <QTimer>

namespace {

const QString kInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Qt marks the accelerator with '&', the menu protocol with '_'.
QString ProtocolLabel(const QString& text) {
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('_')) {
            label += QLatin1String("__");
        } else if (c == QLatin1Char('&')) {
            // A doubled '&' is a literal ampersand, and the index skips its second half; a lone
            // '&', even a trailing one, becomes the mnemonic mark, and literal underscores are
            // doubled. So "&Print_all" becomes "_Print__all" and "R&&D" becomes "R&D".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) label += text.at(++i);
            else label += QLatin1Char('_');
        } else {
            label += c;
        }
    }
    return label;
}

// An empty name list returns the whole map; names the item lacks are simply absent from the
// result.
QVariantMap Only(const QVariantMap& all, const QStringList& names) {
    if (names.isEmpty()) return all;
    QVariantMap some;
    for (const QString& n : names)
        if (all.contains(n)) some.insert(n, all.value(n));
    return some;
}

}  // namespace

DBusMenuExporter::DBusMenuExporter(QMenu* menu, const QDBusConnection& connection, const QString& path)
    : menu_(menu), connection_(connection), path_(path) {
    // The custom types must be known to QtDBus before any reply that carries them is built.
    RegisterDBusTrayTypes();
    menu->installEventFilter(this);
    // SingleNode: only calls to this exact path arrive here. If registration fails, published_
    // stays false, the destructor unregisters nothing and layout changes are counted but never
    // signalled.
    published_ = connection_.registerVirtualObject(path_, this, QDBusConnection::SingleNode);
}

DBusMenuExporter::~DBusMenuExporter() {
    if (published_) connection_.unregisterObject(path_);
}

// Ids are handed out in order of first request and never reused, so an action keeps its id while
// it is relabelled, checked or hidden.
int DBusMenuExporter::IdOf(QAction* action) {
    auto it = ids_.find(action);
    if (it == ids_.end()) it = ids_.insert(action, nextId_++);
    return it.value();
}

// Only actions already given an id by IdOf can be found; id 0 never matches, since numbering
// starts at 1. The scan is over the menu's current actions, so a removed action is not found
// although ids_ still holds it, and a destroyed menu leaves menu_ null.
QAction* DBusMenuExporter::ActionOf(int id) const {
    if (!menu_) return nullptr;
    for (QAction* a : menu_->actions())
        if (ids_.value(a, -1) == id) return a;
    return nullptr;
}

QVariantMap DBusMenuExporter::Properties(int id, const QStringList& names) {
    QVariantMap p;
    // The root has only children-display, which marks it as holding a submenu; it is never read
    // from an action.
    if (id == 0) {
        p.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return Only(p, names);
    }
    const QAction* a = ActionOf(id);
    // An unknown id gives an empty map, which GetProperty turns into an invalid-arguments error.
    if (!a) return p;
    // A separator gets a type but no label or enabled state.
    if (a->isSeparator()) {
        p.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        p.insert(QStringLiteral("label"), ProtocolLabel(a->text()));
        p.insert(QStringLiteral("enabled"), a->isEnabled());
    }
    p.insert(QStringLiteral("visible"), a->isVisible());
    // Only checkable actions report a toggle, and the state goes out as 1 or 0.
    if (a->isCheckable()) {
        p.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
        p.insert(QStringLiteral("toggle-state"), a->isChecked() ? 1 : 0);
    }
    return Only(p, names);
}

// Any non-zero depth, -1 or 1 alike, lists every action under the root, each with empty children;
// a depth of 0 or a non-root id returns that item alone.
DBusMenuLayoutItem DBusMenuExporter::Layout(int id, int depth, const QStringList& names) {
    DBusMenuLayoutItem item{id, Properties(id, names), {}};
    // The menu is flat: only the root has children.
    if (id == 0 && depth != 0 && menu_)
        for (QAction* a : menu_->actions()) {
            // Reading the layout is where actions usually first receive their ids.
            const int child = IdOf(a);
            item.children.append({child, Properties(child, names), {}});
        }
    return item;
}

QVariant DBusMenuExporter::MenuProperty(const QString& name) const {
    // Version is sent as an unsigned number to match the 'u' in the introspection data; an unknown
    // name yields an invalid QVariant, which Get reports as bad arguments.
    if (name == QLatin1String("Version")) return QVariant::fromValue(3u);
    if (name == QLatin1String("TextDirection")) return QStringLiteral("ltr");
    if (name == QLatin1String("Status")) return QStringLiteral("normal");
    if (name == QLatin1String("IconThemePath")) return QStringList();
    return {};
}

bool DBusMenuExporter::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QDBusMessage reply = Reply(message);
    if (reply.type() == QDBusMessage::InvalidMessage) return false;  // unknown: the bus says so
    // A call sent with the no-reply flag is still carried out; only the answer is dropped.
    if (message.isReplyRequired()) connection.send(reply);
    return true;
}

// The answer to one call, or an invalid message for a call we do not know.
QDBusMessage DBusMenuExporter::Reply(const QDBusMessage& call) {
    // Each branch compares the signature before reading arguments, so args.at() below is only
    // reached with the expected count and types.
    const QString member = call.member(), signature = call.signature();
    const QList<QVariant> args = call.arguments();
    auto badArgs = [&] { return call.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("bad arguments")); };

    // Properties are answered only for the dbusmenu interface: Get on another interface fails as
    // bad arguments, GetAll on another returns an empty map, and every Set is refused as
    // read-only.
    if (call.interface() == kProperties) {
        if (member == QLatin1String("Get") && signature == QLatin1String("ss")) {
            const QVariant v = args.at(0).toString() == kInterface ? MenuProperty(args.at(1).toString()) : QVariant();
            if (!v.isValid()) return badArgs();
            return call.createReply(QVariant::fromValue(QDBusVariant(v)));
        }
        if (member == QLatin1String("GetAll") && signature == QLatin1String("s")) {
            QVariantMap all;
            if (args.at(0).toString() == kInterface)
                for (const char* name : {"Version", "TextDirection", "Status", "IconThemePath"})
                    all.insert(QLatin1String(name), MenuProperty(QLatin1String(name)));
            return call.createReply(all);
        }
        if (member == QLatin1String("Set"))
            return call.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("read-only"));
        return {};
    }
    // A call with no interface name is treated as a dbusmenu call; any other interface goes back
    // to the bus as unknown.
    if (call.interface() != kInterface && !call.interface().isEmpty()) return {};

    if (member == QLatin1String("GetLayout")) {
        if (signature != QLatin1String("iias")) return badArgs();
        const int parent = args.at(0).toInt();
        // A parent other than the root or a known action is rejected before any layout is built.
        if (parent != 0 && !ActionOf(parent)) return badArgs();
        const DBusMenuLayoutItem layout = Layout(parent, args.at(1).toInt(), args.at(2).toStringList());
        // The revision is the same counter LayoutUpdated announces, so a panel can tell whether
        // its copy is current.
        return call.createReply({QVariant::fromValue(revision_), QVariant::fromValue(layout)});
    }
    if (member == QLatin1String("GetGroupProperties")) {
        if (signature != QLatin1String("aias")) return badArgs();
        QList<int> ids = qdbus_cast<QList<int>>(args.at(0));
        // An empty id list asks for every item, assigning ids here if the layout was never read.
        // Ids the menu does not know are left out of the answer rather than failing it.
        if (ids.isEmpty() && menu_)
            for (QAction* a : menu_->actions()) ids.append(IdOf(a));
        DBusMenuItemPropertiesList list;
        for (const int id : ids)
            if (id == 0 || ActionOf(id)) list.append({id, Properties(id, args.at(1).toStringList())});
        return call.createReply(QVariant::fromValue(list));
    }
    if (member == QLatin1String("GetProperty")) {
        if (signature != QLatin1String("is")) return badArgs();
        // With one name the map holds at most that one entry, so first() is the value asked for;
        // an unknown id, or a property the item lacks such as label on a separator, gives an
        // error.
        const QVariantMap p = Properties(args.at(0).toInt(), {args.at(1).toString()});
        if (p.isEmpty()) return badArgs();
        return call.createReply(QVariant::fromValue(QDBusVariant(p.first())));
    }
    if (member == QLatin1String("Event")) {
        if (signature != QLatin1String("isvu")) return badArgs();
        // Only an unknown non-zero id is an error; an event on the root is accepted and then
        // ignored by Event.
        if (args.at(0).toInt() != 0 && !ActionOf(args.at(0).toInt())) return badArgs();
        Event(args.at(0).toInt(), args.at(1).toString());
        return call.createReply();
    }
    if (member == QLatin1String("EventGroup")) {
        if (signature != QLatin1String("a(isvu)")) return badArgs();
        QList<int> unknown;
        for (const DBusMenuEvent& e : qdbus_cast<DBusMenuEventList>(args.at(0))) {
            // Unlike a single Event, a bad id does not fail the group: it is returned among the id
            // errors while the remaining events still run.
            if (e.id != 0 && !ActionOf(e.id)) unknown.append(e.id);
            else Event(e.id, e.eventId);
        }
        return call.createReply(QVariant::fromValue(unknown));
    }
    if (member == QLatin1String("AboutToShow")) {
        if (signature != QLatin1String("i")) return badArgs();
        return call.createReply(false);  // the menu is always up to date
    }
    if (member == QLatin1String("AboutToShowGroup")) {
        if (signature != QLatin1String("ai")) return badArgs();
        // Two empty lists, whatever ids were sent: no item needs an update and none is reported
        // unknown.
        return call.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())});
    }
    return {};
}

void DBusMenuExporter::Event(int id, const QString& eventId) {
    QAction* a = ActionOf(id);
    // Only a click on an enabled, non-separator action does anything; any other eventId is
    // dropped. The timer below has the action as context, so an action deleted before the next
    // pass is never triggered.
    if (!a || eventId != QLatin1String("clicked") || !a->isEnabled() || a->isSeparator()) return;
    // The panel waits for the reply; the item's handler may open a modal
    // dialog, so it runs after the reply has gone.
    QTimer::singleShot(0, a, [a] { a->trigger(); });
}

bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // Every kind of change, a new check state included, is announced as a layout change.
    if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged) AnnounceLayoutChange();
    // The event is passed on, not consumed, so the menu still handles it itself.
    return QDBusVirtualObject::eventFilter(watched, event);
}

// Several changes in a row (a check mark set while items are relabelled)
// go out as one announcement.
void DBusMenuExporter::AnnounceLayoutChange() {
    // Example: three ActionChanged events in one pass start one timer; when it fires the revision
    // goes from 1 to 2 and a single LayoutUpdated(2, 0) is sent, parent 0 standing for the whole
    // menu.
    if (announcePending_) return;
    announcePending_ = true;
    QTimer::singleShot(0, this, [this] {
        announcePending_ = false;
        // The revision advances even when unpublished.
        ++revision_;
        if (!published_) return;
        QDBusMessage signal = QDBusMessage::createSignal(path_, kInterface, QStringLiteral("LayoutUpdated"));
        signal << revision_ << 0;
        connection_.send(signal);
    });
}

// The same text is returned for any path asked about; its method signatures are the ones Reply
// checks before answering.
QString DBusMenuExporter::introspect(const QString&) const {
    return QStringLiteral(R"xml(  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
)xml");
}
