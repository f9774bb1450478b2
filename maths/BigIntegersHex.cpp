// SPDX-License-Identifier: MIT
// BigIntegers: TInteger's hexadecimal text, AssignHex and
// ConvertToHexString. Sits on the public core (BigIntegers.cpp) and the
// conversion layer (BigIntegersConvert.h): hexadecimal text and 64-bit limbs
// are the same bits, one pass either way, and the conversion takes limbs to
// digits and back, by halves on fast products for long values.
//
// Invariants: AssignHex leaves Self at CurrentBase in the normal form, with
// the partial value times 16 for a text cut by a character that is not a
// hexadecimal digit; ConvertToHexString leaves Self unchanged.
#include "BigIntegers.h"

#include "BigIntegersConvert.h"
#include "BigIntegersRepresentation.h"
#include "BigIntegersState.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace BigIntegers {

namespace {

constexpr std::int64_t HexBase = 16;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

bool TInteger::AssignHex(std::string_view HexStr) {
    const auto valid = static_cast<std::size_t>(
        std::find_if_not(HexStr.begin(), HexStr.end(), IsHexDigit) - HexStr.begin());
    const TLimbs limbs = Convert::LimbsFromHex(HexStr.substr(0, valid));
    BaseOf(*this) = CurrentBase;
    DigitsOf(*this) = Convert::DigitsFromLimbs(limbs.data(), limbs.size(), CurrentBase);
    SignOf(*this) = limbs.empty() ? 0 : 1;
    if (valid == HexStr.size()) return true;
    Mult(HexBase);
    return false;
}

std::string TInteger::ConvertToHexString() const {
    const TDigits& d = Digits();
    std::string text = Convert::HexFromLimbs(Convert::LimbsFromDigits(d.data(), d.size(), Base));
    if (IsNegative()) text.insert(text.begin(), '-');
    return text;
}

} // namespace BigIntegers
