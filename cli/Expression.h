// SPDX-License-Identifier: MIT
// geomark-cli, big-integer expressions: statements of TInteger values, one
// line at a time, with variables that hold from line to line, evaluated with
// the BigIntegers routines.
//
// A line holds statements separated by ";"; a "#" begins a comment that runs
// to the end of the line. Grammar (blanks anywhere between tokens):
//   statement  := name "=" expression | expression | (nothing)
//   expression := term (("+" | "-") term)*
//   term       := unary (("*" | "/" | "%") unary)*
//   unary      := ("-" | "+") unary | power
//   power      := postfix ("^" unary)?          right-associative; -2^2 = -4
//   postfix    := primary "!"*                  factorial
//   primary    := number | "0x" hexdigits | "(" expression ")" | name | "last"
//               | name "(" expression ("," expression)* ")" | "fromhex(" hexdigits ")"
// "×", "÷" and "−" stand for "*", "/" and "-". An assignment writes nothing;
// every other statement writes its value on a line of its own and becomes
// `last` (bc's name for the previous result).
//
// Invariants: a Calculator runs on one thread at a time (BigIntegers keeps
// its scratch pool per thread, so the Calculators of several threads may
// run at once); a run's lines that touch state are answered in input order;
// a line that fails writes nothing and changes no variable (nor `last`); no
// literal, operation or function makes a value of more than maxDigits
// digits, and a result that would have more is refused from an estimate
// before it is computed (from exact bounds: at most one digit more than the
// limit is ever computed, and then refused exactly); the reader keeps its
// open levels on the heap, at most MaxNesting of them, and never recurses;
// every refusal is a LineError with its reason.
#pragma once

#include "BigIntegers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace GeomarkCli {

enum class DivisionConvention { Truncate, Floor, Euclid };

// The largest value, in decimal digits, that a literal, an operation or a
// function may make: the largest factorial and power then take some seconds.
inline constexpr std::int64_t MaxResultDigits = 10000000;

// The digits that the variables and the values an expression has pending may
// hold at once (some 1.6 bytes each): ten values of the largest size.
inline constexpr std::int64_t MaxHeldDigits = 10 * MaxResultDigits;

// The open levels an expression may have at once: parentheses, calls, signs
// and operators waiting for their right operand (2^2^...^2 opens one per ^).
inline constexpr std::size_t MaxNesting = 5000;

struct ExpressionOptions {
    // The quotient and remainder of / and %, and the residue that modpow and
    // invmod give: truncate (the sign of the dividend, for modpow the sign of
    // the power, for invmod that of the number), floor (the sign of the
    // modulus) or Euclid (0 to |modulus| - 1).
    DivisionConvention division = DivisionConvention::Truncate;
    bool commas = false; // thousands separators in decimal results
    std::int64_t maxDigits = MaxResultDigits;
    std::int64_t maxHeldDigits = MaxHeldDigits;
};

// The statements of a run, line after line. BigIntegers::Initialize must
// have run.
class Calculator {
public:
    explicit Calculator(const ExpressionOptions& options = {});

    // Runs the statements of one line: the values of those that are not
    // assignments, one line each ending in '\n' (decimal text, or the text of
    // a function such as hex when it is the outermost operation). Throws
    // LineError; the variables are then as they were before the line.
    std::string Run(std::string_view line);

    // The value of expression (one expression, no statement) as Run writes
    // it, without the end of line; it may read the variables. Throws
    // LineError.
    std::string Evaluate(std::string_view expression);

    // Whether the statements of line may assign or read a variable or `last`,
    // from a look at its words (no evaluation; it may say true of a line that
    // then fails). A line for which it is false writes the same in every
    // Calculator of the same options, so that lines may run apart, each in a
    // Calculator of its own: every line that writes a value still makes it
    // `last`, which the run's Calculator then takes with SetLast, in input
    // order, before the next line that touches state.
    static bool TouchesState(std::string_view line);

    // The previous result written, if any.
    const BigIntegers::TInteger* Last() const;
    // Makes value the previous result, as if a line had written it.
    void SetLast(BigIntegers::TInteger value);

    using Variables = std::map<std::string, BigIntegers::TInteger, std::less<>>;

private:
    ExpressionOptions options_;
    Variables variables_;         // `last` among them, once there is a result
    std::int64_t heldDigits_ = 0; // the digits of variables_
};

// Calculator(options).Evaluate(expression).
std::string EvaluateExpression(std::string_view expression, const ExpressionOptions& options);

} // namespace GeomarkCli
