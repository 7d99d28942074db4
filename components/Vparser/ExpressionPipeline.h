#pragma once
// The text-driven expression pipeline shared by the evaluator component
// TVParser and the plotter's engine VParser: the expression is cleaned and
// rewritten as text, split recursively at its lowest operator into a tree of
// text nodes, and the tree is evaluated in long double.
//
// A parser keeps no state between calls but its settings and the last
// result text: every evaluation reads the shared tree's leaves and the
// variables' texts afresh, with the decimal settings of that moment.
#include "components/Vparser/ParseTree.h"
#include "platform/core/System.h"

class ExpressionPipeline {
public:
    // How the two users of the pipeline differ.
    struct Options {
        ExpressionRoot* root;         // the unit-wide tree this parser replaces and walks; lives as long as the program
        bool ownPowerMessage = true;  // "^" without a real value: the German message, or the math error
    };
    explicit ExpressionPipeline(Options options) : options_(options) {}
    virtual ~ExpressionPipeline() = default;

    // Settings, read and written directly.
    int Precision = 8;
    AnsiString X, A, B, C, D;
    AnsiString OverwriteDecimalSymbol;
    bool ConvertAllColonsAndDots = false;
    AnsiString LandDot;  // the decimal symbol in use, set by InitLandDot

    // The text of the last Evaluate's value.
    const AnsiString& ErgebnisString() const { return ergebnis_; }

    long double Evaluate();

    void InitLandDot();
    AnsiString EntferneLeerzeichen(const AnsiString& text) const;
    AnsiString EntferneKlammern(const AnsiString& text) const;
    AnsiString WandleSinCosTanUm(const AnsiString& text) const;
    AnsiString Assiotiativitaet(const AnsiString& text) const;
    void SplitLowest(AnsiString* left, AnsiString* right, AnsiString* op, const AnsiString& text) const;
    bool IsZahl(const AnsiString& text) const;
    bool MakeTree(Tree* node, const AnsiString& text) { return MakeTreeAt(node, text, 0); }
    long double Eval(const Tree* node);
    long double StrToLongDouble(const AnsiString& text);
    // Fixed-point text with Precision places and LandDot, trailing zeros
    // cut; an infinite or undefined value gives "INF", "-INF" or "NAN".
    AnsiString LongDoubleToStr(long double value);
    AnsiString EntferneNullenUndPunkte(AnsiString text) const;
    static long double modl(long double a, long double b);

    // Nesting depth of MakeTree beyond which a text counts as not buildable;
    // far above hand-written expressions, far below the stack's limit.
    static constexpr int kMaxDepth = 1000;

    // Message of Evaluate (and Eval) on a tree that could not be built.
    static const char* const kIncompleteTree;

protected:
    bool IsLongDouble(const AnsiString& text) const;
    // Cleans `text` in place and parses it into a fresh root that replaces
    // the shared one; the result of MakeTree.
    bool BuildTree(AnsiString& text);

private:
    bool MakeTreeAt(Tree* node, const AnsiString& text, int depth);
    // The text a leaf stands for after the variable and constant rules.
    AnsiString ResolveLeaf(AnsiString text) const;
    long double Power(long double base, long double exponent) const;

    Options options_;
    AnsiString ergebnis_;
};
