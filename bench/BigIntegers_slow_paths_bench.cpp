// SPDX-License-Identifier: MIT
// TInteger on the paths whose time once grew far beyond the size of their
// operands and answers (high roots of long values, bit lengths, random values
// below a bound led by the digit 1, exponents read bit by bit, hexadecimal
// text at base 10), side by side with GMP on the same operands in one run.
// The argument of each row is the digit base.
#include "BigIntegers.h"

#include <benchmark/benchmark.h>
#include <gmpxx.h>

#include <string>

using BigIntegers::TInteger;

namespace {

// Starts the unit once, then makes base the digit base of the values made
// while it lives; the working base is restored after.
class TBaseScope {
public:
    explicit TBaseScope(std::int32_t base) {
        static const bool started = [] {
            BigIntegers::Initialize();
            return true;
        }();
        (void)started;
        BigIntegers::SetDigitBase(base);
    }
    ~TBaseScope() { BigIntegers::SetDigitBase(BigIntegers::WorkingBase); }
    TBaseScope(const TBaseScope&) = delete;
    TBaseScope& operator=(const TBaseScope&) = delete;
};

TInteger ToTInteger(const mpz_class& v) {
    TInteger x(0);
    x.Assign(std::string_view(v.get_str()));
    return x;
}

mpz_class Power(unsigned long b, unsigned long e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), b, e);
    return p;
}

// A value of exactly digits decimal digits from a fixed seed.
mpz_class DecimalOperand(unsigned long digits) {
    static gmp_randclass random(gmp_randinit_default);
    random.seed(20261224);
    const mpz_class low = Power(10, digits - 1);
    return low + random.get_z_range(mpz_class(low * 9));
}

// ---- High roots of long values ----------------------------------------------
// The 2882nd root of 9^2882 - 1 (8) and the 3992nd root of 10^23952 + 1
// (10^6).

struct RootCase {
    mpz_class value;
    unsigned long root;
};

RootCase HighRoot(int which) {
    return which == 0 ? RootCase{mpz_class(Power(9, 2882) - 1), 2882}
                      : RootCase{mpz_class(Power(10, 23952) + 1), 3992};
}

void NRoot_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const RootCase c = HighRoot(static_cast<int>(state.range(1)));
    const TInteger value = ToTInteger(c.value);
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(value);
        x.NRoot(static_cast<std::int64_t>(c.root));
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void NRoot_GMP(benchmark::State& state) {
    const RootCase c = HighRoot(static_cast<int>(state.range(1)));
    mpz_class r;
    for (auto _ : state) {
        mpz_root(r.get_mpz_t(), c.value.get_mpz_t(), c.root);
        benchmark::DoNotOptimize(r.get_mpz_t());
    }
}

void RootArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"base", "case"});
    for (const int base : {10, 100000})
        for (const int which : {0, 1})
            b->Args({base, which});
}

BENCHMARK(NRoot_TInteger)->Apply(RootArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(NRoot_GMP)->Apply(RootArgs)->Unit(benchmark::kMicrosecond);

// ---- Square root of 20,000 digits ---------------------------------------------

void Sqroot20000_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const TInteger value = ToTInteger(DecimalOperand(20000));
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(value);
        x.Sqroot();
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void Sqroot20000_GMP(benchmark::State& state) {
    const mpz_class value = DecimalOperand(20000);
    mpz_class r;
    for (auto _ : state) {
        mpz_sqrt(r.get_mpz_t(), value.get_mpz_t());
        benchmark::DoNotOptimize(r.get_mpz_t());
    }
}

BENCHMARK(Sqroot20000_TInteger)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sqroot20000_GMP)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- Bit length of 20,000 digits ----------------------------------------------

void BitCount20000_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const TInteger value = ToTInteger(DecimalOperand(20000));
    for (auto _ : state)
        benchmark::DoNotOptimize(value.BitCount());
}

void BitCount20000_GMP(benchmark::State& state) {
    const mpz_class value = DecimalOperand(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(mpz_sizeinbase(value.get_mpz_t(), 2));
}

BENCHMARK(BitCount20000_TInteger)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BitCount20000_GMP)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- A random value below Base^2000 -------------------------------------------

void RandomBelowPower_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const TInteger bound = ToTInteger(Power(static_cast<unsigned long>(state.range(0)), 2000));
    TInteger x(0);
    for (auto _ : state) {
        x.Random(bound);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void RandomBelowPower_GMP(benchmark::State& state) {
    const mpz_class bound = Power(static_cast<unsigned long>(state.range(0)), 2000);
    gmp_randclass random(gmp_randinit_default);
    mpz_class x;
    for (auto _ : state) {
        x = random.get_z_range(bound);
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

BENCHMARK(RandomBelowPower_TInteger)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RandomBelowPower_GMP)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- 3 ^ (an exponent of 20,000 digits) mod 7 ------------------------------------

void ModPowLongExponent_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const TInteger e = ToTInteger(DecimalOperand(20000)), m(7);
    TInteger x(0);
    for (auto _ : state) {
        x.Assign(std::int64_t{3});
        x.ModPow(e, m);
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void ModPowLongExponent_GMP(benchmark::State& state) {
    const mpz_class e = DecimalOperand(20000), m = 7, b = 3;
    mpz_class r;
    for (auto _ : state) {
        mpz_powm(r.get_mpz_t(), b.get_mpz_t(), e.get_mpz_t(), m.get_mpz_t());
        benchmark::DoNotOptimize(r.get_mpz_t());
    }
}

BENCHMARK(ModPowLongExponent_TInteger)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModPowLongExponent_GMP)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- Hexadecimal text of 20,000 digits, both ways -----------------------------

void HexBothWays20000_TInteger(benchmark::State& state) {
    const TBaseScope base(static_cast<std::int32_t>(state.range(0)));
    const TInteger value = ToTInteger(DecimalOperand(20000));
    TInteger x(0);
    for (auto _ : state) {
        x.AssignHex(value.ConvertToHexString());
        benchmark::DoNotOptimize(x.Digits().data());
    }
}

void HexBothWays20000_GMP(benchmark::State& state) {
    const mpz_class value = DecimalOperand(20000);
    mpz_class x;
    for (auto _ : state) {
        x.set_str(value.get_str(16), 16);
        benchmark::DoNotOptimize(x.get_mpz_t());
    }
}

BENCHMARK(HexBothWays20000_TInteger)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HexBothWays20000_GMP)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
