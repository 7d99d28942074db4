// Helper of the registry tests, run as a process of its own (under the fault
// shim, or as a fresh reader):
//   registry_probe set NAME TEXT       WriteString under Software\Test
//   registry_probe autostart PATH      writes the autostart entry for PATH
//   registry_probe check FILE          reads every "hexname hextext" line of
//                                      FILE back from Software\Test
// Exit status 0 when all went well; 3 when the write failed (the error on
// stdout); 4 when check found a difference (listed on stdout).
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/desktop/Autostart.h"
#include "platform/registry/Registry.h"

namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

int Check(const char* file) {
    std::ifstream in(file);
    TRegistry reg;
    if (!reg.OpenKey("Software\\Test", false)) {
        std::printf("the key Software\\Test cannot be opened\n");
        return 4;
    }
    int differences = 0;
    std::string name, text;
    while (in >> name >> text) {
        name = FromHex(name == "-" ? "" : name);
        text = FromHex(text == "-" ? "" : text);
        const AnsiString back = reg.ValueExists(name) ? reg.ReadString(name) : AnsiString("<missing>");
        if (back != text) {
            std::printf("value '%s' reads back differently\n", name.c_str());
            ++differences;
        }
    }
    return differences ? 4 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "set" && argc == 4) {
            TRegistry reg;
            reg.OpenKey("Software\\Test", true);
            reg.WriteString(argv[2], argv[3]);
            return 0;
        }
        if (mode == "autostart" && argc == 3) {
            if (WriteAutostartEntry("DererezOzuvoruz", argv[2])) return 0;
            std::printf("the autostart entry was not written\n");
            return 3;
        }
        if (mode == "check" && argc == 3) return Check(argv[2]);
    } catch (const ERegistryException& e) {
        std::printf("%s\n", e.Message().c_str());
        return 3;
    }
    std::fprintf(stderr, "usage: %s set NAME TEXT | autostart PATH | check FILE\n", argv[0]);
    return 2;
}
