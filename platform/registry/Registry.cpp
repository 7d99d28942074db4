/*
 * Gives TRegistry its registry operations on top of a hive file, for the current user's root only.
 * Each call that reads loads and parses the whole file again, so no key or value is cached between
 * calls. Each write goes through HiveFile::Update, which takes the writer lock, re-reads the file,
 * applies the change and writes it back. The only state kept between calls is the root and whether
 * a key is open, and at what path. OpenKey must succeed before values can be read or written;
 * write failures throw ERegistryException.
 */
#include "platform/registry/Registry.h"

#include <optional>

#include "platform/core/SysUtils.h"
#include "platform/registry/HiveFile.h"

namespace {

// Only the current user's root is kept by this layer.
std::optional<hive::HiveFile> HiveOf(HKEY root) {
    // Any other root gives no file, so KeyExists and OpenKey return false for it, and the writes
    // then throw because no key could be opened.
    if (root != HKEY_CURRENT_USER) return std::nullopt;
    return hive::HiveFile(hive::CurrentUserHivePath(), "HKEY_CURRENT_USER");
}

// Being noreturn lets the writers call this in a bare if, with no else.
[[noreturn]] void SetDataFailed(const AnsiString& name) {
    throw ERegistryException(Format("Failed to set data for '%s'", name));
}

// Applies `change` to the open key, creating it again should someone have
// removed it meanwhile. False when the hive could not be changed.
template <class Change>
bool ChangeKey(HKEY root, const AnsiString& path, Change change) {
    // CreateKey rather than FindKey recreates a key that another process removed between OpenKey
    // and this write. path_ already passed IsValidKeyPath in Resolve, which CreateKey requires.
    // When change returns false, Update writes nothing and still reports success.
    const auto file = HiveOf(root);
    return file && file->Update([&](hive::Hive& h) { return change(h.CreateKey(path)); });
}

}  // namespace

AnsiString RegistryHivePath() { return hive::CurrentUserHivePath(); }

TRegistry::TRegistry() = default;

// No file or lock is held between calls, so closing only forgets the open path.
TRegistry::~TRegistry() { CloseKey(); }

// Closing first keeps a path opened under the old root from being used against the new one.
void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    root_ = root;
}

void TRegistry::CloseKey() {
    open_ = false;
    path_.clear();
}

bool TRegistry::Resolve(const AnsiString& key, AnsiString& path) const {
    AnsiString p = key;
    // A single leading backslash makes the path absolute. Any further leading backslash leaves an
    // empty first part, which IsValidKeyPath rejects.
    const bool absolute = !p.empty() && p.front() == '\\';
    if (absolute) p.erase(0, 1);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    // For example, with "Software\App" open, "Sub\" becomes "Software\App\Sub", "" becomes
    // "Software\App" and "\Other" becomes "Other". With the root open, path_ is "", so relative
    // and absolute paths give the same result.
    if (!absolute && open_ && !path_.empty()) p = p.empty() ? path_ : path_ + "\\" + p;
    if (!hive::IsValidKeyPath(p)) return false;
    path = p;
    return true;
}

bool TRegistry::KeyExists(const AnsiString& key) {
    AnsiString path;
    const auto file = HiveOf(root_);
    if (!file || !Resolve(key, path)) return false;
    // An unreadable or unparsable file counts as the key being absent.
    const auto h = file->Read();
    return h && h->FindKey(path);
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    AnsiString path;
    if (!HiveOf(root_) || !Resolve(key, path)) return false;
    // The leading backslash makes KeyExists take the already resolved path as absolute instead of
    // joining it to the open key a second time. The no-op change returns true so that Update
    // writes out the hive with the newly created key.
    const bool ok = KeyExists("\\" + path) || (canCreate && ChangeKey(root_, path, [](hive::Key&) { return true; }));
    // On failure, the key that was open before stays open.
    if (ok) {
        open_ = true;
        path_ = path;
    }
    return ok;
}

bool TRegistry::ValueExists(const AnsiString& name) {
    const auto file = HiveOf(root_);
    if (!open_ || !file) return false;
    const auto h = file->Read();
    const hive::Key* k = h ? h->FindKey(path_) : nullptr;
    return k && k->FindValue(name);
}

// A missing value gives an empty string rather than an exception, unlike ReadInteger. Only a value
// of the wrong type throws.
AnsiString TRegistry::ReadString(const AnsiString& name) {
    const auto file = HiveOf(root_);
    if (!open_ || !file) return {};
    const auto h = file->Read();
    const hive::Key* k = h ? h->FindKey(path_) : nullptr;
    const hive::Value* v = k ? k->FindValue(name) : nullptr;
    if (!v) return {};
    if (v->type != hive::kString && v->type != hive::kExpandString)
        throw ERegistryException(Format("Invalid data type for '%s'", name));
    // The text is cut at its first zero. For example, "abc\0" gives "abc"; data with no zero is
    // returned whole.
    return v->data.substr(0, v->data.find('\0'));
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    // Both checks come before the lock is taken, so a bad name never touches the file.
    if (!open_ || !hive::IsValidValueName(name)) SetDataFailed(name);
    const bool ok = ChangeKey(root_, path_, [&](hive::Key& k) {
        // Writing the same text again makes SetValue return false, so the file is left unwritten
        // and the call still succeeds.
        return k.SetValue(name, hive::kString, value + '\0');  // stored with its terminating zero
    });
    if (!ok) SetDataFailed(name);
}

int TRegistry::ReadInteger(const AnsiString& name) {
    const auto file = HiveOf(root_);
    // A closed key, another root or an unreadable file all end in the "Failed to get data"
    // exception below.
    const auto h = open_ && file ? file->Read() : std::nullopt;
    const hive::Key* k = h ? h->FindKey(path_) : nullptr;
    const hive::Value* v = k ? k->FindValue(name) : nullptr;
    if (!v) throw ERegistryException(Format("Failed to get data for '%s'", name));
    // The size is checked before DwordOf, which reads four bytes.
    if (v->type != hive::kDword || v->data.size() != 4)
        throw ERegistryException(Format("Invalid data type for '%s'", name));
    // This reverses the cast in WriteInteger, where -1 is stored as the bytes FF FF FF FF.
    return static_cast<int>(hive::DwordOf(v->data));
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
    if (!open_ || !hive::IsValidValueName(name)) SetDataFailed(name);
    const std::string data = hive::DwordBytes(static_cast<std::uint32_t>(value));
    if (!ChangeKey(root_, path_, [&](hive::Key& k) { return k.SetValue(name, hive::kDword, data); }))
        SetDataFailed(name);
}

bool TRegistry::DeleteValue(const AnsiString& name) {
    if (!open_) return false;
    bool existed = false;
    // existed stays false when the hive could not be read and the change never ran. It is also
    // false when the value was absent, in which case nothing is written. True is returned only
    // when a value was actually removed.
    const bool ok = ChangeKey(root_, path_, [&](hive::Key& k) { return existed = k.DeleteValue(name); });
    return ok && existed;
}
