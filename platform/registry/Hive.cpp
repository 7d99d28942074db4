/*
 * Reads and writes a hive of keys and typed values in the REGEDIT4 text form, and keeps it in
 * memory as a flat vector of keys linked by parent index, each with a map from folded child name
 * to index. Key names and value names are matched regardless of case through FoldName, while their
 * first spelling is kept for output. Parse checks the header, then turns each section line into a
 * key through CreateKey and each value line into a SetValue, stopping at the first bad line with
 * its number. ToText writes the keys back in the order they were created, each value in the
 * simplest form that gives back the same bytes.
 */
#include "platform/registry/Hive.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace hive {
namespace {

// Control bytes are those below 0x20 and DEL; bytes from 0x80 up, as in UTF-8, pass.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // Only spaces and tabs are trimmed; a string of nothing but blanks becomes empty.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// `prefix` is given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only ASCII letters are lowered, which is enough for the fixed prefixes "dword:", "hex:"
        // and "hex(".
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses 1..maxDigits hex digits making up all of `s`.
std::optional<std::uint32_t> ParseHex(std::string_view s, std::size_t maxDigits) {
    // maxDigits bounds the value: 8 digits always fit a uint32, and 2 give a byte. For example
    // "ff" gives 255, while "" or "g" gives nothing.
    if (s.empty() || s.size() > maxDigits) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// ---- text form: writing ----

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Only backslash and quote are escaped, the two escapes ReadQuoted accepts, so a"b goes
        // out as "a\"b".
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// A text value goes out as "text" when that form gives back exactly its
// bytes; otherwise (line breaks, inner zeros, no terminator) as hex(1):.
bool FitsQuotedForm(const Value& v) {
    // Stored text carries its terminating zero. The quoted form drops it on writing and ReadData
    // adds it back, so only data that ends in one zero, with no other zero and no control byte,
    // comes back unchanged.
    if (v.type != kString || v.data.empty() || v.data.back() != '\0') return false;
    const std::string text = v.data.substr(0, v.data.size() - 1);
    return text.find('\0') == std::string::npos && !HasControl(text);
}

std::string HexData(const std::string& prefix, const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out = prefix;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i + 1 == bytes.size()) break;
        out += ',';
        // lineStart is set two back, so the two-space indent counts toward the next line's length;
        // Parse joins these continued lines again.
        if (out.size() - lineStart > 76) {  // keep lines under 80 columns, as exports do
            out += "\\\n  ";
            lineStart = out.size() - 2;
        }
    }
    return out;
}

std::string ValueLine(const Value& v) {
    // An empty name is the default value, written as @.
    std::string out = v.name.empty() ? "@=" : Quoted(v.name) + "=";
    if (FitsQuotedForm(v)) return out + Quoted(v.data.substr(0, v.data.size() - 1));
    // A dword whose data is not exactly four bytes cannot be written as dword: without losing
    // bytes, so it falls through to the hex(N): form.
    if (v.type == kDword && v.data.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", DwordOf(v.data));
        return out + buf;
    }
    if (v.type == kBinary) return HexData(out + "hex:", v.data);
    // The type number is written in hex, as ReadData reads it back: type 7 gives hex(7):, type 16
    // gives hex(10):.
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", v.type);
    return HexData(out + type, v.data);
}

// ---- text form: reading ----

struct LineError {
    std::string reason;
};

// Reads a quoted text starting at s[pos] == '"'; leaves pos after the closing quote.
std::string ReadQuoted(std::string_view s, std::size_t& pos) {
    std::string out;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            // A backslash as the last character ends the loop, and the text is reported as missing
            // its closing quote.
            if (pos + 1 >= s.size()) break;
            const char e = s[++pos];
            if (e != '\\' && e != '"')
                throw LineError{std::string("unknown escape \\") + e +
                                " in a quoted text (write \\\\ for a backslash)"};
            out += e;
            continue;
        }
        out += c;
    }
    throw LineError{"quoted text without its closing quote"};
}

// "01,02,ff" into bytes; an empty list is no bytes, one trailing comma is allowed.
std::string ReadHexBytes(std::string_view text) {
    std::string_view list = Trim(text);
    // Only one trailing comma is dropped: "01,02," gives two bytes, but "01,," fails on the empty
    // item left over.
    if (!list.empty() && list.back() == ',') list.remove_suffix(1);
    std::string bytes;
    if (list.empty()) return bytes;
    for (;;) {
        const auto comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        const auto b = ParseHex(item, 2);
        if (!b) throw LineError{"'" + std::string(item) + "' is not a hex byte"};
        bytes += static_cast<char>(*b);
        if (comma == std::string_view::npos) return bytes;
        list.remove_prefix(comma + 1);
    }
}

// Reads the data after '=' of a value line into v.
void ReadData(std::string_view data, Value& v) {
    if (data == "-") throw LineError{"value deletions (=-) have no place in a stored hive"};
    if (!data.empty() && data[0] == '"') {
        std::size_t pos = 0;
        v.type = kString;
        // The terminating zero is added back, matching what FitsQuotedForm and ValueLine strip.
        v.data = ReadQuoted(data, pos) + '\0';
        if (!Trim(data.substr(pos)).empty()) throw LineError{"text after the closing quote"};
        return;
    }
    if (StartsWithNoCase(data, "dword:")) {
        // One to eight digits, stored little-endian by DwordBytes: dword:1 gives the bytes 01 00
        // 00 00.
        const auto d = ParseHex(Trim(data.substr(6)), 8);
        if (!d) throw LineError{"dword: needs 1 to 8 hex digits"};
        v.type = kDword;
        v.data = DwordBytes(*d);
        return;
    }
    if (StartsWithNoCase(data, "hex:")) {
        v.type = kBinary;
        v.data = ReadHexBytes(data.substr(4));
        return;
    }
    if (StartsWithNoCase(data, "hex(")) {
        const auto close = data.find("):");
        // The type number lies between "hex(" and "):", so hex(2):41,00 gives type 2 and the bytes
        // 41 00. A missing "):" is caught here before the substr.
        const auto type = close == std::string_view::npos ? std::nullopt : ParseHex(data.substr(4, close - 4), 8);
        if (!type) throw LineError{"hex(N): needs a hex type number"};
        v.type = *type;
        v.data = ReadHexBytes(data.substr(close + 2));
        return;
    }
    throw LineError{"unknown value data (expected \"text\", dword: or hex:)"};
}

// The name of a value line into v.name; gives the data after the '='.
std::string_view ReadValueName(std::string_view line, Value& v) {
    std::size_t pos = 0;
    // line is never empty here, since Parse calls this only for lines that start with '"' or '@'.
    if (line[0] == '@') {
        pos = 1;
    } else {
        v.name = ReadQuoted(line, pos);
    }
    const std::string_view rest = Trim(line.substr(pos));
    if (rest.empty() || rest[0] != '=') throw LineError{"'=' expected after the value name"};
    return Trim(rest.substr(1));
}

std::string DeeperThanTheLimit() { return "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels"; }

// Parts of a key path: one more than its backslashes ("" has none).
std::size_t DepthOf(std::string_view path) {
    // For example, a\b has one backslash and so a depth of 2.
    return path.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\'));
}

// Key path of a section line "[ROOT\path]" below the root.
std::string ReadSection(std::string_view line, const std::string& rootName) {
    if (line.back() != ']') throw LineError{"section without its closing ']'"};
    const std::string_view inner = line.substr(1, line.size() - 2);
    if (!inner.empty() && inner[0] == '-') throw LineError{"key deletions ([-...]) have no place in a stored hive"};
    const auto slash = inner.find('\\');
    // The root part is compared folded, so a root named ROOT also accepts [root\...]. A section
    // with no backslash is the root itself, with the path "".
    if (FoldName(std::string(inner.substr(0, slash))) != FoldName(rootName)) throw LineError{"key outside " + rootName};
    std::string path(slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1));
    // Depth is checked before IsValidKeyPath so that a path that is too deep gets its own message.
    if (DepthOf(path) > static_cast<std::size_t>(kMaxKeyDepth)) throw LineError{DeeperThanTheLimit()};
    if (!IsValidKeyPath(path)) throw LineError{"invalid key path (empty part or control character)"};
    return path;
}

// The physical lines of a text, without line ends; a UTF-8 byte order mark is dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // CRLF line ends are accepted by dropping the '\r'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string DwordBytes(std::uint32_t value) {
    std::string bytes;
    // Little-endian: 0x12345678 gives the bytes 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::uint32_t DwordOf(const std::string& bytes) {
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so the first byte ends up lowest; an empty string
    // gives 0.
    for (std::size_t i = bytes.size(); i-- > 0;) value = value * 256 + static_cast<unsigned char>(bytes[i]);
    return value;
}

std::string FoldName(const std::string& name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // ASCII names only need their letters lowered below. Other names go through a round trip to
    // QString and back as a test of well-formed UTF-8, since malformed sequences would come back
    // changed.
    if (!ascii) {
        const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // Only well-formed UTF-8 gets full case folding; other bytes are kept as they are.
        if (text.toUtf8() == QByteArray(name.data(), static_cast<qsizetype>(name.size())))
            return text.toCaseFolded().toUtf8().toStdString();
    }
    std::string out = name;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsValidKeyPath(const std::string& path) {
    if (path.empty()) return true;
    // An empty path is the root. A backslash at either end, or two in a row, would make an empty
    // part.
    if (HasControl(path) || path.front() == '\\' || path.back() == '\\') return false;
    return path.find("\\\\") == std::string::npos && DepthOf(path) <= static_cast<std::size_t>(kMaxKeyDepth);
}

bool IsValidValueName(const std::string& name) { return !HasControl(name); }

// ---- Key ----

const Value* Key::FindValue(const std::string& name) const {
    // index_ maps each folded name to a position in values_, so lookup ignores case while values_
    // keeps insertion order and the original spelling.
    const auto it = index_.find(FoldName(name));
    return it == index_.end() ? nullptr : &values_[it->second];
}

bool Key::SetValue(const std::string& name, std::uint32_t type, std::string data) {
    const std::string folded = FoldName(name);
    const auto it = index_.find(folded);
    if (it == index_.end()) {
        // The index entry gets the position the value is about to take in values_.
        index_.emplace(folded, values_.size());
        values_.push_back({name, type, std::move(data)});
        return true;
    }
    Value& v = values_[it->second];
    // Gives false when nothing changes. An existing value keeps the name spelling it was first
    // written with, even if this name differs in case.
    if (v.type == type && v.data == data) return false;
    v.type = type;
    v.data = std::move(data);
    return true;
}

bool Key::DeleteValue(const std::string& name) {
    const auto it = index_.find(FoldName(name));
    if (it == index_.end()) return false;
    // Erasing shifts every later position down by one, so the whole index is rebuilt from values_.
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (std::size_t i = 0; i < values_.size(); ++i) index_.emplace(FoldName(values_[i].name), i);
    return true;
}

// ---- Hive ----

Hive::Hive(std::string rootName) : rootName_(std::move(rootName)) { keys_.push_back(Key("", 0, 0)); }

const Key* Hive::FindKey(const std::string& path) const {
    // Walks from the root, which is keys_.front(), one backslash-separated part at a time; an
    // empty path gives the root. For "a\b" it looks up folded "a" among the root's children, then
    // "b" among those of a.
    const Key* key = &keys_.front();
    for (std::size_t start = 0; !path.empty() && start <= path.size();) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const auto it = key->children_.find(FoldName(path.substr(start, end - start)));
        if (it == key->children_.end()) return nullptr;
        key = &keys_[it->second];
        start = end + 1;
    }
    return key;
}

Key* Hive::FindKey(const std::string& path) { return const_cast<Key*>(static_cast<const Hive*>(this)->FindKey(path)); }

Key& Hive::CreateKey(const std::string& path) {
    std::size_t at = 0;
    for (std::size_t start = 0; !path.empty() && start <= path.size();) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        std::string name = path.substr(start, end - start);
        // Missing parts are appended to keys_ with their parent's index and its depth plus one.
        // emplace keeps an existing child, so creating a path that exists adds nothing. Indexes
        // are stored rather than pointers because push_back may reallocate keys_, and the
        // reference returned is likewise only good until the next CreateKey.
        const auto [it, added] = keys_[at].children_.emplace(FoldName(name), keys_.size());
        if (added) keys_.push_back(Key(std::move(name), at, keys_[at].depth_ + 1));
        at = it->second;
        start = end + 1;
    }
    return keys_[at];
}

std::string Hive::PathOf(const Key& key) const {
    std::vector<const std::string*> names;
    // Climbs parent_ links until depth 0; the root's name is not part of the path.
    for (const Key* k = &key; k->depth_ > 0; k = &keys_[k->parent_]) names.push_back(&k->name_);
    std::string path;
    std::reverse(names.begin(), names.end());  // root first
    for (const std::string* name : names) {
        if (!path.empty()) path += '\\';
        path += *name;
    }
    return path;
}

std::string Hive::ToText() const {
    std::string out = "REGEDIT4\n";
    for (const Key& k : keys_) {
        // The root holds no section but for its values; a key below it needs
        // one for its values, or when no subkey's section brings it back.
        if (k.Values().empty() && (k.depth_ == 0 || !k.children_.empty())) continue;
        out += "\n[" + rootName_ + (k.depth_ == 0 ? "" : "\\" + PathOf(k)) + "]\n";
        for (const Value& v : k.Values()) out += ValueLine(v) + '\n';
    }
    return out;
}

std::optional<Hive> Hive::Parse(const std::string& rootName, const std::string& text, ParseError& error) {
    Hive hive(rootName);
    const std::vector<std::string_view> lines = SplitLines(text);
    bool header = false;
    Key* current = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // first keeps the line where a value starts, so an error in a value continued over several
        // lines is reported there, numbered from 1.
        const std::size_t first = i;
        try {
            const std::string_view line = Trim(lines[i]);
            // Blank lines and ; comments are skipped even before the header, so they may come
            // before REGEDIT4.
            if (line.empty() || line[0] == ';') continue;
            if (!header) {
                if (line != "REGEDIT4") throw LineError{"the first line must be REGEDIT4"};
                header = true;
            } else if (line[0] == '[') {
                current = &hive.CreateKey(ReadSection(line, rootName));
            } else if (line[0] == '"' || line[0] == '@') {
                if (!current) throw LineError{"value outside a [key] section"};
                Value v;
                std::string_view data = ReadValueName(line, v);
                // hex lists may go on over several lines, each but the last ending in '\'
                std::string joined;
                // Only hex data ending in '\' is joined: each following line is trimmed and
                // appended in place of the backslash, even if it starts with ';'. If the text ends
                // while a backslash is still pending, the backslash stays and ReadData rejects it.
                if (StartsWithNoCase(data, "hex") && data.back() == '\\') {
                    joined = data;
                    while (joined.back() == '\\' && i + 1 < lines.size()) {
                        joined.pop_back();
                        joined += Trim(lines[++i]);
                    }
                    data = joined;
                }
                ReadData(data, v);
                // A repeated value name in one section overwrites the earlier value regardless of
                // case, and a repeated section opens the same key again.
                current->SetValue(v.name, v.type, std::move(v.data));
            } else {
                throw LineError{"unexpected text (expected [key], \"name\"=data, a ; comment or a blank line)"};
            }
        } catch (const LineError& e) {
            error = {static_cast<int>(first + 1), e.reason};
            return std::nullopt;
        }
    }
    return hive;
}

}  // namespace hive
