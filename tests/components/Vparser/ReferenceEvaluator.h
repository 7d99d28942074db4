#pragma once
// A deliberately naive evaluator of the expression language, written apart
// from the engine to check it: it keeps no tree, splits the text anew at
// every evaluation and reads every leaf from its text each time, with the C
// library's own conversions (strtold, printf, fcvt_r). It shares no code
// with the engine or the class library's conversions.
#include <string>

namespace reference {

struct Settings {
    char platformSeparator = '.';
    std::string overwriteDecimalSymbol;
    bool convertAllColonsAndDots = false;
    int precision = 8;
    std::string x, a, b, c, d;
    bool ownPowerMessage = true;  // false: the plotter's engine, whose power error is the math error
};

// An evaluation's value and text, or its error.
struct Result {
    bool failed = false;
    std::string message;
    long double value = 0;
    std::string text;
};

// The expression as CreateTree cleans and rewrites it.
std::string Clean(const std::string& expression, const Settings& settings);
// Whether a cleaned expression can be turned into a tree.
bool Builds(const std::string& cleaned, const Settings& settings);
// The evaluation of a cleaned expression that builds.
Result Evaluate(const std::string& cleaned, const Settings& settings);
// StrToLongDouble and LongDoubleToStr.
Result Read(const std::string& text, const Settings& settings);
std::string NumberText(long double value, const Settings& settings);
// The whole run as the tests write it: the result text, "not built" or
// "error: <message>".
std::string Outcome(const std::string& expression, const Settings& settings);

}  // namespace reference
