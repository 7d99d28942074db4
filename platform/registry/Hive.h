#pragma once
// In-memory form of one registry root and its text layout (REGEDIT4).
// Platform-internal: used by TRegistry and its tests, not by components.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hive {

// Value types, numbered as the registry numbers them (and as hex(N): names them).
enum ValueType : std::uint32_t {
    kNone = 0,
    kString = 1,        // REG_SZ
    kExpandString = 2,  // REG_EXPAND_SZ
    kBinary = 3,        // REG_BINARY
    kDword = 4,         // REG_DWORD, little-endian
};

// The four little-endian bytes of a REG_DWORD value, and back.
std::string DwordBytes(std::uint32_t value);
std::uint32_t DwordOf(const std::string& bytes);

// Names are compared without regard to case; this is the form they are compared in.
std::string FoldName(const std::string& name);

struct Value {
    std::string name;  // as first written; "" is the key's default value ("@")
    std::uint32_t type = kNone;
    std::string data;  // raw bytes; texts keep their terminating zero
};

// Keys nest at most this deep below the root: far above any real use (the
// deepest keys of a desktop are a dozen levels down), and a bound on what a
// hostile file can make the hive do.
inline constexpr int kMaxKeyDepth = 512;

class Key {
public:
    const std::vector<Value>& Values() const { return values_; }
    const Value* FindValue(const std::string& name) const;
    // Returns whether anything changed.
    bool SetValue(const std::string& name, std::uint32_t type, std::string data);
    bool DeleteValue(const std::string& name);

private:
    friend class Hive;
    Key(std::string name, std::size_t parent, int depth) : name_(std::move(name)), parent_(parent), depth_(depth) {}
    std::string name_;    // the last part of the key's path as first written; "" for the root
    std::size_t parent_;  // position in the hive; the root is its own parent
    int depth_;           // levels below the root
    std::unordered_map<std::string, std::size_t> children_;  // folded name -> position in the hive
    std::vector<Value> values_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name -> position
};

struct ParseError {
    int line = 0;  // 1-based
    std::string reason;
};

// Keys form a tree in which each key keeps only its own name, so that
// reading, finding and writing take time in proportion to the text, however
// deep the keys.
class Hive {
public:
    // rootName is the section prefix of the text form, e.g. "HKEY_CURRENT_USER".
    explicit Hive(std::string rootName);

    const std::string& RootName() const { return rootName_; }
    // The root itself ("") always exists.
    const Key* FindKey(const std::string& path) const;
    Key* FindKey(const std::string& path);
    // Creates the key and its missing parents; returns the key. The path
    // must be valid (IsValidKeyPath).
    Key& CreateKey(const std::string& path);
    std::size_t KeyCount() const { return keys_.size(); }
    // The path of one of this hive's keys, its parts as first written.
    std::string PathOf(const Key& key) const;

    // The text form. A key gets a section when it has values or no subkeys;
    // the sections of its subkeys bring back a key without values.
    std::string ToText() const;
    // Reads the text form. An empty text is an empty hive.
    static std::optional<Hive> Parse(const std::string& rootName, const std::string& text, ParseError& error);

private:
    std::string rootName_;
    std::deque<Key> keys_;  // the root first, then in creation order; references stay valid
};

// True when the key path is usable: parts separated by single backslashes,
// none empty, no control characters, at most kMaxKeyDepth of them ("" is the
// root).
bool IsValidKeyPath(const std::string& path);
// True when a value name can be kept in the text form.
bool IsValidValueName(const std::string& name);

}  // namespace hive
