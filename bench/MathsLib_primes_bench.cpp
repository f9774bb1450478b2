// SPDX-License-Identifier: MIT
// The prime table's construction against primesieve building the same table
// (and against the two simpler ways to build it), the table's cost in a fresh
// process, and IsPrime and GetFactors near 10^12 and at 62 bits.
#include "MathsLib.h"

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <primesieve.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using MathsLib::Int64;
using MathsLib::Integer;
using MathsLib::TPrimes;

namespace {

constexpr Int64 TableTop = 1000003;
constexpr Int64 Near12 = 1000000000000;

// ---- Ways to build the table ----

// primesieve: the sentinel, then every prime up to 1000003.
std::vector<Int64> PrimesieveTable() {
    std::vector<Int64> table{-1};
    primesieve::generate_primes(TableTop, &table);
    return table;
}

// A sieve of the odd numbers up to 1000003 (one byte each).
std::vector<Int64> OddSieveTable() {
    std::vector<char> composite(TableTop / 2 + 1, 0); // index i: 2 i + 1
    for (Int64 i = 1; (2 * i + 1) * (2 * i + 1) <= TableTop; ++i)
        if (!composite[i])
            for (Int64 j = (2 * i + 1) * (2 * i + 1) / 2; j <= TableTop / 2; j += 2 * i + 1)
                composite[j] = 1;
    std::vector<Int64> table{-1, 2};
    table.reserve(78500);
    for (Int64 i = 1; i <= TableTop / 2; ++i)
        if (!composite[i]) table.push_back(2 * i + 1);
    return table;
}

// Sieve to 50000, then trial division of each odd candidate by the table so
// far up to its square root, until the first prime above 10^6.
std::vector<Int64> TrialDivisionTable() {
    constexpr int Sieve = 50000;
    std::vector<int> number(Sieve + 1);
    for (int i = 1; i <= Sieve; ++i)
        number[i] = i + 1;
    for (int i = 1; i <= Sieve / 2; ++i)
        if (number[i] > 0)
            for (int j = i + number[i]; j <= Sieve; j += number[i])
                number[j] = 0;
    std::vector<Int64> table{-1};
    for (int i = 1; i <= Sieve; ++i)
        if (number[i] > 0) table.push_back(number[i]);
    auto isPrime = [&table](Int64 m) {
        const auto bound = static_cast<Int64>(std::sqrt(static_cast<double>(m)));
        for (std::size_t i = 1; i < table.size(); ++i) {
            if (m % table[i] == 0) return false;
            if (table[i] > bound) return true;
        }
        return true;
    };
    while (table.back() <= 1000000) {
        Int64 m = table.back() + 2;
        while (!isPrime(m))
            m += 2;
        table.push_back(m);
    }
    return table;
}

void BM_Table_TPrimes(benchmark::State& state) {
    for (auto _ : state) {
        TPrimes primes;
        benchmark::DoNotOptimize(primes.Prime.data());
    }
}
BENCHMARK(BM_Table_TPrimes)->Unit(benchmark::kMicrosecond);

template <std::vector<Int64> (*Build)()>
void BM_Table(benchmark::State& state) {
    if (Build() != TPrimes().Prime) state.SkipWithError("not the same table");
    for (auto _ : state)
        benchmark::DoNotOptimize(Build().data());
}
BENCHMARK(BM_Table<PrimesieveTable>)->Name("BM_Table_Primesieve")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Table<OddSieveTable>)->Name("BM_Table_OddSieve")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Table<TrialDivisionTable>)
    ->Name("BM_Table_TrialDivision")
    ->Unit(benchmark::kMicrosecond);

// ---- The table in a fresh process ----

// Wall time of a forked child that runs work and exits: the table's share of
// a start-up, page faults of its fresh memory included.
template <void (*Work)()>
void BM_FreshProcess(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            Work();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
}

void NoWork() {
}
void BuildTPrimes() {
    TPrimes primes;
    benchmark::DoNotOptimize(primes.Prime.data());
}
void BuildPrimesieveTable() {
    benchmark::DoNotOptimize(PrimesieveTable().data());
}
BENCHMARK(BM_FreshProcess<NoWork>)
    ->Name("BM_FreshProcess_Empty")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshProcess<BuildTPrimes>)
    ->Name("BM_FreshProcess_TPrimes")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshProcess<BuildPrimesieveTable>)
    ->Name("BM_FreshProcess_Primesieve")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// ---- Questions near 10^12 ----

using Numbers = std::vector<Int64>;

const TPrimes& Table() {
    static const TPrimes primes;
    return primes;
}

// The primes from 10^12 on, each the worst case of one pass over the table.
const Numbers& PrimesNear12() {
    static const Numbers primes = [] {
        Numbers found;
        primesieve::generate_n_primes(64, Near12, &found);
        return found;
    }();
    return primes;
}

// The numbers 10^12 + 1, 10^12 + 3, ...: mostly settled by a small factor.
const Numbers& OddsNear12() {
    static const Numbers odds = [] {
        Numbers found;
        for (Int64 n = Near12 + 1; found.size() < 1024; n += 2)
            found.push_back(n);
        return found;
    }();
    return odds;
}

// Products of two table primes near 10^6: the whole table is walked.
const Numbers& SemiprimesNear12() {
    static const Numbers semiprimes = [] {
        Numbers found;
        for (Integer i = 0; i < 64; ++i)
            found.push_back(Table().Prime[78499 - i] * Table().Prime[78400 - i]);
        return found;
    }();
    return semiprimes;
}

// Runs question on every number of the set; one item a number.
template <const Numbers& (*Set)(), typename Question>
void AskEach(benchmark::State& state, Question question) {
    const Numbers& numbers = Set();
    for (auto _ : state)
        for (const Int64 n : numbers)
            question(n);
    state.SetItemsProcessed(state.iterations() * static_cast<Int64>(numbers.size()));
}

template <const Numbers& (*Set)()>
void BM_IsPrime(benchmark::State& state) {
    AskEach<Set>(state, [](Int64 n) { benchmark::DoNotOptimize(Table().IsPrime(n)); });
}
BENCHMARK(BM_IsPrime<PrimesNear12>)->Name("BM_IsPrime_PrimesNear12");
BENCHMARK(BM_IsPrime<OddsNear12>)->Name("BM_IsPrime_OddsNear12");

// GMP's probable-prime test (25 rounds) on the same primes.
void BM_GmpProbablePrime_PrimesNear12(benchmark::State& state) {
    mpz_t z;
    mpz_init(z);
    AskEach<PrimesNear12>(state, [&z](Int64 n) {
        mpz_set_si(z, n);
        benchmark::DoNotOptimize(mpz_probab_prime_p(z, 25));
    });
    mpz_clear(z);
}
BENCHMARK(BM_GmpProbablePrime_PrimesNear12);

template <const Numbers& (*Set)()>
void BM_GetFactors(benchmark::State& state) {
    TPrimes primes;
    AskEach<Set>(state, [&primes](Int64 n) {
        primes.GetFactors(n);
        benchmark::DoNotOptimize(primes.nbrfactors);
    });
}
BENCHMARK(BM_GetFactors<OddsNear12>)->Name("BM_GetFactors_OddsNear12");
BENCHMARK(BM_GetFactors<SemiprimesNear12>)->Name("BM_GetFactors_SemiprimesNear12");

// ---- Questions at 62 bits ----

constexpr std::uint64_t Seed = 20261222;
// The sets are small: trial division took seconds a number here.
constexpr std::size_t Count62 = 16;

// GMP's next prime after n (exact at this size: its test is deterministic
// below 2^64).
Int64 NextPrimeByGmp(Int64 n) {
    mpz_t z;
    mpz_init_set_si(z, n);
    mpz_nextprime(z, z);
    const Int64 p = mpz_get_si(z);
    mpz_clear(z);
    return p;
}

// Primes from random points between 2^61 and 2^62.
const Numbers& Primes62() {
    static const Numbers primes = [] {
        std::mt19937_64 random(Seed);
        std::uniform_int_distribution<Int64> at62(Int64{1} << 61, Int64{1} << 62);
        Numbers found;
        while (found.size() < Count62)
            found.push_back(NextPrimeByGmp(at62(random)));
        return found;
    }();
    return primes;
}

// Products of two random 31-bit primes: the hardest factors at this size.
const Numbers& Semiprimes62() {
    static const Numbers semiprimes = [] {
        std::mt19937_64 random(Seed);
        std::uniform_int_distribution<Int64> at31(Int64{1} << 30, (Int64{1} << 31) - 1);
        Numbers found;
        while (found.size() < Count62)
            found.push_back(NextPrimeByGmp(at31(random)) * NextPrimeByGmp(at31(random)));
        return found;
    }();
    return semiprimes;
}

// Random numbers between 2^61 and 2^62.
const Numbers& Random62() {
    static const Numbers numbers = [] {
        std::mt19937_64 random(Seed);
        std::uniform_int_distribution<Int64> at62(Int64{1} << 61, Int64{1} << 62);
        Numbers found;
        while (found.size() < Count62)
            found.push_back(at62(random));
        return found;
    }();
    return numbers;
}

BENCHMARK(BM_IsPrime<Primes62>)->Name("BM_IsPrime_Primes62")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsPrime<Semiprimes62>)->Name("BM_IsPrime_Semiprimes62")->Unit(benchmark::kMicrosecond);

void BM_GmpProbablePrime_Primes62(benchmark::State& state) {
    mpz_t z;
    mpz_init(z);
    AskEach<Primes62>(state, [&z](Int64 n) {
        mpz_set_si(z, n);
        benchmark::DoNotOptimize(mpz_probab_prime_p(z, 25));
    });
    mpz_clear(z);
}
BENCHMARK(BM_GmpProbablePrime_Primes62)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_GetFactors<Primes62>)->Name("BM_GetFactors_Primes62")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetFactors<Semiprimes62>)
    ->Name("BM_GetFactors_Semiprimes62")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetFactors<Random62>)->Name("BM_GetFactors_Random62")->Unit(benchmark::kMicrosecond);

} // namespace
