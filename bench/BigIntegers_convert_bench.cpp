// SPDX-License-Identifier: MIT
// The conversion layer (BigIntegersConvert.h) on random digits of the
// working base: digits to limbs (ToLimbs) and limbs to digits (ToDigits) of
// n decimal digits, beside GMP's decimal text both ways (mpz_set_str and
// mpz_get_str of base 10: the same change of radix, and the nearest work GMP
// does), from 10^3 to 10^7 digits. The cut-offs ConvertLeafDecimalDigits,
// ConvertLeafLimbs and ConvertTransformMinDigits of BigIntegersThresholds.h
// are set where these rows are least, and LimbKaratsubaMinLimbs and
// LimbTransformMinLimbs with the LimbProduct_ rows of bigintegers_ops_bench.
#include "BigIntegersConvert.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>

namespace {

using namespace BigIntegers;

constexpr int DecimalsPerDigit = 5; // the working base 10^5

TDigits RandomDigits(std::size_t decimals) {
    std::mt19937_64 random(1);
    TDigits d((decimals + DecimalsPerDigit - 1) / DecimalsPerDigit);
    for (TDigit& v : d)
        v = static_cast<TDigit>(random() % WorkingBase);
    d.back() = std::max<TDigit>(d.back(), 1);
    return d;
}

std::string RandomText(std::size_t decimals) {
    std::mt19937_64 random(1);
    std::string text(decimals, '0');
    for (char& c : text)
        c = static_cast<char>('0' + random() % 10);
    text[0] = '7';
    return text;
}

void ToLimbsTInteger(benchmark::State& state) {
    const TDigits d = RandomDigits(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Convert::LimbsFromDigits(d.data(), d.size(), WorkingBase));
}

void ToDigitsTInteger(benchmark::State& state) {
    const TDigits d = RandomDigits(static_cast<std::size_t>(state.range(0)));
    const TLimbs l = Convert::LimbsFromDigits(d.data(), d.size(), WorkingBase);
    for (auto _ : state)
        benchmark::DoNotOptimize(Convert::DigitsFromLimbs(l.data(), l.size(), WorkingBase));
}

void ToLimbsGmp(benchmark::State& state) {
    const std::string text = RandomText(static_cast<std::size_t>(state.range(0)));
    mpz_t x;
    mpz_init(x);
    for (auto _ : state) {
        mpz_set_str(x, text.c_str(), 10);
        benchmark::DoNotOptimize(x);
    }
    mpz_clear(x);
}

void ToDigitsGmp(benchmark::State& state) {
    mpz_t x;
    mpz_init_set_str(x, RandomText(static_cast<std::size_t>(state.range(0))).c_str(), 10);
    std::string text(mpz_sizeinbase(x, 10) + 2, '\0');
    for (auto _ : state)
        benchmark::DoNotOptimize(mpz_get_str(text.data(), 10, x));
    mpz_clear(x);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : {1000, 3000, 10000, 30000, 100000, 1000000, 10000000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ToLimbsTInteger)->Name("ToLimbs/TInteger")->Apply(Sizes);
BENCHMARK(ToLimbsGmp)->Name("ToLimbs/GMP_set_str")->Apply(Sizes);
BENCHMARK(ToDigitsTInteger)->Name("ToDigits/TInteger")->Apply(Sizes);
BENCHMARK(ToDigitsGmp)->Name("ToDigits/GMP_get_str")->Apply(Sizes);

} // namespace
