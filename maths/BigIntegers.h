// SPDX-License-Identifier: MIT
// BigIntegers: TInteger, a signed integer of unlimited size. This header is
// the unit's contract; the layers that implement it and their internal
// headers are listed at the top of BigIntegers.cpp.
//
// What callers may rely on, stated once here:
//   - normal form: a value is a sign and a magnitude held as digits of a
//     power-of-ten base, least significant digit first (Digits()). Every
//     public operation leaves its results normalised: each digit d has
//     0 <= d < GetBase(); the array holds at least one digit and no high zero
//     digits; zero is sign 0 with the digits [0], and the sign is 0 only for
//     zero. Only the unit itself writes the representation;
//   - bases: the unit gives new values the digit base of the calling thread
//     (WorkingBase after start-up; SetDigitBase chooses another from
//     SmallestBase to LargestBase). A value keeps the base it was made at, so
//     that it still reads correctly after SetDigitBase chose another. Every
//     operation converts operands of another base to the thread's base at its
//     entry (through decimal text, time linear in the length) and gives its
//     results there; only Assign keeps Self's own base;
//   - threads: every routine may run on several threads at once. The base,
//     the unit's pool of temporaries and the random generator are per thread:
//     a thread starts at WorkingBase with an empty pool and a generator seeded
//     from the clock; SetDigitBase, SetRandomPrimeSeed and SeedRandomGenerator
//     act on the calling thread alone. A TInteger is a plain value: any number
//     of threads may read one, and one that a thread changes must not be used
//     by another at that time;
//   - costs are stated as growth with the length; the cut-offs between the
//     algorithms are measured (bench/) and may move between versions.
#pragma once

#include "GeomarkExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

GEOMARK_API_BEGIN
namespace BigIntegers {

// One digit slot. Normalised digits are below Base (at most 10^6 - 1); during
// a product a slot may hold unreduced sums up to 2^48 and, inside the
// Karatsuba recursion, negative values.
using TDigit = std::int64_t;
using TDigits = std::vector<TDigit>;

// The digit base the unit works in after start-up: five decimal digits per
// digit keeps digit products (below 10^10) far inside 64 bits.
constexpr std::int32_t WorkingBase = 100000;

// The bases SetDigitBase accepts; other values are clamped into this range.
constexpr std::int32_t SmallestBase = 10;
constexpr std::int32_t LargestBase = 1000000;

// ---- Start-up and shutdown --------------------------------------------------

// Start-up of the unit, run once before the window is created:
// SetDigitBase(WorkingBase) and the random generator seeded from the clock,
// both on the calling thread (other threads need no start-up).
// GEOMARK_SCALAR_KERNELS=1 in the environment at that time makes the unit
// use its scalar digit kernels instead of the AVX2 and FMA ones, and its
// scalar transform passes instead of the AVX-512 ones.
void Initialize();
// Shutdown of the unit, run once after the window is closed: releases the
// calling thread's scratch pool (another thread's goes with the thread).
void Finalize();

class TInteger {
public:
    // A value with Base 0: it must be given a value by Create or Assign
    // before any other use.
    TInteger() = default;
    // Create(initialValue); also the implicit conversion from an Int64.
    TInteger(std::int64_t initialValue);

    // ---- Representation -----------------------------------------------------

    // Base := CurrentBase, then Assign(initialValue).
    void Create(std::int64_t initialValue);
    // Releases the digits (none are left) and sets Sign 0; Base unchanged.
    void Free();
    // Digits [0], Sign 0; Base unchanged.
    void AssignZero();
    // Digits [1], Sign +1; Base unchanged.
    void AssignOne();

    // The base of Self's digits: a power of ten from 10 to 10^6; 0 for a value
    // never given one.
    std::int32_t GetBase() const { return Base; }
    // The digits of the magnitude at GetBase(), least significant first, in
    // the normal form (none for a value never given one, or after Free).
    const TDigits& Digits() const { return fDigits; }
    // The number of those digits.
    std::size_t DigitArrayLength() const { return fDigits.size(); }
    // Sign := the sign of s (+1, -1 or 0); the digits are not touched.
    void SetSign(std::int32_t s);
    std::int32_t GetSign() const { return Sign; }
    bool IsPositive() const { return Sign > 0; }
    bool IsNegative() const { return Sign < 0; }
    bool IsZero() const { return Sign == 0; }
    // Sign := -Sign (zero stays zero).
    void ChangeSign() { Sign = -Sign; }
    // Makes a negative value positive.
    void AbsoluteValue();
    // Number of decimal digits of the magnitude; 0 for zero.
    std::int32_t DigitCount() const;

    // ---- Assignment and decimal text ----------------------------------------

    // Self := I2. Self keeps its Base (taking I2's when Self has none); a value
    // of another base is converted through decimal text. Time grows with the
    // length.
    void Assign(const TInteger& I2);
    // Self := I2 (every Int64, -2^63 included); Base := CurrentBase.
    void Assign(std::int64_t I2);
    // Self := the decimal digits of the text read as one number at Self's own
    // Base, negative when the text holds a '-' anywhere; every other character
    // is skipped, and a text without digits gives 0. Never fails. Time grows
    // with the length of the text.
    void Assign(std::string_view I2);
    // Decimal text: an optional "-" and the digits without leading zeros;
    // with commas, the regional thousands separator between groups of three.
    // Time grows with the length.
    std::string ConvertToDecimalString(bool commas) const;
    // True and N := Self when |Self| <= 2^63 - 1; false (N untouched)
    // otherwise, -2^63 included. Reads no more than the top digits that pass
    // 2^63.
    bool ConvertToInt64(std::int64_t& N) const;

    // ---- Addition, subtraction and comparison -------------------------------
    //
    // Time grows with the length of the longer operand; a comparison of
    // values of different lengths or signs reads no digit.

    // Self := Self + I2 (I2 may be Self: the value doubles).
    void Add(const TInteger& I2);
    void Add(std::int64_t I2);
    // Self := Self - I2; I2 is unchanged afterwards, and x.Subtract(x) gives 0.
    void Subtract(const TInteger& I2);
    // Self := Self - I2, for every Int64 value including -2^63.
    void Subtract(std::int64_t I2);
    // -1, 0 or +1 as Self is below, equal to or above I2.
    std::int32_t Compare(const TInteger& I2) const;
    std::int32_t Compare(std::int64_t I2) const;

    // ---- Multiplication and squaring ----------------------------------------

    // Self := Self × I2 by the schoolbook method: time grows with the product
    // of the digit counts.
    void Mult(const TInteger& I2);
    // Self := Self × I2, one pass over the digits for |I2| <= 2^31 - 1.
    void Mult(std::int64_t I2);
    // Self := Self × Self by the schoolbook method: time grows with the square
    // of the length.
    void Square();
    // Self := Self × I2. Long operands (thousands of digits, or a long one
    // against one of hundreds) take a number-theoretic transform: time grows
    // a little faster than the length (n log n), and a long operand against a
    // short one in time proportional to the long one's length; balanced
    // operands of hundreds of digits below that take Karatsuba's method (time
    // grows with the 1.585th power of the length), shorter ones Mult. I2 may
    // be Self. Lets the front end process pending messages once on the first
    // two paths. Exact at every length that memory allows. The transform
    // works in about 5 words per coefficient of 15 decimal digits of the
    // product beside the operands (a 10^7-digit product: 2.5 times the
    // operands' own storage), Karatsuba in about 6 slots per digit of the
    // longer operand.
    void FastMult(const TInteger& I2);
    // Self := Self × Self, by the transform of FastMult from thousands of
    // digits on (one forward transform), otherwise by Karatsuba's method (up
    // to 128 digits that is the schoolbook square, with a little more work).
    // Exact at every length.
    void FastSquare();

    // ---- Division ------------------------------------------------------------
    //
    // Three conventions, all with dividend = q × divisor + r and |r| < |divisor|:
    // truncation (q toward zero, r 0 or of the dividend's sign), floor (r 0 or
    // of the divisor's sign) and Euclidean (0 <= r < |divisor|). Divisors of
    // one digit take a short division, one pass over the dividend; longer
    // ones a normalised long division whose time grows with the product of
    // the digit counts of the quotient and the divisor. Divisors and
    // quotients of thousands of digits go through reciprocals by Newton's
    // method instead, at every quotient length: a reciprocal of the
    // quotient's length (at most the divisor's) and products of the quotient
    // by the divisor, time growing with that of a product of the divisor's
    // length times the quotient's length over it (n log n for equal
    // lengths). The floor and Euclidean forms add at most one sum of the
    // divisor's length. A zero divisor raises nothing and shows nothing.

    // Self := Self / I2 truncated toward zero; a zero I2 leaves Self
    // unchanged. I2 may be Self.
    void Divide(const TInteger& I2);
    void Divide(std::int64_t I2);
    // Self := the remainder of the truncated division (0 or the dividend's
    // sign); a zero divisor makes Self 0. I2 may be Self.
    void Modulo(const TInteger& I2);
    void Modulo(std::int64_t N);
    // Self := the truncated quotient, remain := the remainder with the
    // dividend's sign. A zero I2 leaves Self unchanged and makes remain 0. I2
    // may be Self; remain must be another variable than Self.
    void DivideRem(const TInteger& I2, TInteger& remain);
    // The same as DivideRem.
    void DivideRemTrunc(const TInteger& I2, TInteger& remain);
    // Self := the floored quotient, remain := 0 or a value of I2's sign.
    // Self, I2 and remain must be three different variables (I2 is read again
    // after the division).
    void DivideRemFloor(const TInteger& I2, TInteger& remain);
    // Self := the Euclidean quotient, remain := 0 to |I2| - 1. Self, I2 and
    // remain must be three different variables.
    void DivideRemEuclidean(const TInteger& I2, TInteger& remain);

    // ---- Powers, roots and number theory -------------------------------------

    // Self := Self! for 0 <= Self < 2^31 - 1 (0! = 1); other values are left
    // unchanged. Binary splitting: runs of factors by sequential products,
    // joined by a balanced tree of FastMult's products: each of the tree's
    // log2(Self / 16) levels costs about one product of the result's length.
    // Lets the front end process pending messages four times in every 128
    // factors.
    void Factorial();
    // Self := F(Self), the Fibonacci number (F(0) = 0, F(1) = 1, F(k+1) =
    // F(k) + F(k-1), and F(-k) = (-1)^(k+1) F(k)), for |Self| < 2^31 - 1;
    // other values are left unchanged. Fast doubling, two FastSquare calls per
    // bit of |Self|: time about four squares of the result's length, some
    // 0.209 |Self| decimal digits. Lets the front end process pending
    // messages once per bit of |Self| after the first.
    void Fibonacci();
    // Self := Self ^ exponent by square-and-multiply, FastSquare's and
    // FastMult's paths for the long squares and products; exponent 0 gives 1
    // (also for Self = 0), a negative exponent 0. Time grows as a few
    // products of the answer's length (the last square and product count
    // most). Lets the front end process pending messages once per halving of
    // the exponent.
    void Pow(std::int64_t exponent);
    // Self := Self ^ I2, reduced by m (truncated remainder, so the result has
    // the sign of the power) after every product. I2 = 0 gives 1 whatever m
    // is; a negative I2 or a zero m leaves Self unchanged. I2 or m may be Self.
    // Time grows with the exponent's bit count times the square of m's length.
    // An odd m of 6 decimal digits or more takes Montgomery's reduction on
    // 64-bit limbs with sliding windows (a square per bit and a product per
    // window of up to 7 bits); shorter and even moduli take a square, a
    // product and their long divisions per bit, and reading the exponent's
    // bits, one pass over its digits per 42 to 58 bits, adds time growing
    // with the square of its length.
    void ModPow(const TInteger& I2, const TInteger& m);
    // Self := NRoot(2).
    void Sqroot();
    // Self := the largest integer whose Root-th power does not exceed Self;
    // 0 when Self <= 0 or Root < 2. Values of at most 2^63 - 1 are answered in
    // extended floating point with integer corrections. Larger ones by
    // Newton's method on the digits: the root of a leading part of Self gives
    // that of a part twice as long by one step and at most one correction,
    // from the floating-point root of the leading digits: time about that
    // of a few divisions and Root-th powers of Self's length (for square
    // roots a few divisions and squares), n log n in the length.
    void NRoot(std::int64_t Root);
    // Self := the greatest common divisor of Self and I2, not negative; 0
    // when either is 0. I2 may be Self. Euclid's remainders below 10 decimal
    // digits, Lehmer's method on 64-bit limbs from there on (time growing with
    // the square of the length), and from some 20,000 digits in the shorter
    // a half-gcd on fast products (time growing a little faster than a
    // product's, n log^2 n), where the compiler has 128-bit integers (64-bit
    // GCC and Clang; elsewhere Euclid's remainders at every length).
    void Gcd(const TInteger& I2);
    void Gcd(std::int64_t I2);
    // Self := x with Self × x ≡ 1 modulo |I2|, of Self's sign (1 to |I2| - 1
    // for a positive Self, -(|I2| - 1) to -1 for a negative one); 0 when Self
    // or I2 is 0 or when they have a common factor. The sign of I2 plays no
    // part. Extended Euclid, by Lehmer's method as Gcd from a modulus of 5
    // digits on and by the half-gcd from some 2500 digits, with its
    // cofactor: about 1.6 times Gcd's time.
    void InvMod(const TInteger& I2);
    // True when Self is odd (zero is even).
    bool IsOdd() const;

    // ---- Primality and random values -----------------------------------------

    // True when Self is a probable prime: values below 10^6 are decided
    // exactly by their last digit and trial division; larger ones meet trial
    // division by 6k ± 1 below 200, then ten Miller–Rabin tests with random
    // witnesses (each a modular power and the squarings after it, one square
    // and reduction per bit of Self: the cost grows with the cube of the
    // length; a composite usually fails the first). Negative values are never
    // prime here (a choice: the sign has no settled meaning for primality).
    // Self is unchanged.
    bool IsProbablyPrime() const;
    // Self := the next odd probable prime above Self, never 2 (1 and 2 both
    // give 3). Every value below 3, negative ones included, gives 3. Tries
    // the odd values in turn, some ln(Self) / 2 of them, four in five of
    // them rejected by trial division: about ln(Self) / 10 witness tests of
    // the cost above, then the ten of the prime.
    void Getnextprime();
    // Number of binary digits of Self; 0 for zero and negative values. Read
    // from the leading digits in floating point: time grows with the length,
    // and with its square for values within a millionth of a power of two,
    // which one power of two decides.
    std::int32_t BitCount() const;
    // Self := a uniform random value from 0 to maxint - 1 (rejection
    // sampling over whole digits, the top one drawn no higher than maxint's,
    // so that at least half of the draws are kept: time grows with the
    // length); 0 when maxint < 1.
    void Random(const TInteger& maxint);
    // Self := a uniform random value with exactly size decimal digits (one
    // digit when size <= 1). Time grows with size.
    void RandomOfSize(std::int32_t size);
    // Re-seeds the generator from the clock (or the seed fixed by
    // SetRandomPrimeSeed), then tries up to 20000 times to
    // build a probable prime from a random value below the number that the
    // first seven characters of seed read as (7777777 when they are not a
    // decimal integer; a seed reading 0 or a negative number makes every
    // attempt fail). With mustMatchBitLength the prime has exactly BitLength
    // bits, otherwise the first probable prime found is taken. True when a
    // prime was assigned; false with Self = 0 otherwise. Each attempt is a
    // modular power with an exponent of BitLength / 8 decimal digits and a
    // modulus of about BitLength / 4 (BitLength × log10 2 with
    // mustMatchBitLength, sized so that from 5 bits up at least 1/13 of the
    // draws have BitLength bits), then the primality test of its result,
    // skipped for a draw of another bit length: the cube of BitLength each;
    // a prime takes some BitLength / 3 attempts, an exact bit length up to
    // 13 times as many, so the time grows with the fourth power of BitLength.
    bool AssignRandomPrime(std::int32_t BitLength, std::string_view seed, bool mustMatchBitLength);

    // ---- Hexadecimal text ----------------------------------------------------

    // Self := the hexadecimal number of HexStr (digits 0-9, A-F in either
    // case; no sign, no prefix). The empty text gives 0. At the first other
    // character the result is false and Self keeps the value read so far,
    // already multiplied by 16 for the rejected position. The text is read
    // into 64-bit limbs in one pass and the limbs converted to digits: time
    // grows with the square of the length up to some hundred digits, then
    // as about log2(length) products of half the value's length, with the
    // powers of 2^64 kept per thread.
    bool AssignHex(std::string_view HexStr);
    // Upper-case hexadecimal text of Self without leading zeros ("0" for
    // zero). A negative value gives "-" and the digits of its magnitude (a
    // choice: AssignHex does not read that form back). Self is unchanged.
    // The digits are converted to 64-bit limbs and the limbs written in one
    // pass: time as for AssignHex, the powers of the base kept per thread.
    std::string ConvertToHexString() const;

    // ---- Operator forms ------------------------------------------------------
    //
    // Each is a thin wrapper of one method: arithmetic builds a fresh value
    // from the left operand and applies the method with the right one, so the
    // operands are never changed (also when both name the same variable). An
    // Int64 converts implicitly through the Int64 constructor; conversions out
    // of TInteger are explicit, so that mixed expressions such as a + 1 stay
    // unambiguous.

    // The value when it lies within ±(2^63 - 1); beyond that the conversion
    // saturates (a choice): 2^63 - 1 above the range, -2^63 below it (so
    // -2^63 itself converts exactly).
    explicit operator std::int64_t() const;
    // Decimal text grouped in threes by the regional thousands separator.
    explicit operator std::string() const;

    // ++a and --a add or subtract 1 and give the new value; a++ and a-- give
    // the value before the change.
    TInteger& operator++();
    TInteger& operator--();
    TInteger operator++(int);
    TInteger operator--(int);

    friend TInteger operator-(const TInteger& a);
    friend TInteger operator+(const TInteger& a, const TInteger& b);
    friend TInteger operator-(const TInteger& a, const TInteger& b);
    // The schoolbook product (Mult), never FastMult.
    friend TInteger operator*(const TInteger& a, const TInteger& b);
    // Divide and Modulo: quotient toward zero, remainder of a's sign; a zero
    // divisor gives a for the quotient and 0 for the remainder.
    friend TInteger operator/(const TInteger& a, const TInteger& b);
    friend TInteger operator%(const TInteger& a, const TInteger& b);
    friend bool operator==(const TInteger& a, const TInteger& b);
    friend bool operator!=(const TInteger& a, const TInteger& b);
    friend bool operator<(const TInteger& a, const TInteger& b);
    friend bool operator<=(const TInteger& a, const TInteger& b);
    friend bool operator>(const TInteger& a, const TInteger& b);
    friend bool operator>=(const TInteger& a, const TInteger& b);

private:
    // The representation: the unit's own layers reach it through
    // TRepresentation (BigIntegersRepresentation.h, internal) alone; callers
    // read it through GetSign, GetBase and Digits.
    friend class TRepresentation;
    std::int32_t Sign = 0; // +1 positive, -1 negative, 0 zero
    TDigits fDigits;       // the magnitude, least significant digit first
    std::int32_t Base = 0; // a power of ten from 10 to 10^6; 0 = never given a value

    // FastMult without letting messages through, for the unit's layers that
    // keep their own message points (Pow, Factorial), through
    // TRepresentation.
    void QuietFastMult(const TInteger& I2);

    // Every operation works at CurrentBase. A value made before SetDigitBase
    // chose another base keeps its own, so that it still reads correctly,
    // until an operation takes it: each converts its operands at its entry.
    // Self := its own value at CurrentBase (nothing to do when it is there).
    void TakeCurrentBase();
    // Whether Self and I2 are both at CurrentBase.
    bool AtCurrentBase(const TInteger& I2) const;
    // (Self.*method)(I2) with Self converted in place and I2 through a
    // converted scratch copy.
    void AgainAtCurrentBase(void (TInteger::*method)(const TInteger&), const TInteger& I2);

    // FastMult at CurrentBase, letting messages through once when
    // passMessages.
    void FastProduct(const TInteger& I2, bool passMessages);

    // Resizes the digit array to n digits; kept digits unchanged, new high
    // digits 0.
    void SetDigitCount(std::size_t n);
    // Drops high zero digits; an all-zero or empty array becomes zero (Sign 0).
    void TrimDigits();
    // Decimal digits per digit of Self's own Base.
    std::int32_t DigitsPerWord() const;
    // Self := v as a single digit when |v| < Base (Base kept), else Assign(v).
    void AssignSmall(std::int64_t v);
    // Self := Self + t for a t that is not Self (a temporary copy).
    void AddValue(const TInteger& t);
    // |Self| := |Self| + |I2|; Sign untouched.
    void AddAbs(const TInteger& I2);
    // Self := the larger magnitude minus the smaller, with the sign of the
    // operand of larger magnitude.
    void SubtractAbs(const TInteger& I2);
    // -1, 0 or +1 comparing magnitudes; both operands normalised.
    std::int32_t CompareAbs(const TInteger& I2) const;
    // |Self| := |Self| × m for a digit 0 <= m < Base, top digit possibly 0.
    void ScaleByDigit(TDigit m);
    // |Self| := |Self| × m for Base <= m <= 2^31 - 1, one pass with a running
    // carry; high digits possibly 0.
    void ScaleBySmallMultiplier(TDigit m);
    // Self := the normalised product in W[0..slots) with productSign.
    void TakeProduct(const TDigits& W, std::size_t slots, std::int32_t productSign);
    // Self := Self × I2 (I2 may be Self) by the transform layer, for plain
    // digits at CurrentBase within its longest transform; false with Self
    // unchanged otherwise. Lets no messages through.
    bool MultByTransform(const TInteger& I2);
    // Self := product, a value whose digits are of Self's base, by taking over
    // its digit array (product gets Self's old one).
    void TakeDigitsOf(TInteger& product);

    // Q := U div V and R := U mod V for magnitudes U of m digits and V of
    // n >= 2 digits, m >= n, at CurrentBase: the long division of the
    // division layer, or for long divisors the reciprocal layer's.
    static void LongDivide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R);
    // Self := Self / d truncated toward zero, r := the remainder (sign of the
    // dividend); d = 0 and d = 1 leave Self unchanged with r = 0.
    void DivideRemSmall(std::int64_t d, std::int64_t& r);
    // Self := Self / 2 truncated toward zero.
    void Halve();
    // The binary digits of |Self|, lowest first (none for zero).
    std::vector<bool> BinaryDigits() const;
    // Trial division of Self (11 <= Self < 10^6, not divisible by 2, 3, 5, 7)
    // by 6k ± 1 up to its square root.
    bool SmallPrimeTest() const;
    // One Miller–Rabin test of Self with witness a, where Self - 1 = 2^s × d
    // and d is odd.
    bool PassesWitness(std::int64_t a, const TInteger& d, std::int64_t s) const;
};

// ---- Unit state, one per thread ----------------------------------------------

// The digit base of the calling thread: the base of its new values.
std::int32_t DigitBase();
// Chooses the base for new values from b (clamped to 10..10^6): 10 raised to
// the number of decimal digits of b minus one, so 12345, 99999 and 100001
// give 100000 and 110000 gives 10^6. Then rebuilds the calling thread's pool
// of temporaries at the new base, warning first when temporaries are still in
// use (through Platform::ShowMessage).
void SetDigitBase(std::int32_t b);
// Seeds the calling thread's random generator (Random, RandomOfSize and the
// witnesses of IsProbablyPrime), so that its draws can be reproduced.
void SeedRandomGenerator(std::uint32_t seed);
// Fixes the seed that AssignRandomPrime gives the generator on every later
// call on this thread, in place of the clock, so that its primes can be
// reproduced (by tests and fuzzers); std::nullopt goes back to the clock.
void SetRandomPrimeSeed(std::optional<std::uint32_t> seed);

// ---- Primes and factors of any size (BigIntegersFactor.cpp) -----------------
//
// Natural numbers as 64-bit limbs for the prime questions on numbers of any
// length. Unlike TInteger these routines touch no unit-wide state: any number
// of threads may call them at once. The arithmetic is Montgomery's residues
// modulo n: in unsigned __int128 below 2^128 where the compiler has it, in
// limbs otherwise (above 2^128, and on 32-bit targets above 2^64).
//
// Primality is the Baillie-PSW test: trial division by the primes below
// 1024, a strong probable-prime test to base 2 and a strong Lucas test with
// Selfridge's parameters (Baillie and Wagstaff 1980; Pomerance, Selfridge
// and Wagstaff 1980). It is exact below 2^64 (every base-2 strong
// pseudoprime there has been listed and fails the Lucas test); above, no
// composite that passes is known. Cost: about three modular powers of n's
// length (a composite usually fails the first), growing with the cube of the
// length (bench/BigIntegers_factor_bench.cpp sets it beside GMP's). Below
// 2^64 (one limb) the same test runs on the one-word residues that
// MathsLib uses.
//
// Factors: trial division by the primes below 1024, then for each composite
// cofactor a test for perfect powers, Pollard's rho (Brent's variant, a
// budget of 2^15 steps: factors up to about 10 digits) and Lenstra's
// elliptic-curve method (Montgomery's curves with Suyama's parameters,
// stage 1 to B1 and a stage 2 to 100 B1) with B1 rising from 150 to 11e6 as
// GMP-ECM's table of curves per factor size advises. The time depends on the
// second largest prime factor p: about sqrt(p) rho steps for p below 10^10
// (a cofactor below 2^64 goes to a one-word rho without a budget), then
// roughly exp(sqrt(2 ln p ln ln p)) curve operations, so that each further
// five digits of p multiply the time many times over.
// The search has no end of its own for numbers whose second largest factor
// is beyond reach: the progress report tells where it is.

// Limbs, least significant first, without high zero limbs; zero has none.
using TLimb = std::uint64_t;
using TLimbs = std::vector<TLimb>;

// The number written by the decimal digits '0'-'9' of digits (the caller
// checks that there are no others; the empty text reads as zero). Time grows
// with the square of the length.
TLimbs LimbsFromDecimal(std::string_view digits);
// Decimal text of n without leading zeros ("0" for zero); time grows with
// the square of the length.
std::string LimbsToDecimal(const TLimbs& n);
// -1, 0 or +1 as a is below, equal to or above b.
int CompareLimbs(const TLimbs& a, const TLimbs& b);

// Whether n is prime by the Baillie-PSW test (above): exact below 2^64, no
// counterexample known above. 0 and 1 are not prime.
bool IsBailliePSWPrime(const TLimbs& n);
// The smallest prime above n (2 for n = 0 and 1): about ln(n) / 2 odd
// candidates, most rejected by trial division.
TLimbs NextPrime(const TLimbs& n);
// The largest prime below n, or zero (no limbs) for n <= 2.
TLimbs PreviousPrime(const TLimbs& n);

// Where a long factor search stands, for a report: the elliptic-curve
// method at the level of factors of about digits decimal digits, with
// stage-1 bound B1, on curve number curve (from 1) of the level's curves
// (the last level goes on past its count).
struct TFactorProgress {
    int digits = 0;
    std::uint64_t B1 = 0;
    int curve = 0;
    int curves = 0;
};
// Called at the start of every curve; may throw to end the search.
using FactorProgressReport = std::function<void(const TFactorProgress&)>;

// The prime factors of n in ascending order, each as often as it divides
// (their product is n); none for 0 and 1. See above for the methods and the
// time.
std::vector<TLimbs> PrimeFactors(const TLimbs& n, const FactorProgressReport& progress = {});

// The same for a TInteger: the prime factors of |n| (none for 0 and 1), as
// TIntegers at CurrentBase. Converts the digits to limbs and back, so it
// uses the unit state as every TInteger operation does.
std::vector<TInteger> PrimeFactors(const TInteger& n, const FactorProgressReport& progress = {});

} // namespace BigIntegers
GEOMARK_API_END
