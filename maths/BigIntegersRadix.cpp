// SPDX-License-Identifier: MIT
// BigIntegers, hexadecimal text by halves: a layer above the signed values
// (FastMult, FastSquare, Pow, Add, Subtract, Compare, DivideRem) that only
// AssignHex and ConvertToHexString call, for long texts and values.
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
// Invariants: every value here is a magnitude (Sign 0 or +1) at CurrentBase
// in the normalised form, between any two operations (the Newton step's
// signed difference aside); x < P_(i+1) = P_i^2 whenever x is cut at level
// i, so that the quotient is below P_i.
#include "BigIntegersRadix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace BigIntegers::Radix {

namespace {

constexpr std::int64_t HexBase = 16;
// log10(16): decimal digits per hexadecimal digit, and its inverse.
constexpr double DecimalDigitsPerHexDigit = 1.2041199826559248;
constexpr double HexDigitsPerDecimalDigit = 0.83048202372184059;
// Hexadecimal digits of the pieces that the digit runs read, and write. From
// about these lengths on, two halves and a product beat the runs' quadratic
// time (measured at every base).
constexpr std::size_t HexReadPieceDigits = 256;
constexpr std::size_t HexWritePieceDigits = 256;
// The longest value, in hexadecimal digits, that the runs write whole, by
// digits per base digit (1 to 6): measured, where the halving, whose
// products take longer at the smaller bases, starts to win.
constexpr std::array<std::size_t, 6> HexWriteWholeDigits = {49152, 32768, 20480, 14336, 3072, 6144};
static_assert(*std::min_element(HexWriteWholeDigits.begin(), HexWriteWholeDigits.end()) >=
                  HexWritePieceDigits,
              "every piece written by the runs is short enough for them");
// Reciprocals of divisors of at most this many digits come from one long
// division, whose time is small there; longer ones by Newton's method.
constexpr std::size_t LongDivisionReciprocalDigits = 256;
// A product whose longer operand is at least 3/2 times as long as the
// shorter takes the longer one in pieces of the shorter's length: FastMult
// would pad the shorter to the longer's length (time (3/2)^1.585 = 1.9 times
// that of a product of the shorter length, against 2 for the pieces, at
// that ratio), or take the schoolbook path.
constexpr std::size_t PieceRatioNumerator = 3;
constexpr std::size_t PieceRatioDenominator = 2;
// Operands shorter than this go to FastMult whole (its schoolbook product
// takes time in proportion to the longer length there).
constexpr std::size_t PieceMinDigits = 300;

// The entry of a table by digits per base digit (1 to 6) for CurrentBase.
std::size_t AtCurrentBase(const std::array<std::size_t, 6>& table) {
    return table[static_cast<std::size_t>(std::clamp(CurrentDigitsPerWord, 1, 6) - 1)];
}

// ---- Digit runs of magnitudes ----------------------------------------------

// Drops x's high zero digits; Sign from the digits (x is a magnitude).
void Normalise(TInteger& x) {
    while (x.fDigits.size() > 1 && x.fDigits.back() == 0)
        x.fDigits.pop_back();
    if (x.fDigits.empty()) x.fDigits.push_back(0);
    x.Sign = x.fDigits.size() == 1 && x.fDigits[0] == 0 ? 0 : 1;
}

// A magnitude at CurrentBase from the digits [first, last) of another.
TInteger FromDigits(TDigits::const_iterator first, TDigits::const_iterator last) {
    TInteger x(0);
    if (first < last) x.fDigits.assign(first, last);
    Normalise(x);
    return x;
}

// B^k.
TInteger PowerOfBase(std::size_t k) {
    TInteger x(1);
    x.fDigits.insert(x.fDigits.begin(), k, 0);
    return x;
}

// floor(x / B^k).
TInteger Top(const TInteger& x, std::size_t k) {
    return FromDigits(x.fDigits.begin() +
                          static_cast<std::ptrdiff_t>(std::min(k, x.fDigits.size())),
                      x.fDigits.end());
}

// x := x × B^k.
void ShiftUp(TInteger& x, std::size_t k) {
    if (!x.IsZero()) x.fDigits.insert(x.fDigits.begin(), k, 0);
}

// sum[at ..) += p, both normalised digits of base B; sum has room for the
// carry.
void AddAt(TDigits& sum, const TDigits& p, std::size_t at, TDigit B) {
    TDigit carry = 0;
    std::size_t i = at;
    for (const TDigit d : p) {
        const TDigit t = sum[i] + d + carry;
        carry = t >= B;
        sum[i++] = t - carry * B;
    }
    for (; carry != 0; ++i) {
        const TDigit t = sum[i] + carry;
        carry = t >= B;
        sum[i] = t - carry * B;
    }
}

// x := x × y for magnitudes. Lengths n >= m: FastMult, unless m >=
// PieceMinDigits and n >= 3m / 2, when the n digits are taken in
// n / m pieces of m, each multiplied by FastMult and added in place: time
// (n / m) × m^1.585 rather than FastMult's n^1.585 or n × m.
void Product(TInteger& x, const TInteger& y) {
    const bool xLonger = x.fDigits.size() >= y.fDigits.size();
    const TInteger& longer = xLonger ? x : y;
    const TInteger& shorter = xLonger ? y : x;
    const std::size_t n = longer.fDigits.size(), m = shorter.fDigits.size();
    if (m < PieceMinDigits || PieceRatioDenominator * n < PieceRatioNumerator * m) {
        x.FastMult(y);
        return;
    }
    TDigits sum(n + m + 1, 0);
    TInteger piece(0);
    for (std::size_t at = 0; at < n; at += m) {
        const auto first = longer.fDigits.begin() + static_cast<std::ptrdiff_t>(at);
        piece = FromDigits(first, first + static_cast<std::ptrdiff_t>(std::min(m, n - at)));
        if (piece.IsZero()) continue;
        piece.FastMult(shorter);
        AddAt(sum, piece.fDigits, at, x.Base);
    }
    x.fDigits = std::move(sum);
    Normalise(x);
}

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
    P.emplace_back(HexBase);
    P[0].Pow(static_cast<std::int64_t>(L));
    while (P.size() <= top) {
        P.push_back(P.back());
        P.back().FastSquare();
    }
    return P;
}

// About B^2s / P for a positive P of s digits, within 3 of floor(B^2s / P):
// exact by one long division up to LongDivisionReciprocalDigits digits.
// Above, from the reciprocal Rh of P's top h digits, h a little more than
// s / 2, whose relative error is below 1.01 B^(1-h), one Newton step
// R := Rh B^(s-h) + Rh (B^(s+h) - P Rh) / B^2h squares the error; the
// difference B^(s+h) - P Rh (about s digits) enters with its top s - h + 2
// digits only. Time: a product of s by h digits and one of about h by h,
// plus the reciprocal of h digits: in all about that of one FastMult of s
// digits.
TInteger Reciprocal(const TInteger& P) {
    const std::size_t s = P.fDigits.size();
    if (s <= LongDivisionReciprocalDigits) {
        TInteger R = PowerOfBase(2 * s), remainder(0);
        R.DivideRem(P, remainder);
        return R;
    }
    // 2h >= s + 5 leaves an error below B^(s + 3 - 2h) <= B^-2 after the
    // step, before the truncations, which add at most 2.
    const std::size_t h = (s + 6) / 2;
    TInteger R = Reciprocal(Top(P, s - h));
    TInteger difference = P;
    Product(difference, R);
    difference.ChangeSign();
    difference.Add(PowerOfBase(s + h));
    const std::int32_t differenceSign = difference.GetSign();
    TInteger step = Top(difference, h - 2);
    difference.Free();
    step.AbsoluteValue();
    Product(step, R);
    step = Top(step, h + 2);
    if (differenceSign < 0) step.ChangeSign();
    ShiftUp(R, s - h);
    R.Add(step);
    return R;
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
    Product(x, P[i]);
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

// q := floor(x / P), r := x mod P, for x < B^2s and R within 3 of
// floor(B^2s / P), s the digit count of P: Barrett's estimate
// floor(floor(x / B^(s-1)) R / B^(s+1)) is within 5 of the quotient, and
// the remainder is corrected by as many additions or subtractions of P.
void DivideByPower(const TInteger& x, const TInteger& P, const TInteger& R, TInteger& q,
                   TInteger& r) {
    const std::size_t s = P.fDigits.size();
    q = Top(x, s - 1);
    Product(q, R);
    q = Top(q, s + 1);
    r = q;
    Product(r, P);
    r.ChangeSign();
    r.Add(x);
    while (r.IsNegative()) {
        r.Add(P);
        q.Subtract(std::int64_t{1});
    }
    while (r.Compare(P) >= 0) {
        r.Subtract(P);
        q.Add(std::int64_t{1});
    }
}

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
    DivideByPower(x, levels.P[level], levels.R[level], q, r);
    AppendHex(q, i - 1, padded, levels, text);
    q.Free();
    AppendHex(r, i - 1, true, levels, text);
}

// At least the number of hexadecimal digits of a value of d decimal digits.
std::size_t HexDigitsAtMost(std::int32_t d) {
    return static_cast<std::size_t>(std::ceil(d * HexDigitsPerDecimalDigit)) + 1;
}

} // namespace

bool ReadsHexByHalves(std::string_view HexStr) {
    return HexStr.size() > HexReadPieceDigits;
}

bool WritesHexByHalves(const TInteger& x) {
    // 16^n - 1 has floor(n log10 16) + 1 decimal digits.
    const std::size_t whole = AtCurrentBase(HexWriteWholeDigits);
    return x.DigitCount() >
           static_cast<std::int32_t>(std::floor(whole * DecimalDigitsPerHexDigit)) + 1;
}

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

std::string HexStringByHalves(const TInteger& x) {
    TInteger m(0);
    m.Assign(x);
    m.AbsoluteValue();
    // The least top with m < P_(top+1).
    const std::size_t top = TopLevel(HexWritePieceDigits, HexDigitsAtMost(m.DigitCount()));
    TLevels levels{PowersOfSixteen(HexWritePieceDigits, top), {}};
    for (const TInteger& P : levels.P)
        levels.R.push_back(Reciprocal(P));
    std::string text = x.IsNegative() ? "-" : "";
    AppendHex(m, static_cast<std::ptrdiff_t>(top), false, levels, text);
    return text;
}

} // namespace BigIntegers::Radix
