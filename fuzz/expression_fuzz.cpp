// SPDX-License-Identifier: MIT
// geomark-cli's int calculator: lines of statements through Calculator::Run,
// against the same statements evaluated with GMP.
//
// The input, read from the front (every byte past its end reads as 0):
//   byte 0   the division convention, the digit limit (20 to 120 digits, so
//            that every operation stays cheap) and the mode: one input in
//            four is raw text, the others a program the bytes describe;
//   raw      the rest of the input is the text, its lines run one by one
//            (digit limit 24, so that its primality tests stay cheap);
//   program  up to two lines of up to two statements; each statement
//            assigns one of v0 to v3 or writes its value; an expression is a
//            tree of at most MaxTreeDepth levels of literals (decimal, 0x,
//            fromhex), variables, last, signs, + - * / % ^ !, and every
//            function of the table. It is written with the fewest
//            parentheses the precedence needs, or more, with blanks and the
//            typographic × ÷ − where the bytes ask; a statement may be
//            wrapped in up to 256 parentheses or signs.
// Arguments whose cost grows with the cube of their length (modpow's
// exponent and modulus, isprime, nextprime) are reduced by a literal of at
// most 12 digits (6 for nextprime) first, in the text itself; the primality
// tests, the costliest, are chosen half as often as the other functions.
//
// Invariants:
// - A program line gives exactly GMP's values, in decimal or, below an
//   outermost hex(), upper-case hexadecimal, one line per statement that is
//   not an assignment; it fails (LineError) exactly when one of its
//   operations has no value in the rules of the calculator: a zero divisor or
//   modulus, a negative exponent of ^, no inverse, a factorial or an even
//   root of a negative number, an unknown variable, a result or literal of
//   more digits than the limit. A line that fails changes no variable.
// - Raw text gives a value line by line or a LineError, never another
//   exception; every value written has at most as many digits as the limit.
// - No message is shown and every scratch pad is given back.
#include "Batch.h"
#include "BigIntegersState.h"
#include "Expression.h"
#include "FuzzCheck.h"
#include "PlatformFixtures.h"

#include <gmpxx.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using FuzzCheck::Fail;
using FuzzCheck::Printable;
using FuzzCheck::Require;
using GeomarkCli::DivisionConvention;

constexpr std::int64_t DigitLimits[] = {20, 40, 60, 120};
constexpr std::int64_t RawDigitLimit = 24;
constexpr int MaxTreeDepth = 3;
constexpr std::size_t MaxLines = 2, MaxStatements = 2;
// The largest factorial and exponent worth computing: beyond them every
// result exceeds the largest digit limit.
constexpr unsigned long FactorialCeiling = 200, ExponentCeiling = 500;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t Choice(std::size_t count) { return Byte() % count; }
    bool OneIn(unsigned n) { return Byte() % n == 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// How tightly a written node binds, as the grammar reads it.
enum Level { Sum = 1, Product, Unary, Power, Postfix, Atom };

// A subexpression: its text and GMP's value, or none when evaluating it must
// fail; hex when an outermost hex() writes it (parentheses keep that).
struct Node {
    std::string text;
    Level level = Atom;
    std::optional<mpz_class> value;
    bool hex = false;
};

std::string Hex(const mpz_class& v) {
    std::string text = mpz_class(abs(v)).get_str(16);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v < 0 ? "-" + text : text;
}

// The residue c (0 <= c < |m|) of a value of sign s as the convention writes
// it: truncation gives it the sign s, floor the sign of m, Euclid keeps it.
mpz_class InConvention(const mpz_class& c, int s, const mpz_class& m, DivisionConvention d) {
    if (c == 0 || d == DivisionConvention::Euclid) return c;
    const bool negative = d == DivisionConvention::Truncate ? s < 0 : m < 0;
    return negative ? mpz_class(c - abs(m)) : c;
}

// The bounds of the arguments whose cost grows with the cube of their
// length: 10^12 (modpow's exponent and modulus, isprime) and 10^6 for
// nextprime, which tests a few candidates and the prime ten times above it
// (the same test as isprime).
const mpz_class ModularBound("1000000000000"), NextPrimeBound("1000000");

class Program {
public:
    Program(Bytes& in, DivisionConvention division, std::int64_t maxDigits)
        : in_(in), division_(division), maxDigits_(maxDigits) {
        mpz_ui_pow_ui(tooLarge_.get_mpz_t(), 10, static_cast<unsigned long>(maxDigits));
    }

    // The text of one line and its outcome: the output, or none when it
    // fails; the variables change only when it does not.
    std::string Line(std::optional<std::string>& output) {
        std::map<std::string, mpz_class> staged = variables_;
        std::string text, out;
        bool fails = false;
        const std::size_t statements = 1 + in_.Choice(MaxStatements);
        for (std::size_t s = 0; s < statements; ++s) {
            if (s > 0) text += Blank() + ";" + Blank();
            const std::size_t target = in_.Choice(6); // v0 to v3 assigned, or written
            Node e = Statement(staged);
            if (target < 4) {
                const std::string name = "v" + std::to_string(target);
                text += name + Blank() + "=" + Blank() + e.text;
                if (e.value) staged[name] = *e.value;
            } else {
                text += e.text;
                if (e.value) {
                    out += (e.hex ? Hex(*e.value) : e.value->get_str()) + "\n";
                    staged["last"] = *e.value;
                }
            }
            fails = fails || !e.value;
        }
        if (in_.OneIn(4)) text += Blank() + "# " + std::to_string(in_.Byte()) + " ; v9 = (";
        scope_ = nullptr;
        if (fails) {
            output.reset();
        } else {
            output = out;
            variables_ = staged;
        }
        return text;
    }

private:
    // ---- Writing ----

    std::string Blank() {
        const std::uint8_t b = in_.Byte();
        return b % 8 == 0 ? " " : b % 8 == 1 ? "\t " : "";
    }

    // node written so that it binds at least as tightly as level, or in
    // parentheses anyway when the bytes ask.
    Node Wrapped(Node node, Level level) {
        if (node.level < level || in_.OneIn(16)) {
            node.text = "(" + Blank() + node.text + Blank() + ")";
            node.level = Atom;
        }
        return node;
    }

    std::string Symbol(char op) {
        const bool typographic = in_.OneIn(8);
        if (typographic && op == '*') return "\u00d7";
        if (typographic && op == '/') return "\u00f7";
        if (typographic && op == '-') return "\u2212";
        return std::string(1, op);
    }

    // ---- Values ----

    bool Fits(const mpz_class& v) const { return abs(v) < tooLarge_; }

    std::optional<mpz_class> Checked(const mpz_class& v) const {
        if (!Fits(v)) return std::nullopt;
        return v;
    }

    // ---- Statements and expressions ----

    Node Statement(const std::map<std::string, mpz_class>& staged) {
        scope_ = &staged;
        Node e = Expression(0);
        const std::uint8_t wrap = in_.Byte();
        if (wrap < 8) {
            // Up to some hundreds of levels around it, far within the bound
            // (the bound itself is the unit tests'; thousands of levels cost
            // more to read than the rest of an input).
            const std::size_t count = 1 + in_.Byte();
            const bool signs = wrap % 2 == 1;
            Node wrapped;
            wrapped.text = std::string(count, signs ? '-' : '(') + Wrapped(e, Unary).text +
                           (signs ? "" : std::string(count, ')'));
            wrapped.level = signs ? Unary : Atom;
            wrapped.hex = !signs && e.hex;
            if (e.value) wrapped.value = signs && count % 2 == 1 ? mpz_class(-*e.value) : *e.value;
            return wrapped;
        }
        return e;
    }

    Node Expression(int depth) {
        const std::uint8_t kind = in_.Byte();
        if (depth >= MaxTreeDepth || kind < 64) return Leaf(kind);
        switch (kind % 8) {
        case 0:
        case 1:
            return Binary(depth, "+-*/%^"[in_.Choice(6)]);
        case 2:
            return Negated(Expression(depth + 1));
        case 3:
            return Factorial(Expression(depth + 1));
        default:
            return Call(depth);
        }
    }

    Node Leaf(std::uint8_t kind) {
        Node n;
        switch (kind % 5) {
        case 0: {
            n.value = in_.Byte();
            n.text = (in_.OneIn(8) ? "00" : "") + n.value->get_str();
            return n;
        }
        case 1: { // spelled digit by digit, sometimes past the limit
            const std::size_t count = 1 + in_.Choice(static_cast<std::size_t>(maxDigits_) + 3);
            for (std::size_t i = 0; i < count; ++i)
                n.text += static_cast<char>('0' + in_.Byte() % 10);
            break;
        }
        case 2: { // a digit repeated, for 10^k - 1 and its kin
            const std::size_t count = 1 + in_.Choice(static_cast<std::size_t>(maxDigits_) + 3);
            n.text = std::string(count, static_cast<char>('0' + in_.Byte() % 10));
            break;
        }
        case 3: { // hexadecimal, as 0x or fromhex
            const std::size_t count = 1 + in_.Choice(static_cast<std::size_t>(maxDigits_) + 3);
            std::string digits;
            for (std::size_t i = 0; i < count; ++i)
                digits += "0123456789abcdefABCDEF"[in_.Byte() % 22];
            mpz_class v(digits, 16);
            n.value = Checked(v);
            n.text = in_.OneIn(2) ? "0x" + digits : "fromhex(" + Blank() + digits + Blank() + ")";
            return n;
        }
        default:
            return Variable();
        }
        n.value = Checked(mpz_class(n.text, 10));
        return n;
    }

    Node Variable() {
        static const char* const names[] = {"v0", "v1", "v2", "v3", "last"};
        Node n;
        n.text = names[in_.Choice(std::size(names))];
        const auto found = scope_->find(n.text);
        if (found != scope_->end()) n.value = found->second;
        return n;
    }

    Node Negated(Node a) {
        Node n;
        n.level = Unary;
        n.text = (in_.OneIn(8) ? "+" : Symbol('-')) + Blank() + Wrapped(a, Unary).text;
        if (a.value) n.value = n.text[0] == '+' ? *a.value : mpz_class(-*a.value);
        return n;
    }

    Node Factorial(Node a) {
        Node n;
        const bool postfix = in_.OneIn(2);
        n.level = postfix ? Postfix : Atom;
        n.text = postfix ? Wrapped(a, Postfix).text + Blank() + "!" : "factorial(" + a.text + ")";
        if (!a.value || *a.value < 0 || *a.value > FactorialCeiling) return n;
        mpz_class f;
        mpz_fac_ui(f.get_mpz_t(), a.value->get_ui());
        n.value = Checked(f);
        return n;
    }

    Node Binary(int depth, char op) {
        Node a = Expression(depth + 1), b = Expression(depth + 1);
        Node n;
        n.level = op == '+' || op == '-' ? Sum : op == '^' ? Power : Product;
        const Level left = op == '^' ? Postfix : n.level;
        const Level right = op == '^' ? Unary : static_cast<Level>(n.level + 1);
        n.text = Wrapped(a, left).text + Blank() + Symbol(op) + Blank() + Wrapped(b, right).text;
        if (a.value && b.value) n.value = Apply(op, *a.value, *b.value);
        return n;
    }

    std::optional<mpz_class> Apply(char op, const mpz_class& a, const mpz_class& b) const {
        switch (op) {
        case '+':
            return Checked(a + b);
        case '-':
            return Checked(a - b);
        case '*':
            return Checked(a * b);
        case '^':
            return PowerOf(a, b);
        default:
            break;
        }
        if (b == 0) return std::nullopt;
        mpz_class q, r;
        if (division_ == DivisionConvention::Truncate) {
            mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        } else {
            mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
            if (division_ == DivisionConvention::Euclid && r < 0) { // b < 0 here
                r -= b;
                q += 1;
            }
        }
        return op == '/' ? q : r;
    }

    std::optional<mpz_class> PowerOf(const mpz_class& a, const mpz_class& e) const {
        if (e < 0) return std::nullopt;
        if (e == 0) return mpz_class(1);
        if (a == 0 || a == 1) return a;
        if (a == -1) return mpz_odd_p(e.get_mpz_t()) ? a : mpz_class(1);
        if (e > ExponentCeiling) return std::nullopt; // too large, or an exponent beyond Int64
        mpz_class p;
        mpz_pow_ui(p.get_mpz_t(), a.get_mpz_t(), e.get_ui());
        return Checked(p);
    }

    // x reduced by a literal below bound, in the text and the value (as the
    // convention divides), when x is not already below it.
    Node Reduced(Node x, const mpz_class& bound) {
        if (!x.value || abs(*x.value) < bound) return x;
        mpz_class m = 1 + in_.Byte();
        for (int i = 0; i < 7; ++i)
            m = m * 256 + in_.Byte();
        m %= bound;
        if (m == 0) m = 7;
        Node n;
        n.level = Product;
        n.text = Wrapped(x, Product).text + "%" + m.get_str();
        n.value = Apply('%', *x.value, m);
        return n;
    }

    Node Call(int depth) {
        static const struct {
            const char* name;
            std::size_t arity;
        } functions[] = {{"gcd", 2},  {"invmod", 2}, {"modpow", 3},  {"sqrt", 1},     {"root", 2},
                         {"hex", 1},  {"gcd", 2},    {"invmod", 2},  {"modpow", 3},   {"root", 2},
                         {"sqrt", 1}, {"hex", 1},    {"isprime", 1}, {"nextprime", 1}};
        const auto& f = functions[in_.Choice(std::size(functions))];
        const std::string name = f.name;
        std::vector<Node> a;
        for (std::size_t i = 0; i < f.arity; ++i)
            a.push_back(Expression(depth + 1));
        if (name == "modpow") {
            a[1] = Reduced(a[1], ModularBound);
            a[2] = Reduced(a[2], ModularBound);
        }
        if (name == "isprime") a[0] = Reduced(a[0], ModularBound);
        if (name == "nextprime") a[0] = Reduced(a[0], NextPrimeBound);
        Node n;
        n.text = name + "(";
        for (std::size_t i = 0; i < a.size(); ++i)
            n.text += (i ? "," + Blank() : Blank()) + a[i].text;
        n.text += Blank() + ")";
        for (const Node& x : a)
            if (!x.value) return n;
        std::vector<mpz_class> v;
        for (const Node& x : a)
            v.push_back(*x.value);
        n.value = Function(name, v);
        n.hex = name == "hex" && n.value.has_value();
        return n;
    }

    std::optional<mpz_class> Function(const std::string& name, const std::vector<mpz_class>& v) {
        mpz_class r;
        if (name == "gcd") {
            mpz_gcd(r.get_mpz_t(), v[0].get_mpz_t(), v[1].get_mpz_t());
            return r;
        }
        if (name == "invmod") return Inverse(v[0], v[1]);
        if (name == "modpow") return ModPow(v[0], v[1], v[2]);
        if (name == "sqrt") return Root(v[0], 2);
        if (name == "root") return Root(v[0], v[1]);
        if (name == "isprime")
            return mpz_class(v[0] > 1 && mpz_probab_prime_p(v[0].get_mpz_t(), 30) > 0);
        if (name == "nextprime") {
            if (v[0] < 2) return mpz_class(2);
            mpz_nextprime(r.get_mpz_t(), v[0].get_mpz_t());
            return Checked(r);
        }
        return v[0]; // hex
    }

    std::optional<mpz_class> Inverse(const mpz_class& a, const mpz_class& m) const {
        if (m == 0) return std::nullopt;
        const mpz_class am = abs(m);
        if (am == 1) return mpz_class(0);
        mpz_class c;
        if (mpz_invert(c.get_mpz_t(), a.get_mpz_t(), am.get_mpz_t()) == 0) return std::nullopt;
        return InConvention(c, sgn(a), m, division_);
    }

    std::optional<mpz_class> ModPow(const mpz_class& b, const mpz_class& e,
                                    const mpz_class& m) const {
        if (m == 0) return std::nullopt;
        const mpz_class am = abs(m);
        if (e == 0) return InConvention(mpz_class(am == 1 ? 0 : 1), 1, m, division_);
        mpz_class base = b;
        if (e < 0) {
            if (am == 1) return mpz_class(0);
            if (mpz_invert(base.get_mpz_t(), b.get_mpz_t(), am.get_mpz_t()) == 0)
                return std::nullopt;
        }
        mpz_class c;
        mpz_powm(c.get_mpz_t(), base.get_mpz_t(), mpz_class(abs(e)).get_mpz_t(), am.get_mpz_t());
        const int powerSign = b < 0 && mpz_odd_p(e.get_mpz_t()) ? -1 : 1;
        return InConvention(c, powerSign, m, division_);
    }

    static std::optional<mpz_class> Root(const mpz_class& a, const mpz_class& k) {
        if (k < 2 || !k.fits_slong_p() || (a < 0 && mpz_even_p(k.get_mpz_t()))) return std::nullopt;
        if (k >= static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) + 1) return mpz_class(sgn(a));
        mpz_class r;
        mpz_root(r.get_mpz_t(), a.get_mpz_t(), k.get_ui());
        return r;
    }

    Bytes& in_;
    DivisionConvention division_;
    std::int64_t maxDigits_;
    mpz_class tooLarge_; // 10^maxDigits, the smallest magnitude refused
    std::map<std::string, mpz_class> variables_;
    const std::map<std::string, mpz_class>* scope_ = nullptr;
};

void RunProgram(Bytes& in, const GeomarkCli::ExpressionOptions& options) {
    GeomarkCli::Calculator calculator(options);
    Program program(in, options.division, options.maxDigits);
    const std::size_t lines = 1 + in.Choice(MaxLines);
    for (std::size_t i = 0; i < lines; ++i) {
        std::optional<std::string> expected;
        const std::string text = program.Line(expected);
        std::optional<std::string> got;
        std::string refusal;
        try {
            got = calculator.Run(text);
        } catch (const GeomarkCli::LineError& e) {
            refusal = e.what();
        }
        const std::string context = "line " + std::to_string(i + 1) + " \"" +
                                    Printable(text.substr(0, 600)) + "\" division " +
                                    std::to_string(static_cast<int>(options.division)) +
                                    " digits " + std::to_string(options.maxDigits);
        if (!expected && got) Fail("the line fails", context + ": gave " + Printable(*got));
        if (expected && !got)
            Fail("the line gives GMP's values", context + ": refused: " + refusal);
        if (expected)
            Require(*got == *expected, "the line gives GMP's values",
                    context + ": got " + Printable(*got) + " expected " + Printable(*expected));
    }
}

void RunRaw(const std::string& text, const GeomarkCli::ExpressionOptions& options) {
    GeomarkCli::Calculator calculator(options);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string out;
        try {
            out = calculator.Run(line);
        } catch (const GeomarkCli::LineError&) {
            continue;
        } catch (const std::exception& e) {
            Fail("a line gives values or a LineError", Printable(line) + ": " + e.what());
        }
        std::size_t from = 0;
        for (std::size_t eol; (eol = out.find('\n', from)) != std::string::npos; from = eol + 1) {
            const std::string value = out.substr(from, eol - from);
            const bool hex = value.find_first_not_of("-0123456789ABCDEF") == std::string::npos;
            Require(!value.empty() && hex, "a value is decimal or hexadecimal text",
                    Printable(line) + ": " + Printable(value));
            const std::size_t digits = value.size() - (value[0] == '-');
            const bool decimal = value.find_first_not_of("-0123456789") == std::string::npos;
            Require(!decimal || digits <= static_cast<std::size_t>(options.maxDigits),
                    "a value has at most the limit's digits", Printable(line) + ": " + value);
        }
        Require(from == out.size(), "the values end in a line end", Printable(line));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BigIntegers::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BigIntegers::RandomGenerator.seed(20270102); // reproducible Miller-Rabin witnesses
    TestSupport::MessageRecorder messages;
    Bytes in(data, size);
    const std::uint8_t settings = in.Byte();
    GeomarkCli::ExpressionOptions options;
    options.division = static_cast<DivisionConvention>(settings % 3);
    options.maxDigits = DigitLimits[settings / 3 % std::size(DigitLimits)];
    if (settings / 12 % 4 == 0) {
        options.maxDigits = RawDigitLimit;
        RunRaw(std::string(reinterpret_cast<const char*>(data) + 1, size > 0 ? size - 1 : 0),
               options);
    } else {
        RunProgram(in, options);
    }
    Require(BigIntegers::ScratchPadsInUse == 0, "every scratch pad is given back", "");
    Require(messages.Messages().empty(), "no message is shown",
            messages.Messages().empty() ? "" : messages.Messages().front());
    return 0;
}
