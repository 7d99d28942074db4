// Where the program and the user's folders are.
#include <gtest/gtest.h>

#include "components/Vreg/Vreg.h"
#include "tests/support/ConfigHome.h"

namespace {

// Points HOME, XDG_DATA_HOME and XDG_CACHE_HOME at folders under the test root for each test, so
// every expected path below is built from Root() and never from the real user's folders.
class Folders : public ConfigHomeTest {
protected:
    // Members are initialized in declaration order, and the three ScopedEnv members come before
    // reg, so the environment is already redirected when the TVReg is built.
    Folders()
        : home_("HOME", (Root() / "home").string()),
          data_("XDG_DATA_HOME", (Root() / "data").string()),
          cache_("XDG_CACHE_HOME", (Root() / "cache").string()),
          reg(nullptr) {}
    // Must name the same folder as the HOME value set in the constructor, because the expected
    // desktop and documents paths are built from it.
    std::string Home() const { return (Root() / "home").string(); }

private:
    ScopedEnv home_, data_, cache_;

protected:
    TVReg reg;
};

}  // namespace

TEST_F(Folders, AppDirIsTheProgramsFolderWithItsSlash) {
    // On Linux /proc/self/exe links to the running test binary, so its folder plus a trailing
    // slash is what AppDir must give.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(reg.AppDir(), exe.parent_path().string() + "/");
}

// The desktop entry is recorded without a trailing slash and the documents entry with one; both
// must come back ending in exactly one slash.
TEST_F(Folders, KnownFoldersEndInASlashUnknownOnesAreEmpty) {
    // The desktop's own record of the user folders.
    WriteFile(ConfigHome() / "user-dirs.dirs",
              "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
    const std::string config = ConfigHome().string();
    const std::string data = (Root() / "data").string();
    const struct {
        const char* what;
        std::string got;
        std::string expected;
    } cases[] = {
        {"Desktop", reg.GetDirDesktop(), Home() + "/Schreibtisch/"},
        {"Personal", reg.GetDirPersonal(), Home() + "/Dokumente/"},  // recorded with its "/": not doubled
        {"Startup", reg.GetDirStartup(), config + "/autostart/"},
        {"AppData", reg.GetDirAppData(), data + "/"},
        {"Cache", reg.GetDirCache(), (Root() / "cache").string() + "/"},
        {"Fonts", reg.GetDirFonts(), data + "/fonts/"},
        {"Programs", reg.GetDirPrograms(), data + "/applications/"},
        {"Start Menu", reg.GetDirStartMenu(), data + "/applications/"},
        {"desktop (any case)", reg.GetShellFolder("dEsKtOp"), Home() + "/Schreibtisch/"},
        {"Favorites", reg.GetDirFavorites(), ""},
        {"SendTo", reg.GetDirSendTo(), ""},
        {"NetHood", reg.GetDirNetHood(), ""},
        {"Quick Launch", reg.GetDirQuickLaunch(), ""},
        {"not a folder name", reg.GetShellFolder("Nonsense"), ""},
        {"empty name", reg.GetShellFolder(""), ""},
    };
    // Every row shares this one assertion, so the row's name is streamed to say which folder
    // failed.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}
