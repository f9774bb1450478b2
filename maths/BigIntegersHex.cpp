// SPDX-License-Identifier: MIT
// BigIntegers: TInteger's hexadecimal text, AssignHex and
// ConvertToHexString, by digit runs and, for long texts and values, by
// halves. Sits on the public core (BigIntegers.cpp), the division layer
// (ShiftOutBits) and the reciprocal layer (BigIntegersReciprocal.h); the
// number theory and the factors above carry values to limbs through it.
//
// With L digits to a piece and k = L × 2^i, a text is cut k digits from its
// end, value = hi × 16^k + lo, and a value is cut into its quotient and
// remainder by 16^k, the remainder written with its leading zeros to k
// digits; the pieces of at most L digits go to the digit runs of the two
// conversions. One call computes the powers P_i = 16^(L × 2^i) once, each the
// square of the one before, and for the text of a value also their
// reciprocals, about B^2s / P_i (B the base, s the digit count of P_i), by
// Newton's method, so that every quotient is a Barrett estimate from two
// products and a small correction.
//
// Invariants: the values of the halving are magnitudes at CurrentBase in the
// normal form; x < P_(i+1) = P_i^2 whenever x is cut at level i, so that the
// quotient is below P_i.
#include "BigIntegers.h"

#include "BigIntegersDivision.h"
#include "BigIntegersReciprocal.h"
#include "BigIntegersState.h"
#include "BigIntegersThresholds.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace BigIntegers {

namespace {

using Reciprocal::BarrettDivide;
using Reciprocal::PieceProduct;
using Reciprocal::ReciprocalOf;

constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::int64_t HexBase = 16;
constexpr int BitsPerHexDigit = 4;
// AssignHex takes in runs of this many hexadecimal digits, one product by
// 16^7 (a single pass below 2^31) and one sum each.
constexpr int HexRunDigits = 7;

// The value of an upper-case hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
    const std::size_t at = HexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// log10(16): decimal digits per hexadecimal digit, and its inverse.
constexpr double DecimalDigitsPerHexDigit = 1.2041199826559248;
constexpr double HexDigitsPerDecimalDigit = 0.83048202372184059;

// ---- Powers of 16 and their reciprocals ------------------------------------

// Hexadecimal digits of the pieces at level i: L × 2^i.
std::size_t LevelDigits(std::size_t L, std::size_t i) {
    return L << i;
}

// The least level i with L × 2^(i+1) >= digits.
std::size_t TopLevel(std::size_t L, std::size_t digits) {
    std::size_t i = 0;
    while (LevelDigits(L, i + 1) < digits)
        ++i;
    return i;
}

// P_0 .. P_top, P_i = 16^(L × 2^i).
std::vector<TInteger> PowersOfSixteen(std::size_t L, std::size_t top) {
    std::vector<TInteger> P;
    P.emplace_back(1);
    for (std::size_t i = 0; i < L; ++i)
        P[0].Mult(HexBase);
    while (P.size() <= top) {
        P.push_back(P.back());
        P.back().FastSquare();
    }
    return P;
}

// ---- Reading a text ---------------------------------------------------------

// The value of text, hexadecimal digits only, at most L × 2^(top + 1) of
// them, with P holding P_0 .. P_top.
TInteger HexValue(std::string_view text, const std::vector<TInteger>& P) {
    TInteger x(0);
    if (text.size() <= HexReadPieceDigits) {
        x.AssignHex(text);
        return x;
    }
    const std::size_t i = TopLevel(HexReadPieceDigits, text.size());
    const std::size_t k = LevelDigits(HexReadPieceDigits, i);
    x = HexValue(text.substr(0, text.size() - k), P);
    PieceProduct(x, P[i]);
    x.Add(HexValue(text.substr(text.size() - k), P));
    return x;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// ---- Writing a value --------------------------------------------------------

struct TLevels {
    std::vector<TInteger> P; // P_0 .. P_top
    std::vector<TInteger> R; // R_i, about B^2s / P_i
};

// Appends the hexadecimal digits of x < P_(i+1) (i = -1: x < P_0) to text:
// all L × 2^(i+1) of them, leading zeros included, when padded; otherwise
// without leading zeros (x is then not zero).
void AppendHex(const TInteger& x, std::ptrdiff_t i, bool padded, const TLevels& levels,
               std::string& text) {
    if (i < 0) {
        const std::string digits = x.ConvertToHexString();
        if (padded) text.append(HexWritePieceDigits - digits.size(), '0');
        text += digits;
        return;
    }
    const auto level = static_cast<std::size_t>(i);
    if (x.Compare(levels.P[level]) < 0) {
        if (padded) text.append(LevelDigits(HexWritePieceDigits, level), '0');
        AppendHex(x, i - 1, padded, levels, text);
        return;
    }
    TInteger q(0), r(0);
    BarrettDivide(x, levels.P[level], levels.R[level], q, r);
    AppendHex(q, i - 1, padded, levels, text);
    q.Free();
    AppendHex(r, i - 1, true, levels, text);
}

// At least the number of hexadecimal digits of a value of d decimal digits.
std::size_t HexDigitsAtMost(std::int32_t d) {
    return static_cast<std::size_t>(std::ceil(d * HexDigitsPerDecimalDigit)) + 1;
}

// Whether AssignHex reads HexStr by halves: a text of more than
// HexReadPieceDigits characters.
bool ReadsHexByHalves(std::string_view HexStr) {
    return HexStr.size() > HexReadPieceDigits;
}

// Whether ConvertToHexString writes x by halves: a value of more than
// HexWriteWholeDigits hexadecimal digits at CurrentBase.
bool WritesHexByHalves(const TInteger& x) {
    // 16^n - 1 has floor(n log10 16) + 1 decimal digits.
    const std::size_t whole = ForCurrentBase(HexWriteWholeDigits);
    return x.DigitCount() >
           static_cast<std::int32_t>(std::floor(whole * DecimalDigitsPerHexDigit)) + 1;
}

// x := the value of HexStr, with AssignHex's result and partial value.
bool AssignHexByHalves(TInteger& x, std::string_view HexStr) {
    const std::size_t valid = static_cast<std::size_t>(
        std::find_if_not(HexStr.begin(), HexStr.end(), IsHexDigit) - HexStr.begin());
    const std::string_view digits = HexStr.substr(0, valid);
    const std::size_t top = TopLevel(HexReadPieceDigits, digits.size());
    x = HexValue(digits, digits.size() > HexReadPieceDigits
                             ? PowersOfSixteen(HexReadPieceDigits, top)
                             : std::vector<TInteger>{});
    if (valid == HexStr.size()) return true;
    x.Mult(HexBase);
    return false;
}

// ConvertToHexString of x.
std::string HexStringByHalves(const TInteger& x) {
    TInteger m(0);
    m.Assign(x);
    m.AbsoluteValue();
    // The least top with m < P_(top+1).
    const std::size_t top = TopLevel(HexWritePieceDigits, HexDigitsAtMost(m.DigitCount()));
    TLevels levels{PowersOfSixteen(HexWritePieceDigits, top), {}};
    for (const TInteger& P : levels.P)
        levels.R.push_back(ReciprocalOf(P));
    std::string text = x.IsNegative() ? "-" : "";
    AppendHex(m, static_cast<std::ptrdiff_t>(top), false, levels, text);
    return text;
}

} // namespace

bool TInteger::AssignHex(std::string_view HexStr) {
    if (ReadsHexByHalves(HexStr)) return AssignHexByHalves(*this, HexStr);
    Assign(std::int64_t{0});
    // Self := Self × 16^count + run, for the run of count digits read since.
    std::int64_t run = 0, scale = 1;
    const auto takeRun = [&] {
        if (scale == 1) return;
        Mult(scale);
        Add(run);
        run = 0;
        scale = 1;
    };
    for (std::size_t i = 0; i < HexStr.size(); ++i) {
        const char c = HexStr[i];
        const int value =
            HexDigitValue(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        if (value < 0) {
            takeRun();
            Mult(HexBase);
            return false;
        }
        run = run * HexBase + value;
        scale *= HexBase;
        if ((i + 1) % HexRunDigits == 0) takeRun();
    }
    takeRun();
    return true;
}

std::string TInteger::ConvertToHexString() const {
    if (WritesHexByHalves(*this)) return HexStringByHalves(*this);
    std::string text; // least significant digit first
    TScratchPad q(*this);
    q->AbsoluteValue();
    // Each pass takes off as many hexadecimal digits as ShiftOutBits allows:
    // 14 at base 10, 11 at the working base.
    const auto B = static_cast<std::uint64_t>(q->Base);
    const int digits = (RunningBitsLimit - std::bit_width(B)) / BitsPerHexDigit;
    do {
        std::uint64_t r =
            ShiftOutBits(q->fDigits.data(), q->DigitArrayLength(), B, digits * BitsPerHexDigit);
        q->TrimDigits();
        for (int i = 0; i < digits; ++i, r >>= BitsPerHexDigit)
            text += HexDigits[r % HexBase];
    } while (!q->IsZero());
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (IsNegative()) text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}

} // namespace BigIntegers
