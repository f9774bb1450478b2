// SPDX-License-Identifier: MIT
// Big-integer arithmetic: one public operation of TInteger per input, on
// operands that the input spells digit by digit at a digit base it chooses,
// against GMP.
//
// The input, read from the front (every byte past its end reads as 0):
//   byte 0       the digit base, 10 to 10^6 (the working base 100000 most often);
//   byte 1       the operation (255 AssignRandomPrime, any other one of the
//                rest in turn);
//   then each operand: a kind byte (bit 7 the sign; digits, a power of the base
//   a few units off, or a 64-bit value), its length and its digits, one byte a
//   digit (small bytes small digits, large bytes digits near the base).
// Operands stay short: most of at most 40 digits of the base, products up to
// a little past the Karatsuba threshold (300 digits), for carries, borrows and
// quotient corrections go wrong at small sizes; larger ones belong to the GMP
// tests at scale. Built with GEOMARK_FUZZ_DEEP (bigint_arith_deep), the
// operands of every operation may be ten times longer and AssignRandomPrime
// is also asked for primes of an exact bit length.
//
// With GEOMARK_FUZZ_MIXED_BASES=1 in the environment each operand also reads a
// byte that may build it at another base than the current one, so that every
// operation meets values made before a change of base.
//
// Invariants: every public operation gives GMP's value (the three division
// conventions, ModPow, NRoot, Gcd and InvMod included, with the unit's own
// results for zero divisors and moduli), leaves its read-only operands
// unchanged and every value normalised, gives back every scratch pad (the
// pool count returns to 0) and shows no message (the unit's messages all
// report internal inconsistencies). AssignRandomPrime, with its seed fixed by
// the input, gives a probable prime of the asked length, or false and 0.
#include "BigIntCheck.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "FuzzCheck.h"
#include "GmpOracle.h"
#include "PlatformFixtures.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace {

using BigIntegers::TInteger;
using GmpOracle::Make;
using GmpOracle::ValueOf;

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

#if defined(GEOMARK_FUZZ_DEEP)
constexpr std::size_t SizeFactor = 10;
#else
constexpr std::size_t SizeFactor = 1;
#endif
// Longest operands in digits of the base: most operations; the schoolbook
// products (past the strided rows, 32, and the row blocks); FastMult and
// FastSquare, which reach the Karatsuba threshold of 300 digits; the dividends.
constexpr std::size_t OperandDigits = 40 * SizeFactor;
constexpr std::size_t SchoolbookDigits = 80 * SizeFactor;
constexpr std::size_t ProductDigits = 330 * SizeFactor;
constexpr std::size_t DividendDigits = 2 * OperandDigits;
// Longest operands in decimal digits of the operations whose cost grows with
// the cube of the length: modular powers and primality tests, the exponents
// of ModPow, and Getnextprime, which tests a dozen candidates and ends with
// ten Miller-Rabin tests.
constexpr std::size_t ModularDecimals = 24 * SizeFactor;
constexpr std::size_t ExponentDecimals = 12 * SizeFactor;
constexpr std::size_t NextPrimeDecimals = 8 * SizeFactor;
// Largest power Pow is asked for, in bits, and the largest Factorial.
constexpr std::size_t PowerBits = 2048 * SizeFactor;
constexpr long FactorialLimit = 200 * static_cast<long>(SizeFactor);
// AssignRandomPrime: the longest prime asked for, in bits, and whether it may
// be asked for a prime of exactly that length, which can take thousands of
// candidates (a second and more under the sanitizers).
constexpr std::int32_t RandomPrimeBits = 16 * static_cast<std::int32_t>(SizeFactor);
constexpr bool MatchRandomPrimeLength = SizeFactor > 1;

constexpr std::int32_t Bases[] = {
    BigIntegers::WorkingBase, 10, 100, 1000, 10000, BigIntegers::WorkingBase, 1000000,
    BigIntegers::WorkingBase};
constexpr std::int32_t OtherBases[] = {10, 100, 1000, 10000, 100000, 1000000};

// Set from the environment once, at start-up.
bool mixedBases = false;
bool trace = false;

mpz_class FromInt64(std::int64_t n) {
    mpz_class v;
    mpz_set_si(v.get_mpz_t(), static_cast<long>(n));
    return v;
}

std::int32_t DecimalsPerDigit(std::int32_t base) {
    std::int32_t decimals = 0;
    for (; base > 1; base /= 10)
        ++decimals;
    return decimals;
}

// An operand: GMP's value and the TInteger that holds it.
struct Operand {
    mpz_class value;
    TInteger x;
};

// The inputs of one operation, read from the fuzzer's bytes front to back.
class Inputs {
public:
    Inputs(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }
    // One of count choices (count <= 256).
    std::size_t Choice(std::size_t count) { return Byte() % count; }
    // A value from low to high, from one byte or two.
    std::int64_t InRange(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        std::uint64_t raw = Byte();
        if (span > 256) raw = raw << 8 | Byte();
        return low + static_cast<std::int64_t>(raw % span);
    }

    std::int64_t Int64() {
        static constexpr std::int64_t Special[] = {
            0,          1,           -1,       2,        -2,          3,       10,
            16,         99999,       100000,   100001,   999999,      1000000, 2147483647,
            2147483648, -2147483648, Int64Max, Int64Min, Int64Min + 1};
        const std::uint8_t choice = Byte();
        if (choice % 2 == 0) return Special[choice / 2 % std::size(Special)];
        std::uint64_t raw = 0;
        for (int i = 0; i < 8; ++i)
            raw = raw << 8 | Byte();
        return static_cast<std::int64_t>(raw);
    }

    // A signed value of at most maxDigits digits of its base.
    Operand Big(std::size_t maxDigits) {
        const std::uint8_t kind = Byte();
        const std::int32_t base = OperandBase();
        Operand a;
        switch (kind % 4) {
        case 0:
        case 1:
            a.x = Digits(base, static_cast<std::size_t>(InRange(0, maxDigits)));
            a.value = ValueOf(a.x);
            break;
        case 2: { // a power of the base, a few units off
            mpz_ui_pow_ui(a.value.get_mpz_t(), static_cast<unsigned long>(base),
                          static_cast<unsigned long>(InRange(0, maxDigits - 1)));
            a.value += static_cast<long>(Byte() % 7) - 3;
            break;
        }
        default: { // a 64-bit value, cut to maxDigits digits
            mpz_class limit;
            mpz_ui_pow_ui(limit.get_mpz_t(), static_cast<unsigned long>(base),
                          static_cast<unsigned long>(maxDigits));
            a.value = FromInt64(Int64());
            mpz_tdiv_r(a.value.get_mpz_t(), a.value.get_mpz_t(), limit.get_mpz_t());
        }
        }
        if (kind & 0x80) a.value = -a.value;
        if (kind % 4 != 0 && kind % 4 != 1)
            a.x = Make(a.value, base);
        else if (kind & 0x80)
            a.x.ChangeSign();
        return a;
    }

    // A value of at most decimals decimal digits (at least one digit of the base).
    Operand Decimals(std::size_t decimals) {
        const auto perDigit = static_cast<std::size_t>(DecimalsPerDigit(BigIntegers::CurrentBase));
        return Big(std::max<std::size_t>(1, decimals / perDigit));
    }

private:
    // The current base, or with mixed bases on, one of the others for a
    // quarter of the bytes.
    std::int32_t OperandBase() {
        if (!mixedBases) return BigIntegers::CurrentBase;
        const std::uint8_t choice = Byte();
        return choice % 4 == 0 ? OtherBases[choice / 4 % std::size(OtherBases)]
                               : BigIntegers::CurrentBase;
    }

    // count digits at base, lowest first, normalised: bytes up to 7 give
    // those digits, bytes from 248 the digits just below the base, the rest
    // digits spread between.
    TInteger Digits(std::int32_t base, std::size_t count) {
        TInteger x(0);
        BaseOf(x) = base;
        DigitsOf(x).clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t b = Byte();
            std::int64_t d = b < 8      ? b
                             : b >= 248 ? base - 256 + b
                                        : 8 + (b - 8) * (base - 16) / 240;
            DigitsOf(x).push_back(std::clamp<std::int64_t>(d, 0, base - 1));
        }
        while (x.Digits().size() > 1 && x.Digits().back() == 0)
            DigitsOf(x).pop_back();
        if (x.Digits().empty()) DigitsOf(x).push_back(0);
        SignOf(x) = x.Digits().size() == 1 && x.Digits()[0] == 0 ? 0 : 1;
        return x;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// What one operation reports on a broken invariant. The description of the
// operation and its operands is only written when one breaks (or, with
// GEOMARK_FUZZ_TRACE set in the environment, before the operation runs, for
// findings that stop the program: sanitizer reports, hangs).
class Report {
public:
    void Describe(std::string name, std::function<std::string()> operands) {
        name_ = std::move(name);
        operands_ = std::move(operands);
        if (trace) std::fprintf(stderr, "%s\n", Context().c_str());
    }
    void Value(const TInteger& x, const mpz_class& expected, const std::string& what) const {
        if (GmpOracle::Malformed(x).empty() && ValueOf(x) == expected) return;
        BigIntCheck::RequireValue(x, expected, what, Context());
    }
    void Holds(bool holds, const std::string& what, const std::string& detail = "") const {
        if (!holds) FuzzCheck::Fail(what, Context() + (detail.empty() ? "" : ": " + detail));
    }

private:
    std::string Context() const {
        return name_ + (operands_ ? " " + operands_() : "") + " base " +
               std::to_string(BigIntegers::CurrentBase);
    }

    std::string name_;
    std::function<std::string()> operands_;
};

// The operands' values and bases, for a report.
std::string Show(const Operand& a) {
    return a.value.get_str() + (a.x.GetBase() == BigIntegers::CurrentBase
                                    ? ""
                                    : " (at base " + std::to_string(a.x.GetBase()) + ")");
}
std::string Show(const Operand& a, const Operand& b) {
    return "a " + Show(a) + " b " + Show(b);
}
std::string Show(const Operand& a, std::int64_t n) {
    return "a " + Show(a) + " n " + std::to_string(n);
}

// ---- Expected values ------------------------------------------------------------

mpz_class Gcd(const mpz_class& a, const mpz_class& b) {
    if (a == 0 || b == 0) return 0;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return g;
}

// x with a × x ≡ 1 modulo |m|, of a's sign; 0 without an inverse.
mpz_class InvMod(const mpz_class& a, const mpz_class& m) {
    const mpz_class modulus = abs(m);
    mpz_class x;
    if (a == 0 || modulus <= 1 || !mpz_invert(x.get_mpz_t(), a.get_mpz_t(), modulus.get_mpz_t()))
        return 0;
    return a < 0 ? mpz_class(x - modulus) : x;
}

// a^e reduced by m after every product (truncated remainders): the sign of the
// power on |a|^e mod |m|.
mpz_class ModPow(const mpz_class& a, const mpz_class& e, const mpz_class& m) {
    if (e == 0) return 1;
    if (e < 0 || m == 0) return a;
    mpz_class r;
    const mpz_class base = abs(a), modulus = abs(m);
    mpz_powm(r.get_mpz_t(), base.get_mpz_t(), e.get_mpz_t(), modulus.get_mpz_t());
    return a < 0 && mpz_odd_p(e.get_mpz_t()) ? mpz_class(-r) : r;
}

mpz_class Root(const mpz_class& a, std::int64_t n) {
    if (n < 2 || a <= 0) return 0;
    if (n > static_cast<std::int64_t>(mpz_sizeinbase(a.get_mpz_t(), 2))) return 1;
    mpz_class r;
    mpz_root(r.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(n));
    return r;
}

void Divisions(const mpz_class& a, const mpz_class& b, char convention, mpz_class& q,
               mpz_class& r) {
    if (convention == 't')
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    else if (convention == 'f' || b > 0)
        mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    else // Euclidean with a negative divisor: the quotient rounded up
        mpz_cdiv_qr(q.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
}

mpz_class Sum(const mpz_class& a, const mpz_class& b) {
    return a + b;
}
mpz_class Difference(const mpz_class& a, const mpz_class& b) {
    return a - b;
}
mpz_class Product(const mpz_class& a, const mpz_class& b) {
    return a * b;
}
mpz_class Quotient(const mpz_class& a, const mpz_class& b) {
    if (b == 0) return a;
    mpz_class q;
    mpz_tdiv_q(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return q;
}
mpz_class Remainder(const mpz_class& a, const mpz_class& b) {
    if (b == 0) return 0;
    mpz_class r;
    mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return r;
}

// ---- Operations -----------------------------------------------------------------

using Operation = std::function<void(Inputs&, Report&)>;

// An operation Self := f(Self, b) on two big operands, b read only.
Operation Binary(const char* name, void (TInteger::*method)(const TInteger&),
                 mpz_class (*expected)(const mpz_class&, const mpz_class&),
                 std::size_t digits = OperandDigits, std::size_t divisorDigits = 0) {
    return [=](Inputs& in, Report& report) {
        Operand a = in.Big(digits);
        const Operand b = in.Big(divisorDigits ? divisorDigits : digits);
        report.Describe(name, [&] { return Show(a, b); });
        (a.x.*method)(b.x);
        report.Value(a.x, expected(a.value, b.value), name);
        report.Value(b.x, b.value, "the operand is unchanged");
    };
}

// An operation Self := f(Self, n) with a 64-bit operand.
Operation WithInt64(const char* name, void (TInteger::*method)(std::int64_t),
                    mpz_class (*expected)(const mpz_class&, const mpz_class&)) {
    return [=](Inputs& in, Report& report) {
        Operand a = in.Big(OperandDigits);
        const std::int64_t n = in.Int64();
        report.Describe(name, [&] { return Show(a, n); });
        (a.x.*method)(n);
        report.Value(a.x, expected(a.value, FromInt64(n)), name);
    };
}

// A division with remainder in one of the three conventions.
Operation DivisionWithRemainder(const char* name,
                                void (TInteger::*method)(const TInteger&, TInteger&),
                                char convention) {
    return [=](Inputs& in, Report& report) {
        Operand a = in.Big(DividendDigits);
        const Operand b = in.Big(OperandDigits);
        Operand remain = in.Big(2);
        report.Describe(name, [&] { return Show(a, b) + " remainder " + Show(remain); });
        (a.x.*method)(b.x, remain.x);
        mpz_class q = a.value, r = 0; // a zero divisor leaves Self and gives 0
        if (b.value != 0) Divisions(a.value, b.value, convention, q, r);
        report.Value(a.x, q, std::string(name) + " quotient");
        report.Value(remain.x, r, std::string(name) + " remainder");
        report.Value(b.x, b.value, "the divisor is unchanged");
    };
}

void CompareBoth(Inputs& in, Report& report) {
    const Operand a = in.Big(OperandDigits);
    Operand b = in.Big(OperandDigits);
    if (in.Bool()) { // b next to a
        b.value = a.value + in.InRange(-1, 1);
        b.x = Make(b.value, b.x.GetBase());
    }
    const std::int64_t n = in.Int64();
    report.Describe("Compare", [&] { return Show(a, b) + " n " + std::to_string(n); });
    const mpz_class& A = a.value;
    const mpz_class& B = b.value;
    report.Holds(a.x.Compare(b.x) == sgn(A - B), "Compare with a TInteger");
    report.Holds(a.x.Compare(n) == sgn(A - FromInt64(n)), "Compare with an Int64");
    report.Holds((a.x == b.x) == (A == B) && (a.x != b.x) == (A != B) && (a.x < b.x) == (A < B) &&
                     (a.x <= b.x) == (A <= B) && (a.x > b.x) == (A > B) && (a.x >= b.x) == (A >= B),
                 "the comparison operators");
    report.Value(a.x, A, "Compare leaves Self");
}

void Squares(Inputs& in, Report& report) {
    const Operand a = in.Big(ProductDigits);
    report.Describe("Square and FastSquare", [&] { return Show(a); });
    const mpz_class square = a.value * a.value;
    TInteger s = a.x, f = a.x;
    if (s.Digits().size() <= SchoolbookDigits) {
        s.Square();
        report.Value(s, square, "Square");
    }
    f.FastSquare();
    report.Value(f, square, "FastSquare");
}

void Factorial(Inputs& in, Report& report) {
    Operand a = in.Big(2);
    const bool inRange = a.value >= 0 && a.value < 2147483647;
    if (inRange) {
        a.value %= FactorialLimit;
        a.x = Make(a.value, a.x.GetBase());
    }
    report.Describe("Factorial", [&] { return Show(a); });
    mpz_class expected = a.value;
    if (inRange) mpz_fac_ui(expected.get_mpz_t(), a.value.get_ui());
    a.x.Factorial();
    report.Value(a.x, expected, "Factorial");
}

void Pow(Inputs& in, Report& report) {
    Operand a = in.Big(OperandDigits / 2);
    std::int64_t e = in.Int64();
    const std::size_t bits = mpz_sizeinbase(a.value.get_mpz_t(), 2);
    if (abs(a.value) > 1 && e > 0) e = 1 + e % static_cast<std::int64_t>(PowerBits / bits);
    report.Describe("Pow", [&] { return Show(a, e); });
    mpz_class expected = 0;
    if (e == 0) {
        expected = 1;
    } else if (e > 0 && abs(a.value) <= 1) {
        expected = a.value < 0 && e % 2 == 0 ? mpz_class(1) : a.value;
    } else if (e > 0) {
        mpz_pow_ui(expected.get_mpz_t(), a.value.get_mpz_t(), static_cast<unsigned long>(e));
    }
    a.x.Pow(e);
    report.Value(a.x, expected, "Pow");
}

void ModPowOp(Inputs& in, Report& report) {
    Operand a = in.Decimals(ModularDecimals);
    const Operand e = in.Decimals(ExponentDecimals), m = in.Decimals(ModularDecimals);
    report.Describe("ModPow", [&] { return Show(a, m) + " exponent " + Show(e); });
    a.x.ModPow(e.x, m.x);
    report.Value(a.x, ModPow(a.value, e.value, m.value), "ModPow");
    report.Value(e.x, e.value, "the exponent is unchanged");
    report.Value(m.x, m.value, "the modulus is unchanged");
}

void Roots(Inputs& in, Report& report) {
    Operand a = in.Big(OperandDigits);
    static constexpr std::int64_t Special[] = {
        -1, 0, 1, 2, 3, 4, 5, 7, 64, 200, 2147483647, Int64Max / 2, Int64Max, Int64Min};
    const std::uint8_t choice = in.Byte();
    const std::int64_t n =
        choice % 2 ? 2 + choice / 2 % 79 : Special[choice / 2 % std::size(Special)];
    report.Describe("NRoot and Sqroot", [&] { return Show(a, n); });
    TInteger s = a.x;
    a.x.NRoot(n);
    report.Value(a.x, Root(a.value, n), "NRoot");
    s.Sqroot();
    report.Value(s, Root(a.value, 2), "Sqroot");
}

void GcdInt64(Inputs& in, Report& report) {
    Operand a = in.Big(OperandDigits);
    const std::int64_t n = in.Int64();
    report.Describe("Gcd(Int64)", [&] { return Show(a, n); });
    a.x.Gcd(n);
    report.Value(a.x, Gcd(a.value, FromInt64(n)), "Gcd with an Int64");
}

// The extended Euclidean algorithm takes a division for every decimal digit
// or two: its operands are held to twice the modular length.
void InvModOp(Inputs& in, Report& report) {
    Operand a = in.Decimals(2 * ModularDecimals);
    const Operand m = in.Decimals(2 * ModularDecimals);
    report.Describe("InvMod", [&] { return Show(a, m); });
    a.x.InvMod(m.x);
    report.Value(a.x, InvMod(a.value, m.value), "InvMod");
    report.Value(m.x, m.value, "the modulus is unchanged");
}

void Parity(Inputs& in, Report& report) {
    const Operand a = in.Big(OperandDigits);
    report.Describe("IsOdd and BitCount", [&] { return Show(a); });
    const mpz_class& A = a.value;
    report.Holds(a.x.IsOdd() == (mpz_odd_p(A.get_mpz_t()) != 0), "IsOdd");
    const auto bits = A > 0 ? static_cast<std::int32_t>(mpz_sizeinbase(A.get_mpz_t(), 2)) : 0;
    report.Holds(a.x.BitCount() == bits, "BitCount", std::to_string(a.x.BitCount()));
    report.Value(a.x, A, "IsOdd and BitCount leave Self");
}

void Primality(Inputs& in, Report& report) {
    const Operand a = in.Decimals(ModularDecimals);
    report.Describe("IsProbablyPrime", [&] { return Show(a); });
    const bool prime = a.value > 0 && mpz_probab_prime_p(a.value.get_mpz_t(), 40) > 0;
    bool answer = a.x.IsProbablyPrime();
    // A composite passes ten random Miller-Rabin witnesses with a probability
    // below 4^-10; only one that passes four such tests in a row is a finding.
    for (int again = 0; answer && !prime && again < 3; ++again)
        answer = a.x.IsProbablyPrime();
    report.Holds(answer == prime, "IsProbablyPrime", answer ? "said prime" : "said composite");
    report.Value(a.x, a.value, "IsProbablyPrime leaves Self");
}

void NextPrime(Inputs& in, Report& report) {
    Operand a = in.Decimals(NextPrimeDecimals);
    report.Describe("Getnextprime", [&] { return Show(a); });
    mpz_class expected = 3;
    if (a.value >= 3) mpz_nextprime(expected.get_mpz_t(), a.value.get_mpz_t());
    a.x.Getnextprime();
    report.Value(a.x, expected, "Getnextprime");
}

// Random draws whole digit vectors until one lies below maxint, about
// Base^n / maxint tries for a bound of n digits: a bound that would take more
// than TriesLimit is scaled up to one that takes fewer.
constexpr long TriesLimit = 64;
mpz_class WithFewTries(const mpz_class& maxint, std::int32_t base, std::size_t digits) {
    if (maxint < 1) return maxint;
    mpz_class span;
    mpz_ui_pow_ui(span.get_mpz_t(), static_cast<unsigned long>(base),
                  static_cast<unsigned long>(digits));
    if (span <= TriesLimit * maxint) return maxint;
    return maxint * mpz_class(span / (TriesLimit / 2 * maxint));
}

std::size_t DigitsAt(const mpz_class& v, std::int32_t base) {
    return Make(v, base).Digits().size();
}

void RandomValues(Inputs& in, Report& report) {
    Operand m = in.Big(8);
    m.value = WithFewTries(m.value, m.x.GetBase(), DigitsAt(m.value, m.x.GetBase()));
    m.x = Make(m.value, m.x.GetBase());
    const auto size = static_cast<std::int32_t>(in.InRange(-2, 120));
    report.Describe("Random and RandomOfSize",
                    [&] { return "maxint " + Show(m) + " size " + std::to_string(size); });
    Operand r = in.Big(2);
    r.x.Random(m.x);
    const mpz_class R = ValueOf(r.x);
    report.Value(r.x, R, "Random gives a normalised value");
    report.Holds(m.value < 1 ? R == 0 : (R >= 0 && R < m.value), "Random lies in [0, maxint)",
                 R.get_str());
    r.x.RandomOfSize(size);
    const std::string digits = ValueOf(r.x).get_str();
    report.Value(r.x, ValueOf(r.x), "RandomOfSize gives a normalised value");
    report.Holds(digits.size() == static_cast<std::size_t>(std::max(size, 1)) && digits[0] != '0' &&
                     digits[0] != '-',
                 "RandomOfSize has exactly size digits", digits);
}

// AssignRandomPrime with the generator's seed fixed by the input. The range
// text is a number of at least 1000, or a word (read as 7777777): smaller
// ranges spend all 20000 attempts, which the unit tests cover.
void RandomPrime(Inputs& in, Report& report) {
    std::uint32_t seed = 0;
    for (int i = 0; i < 4; ++i)
        seed = seed << 8 | in.Byte();
    const auto bits = static_cast<std::int32_t>(in.InRange(2, RandomPrimeBits));
    const bool mustMatch = MatchRandomPrimeLength && in.Bool();
    const std::uint8_t choice = in.Byte();
    const std::string range =
        choice % 4 == 0 ? "junk" : std::to_string(1000 + in.InRange(0, 9999999));
    report.Describe("AssignRandomPrime", [&] {
        return "bits " + std::to_string(bits) + " range \"" + range + "\" match " +
               std::to_string(mustMatch) + " seed " + std::to_string(seed);
    });
    BigIntegers::SetRandomPrimeSeed(seed);
    TInteger p = in.Big(2).x;
    const bool found = p.AssignRandomPrime(bits, range, mustMatch);
    BigIntegers::SetRandomPrimeSeed(std::nullopt);
    const mpz_class P = ValueOf(p);
    report.Value(p, P, "AssignRandomPrime gives a normalised value");
    if (!found) {
        report.Holds(P == 0, "AssignRandomPrime leaves 0 when it finds none", P.get_str());
        return;
    }
    report.Holds(P > 1 && mpz_probab_prime_p(P.get_mpz_t(), 40) > 0,
                 "AssignRandomPrime gives a probable prime", P.get_str());
    report.Holds(!mustMatch || mpz_sizeinbase(P.get_mpz_t(), 2) == static_cast<std::size_t>(bits),
                 "AssignRandomPrime gives the bit length asked for", P.get_str());
}

// The operator forms: fresh results, operands unchanged.
void Operators(Inputs& in, Report& report) {
    Operand a = in.Big(OperandDigits);
    const Operand b = in.Big(OperandDigits);
    report.Describe("operators", [&] { return Show(a, b); });
    const mpz_class& A = a.value;
    const mpz_class& B = b.value;
    TInteger& x = a.x;
    report.Value(x + b.x, A + B, "a + b");
    report.Value(x - b.x, A - B, "a - b");
    report.Value(x * b.x, A * B, "a * b");
    report.Value(x / b.x, Quotient(A, B), "a / b");
    report.Value(x % b.x, Remainder(A, B), "a % b");
    report.Value(-x, -A, "-a");
    report.Value(x, A, "the operators leave a");
    report.Value(b.x, B, "the operators leave b");
    report.Value(x++, A, "a++ gives the old value");
    report.Value(++x, A + 2, "++a gives the new value");
    report.Value(x--, A + 2, "a-- gives the old value");
    report.Value(--x, A, "--a gives the new value");
    const mpz_class saturated = A > FromInt64(Int64Max)   ? FromInt64(Int64Max)
                                : A < FromInt64(Int64Min) ? FromInt64(Int64Min)
                                                          : A;
    report.Holds(FromInt64(static_cast<std::int64_t>(x)) == saturated,
                 "the Int64 conversion saturates");
    std::int64_t n = 7;
    const bool fits = abs(A) <= FromInt64(Int64Max);
    report.Holds(x.ConvertToInt64(n) == fits && (fits ? FromInt64(n) == A : n == 7),
                 "ConvertToInt64");
}

// Operations whose operand is Self itself.
void Aliased(Inputs& in, Report& report) {
    // Self is also ModPow's exponent.
    const Operand a = in.Decimals(ExponentDecimals), m = in.Decimals(ModularDecimals);
    report.Describe("operations on Self", [&] { return Show(a, m); });
    const mpz_class& A = a.value;
    auto run = [&](const char* what, auto operation, const mpz_class& expected) {
        TInteger x = a.x;
        operation(x);
        report.Value(x, expected, what);
    };
    run(
        "x.Add(x)", [](TInteger& x) { x.Add(x); }, 2 * A);
    run(
        "x.Mult(x)", [](TInteger& x) { x.Mult(x); }, A * A);
    run(
        "x.FastMult(x)", [](TInteger& x) { x.FastMult(x); }, A * A);
    run(
        "x.Divide(x)", [](TInteger& x) { x.Divide(x); }, A == 0 ? A : mpz_class(1));
    run(
        "x.Modulo(x)", [](TInteger& x) { x.Modulo(x); }, 0);
    run(
        "x.Gcd(x)", [](TInteger& x) { x.Gcd(x); }, abs(A));
    run(
        "x.ModPow(x, m)", [&](TInteger& x) { x.ModPow(x, m.x); },
        A < 0 ? A : ModPow(A, A, m.value));
    TInteger remain = m.x;
    TInteger q = a.x;
    q.DivideRem(q, remain);
    report.Value(q, A == 0 ? A : mpz_class(1), "x.DivideRem(x, r) quotient");
    report.Value(remain, 0, "x.DivideRem(x, r) remainder");
}

// Assign between values of different bases converts through decimal text.
void Rebase(Inputs& in, Report& report) {
    const Operand a = in.Big(OperandDigits);
    const std::int32_t home = BigIntegers::CurrentBase;
    const std::int32_t other = OtherBases[in.Choice(std::size(OtherBases))];
    report.Describe("Assign across bases", [&] { return Show(a, other); });
    BigIntegers::SetDigitBase(other);
    TInteger there(0);
    there.Assign(a.x);
    report.Value(there, a.value, "Assign to a value of another base");
    report.Holds(there.GetBase() == other, "Assign keeps Self's base");
    BigIntegers::SetDigitBase(home);
    TInteger back(0);
    back.Assign(there);
    report.Value(back, a.value, "Assign back to the first base");
}

constexpr std::uint8_t RandomPrimeByte = 255;
const Operation Operations[] = {
    Binary("Add", &TInteger::Add, Sum),
    WithInt64("Add(Int64)", &TInteger::Add, Sum),
    Binary("Subtract", &TInteger::Subtract, Difference),
    WithInt64("Subtract(Int64)", &TInteger::Subtract, Difference),
    CompareBoth,
    Binary("Mult", &TInteger::Mult, Product, SchoolbookDigits),
    WithInt64("Mult(Int64)", &TInteger::Mult, Product),
    Binary("FastMult", &TInteger::FastMult, Product, ProductDigits),
    Squares,
    Binary("Divide", &TInteger::Divide, Quotient, DividendDigits, OperandDigits),
    WithInt64("Divide(Int64)", &TInteger::Divide, Quotient),
    Binary("Modulo", &TInteger::Modulo, Remainder, DividendDigits, OperandDigits),
    WithInt64("Modulo(Int64)", &TInteger::Modulo, Remainder),
    DivisionWithRemainder("DivideRem", &TInteger::DivideRem, 't'),
    DivisionWithRemainder("DivideRemTrunc", &TInteger::DivideRemTrunc, 't'),
    DivisionWithRemainder("DivideRemFloor", &TInteger::DivideRemFloor, 'f'),
    DivisionWithRemainder("DivideRemEuclidean", &TInteger::DivideRemEuclidean, 'e'),
    Factorial,
    Pow,
    ModPowOp,
    Roots,
    Binary("Gcd", &TInteger::Gcd, Gcd),
    GcdInt64,
    InvModOp,
    Parity,
    Primality,
    NextPrime,
    RandomValues,
    Operators,
    Aliased,
    Rebase,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BigIntegers::Initialize();
    mixedBases = std::getenv("GEOMARK_FUZZ_MIXED_BASES") != nullptr &&
                 std::string(std::getenv("GEOMARK_FUZZ_MIXED_BASES")) == "1";
    trace = std::getenv("GEOMARK_FUZZ_TRACE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Inputs in(data, size);
    const std::int32_t base = Bases[in.Choice(std::size(Bases))];
    if (BigIntegers::CurrentBase != base) BigIntegers::SetDigitBase(base);
    BigIntegers::RandomGenerator.seed(20261222); // reproducible random witnesses and values
    Report report;
    TestSupport::MessageRecorder messages;
    // AssignRandomPrime tries a few hundred candidates, each a modular power
    // and a primality test: one operation byte in 256 chooses it.
    const std::uint8_t operation = in.Byte();
    if (operation == RandomPrimeByte)
        RandomPrime(in, report);
    else
        Operations[operation % std::size(Operations)](in, report);
    report.Holds(BigIntegers::ScratchPadsInUse == 0, "every scratch pad is given back");
    report.Holds(messages.Messages().empty(), "no message is shown",
                 messages.Messages().empty() ? "" : messages.Messages().front());
    return 0;
}
