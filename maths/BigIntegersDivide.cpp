// SPDX-License-Identifier: MIT
// BigIntegers: TInteger's division, the public layer's methods of the three
// conventions (truncation, floor, Euclidean) over the division layer
// (BigIntegersDivision.h: short division, the long division on digit runs)
// and, for long divisors, the reciprocal layer (BigIntegersReciprocal.h).
// Calls those and the signed values of BigIntegers.cpp, nothing above.
//
// Invariants kept: as in BigIntegers.cpp, every result normalised and at
// CurrentBase, the scratch pads given back in reverse order.
#include "BigIntegers.h"

#include "BigIntegersDivision.h"
#include "BigIntegersReciprocal.h"
#include "BigIntegersState.h"

#include "Platform.h"

#include <cstdint>

namespace BigIntegers {

namespace {

// Divides Self in place: the quotient replaces the dividend and the remainder goes to a separate
// argument. DivideRem is the core; it works on magnitudes, picks a path by the divisor's length
// and puts the signs back last. The floor and Euclidean forms run it first and then move quotient
// and remainder by at most one step. Divide and Modulo send one-digit divisors through
// DivideRemSmall. A zero divisor leaves Self unchanged with remainder 0, so Modulo by zero gives
// 0.
const char* const DivisionOverflowText = "Division Overflow";

} // namespace

// ============================================================================
// Division
// ============================================================================

void TInteger::LongDivide(const TInteger& U, const TInteger& V, TInteger& Q, TInteger& R) {
    // Both paths take magnitudes; the digit path also needs a V of at least two digits, as the
    // divisor's estimate reads its top two.
    if (Reciprocal::DividesByReciprocal(U, V)) return Reciprocal::DivideByReciprocal(U, V, Q, R);
    const std::size_t n = V.fDigits.size();
    // Declared before divisor, which keeps pointing into these slots while it divides.
    TScratchPad slots;
    slots->SetDigitCount(TLongDivisor::DivisorScratchSlots(n));
    const TLongDivisor divisor(V.fDigits.data(), n, CurrentBase, slots->fDigits.data());
    DivideByLongDivisor(divisor, U, Q, R);
}

void TInteger::DivideRem(const TInteger& I2, TInteger& remain) {
    TakeCurrentBase();
    // Copied before remain is cleared and Self overwritten, so I2 may be the same object as
    // either.
    TScratchPad D(I2);
    remain.Assign(std::int64_t{0}); // at CurrentBase, like Self
    // Both signs are read before the magnitudes are taken: -7 by 2 gives qs = -1 and rs = -1,
    // hence -3 remainder -1.
    const std::int32_t qs = Sign == D->Sign ? 1 : -1;
    const std::int32_t rs = Sign;
    AbsoluteValue();
    D->AbsoluteValue();
    if (D->IsZero()) {
        remain.Assign(std::int64_t{0});
        Sign = rs;
        return;
    }
    // A dividend smaller than the divisor is itself the remainder; past this point the quotient is
    // at least 1.
    if (CompareAbs(*D) < 0) {
        remain.Assign(*this);
        remain.Sign = rs;
        AssignZero();
        return;
    }
    if (D->DigitArrayLength() == 1) {
        const TDigit v = D->fDigits[0];
        if (v < 1) {
            Platform::ShowMessage(DivisionOverflowText);
            remain.Assign(std::int64_t{0});
        } else {
            remain.AssignSmall(
                ShortDivideDigitsAtBase(fDigits.data(), DigitArrayLength(), v, Base));
        }
    } else {
        // Self receives the quotient, so the dividend is read from a copy.
        TScratchPad U(*this);
        LongDivide(*U, *D, *this, remain);
    }
    remain.Sign = rs;
    Sign = qs;
    remain.TrimDigits();
    TrimDigits();
}

void TInteger::DivideRemTrunc(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
}

void TInteger::DivideRemFloor(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
    // -7 by 2 arrives as -3 remainder -1 and becomes -4 remainder 1. I2 is read again after the
    // division, so it must be neither Self nor remain.
    if (!remain.IsZero() && remain.Sign != I2.Sign) {
        Subtract(std::int64_t{1});
        remain.Add(I2);
    }
}

void TInteger::DivideRemEuclidean(const TInteger& I2, TInteger& remain) {
    DivideRem(I2, remain);
    if (!remain.IsNegative()) return;
    // The quotient moves away from zero and the remainder grows by |I2|: -7 by -2 goes from 3
    // remainder -1 to 4 remainder 1.
    if (I2.IsNegative()) {
        Add(std::int64_t{1});
        remain.Subtract(I2);
    } else {
        Subtract(std::int64_t{1});
        remain.Add(I2);
    }
}

void TInteger::DivideRemSmall(std::int64_t d, std::int64_t& r) {
    if (d == 0 || d == 1) {
        r = 0;
        return;
    }
    if (d == 2) {
        // Relies on an even base, where the lowest digit alone decides parity; it must be read
        // before Halve changes it.
        r = fDigits[0] % 2;
        if (IsNegative()) r = -r;
        Halve();
        return;
    }
    // A divisor that does not fit one digit takes the general path; its remainder is smaller than
    // d in magnitude, so it fits r. Below this test, negating d cannot overflow.
    if (Magnitude(d) >= static_cast<std::uint64_t>(Base)) {
        TScratchPad A(d);
        TScratchPad R;
        DivideRem(*A, *R);
        R->ConvertToInt64(r);
        return;
    }
    r = ShortDivideDigitsAtBase(fDigits.data(), DigitArrayLength(), d < 0 ? -d : d, Base);
    // The remainder follows the dividend's sign, so this comes before ChangeSign: -7 by -3 gives r
    // = -1, then quotient 2.
    if (IsNegative()) r = -r;
    if (d < 0) ChangeSign();
    TrimDigits();
}

void TInteger::Halve() {
    for (std::size_t i = DigitArrayLength() - 1; i > 0; --i) {
        // An odd digit hands its leftover half down as a whole Base, and the digit below, at most
        // 2 × Base - 1, halves back under Base. In base 10, 31 becomes 1 and 11, then 15.
        if (fDigits[i] % 2 != 0) fDigits[i - 1] += Base;
        fDigits[i] /= 2;
    }
    fDigits[0] /= 2;
    TrimDigits();
}

void TInteger::Divide(const TInteger& I2) {
    TakeCurrentBase();
    if (I2.DigitArrayLength() == 1) {
        std::int64_t r = 0;
        // The signed digit carries I2's whole value, so no copy of I2 is made here.
        DivideRemSmall(I2.Sign * I2.fDigits[0], r);
        return;
    }
    TScratchPad Z;
    DivideRem(I2, *Z);
}

void TInteger::Divide(std::int64_t I2) {
    TakeCurrentBase();
    if (I2 == 0) return;
    if (Magnitude(I2) < static_cast<std::uint64_t>(Base)) {
        std::int64_t r = 0;
        DivideRemSmall(I2, r);
        return;
    }
    TScratchPad A(I2);
    Divide(*A);
}

void TInteger::Modulo(const TInteger& I2) {
    TakeCurrentBase();
    if (I2.DigitArrayLength() == 1) {
        std::int64_t r = 0;
        DivideRemSmall(I2.Sign * I2.fDigits[0], r);
        AssignSmall(r);
        return;
    }
    // DivideRem leaves the quotient in Self, so the remainder is collected apart and then copied
    // over it; it keeps the dividend's sign, as in -7 modulo 3 = -1.
    TScratchPad Z;
    DivideRem(I2, *Z);
    Assign(*Z);
}

void TInteger::Modulo(std::int64_t N) {
    TScratchPad A(N);
    Modulo(*A);
}

} // namespace BigIntegers
