// SPDX-License-Identifier: MIT
// BigIntegers: TInteger's operator forms, each a thin wrapper of one method
// of the layers below (the signed values, the division).
#include "BigIntegers.h"

#include <cstdint>
#include <limits>
#include <string>

namespace BigIntegers {

// ============================================================================
// Operator forms
// ============================================================================

namespace {

// A fresh value holding a, combined with b by the in-place method.
template <void (TInteger::*Method)(const TInteger&)>
TInteger Combine(const TInteger& a, const TInteger& b) {
    TInteger result(0);
    result.Assign(a);
    (result.*Method)(b);
    return result;
}

} // namespace

TInteger::operator std::int64_t() const {
    std::int64_t N = 0;
    if (ConvertToInt64(N)) return N;
    return IsNegative() ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
}

TInteger::operator std::string() const {
    return ConvertToDecimalString(true);
}

TInteger& TInteger::operator++() {
    return *this = *this + TInteger(1);
}

TInteger& TInteger::operator--() {
    return *this = *this - TInteger(1);
}

TInteger TInteger::operator++(int) {
    TInteger before(*this);
    ++*this;
    return before;
}

TInteger TInteger::operator--(int) {
    TInteger before(*this);
    --*this;
    return before;
}

// The friend operators of TInteger. GCC gives a friend the visibility of its
// first declaration outside the class, which is its definition here: these
// are part of the interface that a shared build exports (GeomarkExport.h).
GEOMARK_API_BEGIN

TInteger operator-(const TInteger& a) {
    TInteger result(0);
    result.Assign(a);
    result.ChangeSign();
    return result;
}

TInteger operator+(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Add>(a, b);
}

TInteger operator-(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Subtract>(a, b);
}

TInteger operator*(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Mult>(a, b);
}

TInteger operator/(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Divide>(a, b);
}

TInteger operator%(const TInteger& a, const TInteger& b) {
    return Combine<&TInteger::Modulo>(a, b);
}

bool operator==(const TInteger& a, const TInteger& b) {
    return a.Compare(b) == 0;
}
bool operator!=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) != 0;
}
bool operator<(const TInteger& a, const TInteger& b) {
    return a.Compare(b) < 0;
}
bool operator<=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) <= 0;
}
bool operator>(const TInteger& a, const TInteger& b) {
    return a.Compare(b) > 0;
}
bool operator>=(const TInteger& a, const TInteger& b) {
    return a.Compare(b) >= 0;
}

GEOMARK_API_END

} // namespace BigIntegers
