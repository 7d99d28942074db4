// Helper for the reliability tests: pushes `count` distinct values
// "<prefix><i>" = "value <i>" into the hive of $XDG_CONFIG_HOME and prints
// each i on stdout once its push has returned.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PREFIX COUNT\n", argv[0]);
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    try {
        for (long i = 0; i < count; ++i) {
            // Opened and closed per value, as each store of a program does.
            TRegistry reg;
            reg.OpenKey("Software\\varnell\\Reliability", true);
            reg.WriteString(argv[1] + std::to_string(i), "value " + std::to_string(i));
            std::printf("%ld\n", i);
            std::fflush(stdout);
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
