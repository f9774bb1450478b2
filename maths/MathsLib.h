// SPDX-License-Identifier: MIT
// MathsLib: angle text, degree/radian conversion and the great-circle distance
// on a sphere; the prime table with primality, factors and divisors.
//
// Notation: lat1, lon1 and lat2, lon2 are the two positions in degrees, north
// and east positive; angles inside the routines are radians. All arithmetic
// is in Extended (the 80-bit x87 format).
#pragma once

#include "GeomarkExport.h"
#include "Platform.h"

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

GEOMARK_API_BEGIN
namespace MathsLib {

// Selects the unit of a distance: 0 statute miles, 1 kilometres, 2 nautical
// miles. Each routine carries its own conversion factors.
using DistanceUnit = int;

// ---- Unit start-up and shutdown ---------------------------------------------

// Start-up of the unit, run once before the window is created: creates
// GlobalPrimes, which builds the prime table.
void Initialize();
// Shutdown of the unit, run once after the window is closed: destroys
// GlobalPrimes.
void Finalize();

// ---- Angle text -------------------------------------------------------------

// Reads an angle typed as degrees, degrees and minutes, or degrees, minutes
// and seconds. Fields are separated by runs of blank, '"', '\'', ',', ':',
// U+00B0 or U+00B4; a marker "-", N, E, S or W (any case) first or else last
// gives the sign (S, W and "-" negative). Each field is a decimal number with
// a full stop as its point, whatever the regional settings; there is no range
// check (10:75 reads as 11.25).
//   text: UTF-8; invalid bytes and characters above U+00FF never separate.
//   angle: set to the degrees on success; left untouched for empty text;
//     set to 0 after a field that is not a number.
// Returns false for empty or blank text (no message) or for a field that is
// not a number, after showing "Invalid character in <field> field in string
// <text>" for the first such field.
bool ParseAngle(std::string text, Extended& angle);

// Writes degrees as "%3d° %2d´ %5.*f´´" with the seconds to the given number
// of decimals (0 to 4000) and the regional decimal mark, for example
// " 40° 40´  11.0´´". A fraction above 0.9997222 of a degree is carried to the
// next whole degree, seconds of 59.99 or more to the next minute. An angle
// between -1 and 0 is written with a leading minus sign ("-  0° 30´ ...").
// Throws Platform::FloatFault for |degrees| of 2^63 or more (the degrees
// have no integer value) and for a non-finite angle.
std::string FormatDMS(Extended degrees, int decimals);

// ---- Degrees, radians and the sphere ------------------------------------------

// A quarter, a half and a whole turn in degrees, for every unit that reduces
// or turns an angle.
inline constexpr Extended QuarterTurnDegrees = 90;
inline constexpr Extended HalfTurnDegrees = 180;
inline constexpr Extended FullTurnDegrees = 360;

// The statute mile, 1609.344 m exactly by definition. The geodesy routines
// also carry factors of their own that are not derived from it (0.8684 and
// 0.8689724 nautical miles per mile, 0.0006212 and 0.00062137 miles per
// metre, ...): rounded on purpose, since the figures shown depend on them,
// each declared beside its routine with its reason.
inline constexpr Extended KilometresPerMile = 1.609344L;

// π × angle / 180, with the full-precision π of Extended. Both conversions
// are defined here so that the geodesy routines, which convert every input
// and output, can inline them.
constexpr Extended DegreesToRadians(Extended angle) {
    return (std::numbers::pi_v<Extended> * angle) / HalfTurnDegrees;
}

// angle / π × 180.
constexpr Extended RadiansToDegrees(Extended angle) {
    return (angle / std::numbers::pi_v<Extended>)*HalfTurnDegrees;
}

// Great-circle distance by the spherical law of cosines, the arc converted at
// 1.1515 statute miles per minute of arc.
//   lat1, lon1, lat2, lon2: degrees, any finite values; longitudes of any
//     size count modulo 360.
//   unit: 1 kilometres (× 1.609344), 2 nautical miles (× 0.8684), any other
//     value statute miles.
// Coincident points give 0 and antipodes 180° of arc (12436.2 miles): the
// cosine of the arc is clamped to [-1, 1] against rounding.
Extended SphereDistance(Extended lat1, Extended lon1, Extended lat2, Extended lon2,
                        DistanceUnit unit);

// ---- Prime numbers ----------------------------------------------------------
//
// Notation: n is the number asked about, p a table prime, e the part of n not
// yet factored and bound the truncated square root that limits a trial
// division. All arithmetic on numbers is signed 64-bit (Int64), counts and
// indexes are 32-bit (Integer).
//
// Cost: numbers up to 1000003 are a binary search in the table. Beyond it
// a number is tested by trial division by the primes up to 256 and then by
// the Baillie-PSW test in 64-bit Montgomery arithmetic: a strong
// probable-prime test to base 2 and, for those that pass it, a strong Lucas
// test with Selfridge's parameters. It is exact below 2^64 (no composite
// there passes both: Gilchrist 2013, over Feitsma's list of base-2
// pseudoprimes). Most composites stop at the trial divisions, nearly all
// others at the base-2 test, which grows with the bits of n (about 1.5
// products a bit); a prime takes the Lucas test too, four products a bit.
// IsPrimeEach overlaps the base-2 tests of eight numbers, so that many
// numbers cost less each than one at a time. GetFactors divides by the
// primes up to 256 and splits what is left above 256^2 by Pollard's rho
// (Brent's variant), testing each part the same way; the steps grow with the
// square root of the second largest prime factor: about 4 us for a random
// 62-bit number, 0.3 ms at worst for two 31-bit primes. GetNextPrime and
// GetPrevPrime cost one IsPrime per odd number they pass, about 20 of them
// near 2^62.

using Int64 = std::int64_t;
using Integer = std::int32_t;

// The table's primes below SieveLimit are Prime[1..5133], the last 49999.
inline constexpr Integer SieveLimit = 50000;
// Step by which Factors and CanonicalFactors grow.
inline constexpr Integer ListGrowth = 200;
// The table holds every prime up to the truncated square root of this
// (1000000) and the first prime above it (1000003).
inline constexpr Int64 TableSquareLimit = 1000000000000;

// A prime power of CanonicalFactors: x the prime, y its exponent.
struct TPoint64 {
    Int64 x = 0;
    Int64 y = 0;
};

// The ascending table of the primes up to 1000003 with primality, neighbouring
// primes, factors and divisors. The table never changes after construction;
// every factor or divisor call overwrites the result fields it fills.
//
// Threads: the const methods read the table alone, so any number of threads
// may call them on one instance (GlobalPrimes once Initialize has run); the
// Get... methods that fill the result fields write the instance, so each
// thread that calls them uses an instance of its own (or FactorList,
// PrimePowerList and DivisorList, which return their results instead).
//
// Conventions beyond the positive numbers:
// - Primality: numbers below 2, negative ones included, are not prime.
// - Factor lists hold the prime factors of |n| in ascending order, each as often
//   as it divides, after the unit -1 when n is negative; their product is n.
//   1 has no factors (an empty list), 0 has the single factor 0.
// - Divisors are the positive divisors of |n|; 0, divisible by every number,
//   has none listed.
class TPrimes {
public:
    // Prime[0] = -1 (the answer when there is no previous prime), then the
    // 78499 primes 2, 3, 5, ..., 1000003; the length is nbrprimes + 1.
    std::vector<Int64> Prime;
    Integer nbrprimes = 0;
    Integer nbrfactors = 0;
    Integer nbrcanonicalfactors = 0;
    Integer nbrdivisors = 0;
    // Factors[1..nbrfactors], the result of GetFactors; index 0 carries no
    // value, entries above nbrfactors are stale. Created with ListGrowth + 1
    // entries and grown by ListGrowth when full.
    std::vector<Int64> Factors;
    // CanonicalFactors[1..nbrcanonicalfactors], the result of
    // GetCanonicalFactors: one entry per distinct factor, ascending. Entry 0
    // stays (0, 0); empty until first used, grown by ListGrowth when full.
    std::vector<TPoint64> CanonicalFactors;
    // Divisors[1..nbrdivisors], the result of GetDivisors, ascending; the
    // length is nbrdivisors + 1.
    std::vector<Int64> Divisors;

    // The smallest prime greater than n: 2 for every n below 2; -1 when it has
    // no Int64 value (n >= 9223372036854775783, the largest prime below 2^63).
    Int64 GetNextPrime(Int64 n) const;
    // The largest prime smaller than n, or -1 for n <= 2.
    Int64 GetPrevPrime(Int64 n) const;
    // Whether n is prime; any Int64 (false below 2). Up to 1000003 a table
    // search, beyond it Baillie-PSW after the table primes up to 256.
    bool IsPrime(Int64 n) const;
    // out[i] := IsPrime(n[i]) for i < count, the same answers, faster for
    // many numbers above the table: their base-2 tests overlap.
    void IsPrimeEach(const Int64* n, std::size_t count, bool* out) const;
    // The factor list of n (see the conventions above), what GetFactors
    // stores: 360 gives 2, 2, 2, 3, 3, 5; -6 gives -1, 2, 3; 1 none; 0 the
    // single 0. Writes nothing.
    std::vector<Int64> FactorList(Int64 n) const;
    // The factor list of n as (prime, exponent) pairs, what
    // GetCanonicalFactors stores, from index 0. Writes nothing.
    std::vector<TPoint64> PrimePowerList(Int64 n) const;
    // The positive divisors of |n| in ascending order, what GetDivisors
    // stores, from index 0 (INT64_MIN: those of 2^62). Writes nothing.
    std::vector<Int64> DivisorList(Int64 n) const;
    // Fills Factors[1..nbrfactors] with the factor list of n (see the
    // conventions above): GetFactors(360) gives 2, 2, 2, 3, 3, 5; GetFactors(-6)
    // gives -1, 2, 3; INT64_MIN gives -1 and 63 factors 2.
    void GetFactors(Int64 n);
    // The largest table prime, 1000003.
    Int64 MaxPrimeInTable() const;
    // Prime[n] for 1 <= n <= nbrprimes, otherwise -1.
    Int64 GetNthPrime(Integer n) const;
    // Fills CanonicalFactors[1..nbrcanonicalfactors] with the factor list of n
    // as (prime, exponent) pairs: 360 gives (2, 3), (3, 2), (5, 1); a negative n
    // begins with (-1, 1); 1 gives no entry and 0 the entry (0, 1).
    void GetCanonicalFactors(Int64 n);
    // Fills Divisors[1..nbrdivisors] with the positive divisors of |n| in
    // ascending order (12 and -12 give 1, 2, 3, 4, 6, 12; 1 gives 1; 0 gives
    // none). For INT64_MIN the divisor 2^63 has no Int64 value: the list holds
    // the 63 others, the divisors of 2^62, and CanonicalFactors those of
    // -2^62. Shows "Divisors calc error" if the list and the count disagree.
    // Sorting is O(d log d) for d divisors (at most 103680 for an Int64).
    void GetDivisors(Int64 n);
    // The number of positive divisors of |n| (0 for n = 0), also stored in
    // nbrdivisors; overwrites CanonicalFactors.
    Integer Getnbrdivisors(Int64 n);
    // The product of the distinct prime factors of |n|: 30 for 360 and -360, 1
    // for 1 and -1, 0 for 0; overwrites CanonicalFactors.
    Int64 radical(Int64 n);

    // Builds the table.
    TPrimes();
    virtual ~TPrimes();

private:
    // Binary search of Prime[1..nbrprimes]: true with index at value when it
    // is in the table, otherwise false with index at the first prime above it
    // (nbrprimes + 1 above the table).
    bool FindPrimeIndex(Int64 value, Integer& index) const;
    // Appends the prime factors of n to primes, in no particular order; n odd
    // and above 1.
    void SplitIntoPrimes(Int64 n, std::vector<Int64>& primes) const;
    // Passes the factor list of n, smallest first, to record.
    template <typename Record>
    void Factorise(Int64 n, Record record) const;
    // Factorise for n > 0.
    template <typename Record>
    void FactorisePositive(Int64 n, Record record) const;
    // Index of the first entry of CanonicalFactors that is not the unit -1.
    Integer FirstNonUnitEntry() const;
    // Appends to Divisors every product of value with the prime powers of
    // CanonicalFactors[depth..nbrcanonicalfactors], the first entry's
    // exponent varying slowest.
    void GenerateDivisors(Integer depth, Int64 value);
};

// base raised to exponent, wrapping modulo 2^64 as two's-complement Int64
// products do. The exponent counts through its low 32 bits taken as a signed
// Integer; a count of 0 or less gives 1.
Int64 Int64Power(Int64 base, Int64 exponent);

// The unit's prime table: created by Initialize, destroyed by Finalize, both
// before and after any other thread uses it.
extern std::unique_ptr<TPrimes> GlobalPrimes;

// Running count of the divisors GenerateDivisors has stored during the last
// GetDivisors on this thread (one counter per thread).
extern thread_local Int64 DivisorCounter;

} // namespace MathsLib
GEOMARK_API_END
