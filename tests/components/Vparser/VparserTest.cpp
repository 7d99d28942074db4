// TVParser: the text pipeline step by step, the whole evaluation on the
// edge cases of the expression language, and the shared tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "components/Vparser/Vparser.h"
#include "tests/components/Vparser/ParserTestSupport.h"

namespace {

// The separator member is declared before p, so it is constructed before the parser and destroyed
// after it. Every test starts with "." as the platform's decimal separator.
class VparserTest : public ::testing::Test {
protected:
    ScopedSeparator dot{'.'};
    // Each test gets a fresh p. The tree that CreateTree builds is Vparser::RootTree, which every
    // instance shares, so a new p does not reset it.
    TVParser p{nullptr};
};

// One row: the expression and the text Outcome gives for it, which is the result text, "not built"
// or "error: <message>".
struct Case {
    const char* expression;
    const char* outcome;
};

// A value's exact bits as text, every NaN alike.
std::string Bits(long double v) {
    // All NaNs map to one text, so a NaN result matches a NaN expectation whatever its sign or
    // payload.
    if (std::isnan(v)) return "nan";
    char buf[64];
    // Twenty-one significant digits are enough to tell apart values that differ only in their last
    // mantissa bit, for mantissas up to 64 bits. The buffer of 64 holds them with sign and
    // exponent.
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

}  // namespace

TEST_F(VparserTest, Defaults) {
    EXPECT_EQ(p.Precision, 8);
    EXPECT_FALSE(p.ConvertAllColonsAndDots);
    EXPECT_EQ(p.Expression, "");
    // Concatenating every text property and the result text checks in one assertion that each is
    // empty before any evaluation.
    EXPECT_EQ(p.X + p.A + p.B + p.C + p.D + p.OverwriteDecimalSymbol + p.ErgebnisString(), "");
    // Register must run before the palette is read. any_of lets other registered components sit on
    // the palette too.
    Vparser::Register();
    const auto& palette = RegisteredComponents();
    EXPECT_TRUE(std::any_of(palette.begin(), palette.end(),
                            [](const TPaletteEntry& e) { return e.page == "Varnell" && e.className == "TVParser"; }));
}

// Each row must hold for both the engine and the reference. Some worked rows: 2^3^2 groups to the
// right, 3^2 = 9 then 2^9 = 512. -2^2 is -4, so the power binds before the sign. pi is read as
// 3.1415927, so PI*2 is 6.2831854, not 6.28318531. e is 2.7182818, whose ln is about 0.9999999895,
// which rounds to 0.99999999. "2.50" and lowercase "1e20" are not accepted as number texts.
TEST_F(VparserTest, EdgeCasesOfTheLanguage) {
    // clang-format off
    const Case cases[] = {
        {"1+2", "3"}, {"0+5", "5"}, {"7*0", "0"},
        {"10-2-3", "5"}, {"10-2+3", "11"},
        {"100/10/5", "2"}, {"2/3*4", "2.66666667"},
        {"2^3^2", "512"},
        {"-2^2", "-4"}, {"2*-3", "not built"}, {"2*(-3)", "-6"},
        {"sin(0)", "0"}, {"SIN(0)", "0"}, {"sinx", "0"}, {"ln(e)", "0.99999999"},
        {"lg(100)", "2"}, {"abs(-3)", "3"}, {"7 mod 3", "1"}, {"7 mod 0", "0"}, {"7m3", "1"},
        {"10/0", "error: Division durch 0"},
        {"ln(0)", "error: Log von X mit X <= 0"}, {"lg(-1)", "error: Log von X mit X <= 0"},
        {"(-8)^(1/3)", "error: Kein negativer Ausdruck unter Wurzel erlaubt."},
        {"2^0.5", "1.41421356"},
        {"((1+2))", "not built"}, {"2*((1+2))", "not built"},
        {"(1+2)*(3+4)", "21"}, {"3-(2-1)", "2"},
        {"2.50+1", "not built"}, {"2.5+1", "3.5"}, {"1E20", "100000000000000000000"}, {"1e20", "not built"},
        {"c", "0"}, {"s", "0"}, {"pi", "3.1415927"}, {"PI*2", "6.2831854"},
        // Mixed chains, as the text pipeline groups them.
        {"2*3/4*5", "0.3"}, {"2+4/3/2", "4.66666667"}, {"2*5 mod 3", "4"},
        // The right-hand operand is evaluated first: its error wins.
        {"(1/0)+ln(0)", "error: Log von X mit X <= 0"},
        {"+3", "not built"}, {"*2", "not built"}, {"2+", "not built"}, {"", "not built"}, {"qq", "not built"},
        {"cos(0)+tan(0)", "1"}, {"-7 mod 3", "-1"}, {"(-7) mod 3", "-1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Outcome(p, ...) runs the whole pipeline on p: it sets the expression, builds and
        // evaluates.
        EXPECT_EQ(Outcome(p, c.expression), c.outcome) << c.expression;
        // ReferenceSettings(p) hands the reference p's current settings, so both run under the
        // same separator, symbol and places.
        EXPECT_EQ(reference::Outcome(c.expression, ReferenceSettings(p)), c.outcome) << "reference: " << c.expression;
    }
}

// The tree is built once. X changes afterwards, and each Evaluate reads it again from its text.
TEST_F(VparserTest, VariablesAreReadAtEvaluation) {
    p.Expression = "x^2";
    ASSERT_TRUE(p.CreateTree());
    p.X = "3";
    EXPECT_EQ(p.Evaluate(), 9);
    // An empty variable text reads as 0, so x^2 is 0.
    p.X = "";
    EXPECT_EQ(p.Evaluate(), 0);
    p.X = "2abc";  // the number the text begins with
    EXPECT_EQ(p.Evaluate(), 4);
    p.C = "4";
    // After C is set to "4", the leaf c reads C.
    EXPECT_EQ(Outcome(p, "c"), "4");
    // A, B and D are still empty, so each is 0.
    EXPECT_EQ(Outcome(p, "a+b+d"), "0");
    // Each replacement sees the result of the one before: x -> "a" -> A.
    p.X = "a";
    p.A = "pi";
    // X "a" names A, and A "pi" gives 3.1415927, the same value the pi leaf gives.
    EXPECT_EQ(p.StrToLongDouble("X"), 3.1415927L);
    p.X = "e";
    // A variable text may be a constant name: "e" evaluates to 2.7182818.
    EXPECT_EQ(Outcome(p, "x"), "2.7182818");
}

TEST_F(VparserTest, CreateTreeRewritesTheExpression) {
    p.Expression = " ( 1 + 2 ) ";
    ASSERT_TRUE(p.CreateTree());
    // CreateTree writes its cleaned text back to Expression: the spaces and the outer pair are
    // gone.
    EXPECT_EQ(p.Expression, "1+2");
    p.Expression = "sin(x)";
    ASSERT_TRUE(p.CreateTree());
    // The function name is replaced by its letter followed by "#".
    EXPECT_EQ(p.Expression, "s#(x)");
    ASSERT_TRUE(p.CreateTree());  // a rewritten text passes through unchanged
    EXPECT_EQ(p.Expression, "s#(x)");
    // ((1+2)) loses one pair per CreateTree: the second one builds it.
    p.Expression = "((1+2))";
    EXPECT_FALSE(p.CreateTree());
    EXPECT_EQ(p.Expression, "(1+2)");
    EXPECT_TRUE(p.CreateTree());
}

// Each helper of the text pipeline is called directly on sample texts. WandleSinCosTanUm maps
// names without regard to case, so sin becomes s#, ln becomes n#, lg becomes g#, abs becomes r#
// and mod becomes m. It rewrites cos inside "cosh", leaves text it has already rewritten as it is,
// and leaves a partial name like "si" unchanged.
TEST_F(VparserTest, PipelineSteps) {
    // Only spaces are dropped: the tab survives.
    EXPECT_EQ(p.EntferneLeerzeichen(" 1 +\t2 "), "1+\t2");
    // EntferneKlammern removes one outer pair, and only when its "(" closes at the very end.
    // "(a)+(b)" keeps both of its pairs, an unbalanced "(a" stays as it is, and "()" becomes
    // empty.
    const std::pair<const char*, const char*> klammern[] = {
        {"((a))", "(a)"}, {"(a)+(b)", "(a)+(b)"}, {"(a)", "a"}, {"a", "a"}, {"", ""}, {"(a", "(a"}, {"()", ""}};
    for (const auto& [in, out] : klammern) EXPECT_EQ(p.EntferneKlammern(in), out) << in;

    // Assiotiativitaet flips the top-level sign that follows a "-" or a "/". So 10-2-3 becomes
    // 10-2+3 and 2*3/4*5 becomes 2*3/4/5. Inside parentheses nothing changes, as the last row
    // shows.
    const std::pair<const char*, const char*> assoc[] = {{"10-2-3", "10-2+3"},
                                                         {"100/10/5", "100/10*5"},
                                                         {"1+2-3+4-5", "1+2-3-4+5"},
                                                         {"2*3/4*5", "2*3/4/5"},
                                                         {"(1-2-3)-4-5", "(1-2-3)-4+5"}};
    for (const auto& [in, out] : assoc) EXPECT_EQ(p.Assiotiativitaet(in), out) << in;

    // clang-format off
    const std::pair<const char*, const char*> names[] = {
        {"cosh", "c#h"}, {"SIN(x)+LN(2)+lg(3)+Abs(4)+7MOD2+tan(1)", "s#(x)+n#(2)+g#(3)+r#(4)+7m2+t#(1)"},
        {"s#(x)", "s#(x)"}, {"si", "si"}};
    // clang-format on
    for (const auto& [in, out] : names) EXPECT_EQ(p.WandleSinCosTanUm(in), out) << in;

    // The left operand, right operand and operator text that SplitLowest is expected to write.
    struct Split {
        const char *text, *left, *right, *op;
    };
    // "+" is split before "*". a^b^c splits at its first "^", so the power groups to the right.
    // Outer parentheses are stripped from an operand, and s#x^2 splits as (s#x)^2. A lone number
    // or an empty text leaves all three outputs empty.
    const Split splits[] = {{"1+2*3", "1", "2*3", "+"}, {"a^b^c", "a", "b^c", "^"}, {"(1+2)*3", "1+2", "3", "*"},
                            {"1+2+3", "1+2", "3", "+"}, {"1-2+3", "1", "2-3", "-"}, {"s#x^2", "s#x", "2", "^"},
                            {"2", "", "", ""},          {"", "", "", ""},           {"((1)", "(1", "", "("}};
    for (const Split& s : splits) {
        if (std::string(s.op) == "(") continue;  // placeholder row, no operator
        // The outputs start as "?", so a case where SplitLowest does not write an output shows up
        // as a mismatch instead of passing on an empty default.
        AnsiString l = "?", r = "?", o = "?";
        p.SplitLowest(&l, &r, &o, s.text);
        EXPECT_EQ(l, s.left) << s.text;
        EXPECT_EQ(r, s.right) << s.text;
        EXPECT_EQ(o, s.op) << s.text;
    }

    // IsLongDouble rejects a trailing zero after the point, a missing leading digit, leading
    // zeros, a plus sign, a lowercase exponent, 1E400 and empty text. It accepts a minus sign and
    // an uppercase exponent.
    const std::pair<const char*, bool> numbers[] = {{"2.5", true}, {"100", true},    {"1E20", true}, {"2.50", false},
                                                    {".5", false}, {"007", false},   {"+3", false},  {"1e20", false},
                                                    {"-3", true},  {"1E400", false}, {"", false}};
    for (const auto& [text, is] : numbers) EXPECT_EQ(p.IsLongDouble(text), is) << text;
    // IsZahl accepts the single-letter leaves (function letters, variables, constants) as well as
    // number texts.
    for (const char* zahl : {"s", "c", "t", "n", "g", "r", "X", "Pi", "E", "d", "2.5"})
        EXPECT_TRUE(p.IsZahl(zahl)) << zahl;
    // Uppercase S, the mod letter m, a bare "#", two letters and a non-canonical number are not
    // leaves.
    for (const char* no : {"S", "m", "#", "xx", "2.50"}) EXPECT_FALSE(p.IsZahl(no)) << no;
}

// LongDoubleToStr rounds to Precision places and drops trailing zeros and a trailing point. For
// example, 0.123456789 rounds up in the eighth place to 0.12345679, and 1e-10 rounds to "0".
// Infinities and NaN print in capitals.
TEST_F(VparserTest, NumberTexts) {
    const std::pair<long double, const char*> texts[] = {{0.05L, "0.05"},
                                                         {2.5L, "2.5"},
                                                         {100, "100"},
                                                         {1.0L / 3, "0.33333333"},
                                                         {0, "0"},
                                                         {-2.5L, "-2.5"},
                                                         {1e-10L, "0"},
                                                         {0.123456789L, "0.12345679"},
                                                         {1.0L / 0.0L, "INF"},
                                                         {-1.0L / 0.0L, "-INF"},
                                                         {std::nanl(""), "NAN"},
                                                         {1e4000L, "INF"}};
    // The value is cast to double only for the failure message stream.
    for (const auto& [v, text] : texts) EXPECT_EQ(p.LongDoubleToStr(v), text) << static_cast<double>(v);
    p.Precision = 2;
    EXPECT_EQ(p.LongDoubleToStr(1.0L / 3), "0.33");

    // EntferneNullenUndPunkte strips trailing zeros, then a trailing point, and gives ".5" a
    // leading 0. "100" keeps its zeros because it has no point.
    const std::pair<const char*, const char*> zeros[] = {
        {"1.500", "1.5"}, {"1.000", "1"}, {"10.050", "10.05"}, {".5", "0.5"}, {"100", "100"}, {"0.", "0"}, {"", ""}};
    for (const auto& [in, out] : zeros) EXPECT_EQ(p.EntferneNullenUndPunkte(in), out) << in;

    // Text that is not a number reads as 0, only the leading number of "12abc" counts, and "pI"
    // matches pi without regard to case.
    const std::pair<const char*, long double> conv[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {"-4.5", -4.5L}, {"pI", 3.1415927L}};
    for (const auto& [text, v] : conv) EXPECT_EQ(p.StrToLongDouble(text), v) << text;
    // Out-of-range text throws, and the message quotes it. FAIL is reached only if nothing is
    // thrown.
    try {
        p.StrToLongDouble("1E99999");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "1E99999 kann nicht in eine Zahl umgewandelt werden! (STD)");
    }

    // modl's result takes the dividend's sign, and a zero divisor gives 0. For 1e20 mod 3: 10^20
    // is exact in long double because 5^20 fits the mantissa, and since 10 leaves 1 modulo 3, so
    // does 10^20.
    const long double mods[][3] = {{7, 3, 1}, {-7, 3, -1}, {7, -3, 1}, {7, 0, 0}, {7.5L, 2, 1.5L}, {1e20L, 3, 1}};
    for (const auto& m : mods) EXPECT_EQ(TVParser::modl(m[0], m[1]), m[2]) << static_cast<double>(m[0]);
}

TEST_F(VparserTest, DecimalSymbols) {
    // An own decimal symbol: variable texts and results use it, the
    // expression's own numbers stay in the platform's form.
    p.OverwriteDecimalSymbol = ",";
    // With "," as the symbol, X "2,5" reads as 2.5, so x*2 is 5.
    p.X = "2,5";
    EXPECT_EQ(Outcome(p, "x*2"), "5");
    EXPECT_EQ(Outcome(p, "x/2"), "1,25");
    // After an evaluation LandDot holds the symbol in use.
    EXPECT_EQ(p.LandDot, ",");
    EXPECT_EQ(Outcome(p, "pi"), "3,1415927");

    // Both "." and "," as the decimal symbol.
    TVParser q(nullptr);
    // With both symbols accepted, CreateTree rewrites "," in the expression to ".", as the next
    // checks show.
    q.ConvertAllColonsAndDots = true;
    q.Expression = "2,5+1";
    ASSERT_TRUE(q.CreateTree());
    EXPECT_EQ(q.Expression, "2.5+1");
    EXPECT_EQ(q.Evaluate(), 3.5L);
    q.X = "1,5";
    EXPECT_EQ(Outcome(q, "x*2"), "3");

    // A locale with "," as its separator.
    ScopedSeparator comma(',');
    // r is constructed after the separator becomes ",".
    TVParser r(nullptr);
    EXPECT_EQ(Outcome(r, "2,5+1"), "3,5");
    // The expression's own numbers must use the platform separator, so "." no longer forms a
    // number.
    EXPECT_EQ(Outcome(r, "2.5+1"), "not built");
    r.X = "0,5";
    // 0.5 + 0.5.
    EXPECT_EQ(Outcome(r, "x+x"), "1");
}

TEST_F(VparserTest, AllInstancesShareOneTree) {
    TVParser other(nullptr);
    p.Expression = "1+2";
    ASSERT_TRUE(p.CreateTree());
    other.Expression = "5*5";
    // The second CreateTree replaces the tree p built.
    ASSERT_TRUE(other.CreateTree());
    // p walks the shared tree, so it gets 5*5 and not 1+2.
    EXPECT_EQ(p.Evaluate(), 25);
    EXPECT_EQ(p.ErgebnisString(), "25");
    EXPECT_EQ(Vparser::RootTree.Node->Value, "*");

    Vparser::RootTree = ExpressionRoot();  // the state before any CreateTree
    // A default ExpressionRoot evaluates to 0 and gives the text "0".
    EXPECT_EQ(p.Evaluate(), 0);
    EXPECT_EQ(p.ErgebnisString(), "0");
}

TEST_F(VparserTest, FailedTreeIsNeverWalked) {
    // A good evaluation first, so its result text can be checked after the failure.
    EXPECT_EQ(Outcome(p, "1+2"), "3");
    p.Expression = "2*(-)";  // leaves an operator node "-" without operands
    ASSERT_FALSE(p.CreateTree());
    try {
        // Evaluate refuses to walk a tree whose CreateTree failed and throws kIncompleteTree.
        p.Evaluate();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), TVParser::kIncompleteTree);
    }
    // The failed build and the refused evaluation keep the last result text.
    EXPECT_EQ(p.ErgebnisString(), "3");
    Tree bare;
    bare.Value = "+";
    // Eval called directly on a lone operator node with no operands throws.
    EXPECT_THROW(p.Eval(&bare), Exception);
}

TEST_F(VparserTest, DeepNestingFailsInsteadOfCrashing) {
    AnsiString deep;
    // 20000 nested "-(" groups and then, below, 5000 chained powers are both reported as not
    // built.
    for (int i = 0; i < 20000; ++i) deep += "-(";
    // The trailing run of ")" closes every group opened above.
    deep += "1" + AnsiString(20000, ')');
    EXPECT_EQ(Outcome(p, deep), "not built");
    AnsiString powers = "1";
    for (int i = 0; i < 5000; ++i) powers += "^1";
    EXPECT_EQ(Outcome(p, powers), "not built");
    AnsiString sum = "1";
    for (int i = 0; i < 499; ++i) sum += "+1";  // deep, but within the limit
    // 500 ones added give "500".
    EXPECT_EQ(Outcome(p, sum), "500");
}

TEST_F(VparserTest, SampleTextsMatchTheRoundedDigitsAndReadBackExactly) {
    // The texts agree with the C library's exact fixed-point digits (ties to
    // even, trailing zeros dropped) over many magnitudes and places, and a
    // text handed back as x evaluates to the number the text itself reads as.
    std::uint64_t state = 12345;
    // A fixed seed and a linear congruential step, so every run draws the same values.
    auto next = [&state] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
    p.Expression = "x";
    ASSERT_TRUE(p.CreateTree());
    for (int i = 0; i < 4000; ++i) {
        // next()>>11 keeps 53 bits, and the exponent shift runs from -100 to -21. The largest
        // magnitude is just under 2^53 * 2^-21 = 2^32, and the smallest is tiny.
        const double magnitude = std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 80) - 100);
        // Every seventh value is a multiple of 1/8 in [-250, 249.875]. Its binary digits are
        // exact, so rounding at few places meets exact ties: 0.125 at 2 places must give "0.12".
        const double v = (i % 7 == 0) ? (next() % 4000) / 8.0 - 250 : (next() & 1) ? -magnitude : magnitude;
        // Places from 1 to 17.
        p.Precision = 1 + static_cast<int>(next() % 17);
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", p.Precision, v);
        AnsiString expected = buf;
        while (expected.back() == '0') expected.pop_back();
        // Precision is at least 1, so printf's text always holds a point. The zero stripping stops
        // at that point and never eats zeros of the integer part.
        if (expected.back() == '.') expected.pop_back();
        p.X = p.LongDoubleToStr(v);
        ASSERT_EQ(p.X, expected) << v << " places " << p.Precision;
        // The expected value is what the text reads as, not v, because x is read back from its
        // text.
        EXPECT_EQ(p.Evaluate(), TextToLongDouble(expected)) << expected;
    }
}

TEST_F(VparserTest, ResultTextAndSampleReuseFollowTheSettingsOfTheirMoment) {
    p.Expression = "x/3";
    ASSERT_TRUE(p.CreateTree());
    p.X = "1";
    p.Evaluate();
    p.Precision = 2;  // after Evaluate: the result keeps the places it had
    // The result text was made by Evaluate under 8 places.
    EXPECT_EQ(p.ErgebnisString(), "0.33333333");
    p.Evaluate();
    p.OverwriteDecimalSymbol = ",";
    // The second Evaluate ran with 2 places and "." in force, and the later symbol change does not
    // alter its text.
    EXPECT_EQ(p.ErgebnisString(), "0.33");

    // A sample text made with "," read after the symbol went back to ".".
    p.X = p.LongDoubleToStr(1.5L);
    // LongDoubleToStr uses the symbol in force when it is called.
    EXPECT_EQ(p.X, "1,5");
    p.OverwriteDecimalSymbol = "";
    // Under ".", the text "1,5" reads as 1, so x/3 is 1/3.
    EXPECT_EQ(p.Evaluate(), 1.0L / 3);
    p.OverwriteDecimalSymbol = "-";  // a minus as the symbol reads differently
    p.Precision = 8;
    p.X = p.LongDoubleToStr(-1.5L);
    EXPECT_EQ(p.X, "-1-5");
    // The "-" symbol becomes the point, so "-1-5" reads as the text ".1.5" does.
    EXPECT_EQ(p.Evaluate(), TextToLongDouble(".1.5") / 3);
}

TEST_F(VparserTest, EvaluationAgreesWithTheReference) {
    // Every evaluation, repeated and under other decimal settings and
    // places, gives the reference's bits and text, or its error.
    const auto engine = [this]() -> std::string {
        try {
            const long double v = p.Evaluate();
            return Bits(v) + " " + p.ErgebnisString();
        } catch (const Exception& e) {
            return "error: " + e.Message();
        }
    };
    const auto expected = [this](const std::string& cleaned) -> std::string {
        // The reference evaluates the already cleaned expression under p's current settings.
        const reference::Result r = reference::Evaluate(cleaned, ReferenceSettings(p));
        return r.failed ? "error: " + r.message : Bits(r.value) + " " + r.text;
    };
    const char* expressions[] = {"sin(x)*x^2+3*x-1",
                                 "1/x",
                                 "(x+1)*(x-1)/(x^2+1)",
                                 "abs(x) mod 3",
                                 "x",
                                 "2",
                                 "-x",
                                 "10-2-3-x",
                                 "100/x/5*2",
                                 "2^x^2",
                                 "ln(x)",
                                 "lg(abs(x))+e",
                                 "cos(tan(x))-pi",
                                 "x*a+b/c-d",
                                 "(x-1)*(x-2)*(x-3)",
                                 "x mod 0",
                                 "(-8)^x",
                                 "0*(1/x)",
                                 "c#x",
                                 "(1/x)*ln(x)",
                                 "(x/0)-lg(x)",
                                 "(x*2)^(x-1)",
                                 "2,5*x",
                                 "2.5*x",
                                 "1E-6+x",
                                 "x mod 1E15",
                                 "2*x mod 3/x"};
    // The values of x cover zero, both separators, an overflowing text, a variable name (a reads A
    // = 4), text that is not a number, and a large and a small magnitude.
    const char* xs[] = {"2", "0", "-1,5", "0.5", "1e99999", "a", "abc", "-3", "1E300", "0,0001"};
    struct Setting {
        char separator;
        const char* overwrite;
        bool colons;
        int places;
    };
    // Each row sets the separator, the symbol, whether both symbols are accepted, and the places.
    // It includes a two-character symbol and 0 places.
    const Setting settings[] = {{'.', "", false, 8}, {',', "", false, 8},   {'.', ",", false, 3},
                                {',', "", true, 15}, {'.', "::", false, 0}, {'.', "", true, 17}};
    p.A = "4";
    p.B = "pi";
    p.C = "0.25";
    // D names x, so d reads through X.
    p.D = "x";
    for (const Setting& setting : settings) {
        ScopedSeparator separator(setting.separator);
        p.OverwriteDecimalSymbol = setting.overwrite;
        p.ConvertAllColonsAndDots = setting.colons;
        p.Precision = setting.places;
        for (const char* e : expressions) {
            p.Expression = e;
            const bool built = p.CreateTree();
            // Cleaning and buildability must match the reference before any evaluation is
            // compared.
            ASSERT_EQ(p.Expression, reference::Clean(e, ReferenceSettings(p))) << e;
            ASSERT_EQ(built, reference::Builds(p.Expression, ReferenceSettings(p))) << e;
            if (!built) continue;
            // Every x is evaluated twice. The second pass must give the same bits and text, so
            // nothing kept from an earlier evaluation may change a later one.
            for (int round = 0; round < 2; ++round)
                for (const char* x : xs) {
                    p.X = x;
                    EXPECT_EQ(engine(), expected(p.Expression))
                        << e << " with x = " << x << ", separator " << setting.separator << ", symbol '"
                        << setting.overwrite << "', places " << setting.places;
                }
        }
    }
    // The walk's order decides which error comes first: the right operand
    // fails before x is read.
    ScopedSeparator separator('.');
    p.OverwriteDecimalSymbol = "";
    p.ConvertAllColonsAndDots = false;
    p.X = "1e99999";
    // The right operand 1/0 is evaluated first, so its division error comes before x is converted.
    EXPECT_EQ(Outcome(p, "x*(1/0)"), "error: Division durch 0");
    // Here the right operand is x, so its conversion error comes first.
    EXPECT_EQ(Outcome(p, "(1/0)*x"), "error: 1e99999 kann nicht in eine Zahl umgewandelt werden! (STD)");
}

TEST_F(VparserTest, InstancesWithOtherDecimalSymbolsReadTheSharedTreeEachWithItsOwn) {
    // The locale's separator is ","; b reads numbers with ".". A leaf "2,5"
    // is 2.5 to a and 2 to b, whichever of them evaluates the tree first.
    ScopedSeparator comma(',');
    // Both orders, so neither instance's reading may depend on which one walked the tree first.
    for (const bool aFirst : {true, false}) {
        TVParser a(nullptr), b(nullptr);
        b.OverwriteDecimalSymbol = ".";
        a.Expression = "2,5+0";
        ASSERT_TRUE(a.CreateTree());
        if (aFirst) {
            EXPECT_EQ(a.Evaluate(), 2.5L);
            EXPECT_EQ(b.Evaluate(), 2) << "b after a";
        } else {
            EXPECT_EQ(b.Evaluate(), 2);
            EXPECT_EQ(a.Evaluate(), 2.5L) << "a after b";
        }
        // Each result text uses its own instance's symbol.
        EXPECT_EQ(a.ErgebnisString(), "2,5");
        EXPECT_EQ(b.ErgebnisString(), "2");
    }
}

TEST_F(VparserTest, AParserOutlivesTheThreadsItWorkedOn) {
    // A parser used on a thread that has ended, then on this one: nothing
    // it keeps may live with that thread (the sanitizer build checks the
    // memory).
    p.Expression = "x*2";
    ASSERT_TRUE(p.CreateTree());
    for (int round = 0; round < 3; ++round) {
        // The parser is used on a thread that ends at join.
        std::thread([this] {
            p.X = p.LongDoubleToStr(1.25L);
            EXPECT_EQ(p.Evaluate(), 2.5L);
        }).join();
        std::thread([] {  // another thread's memory may take the place of the first one's
            TVParser q(nullptr);
            for (int i = 0; i < 100; ++i) q.LongDoubleToStr(i + 0.5L);
        })
            .join();
        // After both threads have ended, the same parser still evaluates on this thread.
        EXPECT_EQ(p.Evaluate(), 2.5L);
        EXPECT_EQ(p.ErgebnisString(), "2.5");
        // -3 is formatted as "-3", so x*2 is -6.
        p.X = p.LongDoubleToStr(-3);
        EXPECT_EQ(p.Evaluate(), -6);
    }
}

TEST_F(VparserTest, SettingsChangedBetweenEvaluationsReachTheTree) {
    p.Expression = "pi*x";
    ASSERT_TRUE(p.CreateTree());
    p.X = "2,5";
    // Under ".", the text "2,5" reads as 2.
    EXPECT_EQ(p.Evaluate(), 3.1415927L * 2);
    p.ConvertAllColonsAndDots = true;
    // Accepting both symbols takes effect without a new CreateTree: x is now 2.5.
    EXPECT_EQ(p.Evaluate(), 3.1415927L * 2.5L);
    p.ConvertAllColonsAndDots = false;
    p.OverwriteDecimalSymbol = "ab";  // a symbol the conversion cannot read: pi is 3
    p.X = "2ab5";
    // 6 is 3 × 2.
    EXPECT_EQ(p.Evaluate(), 6);
    // LandDot written by hand to the text InitLandDot is about to set.
    p.OverwriteDecimalSymbol = "";
    p.X = "2,5";
    // LandDot still holds the previous symbol, so "2,5" still reads as 2.
    EXPECT_EQ(p.Evaluate(), 3.1415927L * 2);
    p.LandDot = ",";
    p.OverwriteDecimalSymbol = ",";
    EXPECT_EQ(p.Evaluate(), 3.1415927L * 2.5L);

    // Another instance's tree replaces this one's between two evaluations.
    TVParser other(nullptr);
    other.Expression = "x+1";
    ASSERT_TRUE(other.CreateTree());
    // other's CreateTree replaced p's tree. p evaluates x+1 with its own X "2,5" and its ","
    // symbol: 3.5.
    EXPECT_EQ(p.Evaluate(), 3.5L);

    // Sample texts of one value for other places and symbols.
    p.OverwriteDecimalSymbol = "";
    // The elements of a braced list are initialized in order, so the comma expressions change
    // Precision, and then the symbol, between the three texts.
    const AnsiString third[] = {p.LongDoubleToStr(1.0L / 3), (p.Precision = 2, p.LongDoubleToStr(1.0L / 3)),
                                (p.OverwriteDecimalSymbol = ",", p.LongDoubleToStr(1.0L / 3))};
    EXPECT_EQ(third[0], "0.33333333");
    EXPECT_EQ(third[1], "0.33");
    EXPECT_EQ(third[2], "0,33");
}

TEST_F(VparserTest, WholePowersGivePowsNumber) {
    // Small whole powers of bases with few significant bits are multiplied
    // out; the result must be the very number pow gives, for those bases
    // and for all others.
    std::uint64_t state = 99;
    auto next = [&state] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
    // 17 places, so a sample text can carry its base with enough digits.
    p.Precision = 17;
    const struct {
        const char* expression;
        double power;
    } powers[] = {{"x^1", 1}, {"x^2", 2},     {"x^3", 3}, {"x^4", 4},     {"x^5", 5},    {"x^8", 8},
                  {"x^9", 9}, {"x^2.5", 2.5}, {"x^0", 0}, {"x^(-2)", -2}, {"x^(1+1)", 2}};
    for (const auto& [e, power] : powers) {
        p.Expression = e;
        ASSERT_TRUE(p.CreateTree()) << e;
        for (int i = 0; i < 3000; ++i) {
            double base;
            switch (i % 3) {
                // Multiples of 1/32 in [-312.5, 312.5], bases with few significant bits.
                case 0: base = static_cast<double>(static_cast<std::int64_t>(next() % 20001) - 10000) / 32; break;
                case 1:
                    // A 53-bit integer scaled by 2^-53 through 2^-14, which gives values in [0,
                    // 2^39).
                    base = std::ldexp(static_cast<double>(next() >> 11), -53 + static_cast<int>(next() % 40));
                    break;
                // Steps of 0.001 from -0.5 to 0.499, bases near zero.
                default: base = static_cast<double>(next() % 1000) * 1e-3 - 0.5; break;
            }
            p.X = p.LongDoubleToStr(base);
            // x is read from its text, so the reference base is the value the text reads as, not
            // the drawn one.
            const double b = static_cast<double>(TextToLongDouble(p.X));
            // A negative base with a fractional power is skipped, since the engine raises its
            // negative-root error there.
            if (b < 0 && std::trunc(power) != power) continue;
            // pow on doubles: the engine's long double result must equal it exactly.
            const long double expected = std::pow(b, power);
            ASSERT_EQ(p.Evaluate(), expected) << e << " with x = " << p.X;
        }
    }
}

TEST_F(VparserTest, SamplesMetAgainKeepTheirTexts) {
    // Samples formatted pass after pass, as a plot's columns are, and then
    // in other orders, with other places and symbols in between: every text
    // is the one made fresh, and x evaluates to the number it reads as.
    p.Expression = "x";
    ASSERT_TRUE(p.CreateTree());
    std::vector<long double> columns;
    // px*20/640 - 10 steps by 1/32 from -9.96875 to 11.875, so every column is an exact binary
    // value.
    for (int px = 1; px <= 700; ++px) columns.push_back(px * 20.0L / 640 - 10);
    // The text printf makes at those places, with trailing zeros and the point dropped and the
    // symbol put in place of the point.
    const auto fresh = [](long double v, int places, char dot) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", places, static_cast<double>(v));
        AnsiString text = buf;
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        std::replace(text.begin(), text.end(), '.', dot);
        return text;
    };
    struct Pass {
        int places;
        const char* symbol;
        bool reversed;
        int stride;  // every stride-th column
    };
    const Pass passes[] = {{8, "", false, 1},  {8, "", false, 1}, {8, "", true, 1},  {3, "", false, 1},
                           {8, ",", false, 1}, {8, "", false, 2}, {8, "", false, 1}, {8, "", true, 3}};
    for (const Pass& pass : passes) {
        p.Precision = pass.places;
        p.OverwriteDecimalSymbol = pass.symbol;
        // The symbol's first character, or "." when none is set.
        const char dot = *pass.symbol ? *pass.symbol : '.';
        for (size_t k = 0; k < columns.size(); k += static_cast<size_t>(pass.stride)) {
            // A reversed pass meets the columns from the last one back.
            const long double v = pass.reversed ? columns[columns.size() - 1 - k] : columns[k];
            p.X = p.LongDoubleToStr(v);
            const AnsiString expected = fresh(v, pass.places, dot);
            ASSERT_EQ(p.X, expected) << "places " << pass.places << " symbol '" << dot << "'";
            AnsiString pointed = expected;
            std::replace(pointed.begin(), pointed.end(), dot, '.');
            // The symbol is turned back into "." to compute the value the text reads as.
            ASSERT_EQ(p.Evaluate(), TextToLongDouble(pointed)) << expected;
        }
    }
}
