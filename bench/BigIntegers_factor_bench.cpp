// SPDX-License-Identifier: MIT
// Primes and factors of any size: the Baillie-PSW test against GMP's
// mpz_probab_prime_p (which runs Baillie-PSW itself for reps <= 24) on
// primes of 64 to 512 bits, and PrimeFactors of random 100-bit numbers and
// of 30-digit semiprimes (two 15-digit primes). coreutils factor, the peer
// of the factor rows, runs as a process in bench/cli/run.
#include "BigIntegers.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Primes adds the bit length to this, so both primality rows of one size get the same 64 primes;
// the factor rows seed with it directly.
constexpr unsigned Seed = 24;
constexpr std::size_t Count = 64; // numbers per row, taken in turn

// The generator is the caller's and advances with each draw, so repeated calls go on through its
// sequence. bits must be at least 1, as bit number bits - 1 is set.
std::string RandomPrimeText(gmp_randstate_t state, unsigned long bits) {
    mpz_t v;
    mpz_init(v);
    // The set top bit puts the start between 2^(bits-1) and 2^bits - 1, but mpz_nextprime can step
    // past the upper end. The last 64-bit prime is 2^64 - 59, so a start at or above it gives a
    // 65-bit prime and the loop draws again.
    do {
        mpz_urandomb(v, state, bits);
        mpz_setbit(v, bits - 1);
        mpz_nextprime(v, v);
    } while (mpz_sizeinbase(v, 2) != bits);
    char* text = mpz_get_str(nullptr, 10, v);
    std::string result(text);
    // GMP allocates the text itself when given a null buffer, by default with malloc, hence free.
    free(text);
    mpz_clear(v);
    return result;
}

std::vector<std::string> Primes(unsigned long bits) {
    gmp_randstate_t state;
    gmp_randinit_default(state);
    gmp_randseed_ui(state, Seed + bits);
    std::vector<std::string> primes;
    for (std::size_t i = 0; i < Count; ++i)
        primes.push_back(RandomPrimeText(state, bits));
    gmp_randclear(state);
    return primes;
}

void BailliePSW(benchmark::State& state) {
    std::vector<BigIntegers::TLimbs> numbers;
    for (const std::string& p : Primes(static_cast<unsigned long>(state.range(0))))
        numbers.push_back(BigIntegers::LimbsFromDecimal(p));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BigIntegers::IsBailliePSWPrime(numbers[i++ % Count]));
}

void GmpProbabPrime(benchmark::State& state) {
    std::vector<mpz_t> numbers(Count);
    const std::vector<std::string> primes = Primes(static_cast<unsigned long>(state.range(0)));
    // mpz_t is an array type and can't be pushed, so the vector has its full size first and each
    // element is initialised in place.
    for (std::size_t k = 0; k < Count; ++k)
        mpz_init_set_str(numbers[k], primes[k].c_str(), 10);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mpz_probab_prime_p(numbers[i++ % Count], 24));
    for (mpz_t& n : numbers)
        mpz_clear(n);
}

void FactorsOfRandom100Bit(benchmark::State& state) {
    std::mt19937_64 random(Seed);
    std::vector<BigIntegers::TLimbs> numbers;
    // The shift by 28 leaves 36 bits for the high limb and bit 35 is set, so each value has
    // exactly 64 + 36 = 100 bits.
    for (std::size_t k = 0; k < 1000; ++k)
        numbers.push_back({random(), (random() >> 28) | (std::uint64_t{1} << 35)});
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BigIntegers::PrimeFactors(numbers[i++ % numbers.size()]));
}

void FactorsOf30DigitSemiprimes(benchmark::State& state) {
    gmp_randstate_t gmpState;
    gmp_randinit_default(gmpState);
    gmp_randseed_ui(gmpState, Seed);
    std::vector<BigIntegers::TLimbs> numbers;
    mpz_t p, q, low;
    // The null pointer ends the variable argument list, here and in mpz_clears.
    mpz_inits(p, q, low, nullptr);
    mpz_ui_pow_ui(low, 10, 14);
    for (std::size_t k = 0; k < 16; ++k) {
        // The search for p starts at 10^14 + 9r with r below 10^14, so from 10^14 to 10^15 - 9. q
        // is drawn the same way, which leaves no small factor to find quickly.
        mpz_urandomm(p, gmpState, low);
        mpz_mul_ui(p, p, 9);
        mpz_add(p, p, low);
        mpz_nextprime(p, p);
        mpz_urandomm(q, gmpState, low);
        mpz_mul_ui(q, q, 9);
        mpz_add(q, q, low);
        mpz_nextprime(q, q);
        mpz_mul(p, p, q);
        char* text = mpz_get_str(nullptr, 10, p);
        numbers.push_back(BigIntegers::LimbsFromDecimal(text));
        free(text);
    }
    mpz_clears(p, q, low, nullptr);
    gmp_randclear(gmpState);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BigIntegers::PrimeFactors(numbers[i++ % numbers.size()]));
}

} // namespace

BENCHMARK(BailliePSW)->Arg(64)->Arg(100)->Arg(128)->Arg(200)->Arg(300)->Arg(512);
BENCHMARK(GmpProbabPrime)->Arg(64)->Arg(100)->Arg(128)->Arg(200)->Arg(300)->Arg(512);
BENCHMARK(FactorsOfRandom100Bit)->Unit(benchmark::kMicrosecond);
BENCHMARK(FactorsOf30DigitSemiprimes)->Unit(benchmark::kMillisecond);
