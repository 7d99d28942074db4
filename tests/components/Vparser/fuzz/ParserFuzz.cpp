// Feeds arbitrary bytes to the expression pipeline: the evaluator component
// and the plotter's engine, every step checked against the reference
// evaluator (cleaned text, whether it builds, each value with its text or
// its error, the number texts). Input: expression text, optionally followed
// by a newline and the text of X; the last byte picks the settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "components/Vgraphics/VParser.h"
#include "components/Vparser/Vparser.h"
#include "platform/core/FloatConvert.h"
#include "tests/components/Vparser/ParserTestSupport.h"

namespace {

void Check(bool same, const char* what, const std::string& ours, const std::string& expected) {
    if (same) return;
    std::fprintf(stderr, "%s differs: engine \"%s\", reference \"%s\"\n", what, ours.c_str(), expected.c_str());
    std::abort();
}

bool SameValue(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string Show(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// One Evaluate of a tree built from `cleaned` (`built` false: it could not
// be built) against the reference.
template <class Parser>
void CheckEvaluate(Parser& p, const std::string& cleaned, bool built, bool ownPowerMessage) {
    bool failed = false;
    AnsiString message;
    long double value = 0;
    try {
        value = p.Evaluate();
    } catch (const Exception& e) {
        failed = true;
        message = e.Message();
    }
    if (!built) {
        Check(failed && message == ExpressionPipeline::kIncompleteTree, "unbuilt tree", message, "not walked");
        return;
    }
    const reference::Result r = reference::Evaluate(cleaned, ReferenceSettings(p, ownPowerMessage));
    Check(failed == r.failed && message == r.message, "error", message, r.message);
    if (failed) return;
    Check(SameValue(value, r.value), "value", Show(value), Show(r.value));
    Check(p.ErgebnisString() == r.text, "result text", p.ErgebnisString(), r.text);
}

template <class Parser>
void Run(Parser& p, const AnsiString& (*cleanedOf)(const Parser&), bool ownPowerMessage, const AnsiString& expression,
         const AnsiString& x) {
    p.Expression = expression;
    const reference::Settings settings = ReferenceSettings(p, ownPowerMessage);
    const bool built = p.CreateTree();
    const std::string cleaned = reference::Clean(expression, settings);
    Check(cleanedOf(p) == cleaned, "cleaned text", cleanedOf(p), cleaned);
    Check(built == reference::Builds(cleaned, settings), "built", built ? "built" : "not built", "");
    p.X = x;
    p.A = x;
    CheckEvaluate(p, cleaned, built, ownPowerMessage);
    if (!built) return;

    // x as the plotter hands it over: read, then turned into text.
    const reference::Result read = reference::Read(x, ReferenceSettings(p, ownPowerMessage));
    long double v = 0;
    try {
        v = p.StrToLongDouble(x);
    } catch (const Exception& e) {
        Check(read.failed && e.Message() == read.message, "reading x", e.Message(), read.message);
        return;
    }
    Check(!read.failed && SameValue(v, read.value), "reading x", Show(v),
          read.failed ? read.message : Show(read.value));
    p.X = p.LongDoubleToStr(v);
    const std::string text = reference::NumberText(v, ReferenceSettings(p, ownPowerMessage));
    Check(p.X == text, "number text", p.X, text);
    CheckEvaluate(p, cleaned, built, ownPowerMessage);
    CheckEvaluate(p, cleaned, built, ownPowerMessage);  // the same tree once more
}

const AnsiString& EvaluatorText(const TVParser& p) { return p.Expression; }
const AnsiString& EngineText(const VParser& p) { return p.CleanExpression; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[size - 1];
    const AnsiString input(reinterpret_cast<const char*>(data), size - 1);
    const size_t newline = input.find('\n');
    const AnsiString expression = input.substr(0, newline);
    const AnsiString x = newline == AnsiString::npos ? AnsiString("1.5") : input.substr(newline + 1);

    SetDecimalSeparator((flags & 1) ? ',' : '.');
    TVParser evaluator(nullptr);
    evaluator.ConvertAllColonsAndDots = (flags & 2) != 0;
    if (flags & 4) evaluator.OverwriteDecimalSymbol = (flags & 8) ? "," : "::";
    evaluator.Precision = (flags >> 4) - 2;  // -2 .. 13
    Run(evaluator, EvaluatorText, true, expression, x);

    VParser engine;
    Run(engine, EngineText, false, expression, x);
    long double value = 0;
    TryStrToFloat(x, value);
    (void)FloatToStr(value);
    return 0;
}
