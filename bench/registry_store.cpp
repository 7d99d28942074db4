// The settings store on a real hive file in a private $XDG_CONFIG_HOME on
// the temporary folder's disk, so every change pays for its flush and
// rename. Goal: the utility's save-then-load (eight pushes, nine pops) under
// 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "components/Vreg/Vreg.h"

namespace {

constexpr double kGoalMs = 20.0;

TVReg& Store() {
    static TVReg reg(nullptr);
    reg.Programmname = "Vuvuviro";
    reg.Firmenname = "varnell";
    return reg;
}

// As the settings dialog saves: six check boxes, the time, the action group.
// Every iteration changes each value, so each push really writes.
void Save(TVReg& reg, bool on) {
    const char* box = on ? "1" : "0";
    for (const char* name :
         {"forced", "timerenabled", "confirmdialog", "hibernate", "autodisabletimer", "confirmtimer"})
        reg.Push(name, box);
    reg.Push("time", on ? "22:30" : "07:15");
    bool action[5] = {false, on, false, !on, false};
    reg.PushBool("action", &action[0], &action[1], &action[2], &action[3], &action[4]);
}

// As the settings dialog loads.
int Load(TVReg& reg) {
    int seen = reg.Pop("noreset") == "1";
    seen += static_cast<int>(reg.Pop("time").size());
    for (const char* name :
         {"timerenabled", "confirmdialog", "hibernate", "autodisabletimer", "confirmtimer", "forced"})
        seen += reg.PopCheckBox(name, false);
    bool action[5] = {};
    reg.PopBool("action", &action[0], &action[1], &action[2], &action[3], &action[4], 0);
    return seen + action[1];
}

void BM_PushAndPop(benchmark::State& state) {
    TVReg& reg = Store();
    long i = 0;
    for (auto _ : state) {
        reg.Push("counter", std::to_string(++i));
        benchmark::DoNotOptimize(reg.Pop("counter"));
    }
}
BENCHMARK(BM_PushAndPop)->Unit(benchmark::kMillisecond);

void BM_SaveThenLoad(benchmark::State& state) {
    TVReg& reg = Store();
    reg.Push("noreset", "1");
    bool on = false;
    for (auto _ : state) {
        Save(reg, on = !on);
        benchmark::DoNotOptimize(Load(reg));
    }
}
BENCHMARK(BM_SaveThenLoad)->Unit(benchmark::kMillisecond);

// Saving what is stored already writes nothing; the common case of OK
// pressed without a change.
void BM_SaveThenLoadUnchanged(benchmark::State& state) {
    TVReg& reg = Store();
    reg.Push("noreset", "1");
    for (auto _ : state) {
        Save(reg, true);
        benchmark::DoNotOptimize(Load(reg));
    }
}
BENCHMARK(BM_SaveThenLoadUnchanged)->Unit(benchmark::kMillisecond);

// Keeps the console output and notes the save-then-load time for the verdict.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    double saveThenLoadMs = -1;
    double saveThenLoadCpuMs = -1;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.benchmark_name() == "BM_SaveThenLoad" && r.iterations > 0) {
                saveThenLoadMs = r.GetAdjustedRealTime();  // in the benchmark's unit, ms
                saveThenLoadCpuMs = r.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir = (std::filesystem::temp_directory_path() / "bench-registry-XXXXXX").string();
    if (!mkdtemp(dir.data())) return 1;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);

    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);

    if (reporter.saveThenLoadMs >= 0)
        std::printf(
            "save-then-load (8 pushes, 9 pops, every value changed): %.2f ms (%.2f ms of it on the CPU, "
            "the rest waiting for 8 flushes to disk), goal < %.0f ms: %s\n",
            reporter.saveThenLoadMs, reporter.saveThenLoadCpuMs, kGoalMs,
            reporter.saveThenLoadMs < kGoalMs ? "met" : "MISSED");
    return 0;
}
