#pragma once
// Runs an expression through a parser and reports the outcome as one text:
// the result text, "not built" or "error: <message>"; and the same for the
// reference evaluator with a parser's settings.
#include "platform/core/FloatConvert.h"
#include "platform/core/System.h"
#include "tests/components/Vparser/ReferenceEvaluator.h"

// Sets the process's decimal separator for one test.
struct ScopedSeparator {
    explicit ScopedSeparator(char c) : saved(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~ScopedSeparator() { SetDecimalSeparator(saved); }
    char saved;
};

template <class Parser>
AnsiString Outcome(Parser& p, const AnsiString& expression) {
    p.Expression = expression;
    if (!p.CreateTree()) return "not built";
    try {
        p.Evaluate();
        return p.ErgebnisString();
    } catch (const Exception& e) {
        return "error: " + e.Message();
    }
}

// `ownPowerMessage` false for the plotter's engine.
template <class Parser>
reference::Settings ReferenceSettings(const Parser& p, bool ownPowerMessage = true) {
    reference::Settings s;
    s.platformSeparator = DecimalSeparator();
    s.overwriteDecimalSymbol = p.OverwriteDecimalSymbol;
    s.convertAllColonsAndDots = p.ConvertAllColonsAndDots;
    s.precision = p.Precision;
    s.x = p.X, s.a = p.A, s.b = p.B, s.c = p.C, s.d = p.D;
    s.ownPowerMessage = ownPowerMessage;
    return s;
}
