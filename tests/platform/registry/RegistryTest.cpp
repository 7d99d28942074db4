// TRegistry on a real hive file in a private $XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/SysUtils.h"
#include "platform/registry/Registry.h"
#include "tests/support/ConfigHome.h"

namespace {

// Adds nothing to ConfigHomeTest; it gives the tests below their suite name.
class Registry : public ConfigHomeTest {};

}  // namespace

TEST_F(Registry, HiveLivesUnderTheConfigHomeReadableByItsOwnerOnly) {
    EXPECT_EQ(RegistryHivePath(), HivePath().string());
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/dir");  // not absolute: ignored, as XDG says
        ScopedEnv home("HOME", "/home/someone");
        // A relative XDG_CONFIG_HOME is passed over, and the path falls back to $HOME/.config.
        EXPECT_EQ(RegistryHivePath(), "/home/someone/.config/registry/HKEY_CURRENT_USER.reg");
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\varnell\\Vuvuviro", true));
    reg.WriteString("noreset", "1");
    // Parents without values get no section, and the stored terminator is not written inside the
    // quotes.
    EXPECT_EQ(HiveText(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\varnell\\Vuvuviro]\n\"noreset\"=\"1\"\n");
    struct stat st {};
    ASSERT_EQ(stat(HivePath().c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits: read and write for the owner, nothing for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registry, KeysAndNamesIgnoreCaseAndRelativePathsStartAtTheOpenKey) {
    TRegistry w;
    // The leading backslash starts the path at the root; the trailing one is dropped, as
    // CurrentPath shows below.
    ASSERT_TRUE(w.OpenKey("\\Software\\Varnell\\", true));
    ASSERT_TRUE(w.OpenKey("Vuvuviro", true));  // relative to the open key
    EXPECT_EQ(w.CurrentPath(), "Software\\Varnell\\Vuvuviro");
    w.WriteString("Time", "22:30");

    TRegistry r;
    ASSERT_TRUE(r.OpenKey("SOFTWARE\\varnell\\VUVUVIRO", false));
    EXPECT_TRUE(r.ValueExists("TIME"));
    EXPECT_EQ(r.ReadString("time"), "22:30");
    EXPECT_EQ(r.ReadString("missing"), "");
    EXPECT_FALSE(r.OpenKey("\\Software\\nothing", false));
    EXPECT_EQ(r.CurrentPath(), "SOFTWARE\\varnell\\VUVUVIRO") << "a failed open keeps the open key";
    // The doubled backslash makes an empty part, refused even with create set, so "a" is not made
    // either.
    EXPECT_FALSE(r.OpenKey("a\\\\b", true));
    EXPECT_FALSE(r.KeyExists("\\Software\\Varnell\\Vuvuviro\\a"));
}

// A write by another TRegistry and a hand edit of the file are both seen by reg's next read.
TEST_F(Registry, EveryCallReadsTheFileAfresh) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    reg.WriteString("a", "1");
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("Software\\Test", false));
    other.WriteString("a", "2");
    EXPECT_EQ(reg.ReadString("a"), "2");
    WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Test]\n\"a\"=\"by hand\"\n");
    EXPECT_EQ(reg.ReadString("a"), "by hand");
    // reg keeps Software\Test open though the file no longer has it; the write makes the key again
    // instead of failing.
    WriteHive("REGEDIT4\n");  // the key removed by hand: a write brings it back
    reg.WriteString("b", "3");
    EXPECT_EQ(reg.ReadString("b"), "3");
}

// ReadString takes plain and expandable strings, ReadInteger only dwords; any other pairing fails
// with a message naming the value.
TEST_F(Registry, TypedValuesAreNotTexts) {
    WriteHive(
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Test]\n"
        "\"bin\"=hex:01,02\n\"expand\"=hex(2):25,41,25,00\n\"multi\"=hex(7):61,00,00\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    reg.WriteInteger("count", 7);
    EXPECT_EQ(reg.ReadInteger("count"), 7);
    EXPECT_EQ(reg.ReadString("expand"), "%A%") << "REG_EXPAND_SZ reads as text, unexpanded";
    for (const char* name : {"count", "bin", "multi"})
        EXPECT_EQ(RegistryError([&] { reg.ReadString(name); }), Format("Invalid data type for '%s'", name));
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("expand"); }), "Invalid data type for 'expand'");
    EXPECT_EQ(RegistryError([&] { reg.ReadInteger("none"); }), "Failed to get data for 'none'");
    // Writing a text over the integer replaces its type too.
    reg.WriteString("count", "now text");
    EXPECT_EQ(reg.ReadString("count"), "now text");
}

TEST_F(Registry, DeleteValueTellsWhetherThereWasOne) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    reg.WriteString("a", "1");
    reg.WriteString("b", "2");
    EXPECT_TRUE(reg.DeleteValue("A"));
    EXPECT_FALSE(reg.DeleteValue("a"));
    EXPECT_FALSE(reg.ValueExists("a"));
    EXPECT_EQ(reg.ReadString("b"), "2");
    TRegistry closed;
    // With no key opened there is nothing to delete from.
    EXPECT_FALSE(closed.DeleteValue("b"));
}

TEST_F(Registry, ValuesThatBreakLinesStayTextsAndKeepTheFileReadable) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    // The text holds a line shaped like a section; it must not become one on the next read nor
    // spoil the value written after it.
    reg.WriteString("note", "line 1\n[HKEY_CURRENT_USER\\evil]\n\"x\"=\"y\"");
    reg.WriteString("after", "ok");
    EXPECT_EQ(reg.ReadString("note"), "line 1\n[HKEY_CURRENT_USER\\evil]\n\"x\"=\"y\"");
    EXPECT_EQ(reg.ReadString("after"), "ok");
    EXPECT_FALSE(reg.KeyExists("\\evil"));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("bad\nname", "1"); }), "Failed to set data for 'bad\nname'");
}

// Under any root but HKEY_CURRENT_USER every call fails or reads empty, and not even the config
// folder is made.
TEST_F(Registry, OtherRootsAreRefusedAndNothingIsWritten) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Run", true));
    EXPECT_FALSE(reg.ValueExists("DererezOzuvoruz"));
    EXPECT_EQ(reg.ReadString("DererezOzuvoruz"), "");
    EXPECT_FALSE(reg.DeleteValue("DererezOzuvoruz"));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("DererezOzuvoruz", "/usr/bin/DErerevov"); }),
              "Failed to set data for 'DererezOzuvoruz'");
    EXPECT_FALSE(std::filesystem::exists(ConfigHome()));
}

TEST_F(Registry, UnwritablePlaceFailsTheWrite) {
    // A file where the hive's folder should be stops everyone, root included.
    WriteFile(ConfigHome() / "registry", "not a folder");
    TRegistry reg;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg.OpenKey("Software\\Test", true));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("a", "1"); }), "Failed to set data for 'a'");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("registry"), std::string::npos);
}

TEST_F(Registry, ReadOnlyFolderFailsTheWriteAndKeepsTheOldFile) {
    // root passes over a folder's missing write right, so the failure could not be shown.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
    reg.WriteString("a", "1");
    const std::string before = HiveText();
    // The hive file itself stays 0600 and writable; only the folder loses its write right, so the
    // write is expected to fail because of the folder, not the file.
    std::filesystem::permissions(HivePath().parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryError([&] { reg.WriteString("a", "2"); }), "Failed to set data for 'a'");
    testing::internal::GetCapturedStderr();
    // All checks since the change are EXPECTs, so the rights always come back.
    std::filesystem::permissions(HivePath().parent_path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(HiveText(), before);
}

TEST_F(Registry, CorruptHiveIsNeverOverwritten) {
    const std::string corrupt =
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\varnell\\Vuvuviro]\n\"noreset\"=\"1\"\n\"time\"=\"22:30\n";
    WriteHive(corrupt);
    TRegistry reg;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg.OpenKey("Software\\varnell\\Vuvuviro", false)) << "an unreadable hive holds no keys";
    EXPECT_FALSE(reg.OpenKey("Software\\varnell\\Vuvuviro", true));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("noreset", "1"); }), "Failed to set data for 'noreset'");
    const std::string err = testing::internal::GetCapturedStderr();
    // The parse error goes to stderr as the hive's path, the line and a reason, joined by colons.
    EXPECT_NE(err.find(HivePath().string() + ":4:"), std::string::npos) << err;
    EXPECT_EQ(HiveText(), corrupt);

    // Once mended by hand, the hive is used again.
    WriteHive("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\varnell\\Vuvuviro]\n\"time\"=\"22:30\"\n");
    ASSERT_TRUE(reg.OpenKey("Software\\varnell\\Vuvuviro", false));
    EXPECT_EQ(reg.ReadString("time"), "22:30");
}

TEST_F(Registry, KeysDeeperThanTheLimitAreNeitherMadeNorRead) {
    // "Software" and 512 parts "k" make 513 levels, one over the limit.
    std::string tooDeep = "Software";
    for (int i = 1; i <= 512; ++i) tooDeep += "\\k";
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(tooDeep, true));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("v", "1"); }), "Failed to set data for 'v'");
    EXPECT_FALSE(std::filesystem::exists(HivePath()));
    // Relative to a key on the last level allowed.
    ASSERT_TRUE(reg.OpenKey(tooDeep.substr(0, tooDeep.size() - 2), true));
    EXPECT_FALSE(reg.OpenKey("k", true));

    // A 160 KB file with a key 80,000 levels deep is refused as any faulty
    // file is, and left as it is.
    std::string huge = "REGEDIT4\n\n[HKEY_CURRENT_USER";
    for (int i = 0; i < 80000; ++i) huge += "\\a";
    huge += "]\n\"v\"=\"1\"\n";
    WriteHive(huge);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reg.OpenKey("\\Software", false));
    EXPECT_EQ(RegistryError([&] { reg.WriteString("v", "2"); }), "Failed to set data for 'v'");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(HivePath().string() + ":3: key nested deeper than 512 levels"), std::string::npos)
        << err.substr(0, 300);
    EXPECT_EQ(HiveText(), huge);
}
