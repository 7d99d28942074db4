// Any name and any text that WriteString takes reads back unchanged, in the
// writing process and in a fresh one that reads the file anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/registry/Registry.h"
#include "tests/platform/registry/Processes.h"
#include "tests/support/ConfigHome.h"

namespace {

std::string Hex(const std::string& s) {
    if (s.empty()) return "-";
    std::string out;
    char buf[3];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

// Pieces the texts of the layout give a meaning to, and some that are
// merely unusual.
// clang-format off
const char* const kPieces[] = {
    "=", "\"", "\\", "[", "]", "@", ";", " ", ",", "hex:", "hex(1):", "dword:", "\\\\", "=\"", "\"=", "a", "Z",
    "0", "\xC3\xA4", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xFF", "\xC3", "%", "~", "REGEDIT4",
};
// clang-format on
// Texts may also hold control characters and break lines (names with
// control characters are refused).
const char* const kTextOnlyPieces[] = {"\t",   "\n",   "\r\n", "\r", "\\\n", "\n[HKEY_CURRENT_USER\\x]\n",
                                       "\x01", "\x1B", "\x7F"};

std::string RandomPiecesOf(std::mt19937& rng, bool text) {
    const std::size_t common = std::size(kPieces), all = common + (text ? std::size(kTextOnlyPieces) : 0);
    std::string out;
    for (int n = std::uniform_int_distribution<int>(0, text ? 40 : 12)(rng); n > 0; --n) {
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, all - 1)(rng);
        out += i < common ? kPieces[i] : kTextOnlyPieces[i - common];
    }
    return out;
}

}  // namespace

class HiveProperty : public ConfigHomeTest {
protected:
    HiveProperty() : ConfigHomeTest(FastTempDir()) {}
};

TEST_F(HiveProperty, RandomNamesAndTextsReadBackUnchanged) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // Cases that once broke the file, then random ones; the number at the
    // end keeps names apart also where case is ignored.
    std::vector<std::pair<std::string, std::string>> values = {
        {"a=b", "two\nlines"}, {"=", "\\\n"}, {"\"=\\", "x\\"}, {"[x]=", "\r\n"}, {"", "default\nvalue"},
    };
    for (int i = 0; i < 150; ++i)
        values.emplace_back(RandomPiecesOf(rng, false) + "#" + std::to_string(i), RandomPiecesOf(rng, true));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    for (const auto& [name, text] : values) reg.WriteString(name, text);
    // Overwrite some, so that a changed value is read and written back too.
    for (std::size_t i = 0; i < values.size(); i += 7) {
        values[i].second = RandomPiecesOf(rng, true);
        reg.WriteString(values[i].first, values[i].second);
    }

    TRegistry again;
    ASSERT_TRUE(again.OpenKey("Software\\Test", false));
    std::string expected;
    for (const auto& [name, text] : values) {
        EXPECT_TRUE(again.ValueExists(name)) << Hex(name);
        EXPECT_EQ(again.ReadString(name), text) << Hex(name);
        expected += Hex(name) + " " + Hex(text) + "\n";
    }
    WriteFile(Root() / "expected", expected);
    const ProcessResult fresh = RunProcess({REGISTRY_PROBE, "check", (Root() / "expected").string()});
    EXPECT_EQ(fresh.status, 0) << fresh.output;
}
