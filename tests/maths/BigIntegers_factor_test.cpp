// SPDX-License-Identifier: MIT
// Primes and factors of any size (BigIntegersFactor.cpp): decimal text, the
// Baillie-PSW test and its two halves, next and previous primes, and
// factors, against GMP (mpz_probab_prime_p, mpz_nextprime, products) on
// random and structured numbers with a fixed seed.
#include "BigIntegers.h"
#include "BigIntegersMontgomery.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using BigIntegers::TLimbs;

constexpr unsigned Seed = 24;

TLimbs L(const mpz_class& v) {
    return BigIntegers::LimbsFromDecimal(v.get_str());
}

mpz_class Z(const TLimbs& n) {
    return mpz_class(BigIntegers::LimbsToDecimal(n));
}

mpz_class Z(const char* decimal) {
    return mpz_class(decimal);
}

bool GmpPrime(const mpz_class& n) {
    return mpz_probab_prime_p(n.get_mpz_t(), 40) > 0;
}

// A uniform random value of exactly bits bits.
mpz_class RandomOfBits(gmp_randclass& random, unsigned long bits) {
    mpz_class v = random.get_z_bits(bits);
    mpz_setbit(v.get_mpz_t(), bits - 1);
    return v;
}

mpz_class PrimeOfBits(gmp_randclass& random, unsigned long bits) {
    mpz_class p;
    do {
        mpz_nextprime(p.get_mpz_t(), RandomOfBits(random, bits).get_mpz_t());
    } while (mpz_sizeinbase(p.get_mpz_t(), 2) != bits);
    return p;
}

// The factors hold n: ascending, each prime (GMP), their product n.
void ExpectFactorisation(const mpz_class& n, const std::vector<TLimbs>& factors) {
    mpz_class product = 1, previous = 0;
    for (const TLimbs& f : factors) {
        const mpz_class p = Z(f);
        EXPECT_TRUE(GmpPrime(p)) << p << " in the factors of " << n;
        EXPECT_LE(previous, p) << "factors of " << n << " out of order";
        previous = p;
        product *= p;
    }
    EXPECT_EQ(product, n) << "factors of " << n;
}

} // namespace

TEST(LimbText, DecimalBothWaysAsGmpReadsIt) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    for (unsigned long bits = 1; bits <= 700; bits += 3) {
        const mpz_class v = random.get_z_bits(bits);
        EXPECT_EQ(BigIntegers::LimbsToDecimal(L(v)), v.get_str());
    }
    EXPECT_TRUE(BigIntegers::LimbsFromDecimal("").empty());
    EXPECT_TRUE(BigIntegers::LimbsFromDecimal("0000").empty());
    EXPECT_EQ(BigIntegers::LimbsToDecimal(BigIntegers::LimbsFromDecimal("000123")), "123");
    EXPECT_EQ(BigIntegers::LimbsToDecimal(BigIntegers::LimbsFromDecimal("18446744073709551616")),
              "18446744073709551616");
}

TEST(BailliePSW, AgreesWithGmpOnRandomAndStructuredNumbers) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    std::vector<mpz_class> cases;
    for (unsigned long v = 0; v < 3000; ++v)
        cases.push_back(v);
    for (unsigned long bits = 2; bits <= 400; ++bits) {
        cases.push_back(RandomOfBits(random, bits));
        const mpz_class p = PrimeOfBits(random, std::max(bits, 2ul));
        cases.push_back(p);
        cases.push_back(p + 2);
        cases.push_back(p * p);
        cases.push_back(p * PrimeOfBits(random, bits / 2 + 2));
    }
    // Carmichael numbers (6k+1)(12k+1)(18k+1) with three prime factors
    // (Chernick): the first 40, and 5 from k = 2^40 on (some 2^136).
    const auto chernick = [&cases](mpz_class k, int count) {
        for (int found = 0; found < count; ++k) {
            const mpz_class a = 6 * k + 1, b = 12 * k + 1, c = 18 * k + 1;
            if (GmpPrime(a) && GmpPrime(b) && GmpPrime(c)) {
                cases.push_back(a * b * c);
                ++found;
            }
        }
    };
    chernick(1, 40);
    chernick(mpz_class(1) << 40, 5);
    for (unsigned long e : {61, 64, 67, 89, 101, 107, 127, 128, 521}) {
        mpz_class m = 1;
        m <<= e;
        cases.push_back(m - 1); // Mersenne numbers, prime and composite
        cases.push_back(m + 1);
    }
    for (const mpz_class& n : cases)
        EXPECT_EQ(BigIntegers::IsBailliePSWPrime(L(n)), GmpPrime(n)) << n;
}

// Strong pseudoprimes to base 2 pass its half and fail the Lucas half;
// strong Lucas pseudoprimes the other way round; primes pass both.
TEST(BailliePSW, EachHalfCatchesThePseudoprimesOfTheOther) {
    const char* const strongBaseTwo[] = {
        "2047",
        "3277",
        "4033",
        "4681",
        "8321",
        "3215031751",
        "2152302898747",
        "3474749660383",
        "341550071728321",
        "3825123056546413051",       // strong to the bases up to 37 below 2^64
        "318665857834031151167461",  // strong to the bases up to 37 (Zhang)
        "3317044064679887385961981", // strong to the bases up to 41 (Zhang)
    };
    for (const char* n : strongBaseTwo) {
        EXPECT_TRUE(BigIntegers::Montgomery::IsStrongProbablePrimeToBaseTwo(L(Z(n)))) << n;
        EXPECT_FALSE(BigIntegers::Montgomery::IsStrongLucasProbablePrime(L(Z(n)))) << n;
        EXPECT_FALSE(BigIntegers::IsBailliePSWPrime(L(Z(n)))) << n;
    }
    // The strong Lucas pseudoprimes with Selfridge's parameters (OEIS A217255).
    for (const char* n : {"5459", "5777", "10877", "16109", "18971", "22499", "24569", "25199",
                          "40309", "58519", "75077", "97439", "100127", "113573", "115639"}) {
        EXPECT_TRUE(BigIntegers::Montgomery::IsStrongLucasProbablePrime(L(Z(n)))) << n;
        EXPECT_FALSE(BigIntegers::Montgomery::IsStrongProbablePrimeToBaseTwo(L(Z(n)))) << n;
    }
    // Squares of primes have no Selfridge D (1093^2 and 3511^2 are strong base-2
    // pseudoprimes too).
    for (const char* p : {"1093", "3511", "4294967291", "2305843009213693951",
                          "170141183460469231731687303715884105727"}) {
        const mpz_class square = Z(p) * Z(p);
        EXPECT_FALSE(BigIntegers::Montgomery::IsStrongLucasProbablePrime(L(square))) << p;
        EXPECT_FALSE(BigIntegers::IsBailliePSWPrime(L(square))) << p;
    }
    for (const char* p :
         {"1000003", "18446744073709551557", "170141183460469231731687303715884105727"}) {
        EXPECT_TRUE(BigIntegers::Montgomery::IsStrongProbablePrimeToBaseTwo(L(Z(p)))) << p;
        EXPECT_TRUE(BigIntegers::Montgomery::IsStrongLucasProbablePrime(L(Z(p)))) << p;
    }
}

TEST(NeighbouringPrimes, AgreeWithGmpAndStopAtTwo) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    for (unsigned long bits = 2; bits <= 260; bits += 2) {
        const mpz_class n = RandomOfBits(random, bits);
        mpz_class next;
        mpz_nextprime(next.get_mpz_t(), n.get_mpz_t());
        EXPECT_EQ(Z(BigIntegers::NextPrime(L(n))), next) << n;
        // The previous prime of the next one is the last prime at or below n.
        const mpz_class previous = Z(BigIntegers::PreviousPrime(L(next)));
        EXPECT_TRUE(GmpPrime(previous) && previous <= n) << n;
        mpz_class after;
        mpz_nextprime(after.get_mpz_t(), previous.get_mpz_t());
        EXPECT_EQ(after, next) << n;
    }
    EXPECT_EQ(Z(BigIntegers::NextPrime({})), 2);
    EXPECT_EQ(Z(BigIntegers::NextPrime({2})), 3);
    EXPECT_EQ(Z(BigIntegers::NextPrime(L(Z("18446744073709551557")))), Z("18446744073709551629"));
    EXPECT_TRUE(BigIntegers::PreviousPrime({2}).empty());
    EXPECT_TRUE(BigIntegers::PreviousPrime({}).empty());
    EXPECT_EQ(Z(BigIntegers::PreviousPrime({3})), 2);
    EXPECT_EQ(Z(BigIntegers::PreviousPrime(L(Z("18446744073709551616")))),
              Z("18446744073709551557"));
}

// Numbers whose factors are known: Fermat and Mersenne numbers, products of
// primes next to powers of two, squares, powers and Carmichael numbers.
TEST(PrimeFactors, KnownFactorisations) {
    struct Case {
        const char* n;
        std::vector<const char*> factors;
    };
    const Case cases[] = {
        {"0", {}},
        {"1", {}},
        {"2", {"2"}},
        {"18446744073709551617", {"274177", "67280421310721"}}, // F6 = 2^64 + 1
        {"340282366920938463463374607431768211457",             // F7 = 2^128 + 1
         {"59649589127497217", "5704689200685129054721"}},
        {"147573952589676412927", {"193707721", "761838257287"}}, // 2^67 - 1
        {"2535301200456458802993406410751",                       // 2^101 - 1
         {"7432339208719", "341117531003194129"}},
        {"170141183460469231731687303715884105727", // 2^127 - 1, prime
         {"170141183460469231731687303715884105727"}},
        {"340282366920938463463374607431768211455", // 2^128 - 1
         {"3", "5", "17", "257", "641", "65537", "274177", "6700417", "67280421310721"}},
        {"340282366920938463463374607431768211456", std::vector<const char*>(128, "2")}, // 2^128
        // (2^64 - 59)^2, the square of the largest prime below 2^64.
        {"340282366920938461286658806734041124249",
         {"18446744073709551557", "18446744073709551557"}},
        // (2^64 - 59)(2^64 - 83), two primes next to 2^64.
        {"340282366920938460843936948965011886881",
         {"18446744073709551533", "18446744073709551557"}},
        // (2^61 - 1)^3 and 1000003^9.
        {"12259964326927110850916040267783483001021757281745764351",
         {"2305843009213693951", "2305843009213693951", "2305843009213693951"}},
        {"1000027000324002268010206030618061236078732059049019683",
         {"1000003", "1000003", "1000003", "1000003", "1000003", "1000003", "1000003", "1000003",
          "1000003"}},
        {"561", {"3", "11", "17"}}, // Carmichael numbers
        {"3825123056546413051", {"149491", "747451", "34233211"}},
        {"318665857834031151167461", {"399165290221", "798330580441"}},
        {"3317044064679887385961981", {"1287836182261", "2575672364521"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const TLimbs& f : BigIntegers::PrimeFactors(BigIntegers::LimbsFromDecimal(c.n)))
            got.push_back(BigIntegers::LimbsToDecimal(f));
        EXPECT_EQ(got, std::vector<std::string>(c.factors.begin(), c.factors.end())) << c.n;
    }
}

// Products of random primes of 2 to 42 bits with one prime of any size up to
// 300 bits: every search path (trial division, rho, each curve level up
// to 12 digits, every modulus length), some 10 ms each.
TEST(PrimeFactors, RandomProductsAgreeWithGmp) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    std::mt19937 draw(Seed);
    for (int i = 0; i < 300; ++i) {
        mpz_class n = PrimeOfBits(random, 2 + draw() % 299);
        for (unsigned count = draw() % 4; count > 0; --count)
            n *= PrimeOfBits(random, 2 + draw() % 41);
        if (draw() % 8 == 0) n *= n; // a square now and then
        ExpectFactorisation(n, BigIntegers::PrimeFactors(L(n)));
    }
}

// 30-digit semiprimes: two 15-digit primes, found by the elliptic curves.
TEST(PrimeFactors, ThirtyDigitSemiprimes) {
    gmp_randclass random(gmp_randinit_default);
    random.seed(Seed);
    for (int i = 0; i < 4; ++i) {
        mpz_class p, q;
        mpz_nextprime(p.get_mpz_t(),
                      mpz_class(mpz_class(100000000000000) + random.get_z_range(900000000000000))
                          .get_mpz_t());
        mpz_nextprime(q.get_mpz_t(),
                      mpz_class(mpz_class(100000000000000) + random.get_z_range(900000000000000))
                          .get_mpz_t());
        ExpectFactorisation(p * q, BigIntegers::PrimeFactors(L(p * q)));
    }
}

// The TInteger form factors |n| and converts at CurrentBase.
TEST(PrimeFactors, OfATInteger) {
    BigIntegers::Initialize();
    BigIntegers::TInteger n;
    n.Create(0);
    n.Assign(std::string_view("-340282366920938463463374607431768211457"));
    const std::vector<BigIntegers::TInteger> factors = BigIntegers::PrimeFactors(n);
    ASSERT_EQ(factors.size(), 2u);
    EXPECT_EQ(factors[0].ConvertToDecimalString(false), "59649589127497217");
    EXPECT_EQ(factors[1].ConvertToDecimalString(false), "5704689200685129054721");
    BigIntegers::Finalize();
}
