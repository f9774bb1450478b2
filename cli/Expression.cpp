// SPDX-License-Identifier: MIT
// geomark-cli, big-integer expressions.
//
// Hand-written: the expression libraries Debian carries (muparser, exprtk)
// evaluate floating-point types, and a parser generator such as Boost.Spirit
// would need Boost for the MinGW cross build, which Debian does not package;
// the grammar is a dozen lines.
#include "Expression.h"

#include "Batch.h"
#include "BigIntegers.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace GeomarkCli {

namespace {

using BigIntegers::TInteger;

// Operators build a new Value from n alone, so hex falls back to false: hex(255) + 1 prints as
// decimal 256. Parentheses hand the Value on whole, so (hex(255)) stays hexadecimal.
struct Value {
    TInteger n;
    bool hex = false; // written as hexadecimal text
};

TInteger Integer(std::int64_t v) {
    return TInteger(v);
}

// log10 |n|, from its leading digits.
double Log10(const TInteger& n) {
    std::int64_t small = 0;
    // A zero answers 0 because its logarithm would be minus infinity. Past 64 bits the digit count
    // less one serves as the whole part of the logarithm: 21 digits give 20.
    if (n.ConvertToInt64(small)) return small == 0 ? 0 : std::log10(std::fabs(double(small)));
    return n.DigitCount() - 1;
}

// The count comes as a double so that estimates far beyond 64 bits still compare without overflow.
// Exactly MaxResultDigits passes.
void RefuseDigits(double digits) {
    if (digits > double(MaxResultDigits))
        throw LineError("Result too large (more than " + std::to_string(MaxResultDigits) +
                        " digits)");
}

// Negative values pass through, so the callers test the sign or the lower bound themselves. what
// begins the message, as in "Exponent too large".
std::int64_t SmallArgument(const TInteger& n, const char* what) {
    std::int64_t v = 0;
    if (!n.ConvertToInt64(v)) throw LineError(std::string(what) + " too large");
    return v;
}

// Self × other, by Karatsuba's method where it pays.
TInteger Product(const TInteger& a, const TInteger& b) {
    // The sum of the digit counts is an upper bound and may be one too high: 10 × 10 counts as 4
    // digits, though 100 has 3.
    RefuseDigits(double(a.DigitCount()) + b.DigitCount());
    TInteger p(a);
    p.FastMult(b);
    return p;
}

TInteger Power(const TInteger& base, const TInteger& exponentValue) {
    if (exponentValue.IsNegative()) throw LineError("Negative exponent");
    // Tested before the base, so 0^0 is 1.
    if (exponentValue.IsZero()) return Integer(1);
    // Bases 0, 1 and -1 are answered before the exponent is narrowed to 64 bits, so an exponent of
    // any size works for them. Past these tests |base| is at least 2 and its logarithm is
    // positive.
    if (base.IsZero() || base == Integer(1)) return base;
    if (base == Integer(-1)) return exponentValue.IsOdd() ? base : Integer(1);
    const std::int64_t e = SmallArgument(exponentValue, "Exponent");
    // The digits of a power grow as e × log10 |base|: 2^100 is estimated at 30.1. This must come
    // before the loop, which does the costly work.
    RefuseDigits(Log10(base) * double(e));
    // Square-and-multiply from the top bit, each product by FastMult.
    TInteger result(1);
    // Bit 62 is the highest value bit of a positive int64. For e = 5, binary 101, the result goes
    // 1, base, base^2, base^4 and then base^5.
    for (int bit = 62; bit >= 0; --bit) {
        // Squaring is skipped while the result is still 1, that is, through the leading zero bits
        // of e.
        if (!result.IsZero() && result != Integer(1)) result.FastSquare();
        if ((e >> bit) & 1) result.FastMult(base);
    }
    return result;
}

// The product lo × (lo + 1) × ... × hi, halved recursively so that the
// products are balanced and Karatsuba's method applies.
TInteger RangeProduct(std::int64_t lo, std::int64_t hi) {
    // Short ranges, at most 16 factors, are multiplied one by one, which ends the recursion. The
    // caller must give lo <= hi, since lo is always a factor.
    if (hi - lo < 16) {
        TInteger p(lo);
        for (std::int64_t k = lo + 1; k <= hi; ++k)
            p.Mult(k);
        return p;
    }
    // With 2 to 20 the middle is 11, giving 2 to 11 and 12 to 20. Halving the difference rather
    // than lo + hi keeps the sum from overflowing.
    const std::int64_t mid = lo + (hi - lo) / 2;
    TInteger p = RangeProduct(lo, mid);
    p.FastMult(RangeProduct(mid + 1, hi));
    return p;
}

TInteger FactorialOf(const TInteger& nValue) {
    if (nValue.IsNegative()) throw LineError("Factorial of a negative number");
    const std::int64_t n = SmallArgument(nValue, "Factorial argument");
    // 0! and 1! are 1. Leaving here also keeps zero out of the logarithms below and an empty range
    // out of RangeProduct.
    if (n < 2) return Integer(1);
    // Stirling: log10 n! = n log10(n / e) + log10(2 pi n) / 2, within a digit.
    const double x = double(n);
    // For n = 10 this gives 5.657 + 0.899 = 6.556, against 6.560 for the true 3628800.
    RefuseDigits(x * std::log10(x / std::numbers::e) + std::log10(2 * std::numbers::pi * x) / 2);
    return RangeProduct(2, n);
}

TInteger Quotient(const TInteger& a, const TInteger& b, DivisionConvention convention,
                  bool remainder) {
    if (b.IsZero()) throw LineError("Division by zero");
    // q begins as a copy of a and is divided in place; the same call fills r, so one division
    // serves both "/" and "%".
    TInteger q(a), r;
    r.Create(0);
    // The conventions part only when signs are mixed. By their usual definitions -7 by 2 gives -3
    // remainder -1 truncated, but -4 remainder 1 for floor and Euclid; 7 by -2 gives -4 remainder
    // -1 for floor and -3 remainder 1 for Euclid.
    switch (convention) {
    case DivisionConvention::Truncate:
        q.DivideRemTrunc(b, r);
        break;
    case DivisionConvention::Floor:
        q.DivideRemFloor(b, r);
        break;
    case DivisionConvention::Euclid:
        q.DivideRemEuclidean(b, r);
        break;
    }
    return remainder ? r : q;
}

TInteger Root(const TInteger& a, const TInteger& rootValue) {
    if (a.IsNegative()) throw LineError("Root of a negative number");
    const std::int64_t k = SmallArgument(rootValue, "Root");
    // This bound also turns away zero and negative roots, which SmallArgument lets through.
    if (k < 2) throw LineError("Root must be 2 or more");
    TInteger r(a);
    r.NRoot(k);
    // NRoot answers 0 when its iteration does not settle; every a >= 1 has a
    // root of at least 1.
    if (r.IsZero() && !a.IsZero()) throw LineError("No convergence");
    return r;
}

TInteger Gcd(const TInteger& a, const TInteger& b) {
    // Every number divides 0, so gcd(0, b) is |b| (the unit answers 0).
    if (a.IsZero() || b.IsZero()) {
        // Takes whichever operand is not zero; when both are zero the answer is 0. The sign is
        // dropped, so gcd(0, -6) is 6.
        TInteger g(a.IsZero() ? b : a);
        g.AbsoluteValue();
        return g;
    }
    TInteger g(a);
    g.Gcd(b);
    return g;
}

TInteger InvMod(const TInteger& a, const TInteger& m) {
    if (m.IsZero()) throw LineError("invmod by zero");
    TInteger x(a);
    x.InvMod(m);
    // An answer of 0 from the unit is read as "no inverse", as for invmod(2, 4). An ordinary case
    // is invmod(3, 7) = 5, since 15 leaves 1.
    if (x.IsZero()) throw LineError("No inverse: the numbers have a common factor");
    return x;
}

TInteger ModPow(const TInteger& b, const TInteger& e, const TInteger& m) {
    if (m.IsZero()) throw LineError("modpow by zero");
    if (e.IsNegative()) throw LineError("Negative exponent");
    TInteger x(b);
    x.ModPow(e, m);
    return x;
}

TInteger NextPrime(const TInteger& a) {
    // The unit's search starts at 3; the primes' own first is 2.
    if (a < Integer(2)) return Integer(2);
    TInteger p(a);
    p.Getnextprime();
    return p;
}

using Arguments = std::vector<TInteger>;
// The lambdas index their arguments without a test, so Call must compare the count with arity
// before apply runs.
struct Function {
    std::size_t arity;
    std::function<TInteger(const Arguments&)> apply;
};

const std::map<std::string, Function, std::less<>>& Functions() {
    // Built once, at the first call. The transparent std::less<> lets find take a string_view
    // without making a string. A new function needs just an entry here, unless its argument is not
    // an expression, as with fromhex.
    static const std::map<std::string, Function, std::less<>> functions = {
        {"gcd", {2, [](const Arguments& a) { return Gcd(a[0], a[1]); }}},
        {"invmod", {2, [](const Arguments& a) { return InvMod(a[0], a[1]); }}},
        {"modpow", {3, [](const Arguments& a) { return ModPow(a[0], a[1], a[2]); }}},
        {"sqrt", {1, [](const Arguments& a) { return Root(a[0], Integer(2)); }}},
        {"root", {2, [](const Arguments& a) { return Root(a[0], a[1]); }}},
        {"factorial", {1, [](const Arguments& a) { return FactorialOf(a[0]); }}},
        {"isprime", {1, [](const Arguments& a) { return Integer(a[0].IsProbablyPrime()); }}},
        {"nextprime", {1, [](const Arguments& a) { return NextPrime(a[0]); }}},
        {"hex", {1, [](const Arguments& a) { return a[0]; }}},
    };
    return functions;
}

bool IsHexDigit(char c) {
    // The cast matters for bytes above 127: a negative char would be outside what std::isxdigit
    // accepts.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Each precedence level has its method, from Expression down to Primary, which returns to
// Expression for parentheses. Values are computed while reading, so "1/0 + )" reports the division
// before the parser meets the bad bracket.
class Parser {
public:
    Parser(std::string_view text, const ExpressionOptions& options)
        : text_(text), options_(options) {}

    Value Whole() {
        Value v = Expression();
        Skip();
        // Whatever is left after a full expression is an error: "2 3" fails at column 3.
        if (pos_ < text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
        return v;
    }

private:
    void Skip() {
        // Control characters count as blanks too. The unsigned cast keeps the bytes of UTF-8
        // characters, negative in a signed char, from being skipped as well.
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ')
            ++pos_;
    }

    // Takes the operator op (or its typographic form) when it comes next.
    bool Take(char op) {
        // Blanks stay skipped even when the operator is not found, so a later Fail points at the
        // next real character.
        Skip();
        if (pos_ < text_.size() && text_[pos_] == op) {
            ++pos_;
            return true;
        }
        const char* alias = op == '*' ? "\u00d7" : op == '/' ? "\u00f7" : op == '-' ? "\u2212" : "";
        const std::size_t length = std::strlen(alias);
        // The length test is needed because operators without an alias have an empty one, which
        // would match everywhere. The aliases take several bytes, hence the comparison by
        // substring.
        if (length && text_.substr(pos_, length) == alias) {
            pos_ += length;
            return true;
        }
        return false;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw LineError("Syntax error at column " + std::to_string(pos_ + 1) + ": " + what);
    }

    Value Expression() {
        // Folding into v makes the operators left-associative: 10 - 3 - 2 is 5.
        Value v = Term();
        for (;;) {
            if (Take('+'))
                v = {v.n + Term().n};
            else if (Take('-'))
                v = {v.n - Term().n};
            else
                return v;
        }
    }

    Value Term() {
        Value v = Unary();
        for (;;) {
            // The three operators share one level and run from left to right, so 7 / 2 * 2 is 6,
            // not 7.
            if (Take('*'))
                v = {Product(v.n, Unary().n)};
            else if (Take('/'))
                v = {Quotient(v.n, Unary().n, options_.division, false)};
            else if (Take('%'))
                v = {Quotient(v.n, Unary().n, options_.division, true)};
            else
                return v;
        }
    }

    Value Unary() {
        if (Take('-')) return {-Unary().n};
        if (Take('+')) return {Unary().n};
        return PowerOf();
    }

    Value PowerOf() {
        Value base = Postfix();
        if (!Take('^')) return base;
        // Reading the exponent through Unary, which leads back here, makes 2^3^2 equal 2^9 = 512.
        // It also lets 2^-1 parse, so that Power refuses it with its own message.
        return {Power(base.n, Unary().n)};
    }

    Value Postfix() {
        Value v = Primary();
        // Each "!" applies to the result so far: 3!! is (3!)! = 720, not a double factorial.
        while (Take('!'))
            v = {FactorialOf(v.n)};
        return v;
    }

    Value Primary() {
        Skip();
        if (pos_ >= text_.size()) Fail("expression ends too early");
        if (Take('(')) {
            Value v = Expression();
            Expect(')');
            return v;
        }
        const char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c))) return Number();
        if (std::isalpha(static_cast<unsigned char>(c))) return Call();
        Fail("unexpected '" + std::string(1, c) + "'");
    }

    void Expect(char op) {
        if (!Take(op)) Fail(std::string("expected '") + op + "'");
    }

    Value Number() {
        // Must come before the decimal reading, which would take the 0 and leave the x behind.
        // Near the end of the text substr gives a shorter piece, so a lone "0" is fine.
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            pos_ += 2;
            return {Hex(Run(IsHexDigit))};
        }
        const std::string_view digits =
            Run([](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
        TInteger n;
        n.Create(0);
        n.Assign(digits);
        return {n};
    }

    // The characters from here while is(c) holds.
    template <typename Is>
    std::string_view Run(Is is) {
        // The run may be empty; Hex refuses that case, while Number and Call are entered on a
        // character that already fits.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    TInteger Hex(std::string_view digits) {
        if (digits.empty()) Fail("expected hexadecimal digits");
        TInteger n;
        n.Create(0);
        if (!n.AssignHex(digits)) Fail("not a hexadecimal number");
        return n;
    }

    Value Call() {
        const std::size_t start = pos_;
        const std::string_view name = Run(
            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; });
        // Handled apart from the table because its argument is bare hexadecimal digits, not an
        // expression: fromhex(ff) is 255.
        if (name == "fromhex") {
            Expect('(');
            Skip();
            Value v{Hex(Run(IsHexDigit))};
            Expect(')');
            return v;
        }
        const auto found = Functions().find(name);
        if (found == Functions().end()) {
            pos_ = start;
            throw LineError("Unknown function: " + std::string(name));
        }
        Expect('(');
        Arguments arguments;
        // At least one argument is read, so "gcd()" fails in Primary at the closing bracket.
        do
            arguments.push_back(Expression().n);
        while (Take(','));
        Expect(')');
        if (arguments.size() != found->second.arity)
            throw LineError(std::string(name) + " takes " + std::to_string(found->second.arity) +
                            " argument" + (found->second.arity == 1 ? "" : "s"));
        // hex returns its argument unchanged; its effect lies in the flag set here from the name.
        return {found->second.apply(arguments), name == "hex"};
    }

    std::string_view text_;
    const ExpressionOptions& options_;
    // Byte offset of the next unread character, never past the end of text_. Messages show it
    // counted from 1.
    std::size_t pos_ = 0;
};

} // namespace

std::string EvaluateExpression(std::string_view expression, const ExpressionOptions& options) {
    const Value v = Parser(expression, options).Whole();
    // The commas option touches decimal text alone.
    return v.hex ? v.n.ConvertToHexString() : v.n.ConvertToDecimalString(options.commas);
}

} // namespace GeomarkCli
