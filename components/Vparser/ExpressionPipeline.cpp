/*
 * Parses an infix formula text into a binary tree and evaluates it in long double. BuildTree
 * normalises the text (spaces out, one outer bracket pair off, function names and mod rewritten to
 * one-letter operators) and hands it to MakeTree, recording the root and whether it was fully
 * built in options_.root. MakeTreeAt splits recursively at the loosest-binding operator: inner
 * nodes hold an operator character, leaves a number, variable or function letter. Evaluate refuses
 * an incomplete tree, walks it with Eval, resolves leaves through X, A, B, C, D, pi and e, and
 * keeps the formatted result in ergebnis_. LandDot, the decimal symbol, is refreshed on entry to
 * BuildTree, StrToLongDouble and LongDoubleToStr.
 */
#include "components/Vparser/ExpressionPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/core/FloatConvert.h"

namespace {

// ASCII-only lowering, independent of the locale; other bytes pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive equality with a lower-case word.
bool IEquals(std::string_view text, std::string_view lowerWord) {
    // Only the text is lowered, so lowerWord has to be lower-case already.
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != lowerWord[i]) return false;
    return true;
}

// A node is an operator or the function marker only by its whole text;
// every other node is a leaf.
bool IsOperator(const AnsiString& value) {
    // A leaf such as "-5" or "mx" has more than one character and so never counts as an operator.
    return value.size() == 1 && std::string_view("+*-/m^#").find(value[0]) != std::string_view::npos;
}

// The variables by name, in the order their replacements are tried.
constexpr struct {
    std::string_view name;
    // A pointer to member, so ResolveLeaf reads the current pipeline's variable text.
    AnsiString ExpressionPipeline::*text;
} kVariables[] = {{"x", &ExpressionPipeline::X},
                  {"a", &ExpressionPipeline::A},
                  {"b", &ExpressionPipeline::B},
                  {"c", &ExpressionPipeline::C},
                  {"d", &ExpressionPipeline::D}};

// The function a "#" node applies, named by the text of its left node.
long double ApplyFunction(const AnsiString& letter, long double g) {
    // An empty or longer left text falls to the default and gives 0.
    switch (letter.size() == 1 ? letter[0] : '\0') {
        case 's': return std::sin(static_cast<double>(g));
        case 'c': return std::cos(static_cast<double>(g));
        case 't': return std::tan(static_cast<double>(g));
        case 'n':
        case 'g':
            // The negated test also rejects NaN, which a plain g <= 0 would let through.
            if (!(g > 0)) throw Exception("Log von X mit X <= 0");
            // "lg" is the base-10 logarithm, taken as ln g / ln 10.
            return letter[0] == 'n' ? std::log(g) : std::log(g) / std::log(10.0L);
        case 'r': return std::fabs(g);
        default: return 0;  // also "0"
    }
}

}  // namespace

const char* const ExpressionPipeline::kIncompleteTree =
    "Der Ausdruck konnte nicht in einen Baum umgewandelt werden; es gibt nichts auszuwerten.";

// An empty OverwriteDecimalSymbol means the system decimal separator is used.
void ExpressionPipeline::InitLandDot() {
    if (!OverwriteDecimalSymbol.empty()) LandDot = OverwriteDecimalSymbol;
    else LandDot.assign(1, DecimalSeparator());
}

// The order matters: spaces go first so that the outer brackets are at the very ends, and names
// are rewritten after the bracket check. The root is replaced even when building fails, with
// Complete false so that Evaluate refuses it.
bool ExpressionPipeline::BuildTree(AnsiString& text) {
    InitLandDot();
    text = EntferneLeerzeichen(text);
    text = EntferneKlammern(text);
    text = WandleSinCosTanUm(text);
    auto root = std::make_unique<Tree>();
    const bool built = MakeTree(root.get(), text);
    options_.root->Node = std::move(root);
    options_.root->Complete = built;
    return built;
}

AnsiString ExpressionPipeline::EntferneLeerzeichen(const AnsiString& text) const {
    AnsiString out = text;
    // Removes only the space character; tabs and other blanks stay.
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

// Strips one outer pair only when the first bracket closes at the very end: "((a))" gives "(a)",
// while "(a)+(b)" is returned unchanged.
AnsiString ExpressionPipeline::EntferneKlammern(const AnsiString& text) const {
    if (text.empty() || text.front() != '(' || text.back() != ')') return text;
    long k = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            // The first bracket opens at i == 0; any later bracket meeting level zero means the
            // first pair already closed.
            if (k != 0 || i == 0) ++k;
            else return text;  // a second bracket pair opens at level zero
        } else if (text[i] == ')') {
            --k;
        }
    }
    return text.substr(1, text.size() - 2);
}

// At each position the names are tried in table order, case-insensitively: "Sin(x)" becomes
// "s#(x)" and "7mod2" becomes "7m2".
AnsiString ExpressionPipeline::WandleSinCosTanUm(const AnsiString& text) const {
    static constexpr struct {
        std::string_view name, replacement;
    } kNames[] = {{"sin", "s#"}, {"cos", "c#"}, {"tan", "t#"}, {"ln", "n#"}, {"lg", "g#"}, {"abs", "r#"}, {"mod", "m"}};
    AnsiString out;
    size_t i = 0;
    while (i < text.size()) {
        const auto match = std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) {
            // substr clamps at the end of the text, so a short tail simply fails to match.
            return IEquals(std::string_view(text).substr(i, n.name.size()), n.name);
        });
        if (match != std::end(kNames)) {
            out += match->replacement;
            i += match->name.size();
            continue;
        }
        const char ch = text[i++];
        // With ConvertAllColonsAndDots both '.' and ',' become LandDot; other characters are
        // copied as they are.
        if (ConvertAllColonsAndDots && (ch == '.' || ch == ',')) out += LandDot;
        else out += ch;
    }
    return out;
}

// At bracket level zero, every '-' or '+' after the first '-' is flipped, and every '/' or '*'
// after the first '/', so that one split keeps left-to-right order. "8-2-1" becomes "8-2+1", split
// at the '-' into 8 - (2+1) = 5; "8/2/2" becomes "8/2*2", giving 8 / 4 = 2.
AnsiString ExpressionPipeline::Assiotiativitaet(const AnsiString& text) const {
    AnsiString out;
    long k = 0;
    bool minusSeen = false, slashSeen = false;
    for (const char c : text) {
        if (c == '(') ++k;
        char put = c;
        if (k == 0) {
            if (c == '-' && !minusSeen) minusSeen = true;
            else if (c == '/' && !slashSeen) slashSeen = true;
            else if (minusSeen && (c == '-' || c == '+')) put = c == '-' ? '+' : '-';
            else if (slashSeen && (c == '/' || c == '*')) put = c == '/' ? '*' : '/';
        }
        out += put;
        if (c == ')') --k;
    }
    return out;
}

// Finds the operator that binds loosest; each bracket level adds 16 to its level. A candidate
// replaces the kept one only when strictly lower, so among equals the leftmost wins. '+' is kept
// at 2 but tested at 1, so a later '-' takes over: "1+2-3+4" (from "1+2-3-4") splits at the '-'
// into 3 - 7 = -4. Without any operator all three outputs are cleared.
void ExpressionPipeline::SplitLowest(AnsiString* left, AnsiString* right, AnsiString* op,
                                     const AnsiString& text) const {
    const AnsiString t = Assiotiativitaet(text);
    long depth = 0, kept = 0;
    size_t position = AnsiString::npos;
    for (size_t i = 0; i < t.size(); ++i) {
        int test = 0, keep = 0;  // the operator's level when tested and when kept
        switch (t[i]) {
            case '(': depth += 16; continue;
            case ')': depth -= 16; continue;
            case '+': test = 1, keep = 2; break;
            case '-': test = 1, keep = 1; break;
            case '*':
            case '/':
            case 'm': test = 2, keep = 2; break;
            case '^': test = 4, keep = 4; break;
            case '#': test = 8, keep = 8; break;
            default: continue;
        }
        if (position == AnsiString::npos || depth + test < kept) {
            position = i;
            kept = depth + keep;
        }
    }
    if (position == AnsiString::npos) {
        left->clear();
        right->clear();
        op->clear();
        return;
    }
    op->assign(1, t[position]);
    *left = EntferneKlammern(t.substr(0, position));
    *right = EntferneKlammern(t.substr(position + 1));
}

// Counts as a number only when FloatToStr of the parsed value gives the same text back, so a text
// that parses but is spelt another way is rejected.
bool ExpressionPipeline::IsLongDouble(const AnsiString& text) const {
    long double value = 0;
    if (!TryStrToFloat(text, value)) return false;
    return FloatToStr(static_cast<double>(value)) == text;
}

bool ExpressionPipeline::IsZahl(const AnsiString& text) const {
    // Function letters count as leaves so that the left side of a "#" node, such as "s", builds.
    if (text.size() == 1 && std::string_view("sctngr").find(text[0]) != std::string_view::npos) return true;
    for (const std::string_view word : {"x", "a", "b", "c", "d", "pi", "e"})
        if (IEquals(text, word)) return true;
    return IsLongDouble(text);
}

bool ExpressionPipeline::MakeTreeAt(Tree* node, const AnsiString& text, int depth) {
    // Deep nesting stops at kMaxDepth and leaves the tree incomplete instead of recursing further.
    if (depth >= kMaxDepth) return false;
    AnsiString left, right, op;
    SplitLowest(&left, &right, &op, text);
    // "-3" splits into an empty left, '-' and "3"; the zero turns it into 0 - 3.
    if (left.empty() && op == "-") left = "0";  // a leading minus subtracts from zero
    if (op.empty() && left.empty() && right.empty()) {
        if (!IsZahl(text)) return false;
        node->Value = text;
        return true;
    }
    // A dangling operator such as "3+" leaves one side empty and fails the build.
    if (op.empty() || left.empty() || right.empty()) return false;

    // Children get their texts first; a child that is already a number or variable stays a leaf
    // with that text.
    node->Value = op;
    node->Left = std::make_unique<Tree>();
    node->Left->Value = left;
    node->Right = std::make_unique<Tree>();
    node->Right->Value = right;
    // Both sides are built in turn before the result is combined.
    const bool leftBuilt = IsZahl(left) || MakeTreeAt(node->Left.get(), left, depth + 1);
    const bool rightBuilt = IsZahl(right) || MakeTreeAt(node->Right.get(), right, depth + 1);
    return leftBuilt && rightBuilt;
}

// A zero divisor gives 0. The quotient is truncated, so the remainder keeps the sign of a:
// modl(-7, 2) has q = -3 and gives -7 - 2 * (-3) = -1.
long double ExpressionPipeline::modl(long double a, long double b) {
    if (b == 0) return 0;
    const long double q = std::trunc(a / b);
    // A quotient without a value (an infinite or undefined a) fails the
    // integer conversion: the result is then a. Finite quotients beyond a
    // 32-bit integer give the exact remainder, with the same sign rule.
    if (!std::isfinite(q)) return a;
    if (!(q >= std::numeric_limits<std::int32_t>::min() && q <= std::numeric_limits<std::int32_t>::max()))
        return std::fmod(a, b);
    return a - b * static_cast<std::int32_t>(q);
}

// Worked in double precision; a negative base with a fractional exponent raises, with the message
// chosen by ownPowerMessage.
long double ExpressionPipeline::Power(long double base, long double exponent) const {
    const double b = static_cast<double>(base), e = static_cast<double>(exponent);
    if (b < 0 && std::trunc(e) != e) {
        if (options_.ownPowerMessage) throw Exception("Kein negativer Ausdruck unter Wurzel erlaubt.");
        throw EInvalidOp("Invalid floating point operation");
    }
    return std::pow(b, e);
}

// The right side is evaluated first; for "#" the left node's text only names the function and is
// never evaluated.
long double ExpressionPipeline::Eval(const Tree* node) {
    if (!node) throw Exception(kIncompleteTree);
    if (!IsOperator(node->Value)) return StrToLongDouble(node->Value);
    if (!node->Left || !node->Right) throw Exception(kIncompleteTree);

    const long double r = Eval(node->Right.get());
    if (node->Value[0] == '#') return ApplyFunction(node->Left->Value, r);
    const long double l = Eval(node->Left.get());
    switch (node->Value[0]) {
        case '+': return l + r;
        // Any zero factor gives 0, even against an infinite factor, where l * r would give NaN.
        case '*': return (l == 0 || r == 0) ? 0 : l * r;
        case '-': return l - r;
        case '/':
            // Only an exact zero divisor raises; a tiny divisor still divides.
            if (r == 0) throw Exception("Division durch 0");
            return l / r;
        case 'm': return modl(l, r);
        // IsOperator and the "#" branch leave only '^' for this default.
        default: return Power(l, r);  // '^'
    }
}

// The chain only runs forward in x, a, b, c, d order, so an A holding "x" stays "x".
AnsiString ExpressionPipeline::ResolveLeaf(AnsiString text) const {
    // Each rule sees the result of the one before: x may hold "a", a "pi".
    for (const auto& variable : kVariables)
        if (IEquals(text, variable.name)) text = this->*variable.text;
    if (IEquals(text, "pi")) text = "3" + LandDot + "1415927";
    if (IEquals(text, "e")) text = "2" + LandDot + "7182818";
    return text;
}

// ',' (with ConvertAllColonsAndDots) and a one-character LandDot are mapped to '.' before
// conversion; a longer LandDot is not mapped.
long double ExpressionPipeline::StrToLongDouble(const AnsiString& text) {
    InitLandDot();
    AnsiString mapped = ResolveLeaf(text);
    for (char& c : mapped) {
        if (ConvertAllColonsAndDots && c == ',') c = '.';
        if (LandDot.size() == 1 && c == LandDot[0]) c = '.';
    }
    bool overflow = false;
    const long double value = TextToLongDouble(mapped, &overflow);
    // The message shows the mapped text, after variables and the decimal symbol were resolved.
    if (overflow) throw Exception(mapped + " kann nicht in eine Zahl umgewandelt werden! (STD)");
    return value;
}

// Converts through double and builds the text from FcvtDigits' digits and decimal position dec.
// Digits "12345" with dec 2 give "12.345"; digits "50" with dec -1 give "0.050", trimmed to
// "0.05".
AnsiString ExpressionPipeline::LongDoubleToStr(long double value) {
    InitLandDot();
    const double d = static_cast<double>(value);
    // Infinite and undefined values have no digits: the library's texts.
    if (!std::isfinite(d)) return FloatToStr(d);
    int dec = 0;
    bool negative = false;
    const AnsiString digits = FcvtDigits(d, Precision, dec, negative);
    AnsiString text;
    if (dec > 0) {
        // whole is clamped when dec is larger than the number of digits.
        const size_t whole = std::min(static_cast<size_t>(dec), digits.size());
        text.append(digits, 0, whole).append(LandDot).append(digits, whole);
    } else {
        text.append("0").append(LandDot).append(static_cast<size_t>(-dec), '0').append(digits);
    }
    text = EntferneNullenUndPunkte(std::move(text));
    if (negative) text.insert(0, 1, '-');
    return text;
}

// Cuts zeros trailing after the first decimal symbol, then a symbol left at the end, and adds a 0
// before a leading one: "12.500" gives "12.5", "12.000" gives "12", ".5" gives "0.5". Without a
// decimal symbol, zeros such as in "100" stay.
AnsiString ExpressionPipeline::EntferneNullenUndPunkte(AnsiString text) const {
    if (LandDot.empty()) return text;
    const size_t dot = text.find(LandDot);
    if (dot != AnsiString::npos) {
        // A run of zeros that reaches the end, after the decimal symbol.
        size_t end = text.size();
        while (end > dot + LandDot.size() && text[end - 1] == '0') --end;
        text.erase(end);
    }
    if (text.ends_with(LandDot)) text.erase(text.size() - LandDot.size());
    if (text.starts_with(LandDot)) text.insert(0, "0");
    return text;
}

// Returns the value and also keeps its formatted text in ergebnis_.
long double ExpressionPipeline::Evaluate() {
    if (!options_.root->Complete) throw Exception(kIncompleteTree);
    const long double value = Eval(options_.root->Node.get());
    ergebnis_ = LongDoubleToStr(value);
    return value;
}
