/*
 * Manages a per-user desktop entry in the autostart folder under the generic configuration
 * location. WriteAutostartEntry creates that folder and builds the entry text with the program
 * path escaped by DesktopExecArgument. It then replaces the file through atomic_file::Replace and
 * reports a failure on stderr. Removal and the existence test work on the same path, built from
 * the entry name.
 */
#include "platform/desktop/Autostart.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

#include "platform/registry/AtomicFile.h"

namespace {
QString EntryPath(const AnsiString& name) {
    return QString::fromStdString(AutostartDirectory()) + "/" + QString::fromStdString(name) + ".desktop";
}

// Characters that make an Exec argument need double quotes.
bool IsReserved(char c) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != std::string::npos;
}
}  // namespace

AnsiString AutostartDirectory() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart").toStdString();
}

AnsiString DesktopExecArgument(const AnsiString& path) {
    // One reserved character anywhere makes the whole argument quoted.
    bool quote = false;
    for (char c : path) quote = quote || IsReserved(c);
    // First the Exec level: quotes around the argument, and inside them a
    // backslash before ", `, $ and \; a literal % is doubled in any case.
    AnsiString arg;
    // "/opt/my app/run" is written inside double quotes, a path without reserved characters stays
    // bare, and "100%" becomes "100%%" either way.
    if (quote) arg += '"';
    for (char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        if (c == '%') arg += '%';
        arg += c;
    }
    if (quote) arg += '"';
    // Then the key-file level of a string value: backslashes doubled,
    // control characters escaped.
    AnsiString value;
    // Backslashes from the first level are doubled again: a path "a$b" becomes "a\$b" in quotes
    // and then "a\\$b" in the file.
    for (char c : arg) {
        if (c == '\\') value += "\\\\";
        else if (c == '\n') value += "\\n";
        else if (c == '\t') value += "\\t";
        else if (c == '\r') value += "\\r";
        else value += c;
    }
    return value;
}

bool WriteAutostartEntry(const AnsiString& name, const AnsiString& programPath) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QString::fromStdString(AutostartDirectory()))) return false;
    const AnsiString text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Varnell Vuvuviro\n"
        "Comment=Daily timer for reboot, power off, suspend, lock and log off\n"
        "Exec=" +
        DesktopExecArgument(programPath) +
        "\n"
        "Icon=com.varnell.Vuvuviro\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    std::string error;
    // Replace fills error on failure; the message goes to stderr and the caller only sees false.
    if (atomic_file::Replace(EntryPath(name).toStdString(), text, 0666, error)) return true;
    std::fprintf(stderr, "autostart: %s\n", error.c_str());
    return false;
}

bool RemoveAutostartEntry(const AnsiString& name) {
    const QString path = EntryPath(name);
    // An entry that is already absent counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool AutostartEntryExists(const AnsiString& name) {
    const QFileInfo info(EntryPath(name));
    // An entry that exists but cannot be read is reported as absent.
    return info.exists() && info.isReadable();
}
