// The writers of the hive and of the autostart entry when the disk fills up
// or one step of the write fails: the old file stays byte for byte, no
// temporary file is left behind, and the caller is told.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/desktop/Autostart.h"
#include "platform/registry/Registry.h"
#include "tests/platform/registry/Processes.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/SmallTmpfs.h"

namespace {

struct Fault {
    const char* call;
    int error;
    bool shortWrite;
};

std::ostream& operator<<(std::ostream& out, const Fault& f) {
    return out << f.call << (f.shortWrite ? " (a part, then) " : " ") << std::strerror(f.error);
}

// Every step of a write of the temporary file and its rename.
const Fault kFaults[] = {
    {"open", ENOSPC, false},   {"write", ENOSPC, false}, {"write", ENOSPC, true}, {"write", EIO, false},
    {"fdatasync", EIO, false}, {"close", EIO, false},    {"rename", EIO, false},
};

// The temporaries the writers make beside the file they replace.
const char* const kHiveTemporary = "/HKEY_CURRENT_USER\\.reg\\.tmp-[A-Za-z0-9]{6}$";
const char* const kEntryTemporary = "/DererezOzuvoruz\\.desktop\\.tmp-[A-Za-z0-9]{6}$";

// Runs the probe under the fault shim; `pattern` picks the files whose calls fail.
ProcessResult Probe(const std::vector<std::string>& args, const Fault& f, const std::string& pattern) {
    std::vector<std::string> argv = {REGISTRY_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::pair<std::string, std::string>> env = {
        {"LD_PRELOAD", FAULT_SHIM},
        // The sanitizer's run time must come first among preloads, unless told otherwise.
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
        {"FAULT_CALL", f.call},
        {"FAULT_ERRNO", std::to_string(f.error)},
        {"FAULT_PATH", pattern},
    };
    if (f.shortWrite) env.emplace_back("FAULT_SHORT", "1");
    return RunProcess(argv, env);
}

// Names in `dir` other than the file itself and the hive's lock.
std::vector<std::string> Leftovers(const std::filesystem::path& dir, const std::string& file) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != file && name != file + ".lock") names.push_back(name);
    }
    return names;
}

class WriteFaults : public ConfigHomeTest {
protected:
    void SetUp() override {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
        reg.WriteString("a", "old");
        reg.WriteString("another program's", "value");
        ASSERT_TRUE(WriteAutostartEntry("DererezOzuvoruz", "/old/DErerevov"));
    }
    std::filesystem::path EntryPath() const { return ConfigHome() / "autostart" / "DererezOzuvoruz.desktop"; }
    std::string EntryText() const { return ReadFile(EntryPath()); }
    std::vector<std::string> HiveLeftovers() const {
        return Leftovers(HivePath().parent_path(), HivePath().filename());
    }
    std::vector<std::string> EntryLeftovers() const {
        return Leftovers(EntryPath().parent_path(), EntryPath().filename());
    }
};

}  // namespace

TEST_F(WriteFaults, EveryFailedStepOfAHiveWriteKeepsTheOldFile) {
    const std::string before = HiveText();
    for (const Fault& f : kFaults) {
        const ProcessResult r = Probe({"set", "a", "new"}, f, kHiveTemporary);
        EXPECT_EQ(r.status, 3) << f;
        EXPECT_EQ(r.output, "Failed to set data for 'a'\n") << f;
        EXPECT_EQ(HiveText(), before) << f;
        EXPECT_EQ(HiveLeftovers(), std::vector<std::string>{}) << f;
    }
    // Without a fault the same write goes through.
    EXPECT_EQ(Probe({"set", "a", "new"}, {"none", 0, false}, kHiveTemporary).status, 0);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    EXPECT_EQ(reg.ReadString("a"), "new");
    EXPECT_EQ(reg.ReadString("another program's"), "value");
}

TEST_F(WriteFaults, EveryFailedStepOfAnAutostartWriteKeepsTheOldEntry) {
    const std::string before = EntryText();
    for (const Fault& f : kFaults) {
        const ProcessResult r = Probe({"autostart", "/new/DErerevov"}, f, kEntryTemporary);
        EXPECT_EQ(r.status, 3) << f;
        EXPECT_EQ(EntryText(), before) << f;
        EXPECT_EQ(EntryLeftovers(), std::vector<std::string>{}) << f;
    }
    EXPECT_EQ(Probe({"autostart", "/new/DErerevov"}, {"none", 0, false}, kEntryTemporary).status, 0);
    EXPECT_NE(EntryText().find("Exec=/new/DErerevov\n"), std::string::npos);
}

TEST_F(WriteFaults, FolderNotFlushedAfterTheRenameIsReported) {
    // The new file is in place but may not survive a crash: the caller is
    // told, as the write is not known to be kept.
    EXPECT_EQ(Probe({"set", "a", "new"}, {"fsync", EIO, false}, "/registry$").output, "Failed to set data for 'a'\n");
    EXPECT_EQ(Probe({"autostart", "/new/DErerevov"}, {"fsync", EIO, false}, "/autostart$").status, 3);
}

TEST_F(WriteFaults, FullDiskKeepsTheHiveAndTheAutostartEntry) {
    const std::string hive = HiveText(), entry = EntryText();
    std::filesystem::remove_all(ConfigHome());
    SmallTmpfs disk(ConfigHome(), 64);
    if (!disk.Failure().empty()) GTEST_SKIP() << disk.Failure();
    WriteHive(hive);
    WriteFile(EntryPath(), entry);
    disk.Fill();

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryError([&] { reg.WriteString("a", "new"); }), "Failed to set data for 'a'");
    EXPECT_FALSE(WriteAutostartEntry("DererezOzuvoruz", "/new/DErerevov"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find(std::strerror(ENOSPC)), std::string::npos);
    EXPECT_EQ(HiveText(), hive);
    EXPECT_EQ(EntryText(), entry);
    EXPECT_EQ(HiveLeftovers(), std::vector<std::string>{});
    EXPECT_EQ(EntryLeftovers(), std::vector<std::string>{});

    disk.Free();
    reg.WriteString("a", "new");
    EXPECT_EQ(reg.ReadString("a"), "new");
    EXPECT_TRUE(WriteAutostartEntry("DererezOzuvoruz", "/new/DErerevov"));
}

// A writer killed between making its temporary file and the rename leaves
// it behind; the next writer, holding the lock, knows that no live writer
// can own one and removes it. The user's own copies stay, whatever their
// names look like.
TEST_F(WriteFaults, TemporariesOfDeadWritersGoWithTheNextWrite) {
    const auto dir = HivePath().parent_path();
    for (const char* name :
         {"HKEY_CURRENT_USER.reg.tmp-k1L2m3", "HKEY_CURRENT_USER.reg.tmp-ZZ9999", "HKEY_CURRENT_USER.reg.backup",
          "HKEY_CURRENT_USER.reg.k1L2m3", "HKEY_CURRENT_USER.reg.bak", "HKEY_CURRENT_USER.reg.tmp-k1L2m3.x",
          "HKEY_CURRENT_USER.reg~", "notes.txt"})
        WriteFile(dir / name, "REGEDIT4\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    reg.WriteString("b", "1");
    auto left = HiveLeftovers();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"HKEY_CURRENT_USER.reg.backup", "HKEY_CURRENT_USER.reg.bak",
                                              "HKEY_CURRENT_USER.reg.k1L2m3", "HKEY_CURRENT_USER.reg.tmp-k1L2m3.x",
                                              "HKEY_CURRENT_USER.reg~", "notes.txt"}));
}

TEST_F(WriteFaults, TemporaryOfALiveWriterIsLeftAlone) {
    // This test plays a writer that holds the lock and is about to rename
    // its temporary; another writer meanwhile waits for the lock.
    const auto lockPath = HivePath().string() + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const auto temporary = HivePath().parent_path() / "HKEY_CURRENT_USER.reg.tmp-Live01";
    WriteFile(temporary, HiveText() + "\"live\"=\"1\"\n");

    std::thread other([] {
        TRegistry reg;
        reg.OpenKey("Software\\Test", false);
        reg.WriteString("b", "2");
    });
    // The waiting writer must not take the temporary for a dead writer's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::filesystem::exists(temporary) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(std::filesystem::exists(temporary));
    std::error_code renamed;
    std::filesystem::rename(temporary, HivePath(), renamed);
    close(lock);
    other.join();

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test", false));
    EXPECT_EQ(reg.ReadString("live"), "1");
    EXPECT_EQ(reg.ReadString("b"), "2");
}
