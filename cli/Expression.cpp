// SPDX-License-Identifier: MIT
// geomark-cli, big-integer expressions.
//
// Hand-written: the expression libraries Debian carries (muparser, exprtk)
// evaluate floating-point types, and a parser generator such as Boost.Spirit
// would need Boost for the MinGW cross build, which Debian does not package;
// the grammar is a dozen lines.
//
// The reader is Dijkstra's operator-precedence method with two explicit
// stacks, the values read and the operators pending: an expression's depth
// costs a few bytes of heap per level, never native stack, so the bound on
// nesting is the same on every platform. Each operation is evaluated as soon
// as its operands are there.
//
// Digit limit: D(x) is the count of decimal digits of x, floor(log10 |x|) + 1
// for x != 0, so D(x) > maxDigits exactly when log10 |x| >= maxDigits. An
// operation whose lower bound of log10 |result| reaches maxDigits is refused
// before it runs; every result is then checked exactly (DigitCount).
#include "Expression.h"

#include "Batch.h"
#include "Primes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace GeomarkCli {

namespace {

using BigIntegers::TInteger;
using Arguments = std::vector<TInteger>;

// How a statement's value is written when a function with a text of its own
// (hex) is its outermost operation.
using TextOf = std::string (*)(const TInteger& value, const ExpressionOptions& options);

struct Value {
    TInteger n;
    TextOf text = nullptr; // nullptr: decimal text
};

TInteger Integer(std::int64_t v) {
    return TInteger(v);
}

// ---- Digit limit --------------------------------------------------------------

// Relative error allowed for in a log10 bound computed in double precision:
// some ten roundings of 2^-53 each, with room to spare.
constexpr double Log10Slack = 1e-14;

[[noreturn]] void RefuseTooLarge(std::int64_t maxDigits) {
    throw LineError("Result too large (more than " + std::to_string(maxDigits) + " digits)");
}

// The exact check of a result.
void RequireWithin(const TInteger& n, std::int64_t maxDigits) {
    if (n.DigitCount() > maxDigits) RefuseTooLarge(maxDigits);
}

// The check before the work, from a lower bound of log10 |result|.
void RefuseWhenLog10Reaches(double log10Low, std::int64_t maxDigits) {
    if (log10Low * (1 - Log10Slack) >= double(maxDigits)) RefuseTooLarge(maxDigits);
}

int DecimalDigitsPerWord(std::int32_t base) {
    int digits = 0;
    for (std::int64_t b = 1; b < base; b *= 10)
        ++digits;
    return digits;
}

// A lower bound of log10 |n| for n != 0, from its leading 12 to 18 digits t:
// |n| >= t × 10^k for the k digits below them.
double Log10Low(const TInteger& n) {
    std::uint64_t t = 0;
    std::size_t i = n.Digits().size();
    while (i > 0 && t < 1000000000000u)
        t = t * static_cast<std::uint64_t>(n.GetBase()) +
            static_cast<std::uint64_t>(n.Digits()[--i]);
    return std::log10(double(t)) + double(i) * DecimalDigitsPerWord(n.GetBase());
}

// Negative values pass through, so the callers test the sign or the lower bound themselves. what
// begins the message, as in "Exponent too large".
std::int64_t SmallArgument(const TInteger& n, const char* what) {
    std::int64_t v = 0;
    if (!n.ConvertToInt64(v)) throw LineError(std::string(what) + " too large");
    return v;
}

// ---- Operations -----------------------------------------------------------------

// a × b by Karatsuba's method where it pays. D(a × b) >= D(a) + D(b) - 1.
TInteger Product(const TInteger& a, const TInteger& b, std::int64_t maxDigits) {
    if (std::int64_t(a.DigitCount()) + b.DigitCount() - 1 > maxDigits) RefuseTooLarge(maxDigits);
    TInteger p(a);
    p.FastMult(b);
    return p;
}

// base ^ e; log10 |base ^ e| = e log10 |base|.
TInteger Power(const TInteger& base, const TInteger& exponentValue, std::int64_t maxDigits) {
    if (exponentValue.IsNegative()) throw LineError("Negative exponent");
    if (exponentValue.IsZero()) return Integer(1);
    if (base.IsZero() || base == Integer(1)) return base;
    if (base == Integer(-1)) return exponentValue.IsOdd() ? base : Integer(1);
    const std::int64_t e = SmallArgument(exponentValue, "Exponent");
    RefuseWhenLog10Reaches(double(e) * Log10Low(base), maxDigits);
    // Square-and-multiply from the top bit, each product by FastMult.
    TInteger result(1);
    for (int bit = 62; bit >= 0; --bit) {
        if (!result.IsZero() && result != Integer(1)) result.FastSquare();
        if ((e >> bit) & 1) result.FastMult(base);
    }
    return result;
}

// n!; Robbins' bound ln n! > n ln n - n + ln(2 pi n) / 2 + 1 / (12 n + 1).
TInteger FactorialOf(const TInteger& nValue, std::int64_t maxDigits) {
    if (nValue.IsNegative()) throw LineError("Factorial of a negative number");
    const std::int64_t n = SmallArgument(nValue, "Factorial argument");
    if (n < 2) return Integer(1);
    const double x = double(n);
    const double lnLow =
        x * std::log(x) - x + std::log(2 * std::numbers::pi * x) / 2 + 1 / (12 * x + 1);
    RefuseWhenLog10Reaches(lnLow / std::numbers::ln10, maxDigits);
    TInteger f(nValue);
    f.Factorial(); // binary splitting
    RequireWithin(f, maxDigits);
    return f;
}

// F(n), F(-n) = (-1)^(n+1) F(n); |F(n)| >= phi^(|n| - 2) for |n| >= 1.
TInteger FibonacciOf(const TInteger& nValue, std::int64_t maxDigits) {
    const std::int64_t n = SmallArgument(nValue, "Fibonacci argument");
    const double log10Phi = std::log10(std::numbers::phi);
    RefuseWhenLog10Reaches(std::max(std::fabs(double(n)) - 2, 0.0) * log10Phi, maxDigits);
    TInteger f(nValue);
    f.Fibonacci(); // fast doubling
    RequireWithin(f, maxDigits);
    return f;
}

// The quotient or the remainder of a / b in the convention.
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

bool IsUnit(const TInteger& m) {
    return m == Integer(1) || m == Integer(-1);
}

// A residue r modulo m with |r| < |m| that has the sign it has in the
// truncated convention, written in the convention: floor gives it m's sign
// (r + m when their signs differ), Euclid makes it 0 to |m| - 1 (r + |m| when
// r < 0).
TInteger InConvention(TInteger r, const TInteger& m, DivisionConvention convention) {
    if (r.IsZero()) return r;
    switch (convention) {
    case DivisionConvention::Truncate:
        break;
    case DivisionConvention::Floor:
        if (r.GetSign() != m.GetSign()) r.Add(m);
        break;
    case DivisionConvention::Euclid:
        if (r.IsNegative()) {
            TInteger magnitude(m);
            magnitude.AbsoluteValue();
            r.Add(magnitude);
        }
        break;
    }
    return r;
}

TInteger Root(const TInteger& a, const TInteger& rootValue) {
    const std::int64_t k = SmallArgument(rootValue, "Root");
    if (k < 2) throw LineError("Root must be 2 or more");
    if (a.IsNegative() && k % 2 == 0) throw LineError("Root of a negative number");
    // An odd root of a negative number is the negated root of its magnitude:
    // truncated toward zero, as GMP's mpz_root.
    TInteger r(a);
    r.AbsoluteValue();
    r.NRoot(k);
    // NRoot answers 0 when its iteration does not settle; every a >= 1 has a
    // root of at least 1.
    if (r.IsZero() && !a.IsZero()) throw LineError("No convergence");
    if (a.IsNegative()) r.ChangeSign();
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

// x with a × x ≡ 1 modulo m, of a's sign (the truncated convention). Every
// number is congruent to 0 modulo ±1, so 0 is the inverse there (the unit
// answers 0 for "none").
TInteger InverseOf(const TInteger& a, const TInteger& m) {
    if (IsUnit(m)) return Integer(0);
    TInteger x(a);
    x.InvMod(m);
    if (x.IsZero()) throw LineError("No inverse: the numbers have a common factor");
    return x;
}

TInteger InvMod(const TInteger& a, const TInteger& m, DivisionConvention convention) {
    if (m.IsZero()) throw LineError("invmod by zero");
    return InConvention(InverseOf(a, m), m, convention);
}

// b^e modulo m; a negative e raises the inverse of b to -e. The unit's
// ModPow gives the residue of the power's sign, and 1 for e = 0 whatever m
// is: that 1 is reduced here (0 modulo ±1).
TInteger ModPow(const TInteger& b, const TInteger& e, const TInteger& m,
                DivisionConvention convention) {
    if (m.IsZero()) throw LineError("modpow by zero");
    if (e.IsZero()) return InConvention(Integer(IsUnit(m) ? 0 : 1), m, convention);
    TInteger x = e.IsNegative() ? InverseOf(b, m) : b;
    TInteger exponent(e);
    exponent.AbsoluteValue();
    x.ModPow(exponent, m);
    return InConvention(x, m, convention);
}

TInteger NextPrime(const TInteger& a) {
    // The unit's search starts at 3; the primes' own first is 2.
    if (a < Integer(2)) return Integer(2);
    TInteger p(a);
    p.Getnextprime();
    return p;
}

// ---- Function table ---------------------------------------------------------------

struct Function {
    std::size_t arity;
    // The value of the arguments (each within the digit limit), in the
    // options' convention. Throws LineError with the reason.
    TInteger (*value)(const Arguments& a, const ExpressionOptions& o);
    // How the value is written when the function is a statement's outermost
    // operation; nullptr: decimal text.
    TextOf text = nullptr;
};

std::string HexText(const TInteger& n, const ExpressionOptions&) {
    return n.ConvertToHexString();
}

// The prime factors of n as a product that reads back as n: "2^3 * 3^2 * 5",
// "-1 * 7", "1" and "0" for 1 and 0. The factor search of the prime command
// (BigIntegers::PrimeFactors), for numbers of up to PrimeMaxDigits digits.
std::string FactorText(const TInteger& n, const ExpressionOptions&) {
    if (n.DigitCount() > PrimeMaxDigits)
        throw LineError("factor takes numbers of up to " + std::to_string(PrimeMaxDigits) +
                        " digits");
    if (n.IsZero() || n == Integer(1)) return n.ConvertToDecimalString(false);
    const std::vector<TInteger> primes = BigIntegers::PrimeFactors(n);
    std::string text = n.IsNegative() ? "-1" : "";
    for (std::size_t i = 0; i < primes.size();) {
        std::size_t j = i;
        while (j < primes.size() && primes[j] == primes[i])
            ++j;
        text += (text.empty() ? "" : " * ") + primes[i].ConvertToDecimalString(false) +
                (j - i > 1 ? "^" + std::to_string(j - i) : "");
        i = j;
    }
    return text;
}

using Options = const ExpressionOptions&;

const std::map<std::string, Function, std::less<>>& Functions() {
    static const std::map<std::string, Function, std::less<>> functions = {
        {"gcd", {2, [](const Arguments& a, Options) { return Gcd(a[0], a[1]); }}},
        {"invmod",
         {2, [](const Arguments& a, Options o) { return InvMod(a[0], a[1], o.division); }}},
        {"modpow",
         {3, [](const Arguments& a, Options o) { return ModPow(a[0], a[1], a[2], o.division); }}},
        {"sqrt", {1, [](const Arguments& a, Options) { return Root(a[0], Integer(2)); }}},
        {"root", {2, [](const Arguments& a, Options) { return Root(a[0], a[1]); }}},
        {"factorial",
         {1, [](const Arguments& a, Options o) { return FactorialOf(a[0], o.maxDigits); }}},
        {"fib", {1, [](const Arguments& a, Options o) { return FibonacciOf(a[0], o.maxDigits); }}},
        {"isprime",
         {1, [](const Arguments& a, Options) { return Integer(a[0].IsProbablyPrime()); }}},
        {"nextprime", {1, [](const Arguments& a, Options) { return NextPrime(a[0]); }}},
        {"hex", {1, [](const Arguments& a, Options) { return a[0]; }, HexText}},
        {"factor", {1, [](const Arguments& a, Options) { return a[0]; }, FactorText}},
    };
    return functions;
}

// The name that reads hexadecimal digits, not an expression, between its
// parentheses.
constexpr std::string_view FromHex = "fromhex";
constexpr std::string_view LastName = "last";

bool IsFunctionName(std::string_view name) {
    return name == FromHex || Functions().find(name) != Functions().end();
}

// ---- Variables ------------------------------------------------------------------

// The variables as one line sees them: what its statements have assigned so
// far over the run's. The run's are changed only once the whole line has
// succeeded (Commit).
class LineScope {
public:
    LineScope(Calculator::Variables& run, std::int64_t& runDigits)
        : run_(run), runDigits_(runDigits), heldDigits_(runDigits) {}

    const TInteger* Find(std::string_view name) const {
        if (const auto found = assigned_.find(name); found != assigned_.end())
            return &found->second;
        if (const auto found = run_.find(name); found != run_.end()) return &found->second;
        return nullptr;
    }

    // Digits that the variables hold once the line ends.
    std::int64_t HeldDigits() const { return heldDigits_; }

    void Set(std::string_view name, TInteger value) {
        if (const TInteger* old = Find(name)) heldDigits_ -= old->DigitCount();
        heldDigits_ += value.DigitCount();
        assigned_.insert_or_assign(std::string(name), std::move(value));
    }

    void Commit() {
        for (auto& [name, value] : assigned_)
            run_.insert_or_assign(name, std::move(value));
        assigned_.clear();
        runDigits_ = heldDigits_;
    }

private:
    Calculator::Variables& run_;
    std::int64_t& runDigits_;
    Calculator::Variables assigned_;
    std::int64_t heldDigits_;
};

// ---- Reader -----------------------------------------------------------------------

bool IsHexDigit(char c) {
    // The cast matters for bytes above 127: a negative char would be outside what std::isxdigit
    // accepts.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A name as a message shows it: at most a short prefix of a long one.
std::string Shown(std::string_view name) {
    constexpr std::size_t MaxShown = 40;
    if (name.size() <= MaxShown) return std::string(name);
    return std::string(name.substr(0, MaxShown)) + "\u2026 (" + std::to_string(name.size()) +
           " characters)";
}

// One byte as a message shows it: itself when printable ASCII, else \xHH.
std::string Shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte < 0x7F) return std::string(1, c);
    static const char hex[] = "0123456789ABCDEF";
    return std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
}

// An infix operator; it binds more tightly the higher its precedence.
struct BinaryOperator {
    char symbol; // or its typographic form (Take)
    int precedence;
    bool rightAssociative;
    TInteger (*apply)(const TInteger& a, const TInteger& b, const ExpressionOptions& o);
};

const BinaryOperator BinaryOperators[] = {
    {'+', 1, false, [](const TInteger& a, const TInteger& b, Options) { return a + b; }},
    {'-', 1, false, [](const TInteger& a, const TInteger& b, Options) { return a - b; }},
    {'*', 2, false,
     [](const TInteger& a, const TInteger& b, Options o) { return Product(a, b, o.maxDigits); }},
    {'/', 2, false,
     [](const TInteger& a, const TInteger& b, Options o) {
         return Quotient(a, b, o.division, false);
     }},
    {'%', 2, false,
     [](const TInteger& a, const TInteger& b, Options o) {
         return Quotient(a, b, o.division, true);
     }},
    {'^', 4, true,
     [](const TInteger& a, const TInteger& b, Options o) { return Power(a, b, o.maxDigits); }},
};

// A sign binds more tightly than * and less than ^: -2^2 = -(2^2), -2*3 = (-2)*3.
constexpr int SignPrecedence = 3;

// What waits on the stack of pending operators.
struct Pending {
    enum Kind { Binary, Negate, Plus, Group, Call } kind;
    const BinaryOperator* binary = nullptr; // of a Binary
    const Function* function = nullptr;     // of a Call
    std::string_view name = {};             // of a Call
    std::size_t arguments = 1;              // of a Call: the arguments begun so far

    // Group and Call, 0, are barriers that only their closing parenthesis
    // takes.
    int Precedence() const {
        return kind == Binary                  ? binary->precedence
               : kind == Group || kind == Call ? 0
                                               : SignPrecedence;
    }
};

// The statements or the expression of one line, read from position 0.
class LineReader {
public:
    LineReader(std::string_view text, const ExpressionOptions& options, LineScope& scope)
        : text_(text), options_(options), scope_(scope) {}

    // Runs every statement of the line: the text of the values written.
    std::string Statements() {
        std::string out;
        for (;;) {
            Skip();
            if (pos_ == text_.size() || At('#')) return out;
            if (At(';')) {
                ++pos_;
                continue;
            }
            const std::optional<std::string_view> target = AssignmentTarget();
            Value v = Expression();
            if (target) {
                scope_.Set(*target, std::move(v.n));
            } else {
                out += Text(v) + '\n';
                scope_.Set(LastName, std::move(v.n));
            }
        }
    }

    // The value of the whole text as one expression.
    std::string Whole() {
        const Value v = Expression();
        if (pos_ < text_.size()) Fail("unexpected '" + Shown(text_[pos_]) + "'");
        return Text(v);
    }

private:
    std::string Text(const Value& v) const {
        return v.text ? v.text(v.n, options_) : v.n.ConvertToDecimalString(options_.commas);
    }

    void Skip() {
        // Control characters count as blanks too. The unsigned cast keeps the bytes of UTF-8
        // characters, negative in a signed char, from being skipped as well.
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ')
            ++pos_;
    }

    bool At(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // The end of the line, of a statement or the start of a comment.
    bool AtExpressionEnd() const { return pos_ == text_.size() || At(';') || At('#'); }

    // The character at pos_, or the ASCII operator of the typographic form
    // that begins there, with its length in bytes; 0 at the end.
    std::pair<char, std::size_t> Symbol() const {
        if (pos_ == text_.size()) return {0, 0};
        if (static_cast<unsigned char>(text_[pos_]) >= 0x80)
            for (const auto& [alias, op] :
                 {std::pair{"\u00d7", '*'}, {"\u00f7", '/'}, {"\u2212", '-'}})
                if (text_.substr(pos_, std::strlen(alias)) == alias)
                    return {op, std::strlen(alias)};
        return {text_[pos_], 1};
    }

    // Takes the operator op (or its typographic form) when it comes next.
    bool Take(char op) {
        Skip();
        const auto [c, length] = Symbol();
        if (c != op || length == 0) return false;
        taken_ = pos_;
        pos_ += length;
        return true;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw LineError("Syntax error at column " + std::to_string(pos_ + 1) + ": " + what);
    }

    void Expect(char op) {
        if (!Take(op)) Fail(std::string("expected '") + op + "'");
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

    // "name =" at the start of a statement: the name, with the "=" taken;
    // otherwise nothing is taken.
    std::optional<std::string_view> AssignmentTarget() {
        if (pos_ == text_.size() || !IsNameStart(text_[pos_])) return std::nullopt;
        const std::size_t start = pos_;
        const std::string_view name = Run(IsNameCharacter);
        Skip();
        if (!At('=')) {
            pos_ = start;
            return std::nullopt;
        }
        if (IsFunctionName(name))
            throw LineError(Shown(name) + " is a function: it cannot be assigned");
        if (name == LastName) throw LineError("last is the previous result: it cannot be assigned");
        ++pos_;
        return name;
    }

    // ---- The two stacks ----

    void Push(Value v) {
        held_ += v.n.DigitCount();
        if (held_ + scope_.HeldDigits() > options_.maxHeldDigits)
            throw LineError("More than " + std::to_string(options_.maxHeldDigits) +
                            " digits held at once");
        values_.push_back(std::move(v));
    }

    TInteger Pop() {
        TInteger n = std::move(values_.back().n);
        values_.pop_back();
        held_ -= n.DigitCount();
        return n;
    }

    // Opens a level at the token that begins at taken_.
    void Open(const Pending& p) {
        if (pending_.size() >= MaxNesting)
            throw LineError("Expression too deeply nested at column " + std::to_string(taken_ + 1) +
                            " (more than " + std::to_string(MaxNesting) + " levels)");
        pending_.push_back(p);
    }

    // Applies the operators pending above the innermost barrier that bind at
    // least as tightly as one of precedence p (more tightly, for a
    // right-associative one).
    void ReduceFor(int p, bool rightAssociative) {
        while (!pending_.empty()) {
            const Pending top = pending_.back();
            const int q = top.Precedence();
            if (q == 0 || q < p || (q == p && rightAssociative)) return;
            pending_.pop_back();
            if (top.kind == Pending::Binary) {
                const TInteger b = Pop();
                const TInteger a = Pop();
                TInteger r = top.binary->apply(a, b, options_);
                RequireWithin(r, options_.maxDigits);
                Push({std::move(r)});
            } else {
                TInteger n = Pop();
                if (top.kind == Pending::Negate) n.ChangeSign();
                Push({std::move(n)});
            }
        }
    }

    // Applies every operator above the innermost barrier: that barrier, or
    // nullptr when there is none.
    Pending* ReduceToBarrier() {
        ReduceFor(1, false);
        return pending_.empty() ? nullptr : &pending_.back();
    }

    // ---- Operands ----

    // Reads what may stand where an operand is due: true once a value is
    // there, false after a sign or an opening parenthesis (an operand is still
    // due).
    bool ReadOperand() {
        Skip();
        if (AtExpressionEnd()) Fail("expression ends too early");
        const auto [c, length] = Symbol();
        const std::optional<Pending::Kind> opening = c == '('   ? Pending::Group
                                                     : c == '-' ? Pending::Negate
                                                     : c == '+' ? Pending::Plus
                                                                : std::optional<Pending::Kind>();
        if (opening) {
            taken_ = pos_;
            pos_ += length;
            Open({*opening});
            return false;
        }
        if (IsDigit(c)) {
            Push({Number()});
            return true;
        }
        if (IsNameStart(c)) return Name();
        Fail("unexpected '" + Shown(c) + "'");
    }

    TInteger Number() {
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            pos_ += 2;
            return Hex(Run(IsHexDigit));
        }
        const std::string_view digits = Run(IsDigit);
        const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
        if (std::int64_t(digits.size() - lead) > options_.maxDigits)
            RefuseTooLarge(options_.maxDigits);
        TInteger n;
        n.Create(0);
        n.Assign(digits);
        return n;
    }

    // h significant hexadecimal digits: the value is at least 16^(h-1).
    TInteger Hex(std::string_view digits) {
        if (digits.empty()) Fail("expected hexadecimal digits");
        const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
        const std::size_t h = digits.size() - lead;
        if (h > 1) RefuseWhenLog10Reaches(double(h - 1) * std::log10(16.0), options_.maxDigits);
        TInteger n;
        n.Create(0);
        n.AssignHex(digits.substr(lead));
        RequireWithin(n, options_.maxDigits);
        return n;
    }

    // A call, fromhex(...) or a variable: true when its value is there.
    bool Name() {
        const std::size_t start = pos_;
        const std::string_view name = Run(IsNameCharacter);
        if (name == FromHex) {
            Expect('(');
            Skip();
            Push({Hex(Run(IsHexDigit))});
            Expect(')');
            return true;
        }
        const auto found = Functions().find(name);
        Skip();
        if (found != Functions().end()) {
            Expect('(');
            taken_ = start;
            Open({Pending::Call, nullptr, &found->second, name});
            return false;
        }
        if (At('(')) throw LineError("Unknown function: " + Shown(name));
        const TInteger* value = scope_.Find(name);
        if (!value) {
            if (name == LastName) throw LineError("No previous result: last has no value yet");
            throw LineError("Unknown variable: " + Shown(name));
        }
        Push({*value});
        return true;
    }

    // ---- Operators ----

    // Reads what may stand after an operand: true when an operand is due
    // next, false when the last thing read is still an operand.
    bool ReadOperator() {
        const auto [c, length] = Symbol();
        for (const BinaryOperator& op : BinaryOperators)
            if (c == op.symbol) {
                taken_ = pos_;
                pos_ += length;
                ReduceFor(op.precedence, op.rightAssociative);
                Open({Pending::Binary, &op});
                return true;
            }
        switch (c) {
        case '!':
            // The tightest binding of all: it takes the operand just read.
            ++pos_;
            Push({FactorialOf(Pop(), options_.maxDigits)});
            return false;
        case ')':
            Close();
            return false;
        case ',':
            NextArgument();
            return true;
        default:
            Fail("unexpected '" + Shown(c) + "'");
        }
    }

    [[noreturn]] static void RefuseArity(const Pending& call) {
        const std::size_t arity = call.function->arity;
        throw LineError(std::string(call.name) + " takes " + std::to_string(arity) + " argument" +
                        (arity == 1 ? "" : "s"));
    }

    void Close() {
        Pending* open = ReduceToBarrier();
        if (!open) Fail("unexpected ')'");
        ++pos_;
        const Pending p = *open;
        pending_.pop_back();
        if (p.kind == Pending::Group) return; // the value keeps its text: (hex(255)) is FF
        if (p.arguments != p.function->arity) RefuseArity(p);
        Arguments arguments(p.arguments);
        for (std::size_t i = p.arguments; i-- > 0;)
            arguments[i] = Pop();
        TInteger result = p.function->value(arguments, options_);
        RequireWithin(result, options_.maxDigits);
        Push({std::move(result), p.function->text});
    }

    // A comma: the next argument of the innermost call, refused as soon as
    // there is one too many.
    void NextArgument() {
        Pending* open = ReduceToBarrier();
        if (!open || open->kind != Pending::Call) Fail("unexpected ','");
        if (open->arguments == open->function->arity) RefuseArity(*open);
        ++open->arguments;
        ++pos_;
    }

    // The value of the expression from here to the end of the statement.
    Value Expression() {
        values_.clear();
        pending_.clear();
        held_ = 0;
        for (bool operandDue = true;;) {
            if (operandDue) {
                operandDue = !ReadOperand();
                continue;
            }
            Skip();
            if (AtExpressionEnd()) break;
            operandDue = ReadOperator();
        }
        ReduceFor(1, false);
        if (!pending_.empty()) Fail("expected ')'");
        Value v = std::move(values_.back());
        values_.clear();
        return v;
    }

    std::string_view text_;
    const ExpressionOptions& options_;
    LineScope& scope_;
    std::size_t pos_ = 0;
    std::size_t taken_ = 0; // where the last token taken begins
    std::vector<Value> values_;
    std::vector<Pending> pending_;
    std::int64_t held_ = 0; // the digits of values_
};

} // namespace

Calculator::Calculator(const ExpressionOptions& options) : options_(options) {
}

std::string Calculator::Run(std::string_view line) {
    LineScope scope(variables_, heldDigits_);
    std::string out = LineReader(line, options_, scope).Statements();
    scope.Commit();
    return out;
}

std::string Calculator::Evaluate(std::string_view expression) {
    LineScope scope(variables_, heldDigits_);
    return LineReader(expression, options_, scope).Whole();
}

bool Calculator::TouchesState(std::string_view line) {
    std::size_t i = 0;
    const auto skip = [&](auto is) {
        while (i < line.size() && is(line[i]))
            ++i;
    };
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (i < line.size() && line[i] != '#') {
        const char c = line[i];
        if (c == '=') return true;
        if (IsDigit(c)) {
            const bool hex = line.substr(i, 2) == "0x" || line.substr(i, 2) == "0X";
            i += hex ? 2 : 0;
            hex ? skip(IsHexDigit) : skip(IsDigit);
            continue;
        }
        if (!IsNameStart(c)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        skip(IsNameCharacter);
        const std::string_view name = line.substr(start, i - start);
        if (!IsFunctionName(name)) return true;
        if (name == FromHex) { // its digits are no name: fromhex(ff)
            skip(blank);
            if (i < line.size() && line[i] == '(') ++i;
            skip(blank);
            skip(IsHexDigit);
        }
    }
    return false;
}

const TInteger* Calculator::Last() const {
    const auto found = variables_.find(LastName);
    return found == variables_.end() ? nullptr : &found->second;
}

void Calculator::SetLast(TInteger value) {
    LineScope scope(variables_, heldDigits_);
    scope.Set(LastName, std::move(value));
    scope.Commit();
}

std::string EvaluateExpression(std::string_view expression, const ExpressionOptions& options) {
    return Calculator(options).Evaluate(expression);
}

} // namespace GeomarkCli
