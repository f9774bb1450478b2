// SPDX-License-Identifier: MIT
// TInteger division, modular powers, roots, factorial and primality side
// by side with GMP (the limit) and Boost.Multiprecision cpp_int, on the same
// operands in one run.
#include "BigIntegers.h"
#include "BigIntegersHalfGcd.h"
#include "BigIntegersLimbs.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <boost/multiprecision/miller_rabin.hpp>
#include <gmpxx.h>

#include <string>

using BigIntegers::TInteger;
using boost::multiprecision::cpp_int;

namespace {

// Fixed operands: every peer reads the same decimal text.
gmp_randclass& Random() {
    static gmp_randclass random(gmp_randinit_default);
    // The initializer of a static runs once, so the generator is seeded on the first call alone.
    // Seeding on every call would restart the sequence, and GcdOperands, which draws two values of
    // one length, would get a equal to b.
    static const bool seeded = [] {
        random.seed(20261222);
        return true;
    }();
    (void)seeded;
    return random;
}

// A value of exactly digits decimal digits.
mpz_class DecimalOperand(unsigned long digits) {
    mpz_class low, ten;
    mpz_ui_pow_ui(low.get_mpz_t(), 10, digits - 1);
    // Despite its name, ten holds the count of values with that many digits, and get_z_range draws
    // from 0 to ten - 1. For digits = 3, low is 100 and ten is 900, so the result lies in 100 to
    // 999. digits must be at least 1, or the unsigned exponent above wraps round.
    ten = low * 9;
    return low + Random().get_z_range(ten);
}

// A value of exactly bits binary digits.
mpz_class BinaryOperand(unsigned long bits) {
    mpz_class top;
    mpz_ui_pow_ui(top.get_mpz_t(), 2, bits - 1);
    // top serves both as the lowest value and as the size of the range: for bits = 4 it is 8, and
    // 8 plus 0 to 7 gives 8 to 15, all with the top bit set.
    return top + Random().get_z_range(top);
}

// Starts the unit once, before the first TInteger is made.
void StartBigIntegers() {
    static const bool started = [] {
        BigIntegers::Initialize();
        return true;
    }();
    (void)started;
}

TInteger ToTInteger(const mpz_class& v) {
    // Calling this here means that a row which makes its first TInteger through this function
    // needs no start of its own.
    StartBigIntegers();
    TInteger x(0);
    // The view points into the temporary string of get_str, which lives until the end of this
    // statement, so it must not be kept in a variable for later use.
    x.Assign(std::string_view(v.get_str()));
    return x;
}

cpp_int ToCppInt(const mpz_class& v) {
    return cpp_int(v.get_str());
}

// ---- Division of 2n by n decimal digits ----------------------------------------

struct DivisionOperands {
    // The quotient has n or n + 1 digits: for n = 1, 10 / 9 gives 1 and 99 / 1 gives 99. The
    // divisor is never zero, as DecimalOperand starts at 10^(n-1).
    mpz_class u, d;
    explicit DivisionOperands(unsigned long n) : u(DecimalOperand(2 * n)), d(DecimalOperand(n)) {}
};

void Divide_TInteger(benchmark::State& state) {
    const DivisionOperands ops(state.range(0));
    const TInteger u = ToTInteger(ops.u), d = ToTInteger(ops.d);
    TInteger q(0), r(0);
    for (auto _ : state) {
        // DivideRem leaves the quotient in q, so the dividend has to be loaded again on every
        // pass, and the copy is part of the measured time. The other rows that work in place on a
        // TInteger do the same.
        q.Assign(u);
        q.DivideRem(d, r);
        benchmark::DoNotOptimize(q.Digits().data());
    }
}

void Divide_GMP(benchmark::State& state) {
    const DivisionOperands ops(state.range(0));
    mpz_class q, r;
    for (auto _ : state) {
        // GMP reads u and d and writes q and r, so nothing is reloaded, and the storage of q and r
        // is kept from one pass to the next.
        mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), ops.u.get_mpz_t(), ops.d.get_mpz_t());
        benchmark::DoNotOptimize(q.get_mpz_t());
    }
}

void Divide_cpp_int(benchmark::State& state) {
    const DivisionOperands ops(state.range(0));
    const cpp_int u = ToCppInt(ops.u), d = ToCppInt(ops.d);
    cpp_int q, r;
    for (auto _ : state) {
        boost::multiprecision::divide_qr(u, d, q, r);
        benchmark::DoNotOptimize(q);
    }
}

BENCHMARK(Divide_TInteger)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Divide_GMP)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Divide_cpp_int)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- ModPow with operands of 1024 and 2048 bits ---------------------------------

struct ModPowOperands {
    // Setting the lowest bit makes the modulus odd without changing its length; Montgomery
    // reduction on binary limbs needs an odd modulus. As base and modulus have the same number of
    // bits, the base is less than twice the modulus: for 16 bits, at most 65535 against at least
    // 32769.
    mpz_class base, exponent, modulus;
    explicit ModPowOperands(unsigned long bits)
        : base(BinaryOperand(bits)), exponent(BinaryOperand(bits)),
          modulus(BinaryOperand(bits) | 1) {}
};

void ModPow_TInteger(benchmark::State& state) {
    const ModPowOperands ops(state.range(0));
    const TInteger b = ToTInteger(ops.base), e = ToTInteger(ops.exponent),
                   m = ToTInteger(ops.modulus);
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(b);
        x.ModPow(e, m);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void ModPow_GMP(benchmark::State& state) {
    const ModPowOperands ops(state.range(0));
    mpz_class x;
    for (auto _ : state) {
        mpz_powm(x.get_mpz_t(), ops.base.get_mpz_t(), ops.exponent.get_mpz_t(),
                 ops.modulus.get_mpz_t());
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void ModPow_cpp_int(benchmark::State& state) {
    const ModPowOperands ops(state.range(0));
    const cpp_int b = ToCppInt(ops.base), e = ToCppInt(ops.exponent), m = ToCppInt(ops.modulus);
    for (auto _ : state) {
        // x is made anew on each pass, so the time includes creating and destroying the result,
        // while ModPow_GMP writes to one x throughout.
        cpp_int x = boost::multiprecision::powm(b, e, m);
        benchmark::DoNotOptimize(x);
    }
}

// Bits of the operands: around MontgomeryPowMinDigits (6 decimal digits)
// and the two sizes of the public-key kind.
void ModPowSizes(benchmark::internal::Benchmark* b) {
    // A 16-bit value has 5 decimal digits (32768 to 65535) and a 24-bit value 7 or 8 (8388608 to
    // 16777215), so the first two sizes lie on either side of the cut-off of 6.
    for (const int bits : {16, 24, 32, 48, 64, 128, 1024, 2048})
        b->Arg(bits);
}

BENCHMARK(ModPow_TInteger)->Apply(ModPowSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModPow_GMP)->Apply(ModPowSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModPow_cpp_int)->Apply(ModPowSizes)->Unit(benchmark::kMicrosecond);

// ---- Square root of a 10,000-digit value ----------------------------------------

constexpr unsigned long SqrootDigits = 10000;

void Sqroot_TInteger(benchmark::State& state) {
    // The operand is built and converted before the loop, outside the measured time. Its root has
    // 5,000 digits, half the length of the value.
    const TInteger v = ToTInteger(DecimalOperand(SqrootDigits));
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(v);
        x.Sqroot();
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void Sqroot_GMP(benchmark::State& state) {
    const mpz_class v = DecimalOperand(SqrootDigits);
    mpz_class x;
    for (auto _ : state) {
        mpz_sqrt(x.get_mpz_t(), v.get_mpz_t());
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void Sqroot_cpp_int(benchmark::State& state) {
    const cpp_int v = ToCppInt(DecimalOperand(SqrootDigits));
    for (auto _ : state) {
        cpp_int x = boost::multiprecision::sqrt(v);
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(Sqroot_TInteger)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqroot_GMP)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqroot_cpp_int)->Unit(benchmark::kMillisecond);

// ---- Roots of short values ------------------------------------------------------
// The root state.range(1) of a value of state.range(0) decimal digits.

void NRoot_TInteger(benchmark::State& state) {
    const TInteger v = ToTInteger(DecimalOperand(static_cast<unsigned long>(state.range(0))));
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(v);
        x.NRoot(state.range(1));
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void NRoot_GMP(benchmark::State& state) {
    const mpz_class v = DecimalOperand(static_cast<unsigned long>(state.range(0)));
    mpz_class x;
    for (auto _ : state) {
        mpz_root(x.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(state.range(1)));
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void ShortRootArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"digits", "root"});
    // The order of the two lists must match range(0) and range(1) as the rows read them. The
    // product gives 15 pairs, from a 7th root of 20 digits, whose result has 3 digits, to a square
    // root of 5,000 digits, whose result has 2,500.
    b->ArgsProduct({{20, 40, 100, 1000, 5000}, {2, 3, 7}});
}

BENCHMARK(NRoot_TInteger)->Apply(ShortRootArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(NRoot_GMP)->Apply(ShortRootArgs)->Unit(benchmark::kMicrosecond);

// ---- Factorial: n! for n = 10^4, 10^5 and 10^6 --------------------------------
// TInteger's binary splitting beside GMP's mpz_fac_ui; the sequential
// products of GMP and cpp_int at 10^4 alone, for scale.

constexpr unsigned long SequentialFactorialOf = 10000;

void Factorial_TInteger(benchmark::State& state) {
    // The operand here comes from a plain integer and not through ToTInteger, so the unit has to
    // be started explicitly before x is made.
    StartBigIntegers();
    TInteger x(0);
    for (auto _ : state) {
        // Factorial replaces n by n! in x, so n is set again on each pass; without that, the
        // second pass would take the factorial of the first result.
        x.Assign(std::int64_t{state.range(0)});
        x.Factorial();
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void Factorial_GMP(benchmark::State& state) {
    mpz_class x;
    for (auto _ : state) {
        x = 1;
        // Each step multiplies a long number by a single word, at a cost that grows with the
        // length of x. The whole loop therefore grows faster than the square of the bound: ten
        // times the bound takes over a hundred times the work.
        for (unsigned long k = 2; k <= SequentialFactorialOf; ++k)
            x *= k;
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void Factorial_GMP_fac_ui(benchmark::State& state) {
    mpz_class x;
    for (auto _ : state) {
        mpz_fac_ui(x.get_mpz_t(), static_cast<unsigned long>(state.range(0)));
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void Factorial_cpp_int(benchmark::State& state) {
    for (auto _ : state) {
        cpp_int x = 1;
        for (unsigned long k = 2; k <= SequentialFactorialOf; ++k)
            x *= k;
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(Factorial_TInteger)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Factorial_GMP_fac_ui)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
// The sequential rows take no argument, because their bound is the constant SequentialFactorialOf;
// compare them with the rows of argument 10000.
BENCHMARK(Factorial_GMP)->Unit(benchmark::kMillisecond);
BENCHMARK(Factorial_cpp_int)->Unit(benchmark::kMillisecond);

// ---- Primality of a 1024-bit prime: ten Miller–Rabin rounds ---------------------

mpz_class Prime1024() {
    mpz_class p = BinaryOperand(1024);
    // The search starts strictly above the random value. GMP's test here is probabilistic, so p is
    // a probable prime.
    mpz_nextprime(p.get_mpz_t(), p.get_mpz_t());
    return p;
}

// This reaches the two GMP rows and the cpp_int row. IsProbablyPrime of TInteger is called without
// a count, so a change here leaves that row as it is.
constexpr int Rounds = 10;

void IsProbablyPrime_TInteger(benchmark::State& state) {
    const TInteger p = ToTInteger(Prime1024());
    for (auto _ : state)
        benchmark::DoNotOptimize(p.IsProbablyPrime());
}

// mpz_probab_prime_p with 10 rounds: trial division and a Baillie-PSW test.
void IsProbablyPrime_GMP(benchmark::State& state) {
    const mpz_class p = Prime1024();
    for (auto _ : state)
        benchmark::DoNotOptimize(mpz_probab_prime_p(p.get_mpz_t(), Rounds));
}

// Ten Miller–Rabin rounds through GMP's modular power, as TInteger runs them.
void IsProbablyPrime_GMP_powm(benchmark::State& state) {
    const mpz_class p = Prime1024();
    const mpz_class pMinus1 = p - 1;
    mpz_class d = pMinus1, x;
    // This writes p - 1 as d * 2^s with d odd: the lowest set bit gives s, and the shift below
    // removes the zeros. For p = 13, p - 1 = 12 gives s = 2 and d = 3. As p is odd, s is at least
    // 1.
    const auto s = mpz_scan1(d.get_mpz_t(), 0);
    mpz_tdiv_q_2exp(d.get_mpz_t(), d.get_mpz_t(), s);
    for (auto _ : state) {
        // The witnesses are 2 to 11. Each round does all s squarings without comparing x on the
        // way, so the work doesn't depend on the witness passing early. With p = 13 and a = 2, x
        // goes 8, 12, 1, ending at 1 as Fermat's theorem requires for a prime.
        for (unsigned long a = 2; a < 2 + Rounds; ++a) {
            const mpz_class witness(a);
            mpz_powm(x.get_mpz_t(), witness.get_mpz_t(), d.get_mpz_t(), p.get_mpz_t());
            for (mp_bitcnt_t i = 0; i < s; ++i)
                mpz_powm_ui(x.get_mpz_t(), x.get_mpz_t(), 2, p.get_mpz_t());
        }
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void IsProbablyPrime_cpp_int(benchmark::State& state) {
    const cpp_int p = ToCppInt(Prime1024());
    for (auto _ : state)
        benchmark::DoNotOptimize(boost::multiprecision::miller_rabin_test(p, Rounds));
}

BENCHMARK(IsProbablyPrime_TInteger)->Unit(benchmark::kMillisecond);
BENCHMARK(IsProbablyPrime_GMP)->Unit(benchmark::kMillisecond);
BENCHMARK(IsProbablyPrime_GMP_powm)->Unit(benchmark::kMillisecond);
BENCHMARK(IsProbablyPrime_cpp_int)->Unit(benchmark::kMillisecond);

// ---- Gcd and InvMod: around the cut-offs and up to 10^6 digits ----------------

// Decimal digits of both operands: around LehmerGcdMinDigits and
// LehmerInvModMinDigits (10 and 5), the half-gcd's side of HalfGcdMinLimbs
// and the long sizes, 10^6 for the half-gcd's growth.
void GcdSizes(benchmark::internal::Benchmark* b) {
    for (const int digits :
         {5, 10, 20, 30, 40, 60, 100, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 1000000})
        b->Arg(digits);
}

struct GcdOperands {
    // The two values are separate draws of the same length. Random pairs mostly have a very small
    // common divisor, so the reduction has to run through nearly the whole length of the operands.
    mpz_class a, b;
    explicit GcdOperands(unsigned long digits)
        : a(DecimalOperand(digits)), b(DecimalOperand(digits)) {}
};

// The loops of the Gcd rows on a pair of operands (GcdOperands or
// FibonacciOperands).
template <class TOperands>
void GcdOfTInteger(benchmark::State& state, const TOperands& ops) {
    const TInteger a = ToTInteger(ops.a), b = ToTInteger(ops.b);
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(a);
        x.Gcd(b);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

// mpz_gcd leaves both inputs as they were, so this loop has no reload, whereas GcdOfTInteger
// copies a into x on every pass.
template <class TOperands>
void GcdOfGMP(benchmark::State& state, const TOperands& ops) {
    mpz_class x;
    for (auto _ : state) {
        mpz_gcd(x.get_mpz_t(), ops.a.get_mpz_t(), ops.b.get_mpz_t());
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void Gcd_TInteger(benchmark::State& state) {
    // The temporary operands live until the call returns, so the loop can use the reference
    // throughout.
    GcdOfTInteger(state, GcdOperands(static_cast<unsigned long>(state.range(0))));
}

void Gcd_GMP(benchmark::State& state) {
    GcdOfGMP(state, GcdOperands(static_cast<unsigned long>(state.range(0))));
}

// An odd modulus m and a value a prime to it (the first from a random one
// up), so that the inverse exists.
struct InvModOperands {
    mpz_class a, m;
    explicit InvModOperands(unsigned long digits)
        : a(DecimalOperand(digits)), m(DecimalOperand(digits) | 1) {
        // The loop ends because any run of m consecutive integers contains one prime to m. With m
        // = 15 and a = 9, the divisors are 3 for 9, 5 for 10 and 1 for 11, where it stops.
        while (gcd(a, m) != 1)
            ++a;
    }
};

void InvMod_TInteger(benchmark::State& state) {
    const InvModOperands ops(static_cast<unsigned long>(state.range(0)));
    const TInteger a = ToTInteger(ops.a), m = ToTInteger(ops.m);
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(a);
        x.InvMod(m);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void InvMod_GMP(benchmark::State& state) {
    const InvModOperands ops(static_cast<unsigned long>(state.range(0)));
    mpz_class x;
    for (auto _ : state) {
        // The return value, zero when there is no inverse, can be ignored because InvModOperands
        // has already made a and m coprime.
        mpz_invert(x.get_mpz_t(), ops.a.get_mpz_t(), ops.m.get_mpz_t());
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

#if defined(GEOMARK_HAS_UINT128)
// The limbs of v >= 0 (GMP's limbs are 64 bits here).
BigIntegers::TLimbs ToLimbs(const mpz_class& v) {
    // The size counts GMP's limbs, so it fits the export only while TLimb has the same width. The
    // order -1 puts the least significant limb first: 2^64 + 5 becomes {5, 1}. Zero has size 0 and
    // gives an empty result.
    BigIntegers::TLimbs limbs(mpz_size(v.get_mpz_t()));
    mpz_export(limbs.data(), nullptr, -1, sizeof(BigIntegers::TLimb), 0, 0, v.get_mpz_t());
    return limbs;
}

// The Euclid layer alone, on limbs: Gcd_TInteger without the conversions
// between digits and limbs.
void Gcd_Limbs(benchmark::State& state) {
    const GcdOperands ops(static_cast<unsigned long>(state.range(0)));
    const BigIntegers::TLimbs a = ToLimbs(ops.a), b = ToLimbs(ops.b);
    for (auto _ : state)
        benchmark::DoNotOptimize(BigIntegers::HalfGcd::Gcd(a, b));
}
BENCHMARK(Gcd_Limbs)->Apply(GcdSizes)->Unit(benchmark::kMicrosecond);

// Products of limbs (BigIntegersLimbs.h) against GMP's mpn products and
// against FastMult on the same values as digits: the representation's cost.
void LimbProductSizes(benchmark::internal::Benchmark* b) {
    // A limb holds about 19.3 decimal digits, so 16 limbs are about 308 digits and 5000 limbs
    // about 96,330, which relates these sizes to the digit counts of the other rows.
    for (const int limbs : {16, 24, 32, 48, 64, 128, 256, 384, 512, 768, 1024, 5000})
        b->Arg(limbs);
}

mpz_class LimbOperand(int limbs, unsigned long seed) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(seed);
    // The top bit is forced so that the value fills exactly the given number of limbs: for 16
    // limbs, bit 1023 is set. The generator is local and seeded by the argument, so the three
    // LimbProduct rows multiply the same values at each size.
    return random.get_z_bits(64 * limbs) | (mpz_class(1) << (64 * limbs - 1));
}

void LimbProduct_Limbs(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The seeds must differ: with one seed for both, a would equal b and the row would measure a
    // square.
    const BigIntegers::TLimbs a = ToLimbs(LimbOperand(n, 1)), b = ToLimbs(LimbOperand(n, 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(BigIntegers::Limbs::Product(a, b));
}

void LimbProduct_GMP(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const mpz_class a = LimbOperand(n, 1), b = LimbOperand(n, 2);
    mpz_class x;
    for (auto _ : state) {
        mpz_mul(x.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

void LimbProduct_FastMult(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const TInteger a = ToTInteger(LimbOperand(n, 1)), b = ToTInteger(LimbOperand(n, 2));
    TInteger x(0);
    for (auto _ : state) {
        // Both factors were converted to digits before the loop; only this copy and the product
        // are timed.
        x.Assign(a);
        x.FastMult(b);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}
BENCHMARK(LimbProduct_Limbs)->Apply(LimbProductSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(LimbProduct_GMP)->Apply(LimbProductSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(LimbProduct_FastMult)->Apply(LimbProductSizes)->Unit(benchmark::kMicrosecond);
#endif

// Fibonacci neighbours of about the given length: every quotient 1, the
// longest sequence of quotients for the length.
struct FibonacciOperands {
    mpz_class a, b;
    explicit FibonacciOperands(unsigned long digits) {
        // A Fibonacci number F(k) has about 0.209k decimal digits, and 4.785 is the inverse of
        // that rate: 10,000 digits give an index of about 47,850. a receives F(k) and b the one
        // before it, so a is the larger and their gcd is 1.
        mpz_fib2_ui(a.get_mpz_t(), b.get_mpz_t(), static_cast<unsigned long>(digits * 4.785));
    }
};

void GcdFibonacci_TInteger(benchmark::State& state) {
    GcdOfTInteger(state, FibonacciOperands(static_cast<unsigned long>(state.range(0))));
}

void GcdFibonacci_GMP(benchmark::State& state) {
    GcdOfGMP(state, FibonacciOperands(static_cast<unsigned long>(state.range(0))));
}

// These pairs run at two long sizes only, both also in GcdSizes, so each can be set against the
// random operands of the same length.
BENCHMARK(GcdFibonacci_TInteger)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(GcdFibonacci_GMP)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gcd_TInteger)->Apply(GcdSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gcd_GMP)->Apply(GcdSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(InvMod_TInteger)->Apply(GcdSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(InvMod_GMP)->Apply(GcdSizes)->Unit(benchmark::kMicrosecond);

} // namespace
