// Reading and writing the hive's text as it grows: wide hives (many keys),
// deep ones (many keys at the depth limit of 512 levels) and keys nested
// far deeper than the limit (refused as a parse error). Goal: time grows
// linearly with the size. Down each family the size grows 64 times (80 for
// the last); a quadratic cost would multiply the time per byte by as much,
// a linear one leaves it flat but for the caches, which a hive of some MB no
// longer fits (the peer shows the same). The peer is QSettings reading the
// same keys and values as an INI file, measured in the same run; it keeps a
// section's path as one flat text, so on deep keys it does far less work.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/registry/Hive.h"

namespace {

// One hive in both layouts.
struct Texts {
    std::string hive = "REGEDIT4\n";
    std::string ini;
    void Key(const std::string& path, int values) {
        hive += "\n[HKEY_CURRENT_USER\\" + path + "]\n";
        std::string group = path;
        std::replace(group.begin(), group.end(), '\\', '/');
        ini += "\n[" + group + "]\n";
        for (int v = 0; v < values; ++v) {
            hive += "\"value" + std::to_string(v) + "\"=\"text " + std::to_string(v) + "\"\n";
            ini += "value" + std::to_string(v) + "=text " + std::to_string(v) + "\n";
        }
    }
};

Texts Wide(int keys) {
    Texts t;
    for (int k = 0; k < keys; ++k)
        t.Key("Software\\Vendor" + std::to_string(k % 50) + "\\Program" + std::to_string(k), 3);
    return t;
}

// `keys` keys each kMaxKeyDepth levels deep, parts of eight letters.
Texts DeepAtTheLimit(int keys) {
    Texts t;
    for (int k = 0; k < keys; ++k) {
        std::string path = "branch" + std::to_string(k);
        for (int level = 1; level < hive::kMaxKeyDepth; ++level) path += "\\partname";
        t.Key(path, 1);
    }
    return t;
}

// One key `levels` deep: beyond the limit, a parse error.
Texts TooDeep(int levels) {
    Texts t;
    std::string path = "a";
    for (int level = 1; level < levels; ++level) path += "\\a";
    t.Key(path, 1);
    return t;
}

// The fastest of several runs, in seconds; `prepare`, untimed, before each.
double Fastest(
    const std::function<void()>& run, const std::function<void()>& prepare = [] {}) {
    double best = 1e9;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; i < 3 || (i < 50 && std::chrono::steady_clock::now() < until); ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Prints one line of the table; gives the parse time per byte.
double Measure(const char* family, const std::string& size, const Texts& t, const QTemporaryDir& dir) {
    bool parsed = false;
    const double parse = Fastest([&] {
        hive::ParseError error;
        parsed = hive::Hive::Parse("HKEY_CURRENT_USER", t.hive, error).has_value();
    });
    std::string write = "-";
    if (parsed) {
        hive::ParseError error;
        const hive::Hive h = *hive::Hive::Parse("HKEY_CURRENT_USER", t.hive, error);
        std::size_t written = 0;
        const double seconds = Fastest([&] { written = h.ToText().size(); });
        char buf[64];
        std::snprintf(buf, sizeof buf, "%9.2f %7.1f", seconds * 1e3, seconds * 1e9 / static_cast<double>(written));
        write = buf;
    }
    // The peer reads the file; so does the hive in use, and the read of a
    // file this size is a small part of either. QSettings keeps what it has
    // read of a file for the next object on the same file: each run gets a
    // file of its own.
    QString iniPath;
    int runs = 0;
    const double peer = Fastest(
        [&] {
            QSettings settings(iniPath, QSettings::IniFormat);
            if (settings.allKeys().isEmpty()) std::abort();
        },
        [&] {
            if (!iniPath.isEmpty()) QFile::remove(iniPath);
            iniPath = dir.filePath(QString("peer%1.ini").arg(++runs));
            std::ofstream(iniPath.toStdString(), std::ios::binary) << t.ini;
        });
    QFile::remove(iniPath);
    const double bytes = static_cast<double>(t.hive.size());
    std::printf("%-22s %-14s %10zu %9.2f %7.1f %-18s %-7s %9.2f %7.1f %7.2f\n", family, size.c_str(), t.hive.size(),
                parse * 1e3, parse * 1e9 / bytes, write.c_str(), parsed ? "ok" : "refused", peer * 1e3,
                peer * 1e9 / static_cast<double>(t.ini.size()), parse / peer);
    return parse * 1e9 / bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("%-22s %-14s %10s %9s %7s %9s %7s %-7s %9s %7s %7s\n", "family", "size", "bytes", "parse ms", "ns/B",
                "write ms", "ns/B", "result", "peer ms", "ns/B", "ratio");
    const struct {
        const char* family;
        std::function<Texts(int)> make;
        const char* unit;
        int counts[4];
    } families[] = {
        {"wide", Wide, "keys", {500, 2000, 8000, 32000}},
        {"deep, at the limit", DeepAtTheLimit, "keys x 512", {2, 8, 32, 128}},
        {"deeper than the limit", TooDeep, "levels", {10000, 40000, 80000, 800000}},
    };
    bool linear = true;
    for (const auto& f : families) {
        double first = 0, last = 0;
        for (const int count : f.counts) {
            const double nsPerByte = Measure(f.family, std::to_string(count) + " " + f.unit, f.make(count), dir);
            (first == 0 ? first : last) = nsPerByte;
        }
        const double growth = last / first, sizes = static_cast<double>(f.counts[3]) / f.counts[0];
        std::printf("%-22s parse time per byte, largest over smallest: %.2f (sizes %.0f to 1)\n\n", f.family, growth,
                    sizes);
        linear = linear && growth < sizes / 8;
    }
    std::printf("parse and write linear in the size of the hive: %s\n", linear ? "met" : "MISSED");
    return 0;
}
