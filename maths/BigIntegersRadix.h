// SPDX-License-Identifier: MIT
// BigIntegers, hexadecimal text by halves: the entry points that the two
// hexadecimal conversions of BigIntegers.cpp hand long texts and values to.
// Internal to the library (not installed). The texts and values that these
// predicates leave out stay with the digit runs of AssignHex and
// ConvertToHexString, which are also the pieces of the halving.
#pragma once

#include "BigIntegers.h"

#include <string>
#include <string_view>

namespace BigIntegers::Radix {

// Whether AssignHex reads HexStr by halves: a text of more than 256
// characters.
bool ReadsHexByHalves(std::string_view HexStr);
// Whether ConvertToHexString writes x by halves: a value of more than about
// 3000 hexadecimal digits at the working base, up to 49152 at base 10.
bool WritesHexByHalves(const TInteger& x);

// x := the value of HexStr, with AssignHex's result and partial value.
bool AssignHexByHalves(TInteger& x, std::string_view HexStr);
// ConvertToHexString of x.
std::string HexStringByHalves(const TInteger& x);

} // namespace BigIntegers::Radix
