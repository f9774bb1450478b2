// SPDX-License-Identifier: MIT
// geomark-cli, big-integer expressions: one expression of TInteger values
// per line, read by a recursive-descent parser and evaluated with the
// BigIntegers routines.
//
// Grammar (blanks anywhere between tokens):
//   expression := term (("+" | "-") term)*
//   term       := unary (("*" | "/" | "%") unary)*
//   unary      := ("-" | "+") unary | power
//   power      := postfix ("^" unary)?          right-associative; -2^2 = -4
//   postfix    := primary "!"*                  factorial
//   primary    := number | "0x" hexdigits | "(" expression ")"
//               | name "(" expression ("," expression)* ")"
// "×", "÷" and "−" stand for "*", "/" and "-".
//
// Invariants: an expression is evaluated on one thread (BigIntegers keeps
// its scratch pool per thread, so lines may go to several); every result
// that would exceed MaxResultDigits is refused before it is computed, so no
// line runs without end; every refusal is a LineError with its reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace GeomarkCli {

enum class DivisionConvention { Truncate, Floor, Euclid };

struct ExpressionOptions {
    DivisionConvention division = DivisionConvention::Truncate;
    bool commas = false; // thousands separators in decimal results
};

// The largest result, in decimal digits, that an operation may make: the
// largest factorial and power then take some half a minute.
inline constexpr std::int64_t MaxResultDigits = 10000000;

// The value of expression as decimal text (hexadecimal when its outermost
// operation is hex). BigIntegers::Initialize must have run. Throws LineError.
std::string EvaluateExpression(std::string_view expression, const ExpressionOptions& options);

} // namespace GeomarkCli
