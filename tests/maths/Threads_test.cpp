// SPDX-License-Identifier: MIT
// The maths units on several threads at once: each thread computes the same
// work as one thread alone and must give the same bits. Under
// ThreadSanitizer these are also the race checks of the units.
#include "BigIntegers.h"
#include "BigIntegersState.h"
#include "GeoRoute.h"
#include "MathsLib.h"
#include "SanitizerScale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using BigIntegers::TInteger;
using MathsLib::Int64;

namespace {

// Runs the same seeded workload once on the calling thread and then on several threads together,
// and compares the answers as strings. Each workload function creates its own generator or
// starting numbers, so two calls differ only if the units under test let threads disturb each
// other. The results travel as vectors of text from the workload through the thread helper back to
// the test, which does the comparing after the threads have been joined. Other tests compare
// returned lists with the fields of a prime table, and check that digit base, scratch pool and
// random generator are separate for each thread.
constexpr int Threads = 8;
constexpr std::uint64_t Seed = 20270102;
constexpr int Pairs = TestSupport::Scaled(400, 4);

// What work(t) gives on each of Threads threads started together.
template <typename Result>
std::vector<Result> OnThreads(const std::function<Result(int)>& work) {
    // Sized before any thread starts, so the vector never reallocates while threads write to it.
    // Each thread assigns its own element and needs no lock; this would not hold for a Result of
    // bool, whose vector packs neighbours into shared words.
    std::vector<Result> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] { results[t] = work(t); });
    // The threads hold references to work and results, so all must be joined before the return,
    // which also makes their writes visible to the caller.
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

// Every routine of GeoRoute and the angle and sphere routines of MathsLib on
// random lines that converge, their results as text of all their digits.
std::vector<std::string> GeodesyAnswers() {
    // Seeded afresh in each call: every thread has to draw the same lines in the same order for
    // the answers to be comparable.
    std::mt19937_64 random(Seed);
    std::uniform_real_distribution<double> lat(-80, 80), lon(-150, 150), azimuth(0, 360),
        distance(0, 15000);
    std::vector<std::string> answers;
    const auto add = [&answers](std::initializer_list<Extended> values) {
        std::string text;
        for (Extended v : values)
            text += std::to_string(static_cast<double>(v)) + "/" +
                    std::to_string(static_cast<double>(v - static_cast<double>(v))) + " ";
        answers.push_back(text);
    };
    for (int i = 0; i < Pairs; ++i) {
        const Extended lat1 = lat(random), lon1 = lon(random), lat2 = lat(random) / 2,
                       lon2 = lon(random) / 2, azi = azimuth(random), s = distance(random);
        Extended b1 = 0, b2 = 0, lat3 = 0, lon3 = 0, back = 0, bearing = 0, parsed = 0;
        const Extended v = GeoRoute::VincentyInverse(lat1, lon1, lat2, lon2, b1, b2, 1);
        GeoRoute::VincentyDirect(lat1, lon1, azi, s, 1, lat3, lon3, back);
        const Extended rhumb = GeoRoute::RhumbLineDistance(lat1, lon1, lat2, lon2, 1, bearing);
        Extended lat4 = 0, lon4 = 0;
        GeoRoute::RhumbLineDestination(lat1 / 2, lon1, azi, s / 4, 1, lat4, lon4); // no pole
        // The latitude goes to text and back, so formatting and parsing are both exercised; the
        // parsed value joins the numbers below.
        const std::string dms = MathsLib::FormatDMS(lat1, 3);
        EXPECT_TRUE(MathsLib::ParseAngle(dms, parsed)) << dms;
        add({v, b1, b2, lat3, lon3, back, rhumb, bearing, lat4, lon4, parsed,
             GeoRoute::EllipsoidDistance(lat1, lon1, lat2, lon2, 1),
             MathsLib::SphereDistance(lat1, lon1, lat2, lon2, 2)});
        // Must follow add, which pushes the entry that back() extends here.
        answers.back() += dms;
    }
    return answers;
}

// Primality, neighbours, factors and divisors of random numbers of every
// size: the shared table's const methods and a table of the thread's own
// for the methods that fill its fields.
std::vector<std::string> PrimeAnswers(const MathsLib::TPrimes& shared) {
    // GetDivisors writes its results into the object's fields, so each thread fills a private copy
    // while the shared table is only read through const methods.
    MathsLib::TPrimes own(shared);
    std::mt19937_64 random(Seed);
    std::vector<std::string> answers;
    for (int i = 0; i < Pairs; ++i) {
        // The shift of 0 to 62 bits spreads the sizes: a shift of 62 leaves 0 to 3, while a shift
        // of 0 can set the top bit and give a negative number.
        const Int64 n = static_cast<Int64>(random() >> (random() % 63));
        std::string text = std::to_string(shared.IsPrime(n)) + " " +
                           std::to_string(shared.GetNextPrime(n)) + " " +
                           std::to_string(shared.GetPrevPrime(n)) + ":";
        for (Int64 f : shared.FactorList(n))
            text += " " + std::to_string(f);
        // The remainder keeps the sign of n and bounds its magnitude below 1000000007.
        const Int64 small = n % 1000000007;
        own.GetDivisors(small);
        text += " " + std::to_string(MathsLib::DivisorCounter) + ":";
        // The divisors are stored from index 1, so the last one is at nbrdivisors itself.
        for (MathsLib::Integer k = 1; k <= own.nbrdivisors; ++k)
            text += " " + std::to_string(own.Divisors[k]);
        answers.push_back(text);
    }
    return answers;
}

// Products, quotients, powers, roots, gcd, inverses, text both ways and
// primality of big integers built from a seed, each result as decimal text.
std::vector<std::string> BigIntegerAnswers() {
    std::vector<std::string> answers;
    const auto text = [](const TInteger& x) { return x.ConvertToDecimalString(false); };
    TInteger a(3), b(7), m(0);
    a.Pow(2000);                                         // 955 digits
    b.Pow(1500);                                         // 1268 digits
    m.Assign("170141183460469231731687303715884105727"); // 2^127 - 1, prime
    for (int i = 0; i < TestSupport::Scaled(20, 4); ++i) {
        TInteger p(a);
        p.FastMult(b);
        answers.push_back(text(p));
        TInteger q(p), r(0);
        // q enters as the dividend and leaves as the quotient, with the remainder in r.
        q.DivideRem(TInteger(a) + TInteger(i + 1), r);
        answers.push_back(text(q) + "," + text(r));
        TInteger w(b);
        w.ModPow(TInteger(i + 65537), m);
        answers.push_back(text(w));
        TInteger root(p);
        // The degree cycles through 3 to 7: i = 4 gives 7 and i = 5 gives 3 again.
        root.NRoot(3 + i % 5);
        answers.push_back(text(root));
        TInteger g(p);
        // p is a * b, so the result is b times gcd(a, i + 11). For i = 0 that is 7^1500 itself;
        // for i = 1, a is 3^2000 + 7^1500, which shares just the factor 2 with 12, giving 2 *
        // 7^1500.
        g.Gcd(TInteger(b) * TInteger(i + 11));
        answers.push_back(text(g));
        TInteger inverse(w);
        // The inverse exists because m is prime and w, a power of 7 modulo m, is not zero.
        inverse.InvMod(m);
        answers.push_back(text(inverse));
        TInteger hex(0);
        EXPECT_TRUE(hex.AssignHex(p.ConvertToHexString()));
        answers.push_back(text(hex) + (m.IsProbablyPrime() ? " prime" : " composite") +
                          (p.IsProbablyPrime() ? " prime" : " composite"));
        // Changes a, and through it p, so that each round works on new numbers.
        a.Add(b);
    }
    // Checked on the thread that did the work, since the count is per thread: every pad borrowed
    // above must have been given back.
    EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
    return answers;
}

TEST(Threads, GeodesyGivesTheSameBitsOnEveryThread) {
    const std::vector<std::string> alone = GeodesyAnswers();
    for (const auto& answers :
         OnThreads<std::vector<std::string>>([](int) { return GeodesyAnswers(); }))
        EXPECT_TRUE(answers == alone);
}

TEST(Threads, PrimesGiveTheSameAnswersOnEveryThread) {
    // Has to come before GlobalPrimes is dereferenced.
    MathsLib::Initialize();
    const MathsLib::TPrimes& shared = *MathsLib::GlobalPrimes;
    const std::vector<std::string> alone = PrimeAnswers(shared);
    for (const auto& answers :
         OnThreads<std::vector<std::string>>([&shared](int) { return PrimeAnswers(shared); }))
        EXPECT_TRUE(answers == alone);
    // Releases the table that shared refers to, so it must wait until OnThreads has joined its
    // threads.
    MathsLib::Finalize();
}

TEST(Threads, ReturnedFactorListsAreWhatTheFieldsHold) {
    MathsLib::TPrimes primes;
    std::mt19937_64 random(Seed);
    // Includes zero, units, negative numbers, both ends of the range, and 1000003^2, the square of
    // the largest prime in the table.
    std::vector<Int64> cases = {0, 1, -1, 2, 12, -12, 360, 1000006000009, INT64_MIN, INT64_MAX};
    for (int i = 0; i < 200; ++i)
        cases.push_back(static_cast<Int64>(random() >> (random() % 63)) % 100000000000);
    for (const Int64 n : cases) {
        primes.GetFactors(n);
        // Factors can be longer than the current result, so the slice starts at index 1 and stops
        // after nbrfactors entries.
        EXPECT_EQ(primes.FactorList(n),
                  std::vector<Int64>(primes.Factors.begin() + 1,
                                     primes.Factors.begin() + 1 + primes.nbrfactors))
            << n;
        primes.GetCanonicalFactors(n);
        const auto powers = primes.PrimePowerList(n);
        // Stops the test on a size mismatch, before the loop uses the list's size to index the
        // fields.
        ASSERT_EQ(powers.size(), static_cast<std::size_t>(primes.nbrcanonicalfactors)) << n;
        for (std::size_t k = 0; k < powers.size(); ++k) {
            EXPECT_EQ(powers[k].x, primes.CanonicalFactors[k + 1].x) << n;
            EXPECT_EQ(powers[k].y, primes.CanonicalFactors[k + 1].y) << n;
        }
        primes.GetDivisors(n);
        EXPECT_EQ(primes.DivisorList(n),
                  std::vector<Int64>(primes.Divisors.begin() + 1, primes.Divisors.end()))
            << n;
    }
}

TEST(Threads, BigIntegersGiveTheSameDigitsOnEveryThread) {
    BigIntegers::Initialize();
    const std::vector<std::string> alone = BigIntegerAnswers();
    for (const auto& answers :
         OnThreads<std::vector<std::string>>([](int) { return BigIntegerAnswers(); }))
        EXPECT_TRUE(answers == alone);
}

// Primes and factors of numbers beyond 64 bits, by the limb routines.
std::vector<std::string> LimbAnswers() {
    std::vector<std::string> answers;
    std::mt19937_64 random(Seed);
    for (int i = 0; i < TestSupport::Scaled(40, 4); ++i) {
        // The second limb loses 24 to 63 bits, so its width falls from at most 40 bits at i = 0 to
        // one bit at i = 39. The braces fix the order of the two draws.
        const BigIntegers::TLimbs n = {random(), random() >> (i % 40 + 24)};
        std::string text = BigIntegers::LimbsToDecimal(n) +
                           (BigIntegers::IsBailliePSWPrime(n) ? " prime " : " composite ") +
                           BigIntegers::LimbsToDecimal(BigIntegers::NextPrime(n)) + ":";
        for (const BigIntegers::TLimbs& f : BigIntegers::PrimeFactors(n))
            text += " " + BigIntegers::LimbsToDecimal(f);
        answers.push_back(text);
    }
    return answers;
}

TEST(Threads, LimbPrimesAndFactorsAreTheSameOnEveryThread) {
    const std::vector<std::string> alone = LimbAnswers();
    for (const auto& answers :
         OnThreads<std::vector<std::string>>([](int) { return LimbAnswers(); }))
        EXPECT_TRUE(answers == alone);
}

// The base, the scratch pool and the random generator belong to the thread
// that uses them.
TEST(Threads, DigitBaseAndPoolArePerThread) {
    BigIntegers::Initialize();
    std::thread other([] {
        EXPECT_EQ(BigIntegers::CurrentBase, BigIntegers::WorkingBase);
        EXPECT_EQ(BigIntegers::ScratchPadsInUse, 0);
        // Changes the base on this thread before x is created; the check after the join shows that
        // the test's own thread kept WorkingBase.
        BigIntegers::SetDigitBase(1000);
        TInteger x(0);
        x.Assign("123456789012345678901234567890");
        // Squares x with the same object as both operands.
        x.Mult(x);
        EXPECT_EQ(x.GetBase(), 1000);
        EXPECT_EQ(x.ConvertToDecimalString(false),
                  "15241578753238836750495351562536198787501905199875019052100");
    });
    other.join();
    EXPECT_EQ(BigIntegers::CurrentBase, BigIntegers::WorkingBase);
    EXPECT_EQ(BigIntegers::ScratchPads.size(), 20u);
    // Two threads seeded alike draw alike, whatever the other draws.
    const auto draws = OnThreads<std::string>([](int t) {
        BigIntegers::RandomGenerator.seed(7);
        TInteger x(0);
        // Thread t draws 50 + t numbers, from 50 to 57, so the generators are at different points
        // before they are seeded again.
        for (int i = 0; i < 50 + t; ++i)
            x.RandomOfSize(40);
        TInteger first(0);
        // Restarts the sequence, so the next draw must be equal on all threads. With one generator
        // shared between them, another thread's draw could fall between this seed and the draw
        // below.
        BigIntegers::RandomGenerator.seed(7);
        first.RandomOfSize(40);
        return first.ConvertToDecimalString(false);
    });
    for (const std::string& draw : draws)
        EXPECT_EQ(draw, draws.front());
}

} // namespace
