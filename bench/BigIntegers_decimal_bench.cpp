// SPDX-License-Identifier: MIT
// End to end in decimal: computing a huge value and writing its decimal
// text, 3^20000000 (9,542,426 digits), 1000000! (5,565,709 digits) and the
// 10^7-th Fibonacci number (2,089,877 digits), by TInteger (Pow, Factorial,
// Fibonacci, ConvertToDecimalString) beside GMP (mpz_ui_pow_ui, mpz_fac_ui,
// mpz_fib_ui, mpz_get_str of base 10), on one thread. Each row checks its
// text's length. bench/cli/decimal times the same through geomark-cli int
// and Python with gmpy2.
#include "BigIntegers.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <string>

namespace {

using BigIntegers::TInteger;

enum class Value { Power, Factorial, Fibonacci };

constexpr unsigned long PowerBase = 3, PowerExponent = 20000000;
constexpr unsigned long FactorialOf = 1000000;
constexpr unsigned long FibonacciIndex = 10000000;

std::size_t ExpectedDigits(Value v) {
    switch (v) {
    case Value::Power:
        return 9542426;
    case Value::Factorial:
        return 5565709;
    case Value::Fibonacci:
        return 2089877;
    }
    return 0;
}

void TIntegerRow(benchmark::State& state, Value v) {
    static const bool started = [] {
        BigIntegers::Initialize();
        return true;
    }();
    (void)started;
    for (auto _ : state) {
        TInteger x(0);
        switch (v) {
        case Value::Power:
            x.Assign(std::int64_t{PowerBase});
            x.Pow(PowerExponent);
            break;
        case Value::Factorial:
            x.Assign(std::int64_t{FactorialOf});
            x.Factorial();
            break;
        case Value::Fibonacci:
            x.Assign(std::int64_t{FibonacciIndex});
            x.Fibonacci();
            break;
        }
        const std::string text = x.ConvertToDecimalString(false);
        if (text.size() != ExpectedDigits(v)) state.SkipWithError("wrong length");
        benchmark::DoNotOptimize(text.data());
    }
}

void GmpRow(benchmark::State& state, Value v) {
    mpz_t x;
    mpz_init(x);
    std::string text(ExpectedDigits(v) + 2, '\0');
    for (auto _ : state) {
        switch (v) {
        case Value::Power:
            mpz_ui_pow_ui(x, PowerBase, PowerExponent);
            break;
        case Value::Factorial:
            mpz_fac_ui(x, FactorialOf);
            break;
        case Value::Fibonacci:
            mpz_fib_ui(x, FibonacciIndex);
            break;
        }
        mpz_get_str(text.data(), 10, x);
        if (std::char_traits<char>::length(text.data()) != ExpectedDigits(v))
            state.SkipWithError("wrong length");
        benchmark::DoNotOptimize(text.data());
    }
    mpz_clear(x);
}

BENCHMARK_CAPTURE(TIntegerRow, Power3To20000000, Value::Power)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GmpRow, Power3To20000000, Value::Power)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TIntegerRow, Factorial1000000, Value::Factorial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GmpRow, Factorial1000000, Value::Factorial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TIntegerRow, Fibonacci10000000, Value::Fibonacci)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GmpRow, Fibonacci10000000, Value::Fibonacci)->Unit(benchmark::kMillisecond);

} // namespace
