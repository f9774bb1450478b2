// SPDX-License-Identifier: MIT
// TInteger at scale: FastMult, FastSquare, DivideRem (n digits by n/2) and
// decimal text of a million and ten million digits, and the schoolbook Mult
// and Square of a million digits, side by side with GMP
// and Boost.Multiprecision cpp_int on the same operands. A row takes from a
// second to a minute, so these rows have a program of their own. cpp_int
// is left out where it takes quadratic time of many minutes: its decimal text
// and its division at ten million digits.
#include "BigIntegerPeers.h"

namespace {

using namespace BigIntegerPeers;

constexpr std::int64_t Million = 1000000;

const bool Registered =
    RegisterRows("Mult", PEER_OPERATIONS(Product, Mult), {Million}, benchmark::kMillisecond) &&
    RegisterRows("Square", PEER_OPERATIONS(SquareOf, Square), {Million}, benchmark::kMillisecond) &&
    RegisterRows("FastMult", PEER_OPERATIONS(Product, FastMult), {Million, 10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("FastSquare", PEER_OPERATIONS(SquareOf, FastSquare), {Million, 10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("DivideRem", PEERS(Division), {Million}, benchmark::kMillisecond) &&
    RegisterRows("DivideRem", {&Division<TIntegerPeer>, &Division<GmpPeer>}, {10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("AssignText", PEERS(AssignText), {Million}, benchmark::kMillisecond) &&
    RegisterRows("AssignText", {&AssignText<TIntegerPeer>, &AssignText<GmpPeer>}, {10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("DecimalString", {&DecimalString<TIntegerPeer>, &DecimalString<GmpPeer>},
                 {Million, 10 * Million}, benchmark::kMillisecond);

} // namespace
