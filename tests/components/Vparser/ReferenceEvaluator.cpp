/*
 * Works out independently what a parser should give for an expression. Clean removes spaces and
 * one outer bracket pair, turns function words into one-letter markers followed by '#', and turns
 * "mod" into 'm'. Builds and Value both split the text again and again at its lowest-binding
 * operator; Builds only checks that every piece ends in a number, while Value computes, and
 * NumberText formats the result with the settings' symbol and precision. Errors travel as a thrown
 * Failure, which Evaluate and Read turn into Result fields.
 */
#include "tests/components/Vparser/ReferenceEvaluator.h"

#include <locale.h>
#include <stdlib.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace reference {
namespace {

// Thrown by Leaf and Value with the message a parser reports; caught only in Evaluate and Read.
struct Failure {
    std::string message;
};

// BuildsAt stops at this nesting depth and reports the text as not built, so Value, which has no
// depth limit, is only reached through Outcome with text that passed.
constexpr int kMaxDepth = 1000;

std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

std::string DecimalSymbol(const Settings& s) {
    return s.overwriteDecimalSymbol.empty() ? std::string(1, s.platformSeparator) : s.overwriteDecimalSymbol;
}

// One pair of brackets around the whole text, when they are one pair.
std::string Unbracket(const std::string& t) {
    // A ')' lowers the level before the '(' check. In "(1)+(2)" the second '(' is therefore seen
    // at level 0 and the text comes back whole, while "((1)+2)" becomes "(1)+2".
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return t;
    int level = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ')') --level;
        if (t[i] != '(') continue;
        if (i > 0 && level == 0) return t;
        ++level;
    }
    return t.substr(1, t.size() - 2);
}

// Behind the first "-" and the first "/" outside brackets, the operators of
// the same kind are exchanged.
std::string Exchange(const std::string& t) {
    // Example: "8-2+3" becomes "8-2-3". Since SplitAtLowest splits at the first '-', 8-(2-3) = 9,
    // which matches (8-2)+3. Likewise "8/2*4" becomes "8/2/4", giving 8/(2/4) = 16.
    std::string out = t;
    int level = 0;
    bool minus = false, slash = false;
    for (char& c : out) {
        if (c == '(') ++level;
        if (level == 0) {
            if (c == '-' && !minus) minus = true;
            else if (c == '/' && !slash) slash = true;
            else if (minus && c == '-') c = '+';
            else if (minus && c == '+') c = '-';
            else if (slash && c == '/') c = '*';
            else if (slash && c == '*') c = '/';
        }
        if (c == ')') --level;
    }
    return out;
}

struct Split {
    std::string left, right;
    char op = 0;  // 0: no operator
};

Split SplitAtLowest(const std::string& text) {
    const std::string t = Exchange(text);
    int depth = 0, best = 0;
    size_t at = std::string::npos;
    for (size_t i = 0; i < t.size(); ++i) {
        int test, kept;
        switch (t[i]) {
            // A bracket adds 16, more than any operator weight, so an operator inside brackets
            // never wins over one outside them.
            case '(': depth += 16; continue;
            case ')': depth -= 16; continue;
            case '+': test = 1, kept = 2; break;
            case '-': test = 1, kept = 1; break;
            case '*':
            case '/':
            case 'm': test = 2, kept = 2; break;
            case '^': test = 4, kept = 4; break;
            case '#': test = 8, kept = 8; break;
            default: continue;
        }
        // A later operator takes over only when its test weight is below the best kept so far.
        // After a '+' (kept 2) a later '+' or '-' takes over, so "1+2+3" splits at the last '+'.
        // After any other operator, an equal weight keeps the first, so "2^3^2" is 2^(3^2).
        if (at == std::string::npos || depth + test < best) at = i, best = depth + kept;
    }
    if (at == std::string::npos) return {};
    return {Unbracket(t.substr(0, at)), Unbracket(t.substr(at + 1)), t[at]};
}

locale_t CLocale() {
    // Built once and kept, so strtold_l reads '.' as the point whatever locale the process has
    // set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The general format with 15 significant digits.
std::string General(double v, char separator) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    char buf[64];
    // For 1234.5 this prints "1.23450000000000e+03": one digit, 14 digits after the point, and the
    // exponent read from buf+17. Trimmed, that is "12345" with exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde+XX
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // Exponents from -5 to 14 are written out in full: 1234.5 gives "1234", separator, "5", and
    // 0.001 gives "0", separator, "001". Beyond that range, 1e15 gives "1E15".
    if (exponent < -5 || exponent > 14) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += separator + digits.substr(1);
        return out + "E" + std::to_string(exponent);
    }
    if (exponent < 0) return out + "0" + separator + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + separator + digits.substr(whole);
}

// A number in the platform's canonical form: it reads back as itself.
bool Canonical(const std::string& text, char separator) {
    // Only digits, 'E', '-' and the separator may appear. The text must read to its end and format
    // back unchanged, so with ',' the text "1,5" passes while "1,50", "01" and "+1" fail.
    if (text.empty() || text.find_first_not_of(std::string("0123456789E-") + separator) != std::string::npos)
        return false;
    std::string pointed = text;
    for (char& c : pointed)
        if (c == separator) c = '.';
    char* end = nullptr;
    const long double v = strtold_l(pointed.c_str(), &end, CLocale());
    if (end != pointed.c_str() + pointed.size() || std::isinf(v)) return false;
    return General(static_cast<double>(v), separator) == text;
}

bool Number(const std::string& text, const Settings& s) {
    // The single letters that Clean puts before '#' count as numbers, so the left side of a
    // function marker builds.
    if (text.size() == 1 && std::string("sctngr").find(text[0]) != std::string::npos) return true;
    const std::string l = Lowered(text);
    for (const char* name : {"x", "a", "b", "c", "d", "pi", "e"})
        if (l == name) return true;
    return Canonical(text, s.platformSeparator);
}

bool BuildsAt(const std::string& text, int depth, const Settings& s) {
    if (depth >= kMaxDepth) return false;
    Split split = SplitAtLowest(text);
    // A leading minus gets 0 as its left side, so "-2" builds as 0-2. Any other empty side fails,
    // for example in "2*".
    if (split.left.empty() && split.op == '-') split.left = "0";
    if (split.op == 0) return Number(text, s);
    if (split.left.empty() || split.right.empty()) return false;
    const bool left = Number(split.left, s) || BuildsAt(split.left, depth + 1, s);
    const bool right = Number(split.right, s) || BuildsAt(split.right, depth + 1, s);
    return left && right;
}

// The longest beginning of `text` that is a number with "." as the point.
long double LongestNumber(const std::string& text) {
    // Reads only plain decimal form: "12.5abc" gives 12.5, "1e" gives 1, ".5" gives 0.5, and text
    // with no digit gives 0.
    size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    const size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] == '.' && !point) point = true;
        else if (text[i] >= '0' && text[i] <= '9') ++digits;
        else break;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    return strtold_l(text.substr(start, i - start).c_str(), nullptr, CLocale());
}

long double Leaf(const std::string& text, const Settings& s) {
    const std::string symbol = DecimalSymbol(s);
    std::string t = text;
    const std::pair<const char*, const std::string*> variables[] = {
        {"x", &s.x}, {"a", &s.a}, {"b", &s.b}, {"c", &s.c}, {"d", &s.d}};
    // The checks run one after another on the replaced text, so a variable whose text is "pi" or
    // "e" also becomes that constant.
    for (const auto& [name, value] : variables)
        if (Lowered(t) == name) t = *value;
    if (Lowered(t) == "pi") t = "3" + symbol + "1415927";
    if (Lowered(t) == "e") t = "2" + symbol + "7182818";
    // Only a one-character symbol is mapped to '.', the point LongestNumber reads.
    for (char& c : t) {
        if (s.convertAllColonsAndDots && c == ',') c = '.';
        if (symbol.size() == 1 && c == symbol[0]) c = '.';
    }
    const long double v = LongestNumber(t);
    // Only an overflowing read fails. Any other text reads as its longest numeric beginning, or as
    // 0.
    if (std::isinf(v)) throw Failure{t + " kann nicht in eine Zahl umgewandelt werden! (STD)"};
    return v;
}

// The quotient is cut toward zero, so the sign follows a: Remainder(7, -2) = 7 - (-2)(-3) = 1, and
// Remainder(-7, 2) = -1. A zero divisor gives 0 with no error, unlike '/'.
long double Remainder(long double a, long double b) {
    if (b == 0) return 0;
    const long double q = truncl(a / b);
    if (std::isnan(q) || std::isinf(q)) return a;
    if (q < INT32_MIN || q > INT32_MAX) return fmodl(a, b);
    return a - b * static_cast<long double>(static_cast<std::int32_t>(q));
}

long double Value(const std::string& text, const Settings& s);

long double Piece(const std::string& piece, const Settings& s) {
    return Number(piece, s) ? Leaf(piece, s) : Value(piece, s);
}

long double Value(const std::string& text, const Settings& s) {
    Split split = SplitAtLowest(text);
    if (split.op == 0) return Leaf(text, s);
    if (split.left.empty() && split.op == '-') split.left = "0";
    // The right side is computed first, so when both sides fail, the right one's message is
    // reported. For '#' the left side is only compared as the marker letter.
    const long double r = Piece(split.right, s);
    if (split.op == '#') {
        const double g = static_cast<double>(r);
        if (split.left == "s") return std::sin(g);
        if (split.left == "c") return std::cos(g);
        if (split.left == "t") return std::tan(g);
        // ln and lg need r above 0, and a NaN fails this test too; an unknown marker gives 0.
        if ((split.left == "n" || split.left == "g") && !(r > 0)) throw Failure{"Log von X mit X <= 0"};
        if (split.left == "n") return logl(r);
        if (split.left == "g") return logl(r) / logl(10.0L);
        if (split.left == "r") return fabsl(r);
        return 0;
    }
    const long double l = Piece(split.left, s);
    switch (split.op) {
        case '+': return l + r;
        case '-': return l - r;
        // A zero factor gives 0 even when the other factor is infinite or NaN, where the plain
        // product would be NaN.
        case '*': return l == 0 || r == 0 ? 0 : l * r;
        case '/':
            if (r == 0) throw Failure{"Division durch 0"};
            return l / r;
        case 'm': return Remainder(l, r);
        default: {
            const double base = static_cast<double>(l), power = static_cast<double>(r);
            // A negative base takes only whole powers: (-2)^3 = -8, while (-2)^0.5 fails with the
            // message that ownPowerMessage selects.
            if (base < 0 && std::trunc(power) != power)
                throw Failure{s.ownPowerMessage ? "Kein negativer Ausdruck unter Wurzel erlaubt."
                                                : "Invalid floating point operation"};
            return std::pow(base, power);
        }
    }
}

}  // namespace

// Spaces are removed before the outer pair is taken off. Words are then matched case-insensitively
// at every position, first in list order, so "2 MOD 3" becomes "2m3" and "Sin(x)" becomes "s#(x)".
std::string Clean(const std::string& expression, const Settings& s) {
    std::string t;
    for (const char c : expression)
        if (c != ' ') t += c;
    t = Unbracket(t);
    const std::pair<const char*, const char*> names[] = {{"sin", "s#"}, {"cos", "c#"}, {"tan", "t#"}, {"ln", "n#"},
                                                         {"lg", "g#"},  {"abs", "r#"}, {"mod", "m"}};
    std::string out;
    for (size_t i = 0; i < t.size();) {
        bool renamed = false;
        for (const auto& [name, marker] : names) {
            const std::string n = name;
            if (Lowered(t.substr(i, n.size())) == n) {
                out += marker;
                i += n.size();
                renamed = true;
                break;
            }
        }
        if (renamed) continue;
        if (s.convertAllColonsAndDots && (t[i] == '.' || t[i] == ',')) out += DecimalSymbol(s);
        else out += t[i];
        ++i;
    }
    return out;
}

bool Builds(const std::string& cleaned, const Settings& s) { return BuildsAt(cleaned, 0, s); }

Result Evaluate(const std::string& cleaned, const Settings& s) {
    Result result;
    try {
        result.value = Value(cleaned, s);
        result.text = NumberText(result.value, s);
    } catch (const Failure& f) {
        result.failed = true;
        result.message = f.message;
    }
    return result;
}

Result Read(const std::string& text, const Settings& s) {
    Result result;
    try {
        result.value = Leaf(text, s);
    } catch (const Failure& f) {
        result.failed = true;
        result.message = f.message;
    }
    return result;
}

std::string NumberText(long double value, const Settings& s) {
    const double d = static_cast<double>(value);
    if (!std::isfinite(d)) return General(d, s.platformSeparator);
    const std::string symbol = DecimalSymbol(s);
    char digits[512];
    int decpt = 0, negative = 0;
    // fcvt_r gives the digits rounded to precision places after the point, with decpt marking
    // where the point goes; if it fails, the text is "?".
    if (fcvt_r(d, s.precision, &decpt, &negative, digits, sizeof digits) != 0) return "?";
    const std::string all = digits;
    std::string text;
    // Example at precision 3: 2.5 gives "2500" with decpt 1, so "2", symbol, "500", which is then
    // cut to "2", symbol, "5". For 3 the text "3", symbol, "000" is cut to "3".
    if (decpt > 0) {
        const size_t whole = std::min(all.size(), static_cast<size_t>(decpt));
        text = all.substr(0, whole) + symbol + all.substr(whole);
    } else {
        text = "0" + symbol + std::string(static_cast<size_t>(-decpt), '0') + all;
    }
    // Behind the decimal symbol, a run of zeros that reaches the end goes,
    // then a symbol left at the end; a symbol at the start gets a 0.
    size_t run = std::string::npos;
    bool behind = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!behind && text.compare(i, symbol.size(), symbol) == 0) {
            behind = true;
            i += symbol.size() - 1;
        } else if (behind && text[i] == '0') {
            if (run == std::string::npos) run = i;
        } else {
            run = std::string::npos;
        }
    }
    if (behind && run != std::string::npos) text.erase(run);
    if (text.size() >= symbol.size() && text.compare(text.size() - symbol.size(), symbol.size(), symbol) == 0)
        text.erase(text.size() - symbol.size());
    if (text.compare(0, symbol.size(), symbol) == 0) text = "0" + text;
    return negative ? "-" + text : text;
}

// Gives the same three forms as the parser-side Outcome in ParserTestSupport.h, so the two can be
// compared as text.
std::string Outcome(const std::string& expression, const Settings& s) {
    const std::string cleaned = Clean(expression, s);
    if (!Builds(cleaned, s)) return "not built";
    const Result r = Evaluate(cleaned, s);
    return r.failed ? "error: " + r.message : r.text;
}

}  // namespace reference
