// BigIntegers: TInteger, a signed integer of unlimited size.
//
// A value is a sign and a magnitude held as digits of a power-of-ten base,
// least significant digit first. Normalised form, kept by every public
// operation: each digit d has 0 <= d < Base; the array holds at least one
// digit and no high zero digits; zero is Sign 0 with the digits [0], and
// Sign is 0 only for zero.
//
// The unit keeps one digit base for new values (CurrentBase, 100000 after
// start-up) and a stack of reusable temporaries, the scratch pads, through
// which all arithmetic obtains its working values. The unit-wide state has no
// lock: it is used from one thread at a time.
#pragma once

#include "Platform.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// Number of scratch pads ready after start-up and after SetDigitBase.
constexpr std::int32_t InitialScratchPads = 20;

// ---- Start-up and shutdown --------------------------------------------------

// Start-up of the unit, run once before the window is created:
// SetDigitBase(WorkingBase) and the random generator seeded from the clock.
void Initialize();
// Shutdown of the unit, run once after the window is closed: releases the
// scratch pool.
void Finalize();

class TInteger {
public:
    std::int32_t Sign = 0; // +1 positive, -1 negative, 0 zero
    TDigits fDigits;       // the magnitude, least significant digit first
    std::int32_t Base = 0; // a power of ten from 10 to 10^6; 0 = never given a value

    // A value with Base 0: it must be given a value by Create or Assign
    // before any other use.
    TInteger() = default;
    // Create(initialValue).
    explicit TInteger(std::int64_t initialValue);

    // ---- Representation -----------------------------------------------------

    // Base := CurrentBase, then Assign(initialValue).
    void Create(std::int64_t initialValue);
    // Releases the digits (none are left) and sets Sign 0; Base unchanged.
    void Free();
    // Digits [0], Sign 0; Base unchanged.
    void AssignZero();
    // Digits [1], Sign +1; Base unchanged.
    void AssignOne();

    std::int32_t GetBase() const { return Base; }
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
    // of another base is converted through decimal text.
    void Assign(const TInteger& I2);
    // Self := I2 (every Int64, -2^63 included); Base := CurrentBase.
    void Assign(std::int64_t I2);
    // Self := the decimal digits of the text read as one number at Self's own
    // Base, negative when the text holds a '-' anywhere; every other character
    // is skipped, and a text without digits gives 0. Never fails.
    void Assign(std::string_view I2);
    // Decimal text: an optional "-" and the digits without leading zeros;
    // with commas, the regional thousands separator between groups of three.
    std::string ConvertToDecimalString(bool commas) const;
    // True and N := Self when |Self| <= 2^63 - 1; false (N untouched)
    // otherwise, -2^63 included.
    bool ConvertToInt64(std::int64_t& N) const;

    // ---- Addition, subtraction and comparison -------------------------------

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
    // Self := Self × Self by the schoolbook method.
    void Square();
    // Self := Self × I2, by Karatsuba's method for balanced operands of 300
    // digits or more (time grows with the 1.585th power of the length),
    // otherwise by Mult. I2 may be Self. Lets the front end process pending
    // messages once.
    void FastMult(const TInteger& I2);
    // Self := Self × Self by Karatsuba's method.
    void FastSquare();

    // Division, powers, number theory, primality, random values and hexadecimal text follow.

private:
    // Resizes the digit array to n digits; kept digits unchanged, new high
    // digits 0.
    void SetDigitCount(std::size_t n);
    std::size_t DigitArrayLength() const { return fDigits.size(); }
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
    // Self := the normalised product in W[0..slots) with productSign.
    void TakeProduct(const TDigits& W, std::size_t slots, std::int32_t productSign);
};

// ---- Unit-wide state --------------------------------------------------------

// Base given to every newly created or Int64-assigned value.
extern std::int32_t CurrentBase;
// Decimal digits per digit at CurrentBase.
extern std::int32_t CurrentDigitsPerWord;
// The pool of temporaries; entries keep their place while the pool grows.
extern std::deque<TInteger> ScratchPads;
// Number of pool entries handed out, also the index of the next one.
extern std::int32_t ScratchPadsInUse;
// The unit's pseudo-random generator, seeded from the clock at start-up.
extern std::mt19937 RandomGenerator;

// Chooses the base for new values from b (clamped to 10..10^6): 10 raised to
// the number of decimal digits of b minus one, so 12345, 99999 and 100001
// give 100000 and 110000 gives 10^6. Then rebuilds the pool with 20 zero
// entries at the new base, warning first when temporaries are still in use.
void SetDigitBase(std::int32_t b);

// Hands out the next pool temporary holding a copy of source (converted to
// the entry's base), the Int64 value, or 0. The pool grows by one entry when
// all are in use.
TInteger& AcquireScratchPad(const TInteger& source);
TInteger& AcquireScratchPad(std::int64_t value);
TInteger& AcquireScratchPad();
// Gives back the most recently handed-out temporary (identified by position
// only); temporaries go back in the reverse order of acquisition.
void ReleaseScratchPad(const TInteger& temp);

// A pool temporary for the length of a scope: acquired on construction and
// given back on destruction, so nested pads return in reverse order on every
// path.
class TScratchPad {
public:
    TScratchPad() : value_(AcquireScratchPad()) {}
    explicit TScratchPad(const TInteger& source) : value_(AcquireScratchPad(source)) {}
    explicit TScratchPad(std::int64_t value) : value_(AcquireScratchPad(value)) {}
    ~TScratchPad() { ReleaseScratchPad(value_); }
    TScratchPad(const TScratchPad&) = delete;
    TScratchPad& operator=(const TScratchPad&) = delete;

    TInteger& operator*() const { return value_; }
    TInteger* operator->() const { return &value_; }

private:
    TInteger& value_;
};

} // namespace BigIntegers
