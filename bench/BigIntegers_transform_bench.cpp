// SPDX-License-Identifier: MIT
// The cut-offs of BigIntegersThresholds.h between Karatsuba and the transform
// product: both on the same random digits of the working base, n by n
// digits and n squared, over the lengths around them, and the schoolbook
// product against the transform for a short operand of n digits by a long
// one; and the long division against the division by reciprocals
// (BigIntegersReciprocal.h) for quotients of k digits by divisors of k, 4k and
// 16k digits. A threshold is the least length from which the transform (or
// Newton) rows stay below the others.
#include "BigIntegersDigits.h"
#include "BigIntegersDivision.h"
#include "BigIntegersReciprocal.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"
#include "BigIntegersTransform.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace BigIntegers;

TDigits RandomDigits(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    TDigits d(n);
    for (TDigit& v : d)
        v = static_cast<TDigit>(random() % WorkingBase);
    return d;
}

// Karatsuba as FastMult runs it: operands padded to the working size.
void Karatsuba(benchmark::State& state, bool square) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::size_t N = KaratsubaSize(n);
    TDigits x = RandomDigits(n, 1), y = RandomDigits(n, 2);
    x.resize(N, 0);
    y.resize(N, 0);
    TDigits W(6 * N);
    const TWorkingBaseDivider div;
    const TKaratsubaRun<TWorkingBaseDivider> run{div, true};
    for (auto _ : state) {
        std::fill(W.begin(), W.end(), 0);
        if (square)
            KaratsubaSquare(x.data(), W.data(), N, run);
        else
            KaratsubaMult(x.data(), y.data(), W.data(), N, run);
        PropagateCarries(W.data(), 2 * N, div);
        benchmark::DoNotOptimize(W.data());
    }
}

void Transform(benchmark::State& state, bool square) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TDigits x = RandomDigits(n, 1), y = RandomDigits(n, 2);
    TDigits w(2 * n);
    for (auto _ : state) {
        TransformProduct(x.data(), n, square ? x.data() : y.data(), n, w.data(), WorkingBase);
        benchmark::DoNotOptimize(w.data());
    }
}

// The product that FastMult takes for a short operand of n digits against a
// long one of LongDigits: Mult's schoolbook rows (the small products in
// exact doubles), or the transform, the long operand in pieces.
constexpr std::size_t LongDigits = 50000;

void Schoolbook(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TDigits x = RandomDigits(LongDigits, 1), y = RandomDigits(n, 2);
    TDigits w(LongDigits + n + 1);
    for (auto _ : state) {
        SmallProduct(x.data(), LongDigits, y.data(), n, w.data());
        benchmark::DoNotOptimize(w.data());
    }
}

void TransformShort(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const TDigits x = RandomDigits(LongDigits, 1), y = RandomDigits(n, 2);
    TDigits w(LongDigits + n);
    for (auto _ : state) {
        TransformProduct(x.data(), LongDigits, y.data(), n, w.data(), WorkingBase);
        benchmark::DoNotOptimize(w.data());
    }
}

void KaratsubaMultRow(benchmark::State& state) {
    Karatsuba(state, false);
}
void TransformMultRow(benchmark::State& state) {
    Transform(state, false);
}
void KaratsubaSquareRow(benchmark::State& state) {
    Karatsuba(state, true);
}
void TransformSquareRow(benchmark::State& state) {
    Transform(state, true);
}

// Lengths in digits of base 10^5 (five decimal digits each).
void Lengths(benchmark::internal::Benchmark* b) {
    for (std::int64_t n :
         {300, 500, 700, 1000, 1400, 2000, 2800, 3000, 3600, 4000, 4500, 6000, 10000})
        b->Arg(n);
}

// A magnitude at the working base from random digits, the top one not 0.
TInteger RandomValue(std::size_t n, std::uint64_t seed) {
    TInteger x(1);
    DigitsOf(x) = RandomDigits(n, seed);
    DigitsOf(x).back() = WorkingBase - 1;
    return x;
}

// A quotient of state.range(0) digits by a divisor of Ratio times as many,
// by the long division or through reciprocals.
template <std::size_t Ratio, bool ByReciprocal>
void DivisionRow(benchmark::State& state) {
    static const bool started = (Initialize(), true);
    (void)started;
    const auto k = static_cast<std::size_t>(state.range(0));
    const TInteger V = RandomValue(Ratio * k, 3), U = RandomValue(Ratio * k + k - 1, 4);
    TInteger Q(0), R(0);
    TDigits slots(TLongDivisor::DivisorScratchSlots(Ratio * k));
    const TLongDivisor divisor(DigitsOf(V).data(), Ratio * k, WorkingBase, slots.data());
    for (auto _ : state) {
        if constexpr (ByReciprocal)
            Reciprocal::DivideByReciprocal(U, V, Q, R);
        else
            DivideByLongDivisor(divisor, U, Q, R);
        benchmark::DoNotOptimize(DigitsOf(Q).data());
    }
}

void QuotientLengths(benchmark::internal::Benchmark* b) {
    for (std::int64_t k : {300, 500, 700, 1000, 1400, 2000, 2800, 3400, 4000, 4500, 5600})
        b->Arg(k);
}

BENCHMARK(DivisionRow<1, false>)->Name("NewtonDivision/Balanced/Long")->Apply(QuotientLengths);
BENCHMARK(DivisionRow<1, true>)->Name("NewtonDivision/Balanced/Newton")->Apply(QuotientLengths);
BENCHMARK(DivisionRow<4, false>)->Name("NewtonDivision/Short/Long")->Apply(QuotientLengths);
BENCHMARK(DivisionRow<4, true>)->Name("NewtonDivision/Short/Newton")->Apply(QuotientLengths);
BENCHMARK(DivisionRow<16, false>)->Name("NewtonDivision/Shorter/Long")->Apply(QuotientLengths);
BENCHMARK(DivisionRow<16, true>)->Name("NewtonDivision/Shorter/Newton")->Apply(QuotientLengths);
BENCHMARK(Schoolbook)->Name("TransformShortCrossover/Schoolbook")->DenseRange(20, 240, 20);
BENCHMARK(TransformShort)->Name("TransformShortCrossover/Transform")->DenseRange(20, 240, 20);
BENCHMARK(KaratsubaMultRow)->Name("TransformMultCrossover/Karatsuba")->Apply(Lengths);
BENCHMARK(TransformMultRow)->Name("TransformMultCrossover/Transform")->Apply(Lengths);
BENCHMARK(KaratsubaSquareRow)->Name("TransformSquareCrossover/Karatsuba")->Apply(Lengths);
BENCHMARK(TransformSquareRow)->Name("TransformSquareCrossover/Transform")->Apply(Lengths);

} // namespace
