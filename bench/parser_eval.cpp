// The plotter's drawing of 640 x 480 with grid, axes and the curves 1/x,
// sin(x), tan(x) at every column, against the same drawing with the curves'
// values computed by plain C++ (the floor: fill, flood fill and lines). As
// information, the cost of one sample of the plotter's engine (x handed
// over as text, then Evaluate) beside muparser's Eval.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "components/Vgraphics/VParser.h"
#include "components/Vgraphics/Vgraphics.h"
#include "platform/core/FloatConvert.h"

namespace {

const char* const kExpressions[] = {"1/x",         "sin(x)", "tan(x)", "sin(x)*x^2+3*x-1", "(x+1)*(x-1)/(x^2+1)",
                                    "abs(x) mod 3"};
constexpr int kExpressionCount = sizeof kExpressions / sizeof kExpressions[0];

// The plotter's x values: column px of 640 over -10 .. 10, skipping x = 0.
long double SampleX(long i) {
    const long px = 1 + i % 640;
    return px == 320 ? 0.015625L : px * 20.0L / 640 - 10;
}

// x values that never come again (a plot's first pass, or columns that
// move).
long double FreshX(long i) { return -10 + i * 1e-7L; }

// One sample of the engine: x handed over as text, then Evaluate.
template <long double (*kX)(long)>
void EngineSamples(benchmark::State& state) {
    SetDecimalSeparator('.');
    VParser p;
    p.Precision = 8;
    p.Expression = kExpressions[state.range(0)];
    if (!p.CreateTree()) state.SkipWithError("not built");
    long i = 0;
    for (auto _ : state) {
        p.X = p.LongDoubleToStr(kX(i++));
        benchmark::DoNotOptimize(p.Evaluate());
    }
    state.SetLabel(kExpressions[state.range(0)]);
}

void BM_VParser(benchmark::State& state) { EngineSamples<SampleX>(state); }
void BM_VParserFresh(benchmark::State& state) { EngineSamples<FreshX>(state); }

double MuMod(double a, double b) { return std::fmod(a, b); }

void BM_MuParser(benchmark::State& state) {
    mu::Parser p;
    double x = 0;
    p.DefineVar("x", &x);
    p.DefineOprt("mod", MuMod, mu::prMUL_DIV);
    p.SetExpr(kExpressions[state.range(0)]);
    long i = 0;
    for (auto _ : state) {
        x = static_cast<double>(SampleX(i++));
        benchmark::DoNotOptimize(p.Eval());
    }
    state.SetLabel(kExpressions[state.range(0)]);
}

// The drawing: grid and axes, and the three curves when `curves` is set.
struct Plot {
    explicit Plot(bool curves) : g(nullptr) {
        g.Grid = true;
        TStringList e{"1/x", "sin(x)", "tan(x)"}, c{"255", "32768", "16711680"}, s{"0", "0", "0"};
        if (!curves) e.Clear(), c.Clear(), s.Clear();
        g.SetExpressions(e);
        g.SetColors(c);
        g.SetSteps(s);
    }
    TVGraphics g;
};

// The three curves as the plotter draws them (points at every column), with
// their values computed by C++.
void PlainCurves(TCanvas& canvas) {
    const struct {
        TColor colour;
        long double (*f)(long double);
    } curves[] = {{255, [](long double x) { return x == 0 ? NAN : 1 / x; }},  // the plotter's sample fails
                  {32768, [](long double x) -> long double { return std::sin(static_cast<double>(x)); }},
                  {16711680, [](long double x) -> long double { return std::tan(static_cast<double>(x)); }}};
    for (const auto& curve : curves) {
        canvas.Pen.Color = curve.colour;
        for (int px = 1; px <= 640; ++px) {
            const long double y = curve.f(px * 20.0L / 640 - 10);
            if (std::isnan(y)) continue;
            const int row = TVGraphics::UmrechnenY(y, 480, -10, 10);
            canvas.MoveTo(px - 1, row - 1);
            canvas.LineTo(px, row);
        }
    }
}

void BM_DrawToCanvas(benchmark::State& state) {
    SetDecimalSeparator('.');
    Plot plot(true);
    TBitmap bmp(640, 480);
    for (auto _ : state) benchmark::DoNotOptimize(plot.g.DrawToCanvas(bmp.Canvas()));
}

void BM_DrawPlainCurves(benchmark::State& state) {
    Plot plot(false);
    TBitmap bmp(640, 480);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plot.g.DrawToCanvas(bmp.Canvas()));
        PlainCurves(bmp.Canvas());
    }
}

// Each case runs many short times, the runs of all cases in a random
// order (see main), and the ratios use each case's fastest run: other work
// on a shared machine only ever adds time, so the minimum is the steadiest
// estimate of both, and a busy spell falls on ours and the peer's alike.
constexpr int kRepetitions = 10;
constexpr double kSecondsPerRun = 0.05;
BENCHMARK(BM_VParser)->DenseRange(0, kExpressionCount - 1)->Repetitions(kRepetitions)->MinTime(kSecondsPerRun);
BENCHMARK(BM_VParserFresh)->DenseRange(0, kExpressionCount - 1)->Repetitions(kRepetitions)->MinTime(kSecondsPerRun);
BENCHMARK(BM_MuParser)->DenseRange(0, kExpressionCount - 1)->Repetitions(kRepetitions)->MinTime(kSecondsPerRun);
BENCHMARK(BM_DrawToCanvas)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kSecondsPerRun);
BENCHMARK(BM_DrawPlainCurves)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->MinTime(kSecondsPerRun);

// Keeps each case's least CPU time per iteration (ns) for the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double t = r.cpu_accumulated_time * 1e9 / static_cast<double>(r.iterations);
                const std::string name =
                    r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
                if (!ns.count(name) || t < ns[name]) ns[name] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Whether the plain drawing leaves the plotter's pixels, so that the two
// drawings measured are the same.
bool SamePixels() {
    SetDecimalSeparator('.');
    TBitmap ours(640, 480), plain(640, 480);
    Plot(true).g.DrawToCanvas(ours.Canvas());
    Plot(false).g.DrawToCanvas(plain.Canvas());
    PlainCurves(plain.Canvas());
    return ours.Pixels() == plain.Pixels();
}

}  // namespace

int main(int argc, char** argv) {
    // Interleaved unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto& ns = collector.ns;
    const auto ratios = [&ns](const char* title, const std::string& ours) {
        std::printf("\n%s\n", title);
        for (int i = 0; i < kExpressionCount; ++i) {
            const std::string o = ours + "/" + std::to_string(i), peer = "BM_MuParser/" + std::to_string(i);
            if (ns.count(o) && ns.count(peer))
                std::printf("  %-22s %7.1f ns / %6.1f ns = %5.2f\n", kExpressions[i], ns[o], ns[peer],
                            ns[o] / ns[peer]);
        }
    };
    ratios("VParser per sample / muparser Eval (information), the plot's columns:", "BM_VParser");
    ratios("The same with x values that never repeat:", "BM_VParserFresh");
    if (ns.count("BM_DrawToCanvas") && ns.count("BM_DrawPlainCurves")) {
        const double ours = ns["BM_DrawToCanvas"] / 1e6, plain = ns["BM_DrawPlainCurves"] / 1e6;
        std::printf("\nDrawToCanvas 640 x 480, grid, axes, 1/x, sin(x), tan(x) at every column:\n");
        std::printf("  %.3f ms CPU (goal <= 1 ms)\n", ours);
        std::printf("  the same drawing, curves by plain C++: %.3f ms (same pixels: %s)\n", plain,
                    SamePixels() ? "yes" : "NO");
        std::printf("  ratio %.2f (goal <= 4)\n", ours / plain);
    }
    benchmark::Shutdown();
    return 0;
}
