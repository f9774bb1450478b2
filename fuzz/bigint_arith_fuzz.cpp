// Big-integer arithmetic: two operands, a 64-bit integer and an operation
// chosen by the fuzzer, at a digit base it chooses too (small bases force
// every carry and borrow, and reach the Karatsuba sizes with short operands).
//
// Invariants: every public operation of TInteger gives GMP's value (the three
// division conventions, ModPow, NRoot, Gcd and InvMod included, with the
// unit's own results for zero divisors and moduli), leaves its read-only
// operands unchanged and every value normalised, gives back every scratch pad
// (the pool count returns to 0) and shows no message (the unit's messages
// all report internal inconsistencies).
#include "BigIntOracle.h"
#include "FuzzCheck.h"
#include "PlatformFixtures.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using BigIntegers::TInteger;
using BigIntOracle::Make;
using BigIntOracle::RequireValue;
using BigIntOracle::Text;
using BigIntOracle::ValueOf;
using FuzzCheck::Require;

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();
// Operand sizes in bytes: most operations, the Karatsuba products (whose
// threshold is 300 digits of the base), and the primality operations, whose
// modular powers cost the cube of the length.
constexpr std::size_t OperandBytes = 160;
constexpr std::size_t ProductBytes = 800;
constexpr std::size_t PrimeBytes = 12;
// Largest power Pow is asked for, in bits, and the largest Factorial.
constexpr std::size_t PowerBits = 16384;
constexpr long FactorialLimit = 400;

mpz_class FromInt64(std::int64_t n) {
    return mpz_class(std::to_string(n));
}

// The inputs of one operation, read from the fuzzer's bytes.
class Inputs {
public:
    explicit Inputs(FuzzedDataProvider& data) : data_(data) {}

    mpz_class Big(std::size_t maxBytes) {
        mpz_class v;
        switch (data_.ConsumeIntegralInRange(0, 3)) {
        case 0: { // any digits
            const auto bytes = data_.ConsumeBytes<unsigned char>(
                data_.ConsumeIntegralInRange<std::size_t>(0, maxBytes));
            mpz_import(v.get_mpz_t(), bytes.size(), 1, 1, 0, 0, bytes.data());
            break;
        }
        case 1: // a power of the base, a few units off
            v = Power(data_.ConsumeIntegralInRange<unsigned long>(0, maxBytes / 2)) +
                data_.ConsumeIntegralInRange(-3, 3);
            break;
        case 2: // every digit base - 1
            v = Power(data_.ConsumeIntegralInRange<unsigned long>(0, maxBytes / 2)) - 1;
            break;
        default:
            v = FromInt64(Int64());
        }
        return data_.ConsumeBool() ? mpz_class(-v) : v;
    }

    std::int64_t Int64() {
        static constexpr std::int64_t Special[] = {
            0,          1,           -1,       2,        -2,          3,       10,
            16,         99999,       100000,   100001,   999999,      1000000, 2147483647,
            2147483648, -2147483648, Int64Max, Int64Min, Int64Min + 1};
        return data_.ConsumeBool() ? data_.PickValueInArray(Special)
                                   : data_.ConsumeIntegral<std::int64_t>();
    }

    template <class T>
    T InRange(T low, T high) {
        return data_.ConsumeIntegralInRange<T>(low, high);
    }
    bool Bool() { return data_.ConsumeBool(); }

private:
    static mpz_class Power(unsigned long exponent) {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), BigIntegers::CurrentBase, exponent);
        return p;
    }

    FuzzedDataProvider& data_;
};

// What one operation reports on a broken invariant.
struct Report {
    std::string context;
    void Value(const TInteger& x, const mpz_class& expected, const std::string& what) const {
        RequireValue(x, expected, what, context);
    }
    void Holds(bool holds, const std::string& what, const std::string& detail = "") const {
        Require(holds, what, context + (detail.empty() ? "" : ": " + detail));
    }
};

// The operation and its operands; with GEOMARK_FUZZ_TRACE set in the
// environment also written to standard error before the operation runs, for
// findings that stop the program (sanitizer reports, hangs).
std::string Describe(const char* name, const mpz_class& a, const mpz_class& b, std::int64_t n) {
    const std::string text = std::string(name) + " a " + Text(a) + " b " + Text(b) + " n " +
                             std::to_string(n) + " base " +
                             std::to_string(BigIntegers::CurrentBase);
    if (std::getenv("GEOMARK_FUZZ_TRACE")) std::fprintf(stderr, "%s\n", text.c_str());
    return text;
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

// ---- Operations -----------------------------------------------------------------

using Operation = std::function<void(Inputs&, Report&)>;

// An operation Self := f(Self, b) on two big operands, b read only.
Operation Binary(const char* name, void (TInteger::*method)(const TInteger&),
                 mpz_class (*expected)(const mpz_class&, const mpz_class&),
                 std::size_t bytes = OperandBytes) {
    return [=](Inputs& in, Report& report) {
        const mpz_class A = in.Big(bytes), B = in.Big(bytes);
        report.context = Describe(name, A, B, 0);
        TInteger a = Make(A);
        const TInteger b = Make(B);
        (a.*method)(b);
        report.Value(a, expected(A, B), name);
        report.Value(b, B, "the operand is unchanged");
    };
}

// An operation Self := f(Self, n) with a 64-bit operand.
Operation WithInt64(const char* name, void (TInteger::*method)(std::int64_t),
                    mpz_class (*expected)(const mpz_class&, const mpz_class&)) {
    return [=](Inputs& in, Report& report) {
        const mpz_class A = in.Big(OperandBytes);
        const std::int64_t n = in.Int64();
        report.context = Describe(name, A, 0, n);
        TInteger a = Make(A);
        (a.*method)(n);
        report.Value(a, expected(A, FromInt64(n)), name);
    };
}

// A division with remainder in one of the three conventions.
Operation DivisionWithRemainder(const char* name,
                                void (TInteger::*method)(const TInteger&, TInteger&),
                                char convention) {
    return [=](Inputs& in, Report& report) {
        const mpz_class A = in.Big(OperandBytes), B = in.Big(OperandBytes);
        report.context = Describe(name, A, B, 0);
        TInteger a = Make(A), remain = Make(in.Big(8));
        const TInteger b = Make(B);
        (a.*method)(b, remain);
        mpz_class q = A, r = 0; // a zero divisor leaves Self and gives 0
        if (B != 0) Divisions(A, B, convention, q, r);
        report.Value(a, q, std::string(name) + " quotient");
        report.Value(remain, r, std::string(name) + " remainder");
        report.Value(b, B, "the divisor is unchanged");
    };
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

void CompareBoth(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes);
    const mpz_class B = in.Bool() ? A + in.InRange(-1, 1) : in.Big(OperandBytes);
    const std::int64_t n = in.Int64();
    report.context = Describe("Compare", A, B, n);
    const TInteger a = Make(A), b = Make(B);
    report.Holds(a.Compare(b) == sgn(A - B), "Compare with a TInteger");
    report.Holds(a.Compare(n) == sgn(A - FromInt64(n)), "Compare with an Int64");
    report.Holds((a == b) == (A == B) && (a != b) == (A != B) && (a < b) == (A < B) &&
                     (a <= b) == (A <= B) && (a > b) == (A > B) && (a >= b) == (A >= B),
                 "the comparison operators");
    report.Value(a, A, "Compare leaves Self");
}

void Squares(Inputs& in, Report& report) {
    const mpz_class A = in.Big(ProductBytes / 2);
    report.context = Describe("Square and FastSquare", A, 0, 0);
    TInteger a = Make(A), c = Make(A);
    a.Square();
    report.Value(a, A * A, "Square");
    c.FastSquare();
    report.Value(c, A * A, "FastSquare");
}

void Factorial(Inputs& in, Report& report) {
    mpz_class A = in.Big(8);
    if (A >= 0 && A < 2147483647) A %= FactorialLimit;
    report.context = Describe("Factorial", A, 0, 0);
    TInteger a = Make(A);
    a.Factorial();
    mpz_class expected = A;
    if (A >= 0 && A < 2147483647) mpz_fac_ui(expected.get_mpz_t(), A.get_ui());
    report.Value(a, expected, "Factorial");
}

void Pow(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes);
    std::int64_t e = in.Int64();
    const std::size_t bits = mpz_sizeinbase(A.get_mpz_t(), 2);
    if (abs(A) > 1 && e > 0) e = 1 + e % static_cast<std::int64_t>(PowerBits / bits);
    report.context = Describe("Pow", A, 0, e);
    TInteger a = Make(A);
    a.Pow(e);
    mpz_class expected = 0;
    if (e == 0) {
        expected = 1;
    } else if (e > 0 && abs(A) <= 1) {
        expected = A < 0 && e % 2 == 0 ? mpz_class(1) : A;
    } else if (e > 0) {
        mpz_pow_ui(expected.get_mpz_t(), A.get_mpz_t(), static_cast<unsigned long>(e));
    }
    report.Value(a, expected, "Pow");
}

void ModPowOp(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes), E = in.Big(OperandBytes / 4),
                    M = in.Big(OperandBytes / 2);
    report.context = Describe("ModPow", A, M, 0) + " exponent " + Text(E);
    TInteger a = Make(A);
    const TInteger e = Make(E), m = Make(M);
    a.ModPow(e, m);
    report.Value(a, ModPow(A, E, M), "ModPow");
    report.Value(e, E, "the exponent is unchanged");
    report.Value(m, M, "the modulus is unchanged");
}

void Roots(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes);
    static constexpr std::int64_t Special[] = {
        -1, 0, 1, 2, 3, 4, 5, 7, 64, 200, 2147483647, Int64Max / 2, Int64Max, Int64Min};
    const std::int64_t n = in.Bool() ? in.InRange<std::int64_t>(2, 80)
                                     : Special[in.InRange<std::size_t>(0, std::size(Special) - 1)];
    report.context = Describe("NRoot and Sqroot", A, 0, n);
    TInteger a = Make(A), s = Make(A);
    a.NRoot(n);
    report.Value(a, Root(A, n), "NRoot");
    s.Sqroot();
    report.Value(s, Root(A, 2), "Sqroot");
}

void GcdInt64(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes);
    const std::int64_t n = in.Int64();
    report.context = Describe("Gcd(Int64)", A, 0, n);
    TInteger a = Make(A);
    a.Gcd(n);
    report.Value(a, Gcd(A, FromInt64(n)), "Gcd with an Int64");
}

void InvModOp(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes), M = in.Big(OperandBytes);
    report.context = Describe("InvMod", A, M, 0);
    TInteger a = Make(A);
    const TInteger m = Make(M);
    a.InvMod(m);
    report.Value(a, InvMod(A, M), "InvMod");
    report.Value(m, M, "the modulus is unchanged");
}

void Parity(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes);
    report.context = Describe("IsOdd and BitCount", A, 0, 0);
    const TInteger a = Make(A);
    report.Holds(a.IsOdd() == (mpz_odd_p(A.get_mpz_t()) != 0), "IsOdd");
    const auto bits = A > 0 ? static_cast<std::int32_t>(mpz_sizeinbase(A.get_mpz_t(), 2)) : 0;
    report.Holds(a.BitCount() == bits, "BitCount", std::to_string(a.BitCount()));
    report.Value(a, A, "IsOdd and BitCount leave Self");
}

void Primality(Inputs& in, Report& report) {
    const mpz_class A = in.Big(PrimeBytes);
    report.context = Describe("IsProbablyPrime", A, 0, 0);
    const TInteger a = Make(A);
    const bool prime = A > 0 && mpz_probab_prime_p(A.get_mpz_t(), 40) > 0;
    bool answer = a.IsProbablyPrime();
    // A composite passes ten random Miller-Rabin witnesses with a probability
    // below 4^-10; only one that passes four such tests in a row is a finding.
    for (int again = 0; answer && !prime && again < 3; ++again)
        answer = a.IsProbablyPrime();
    report.Holds(answer == prime, "IsProbablyPrime", answer ? "said prime" : "said composite");
    report.Value(a, A, "IsProbablyPrime leaves Self");
}

void NextPrime(Inputs& in, Report& report) {
    const mpz_class A = in.Big(PrimeBytes);
    report.context = Describe("Getnextprime", A, 0, 0);
    TInteger a = Make(A);
    a.Getnextprime();
    mpz_class expected = 3;
    if (A >= 3) mpz_nextprime(expected.get_mpz_t(), A.get_mpz_t());
    report.Value(a, expected, "Getnextprime");
}

void RandomValues(Inputs& in, Report& report) {
    // Random draws whole digit vectors until one lies below maxint: a bound
    // whose top digit is 1 takes about Base tries, so the bounds stay short.
    const mpz_class M = in.Big(8);
    const auto size = in.InRange<std::int32_t>(-2, 300);
    report.context = Describe("Random and RandomOfSize", M, 0, size);
    TInteger r = Make(in.Big(8));
    r.Random(Make(M));
    const mpz_class R = ValueOf(r);
    report.Value(r, R, "Random gives a normalised value");
    report.Holds(M < 1 ? R == 0 : (R >= 0 && R < M), "Random lies in [0, maxint)", Text(R));
    r.RandomOfSize(size);
    const std::string digits = Text(ValueOf(r));
    report.Value(r, ValueOf(r), "RandomOfSize gives a normalised value");
    report.Holds(digits.size() == static_cast<std::size_t>(std::max(size, 1)) && digits[0] != '0' &&
                     digits[0] != '-',
                 "RandomOfSize has exactly size digits", digits);
}

// The operator forms: fresh results, operands unchanged.
void Operators(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes), B = in.Big(OperandBytes);
    report.context = Describe("operators", A, B, 0);
    TInteger a = Make(A);
    const TInteger b = Make(B);
    report.Value(a + b, A + B, "a + b");
    report.Value(a - b, A - B, "a - b");
    report.Value(a * b, A * B, "a * b");
    report.Value(a / b, Quotient(A, B), "a / b");
    report.Value(a % b, Remainder(A, B), "a % b");
    report.Value(-a, -A, "-a");
    report.Value(a, A, "the operators leave a");
    report.Value(b, B, "the operators leave b");
    report.Value(a++, A, "a++ gives the old value");
    report.Value(++a, A + 2, "++a gives the new value");
    report.Value(a--, A + 2, "a-- gives the old value");
    report.Value(--a, A, "--a gives the new value");
    const mpz_class saturated = A > FromInt64(Int64Max)   ? FromInt64(Int64Max)
                                : A < FromInt64(Int64Min) ? FromInt64(Int64Min)
                                                          : A;
    report.Holds(FromInt64(static_cast<std::int64_t>(a)) == saturated,
                 "the Int64 conversion saturates");
    std::int64_t n = 7;
    const bool fits = abs(A) <= FromInt64(Int64Max);
    report.Holds(a.ConvertToInt64(n) == fits && (fits ? FromInt64(n) == A : n == 7),
                 "ConvertToInt64");
}

// Operations whose operand is Self itself.
void Aliased(Inputs& in, Report& report) {
    const mpz_class A = in.Big(OperandBytes / 4), M = in.Big(OperandBytes / 4);
    report.context = Describe("operations on Self", A, M, 0);
    auto run = [&](const char* what, auto operation, const mpz_class& expected) {
        TInteger a = Make(A);
        operation(a);
        report.Value(a, expected, what);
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
    const TInteger m = Make(M);
    run(
        "x.ModPow(x, m)", [&](TInteger& x) { x.ModPow(x, m); }, A < 0 ? A : ModPow(A, A, M));
    TInteger remain = Make(M);
    TInteger q = Make(A);
    q.DivideRem(q, remain);
    report.Value(q, A == 0 ? A : mpz_class(1), "x.DivideRem(x, r) quotient");
    report.Value(remain, 0, "x.DivideRem(x, r) remainder");
}

// Assign between values of different bases converts through decimal text.
void Rebase(Inputs& in, Report& report) {
    static constexpr std::int32_t Bases[] = {10, 100, 1000, 10000, 100000, 1000000};
    const mpz_class A = in.Big(OperandBytes);
    const std::int32_t home = BigIntegers::CurrentBase;
    const std::int32_t other = Bases[in.InRange<std::size_t>(0, std::size(Bases) - 1)];
    report.context = Describe("Assign across bases", A, 0, other);
    const TInteger a = Make(A);
    BigIntegers::SetDigitBase(other);
    TInteger there(0);
    there.Assign(a);
    report.Value(there, A, "Assign to a value of another base");
    report.Holds(there.Base == other, "Assign keeps Self's base");
    BigIntegers::SetDigitBase(home);
    TInteger back(0);
    back.Assign(there);
    report.Value(back, A, "Assign back to the first base");
}

const Operation Operations[] = {
    Binary("Add", &TInteger::Add, Sum),
    WithInt64("Add(Int64)", &TInteger::Add, Sum),
    Binary("Subtract", &TInteger::Subtract, Difference),
    WithInt64("Subtract(Int64)", &TInteger::Subtract, Difference),
    CompareBoth,
    Binary("Mult", &TInteger::Mult, Product, ProductBytes / 2),
    WithInt64("Mult(Int64)", &TInteger::Mult, Product),
    Binary("FastMult", &TInteger::FastMult, Product, ProductBytes),
    Squares,
    Binary("Divide", &TInteger::Divide, Quotient),
    WithInt64("Divide(Int64)", &TInteger::Divide, Quotient),
    Binary("Modulo", &TInteger::Modulo, Remainder),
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::int32_t Bases[] = {BigIntegers::WorkingBase, 10, 100, 1000000};
    FuzzedDataProvider provider(data, size);
    Inputs in(provider);
    BigIntegers::SetDigitBase(provider.PickValueInArray(Bases));
    BigIntegers::RandomGenerator.seed(20261222); // reproducible random witnesses and values
    Report report;
    {
        TestSupport::MessageRecorder messages;
        Operations[in.InRange<std::size_t>(0, std::size(Operations) - 1)](in, report);
        report.Holds(BigIntegers::ScratchPadsInUse == 0, "every scratch pad is given back");
        report.Holds(messages.Messages().empty(), "no message is shown",
                     messages.Messages().empty() ? "" : messages.Messages().front());
    }
    BigIntegers::SetDigitBase(BigIntegers::WorkingBase);
    return 0;
}
