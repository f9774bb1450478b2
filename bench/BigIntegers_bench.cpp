// SPDX-License-Identifier: MIT
// TInteger products and decimal text against GMP (the limit) and
// Boost.Multiprecision cpp_int (the C++ peer), on the same operands.
#include "BigIntegerPeers.h"

namespace {

using namespace BigIntegerPeers;

const bool Registered =
    RegisterRows("Mult", PEER_OPERATIONS(Product, Mult), {310, 1000, 10000, 100000}) &&
    RegisterRows("FastMult", PEER_OPERATIONS(Product, FastMult), {1000, 10000, 100000}) &&
    RegisterRows("Square", PEER_OPERATIONS(SquareOf, Square), {310, 1000, 10000, 100000}) &&
    RegisterRows("FastSquare", PEER_OPERATIONS(SquareOf, FastSquare), {1000, 10000, 100000}) &&
    RegisterRows("AssignText", PEERS(AssignText), {100000, 1000000}) &&
    RegisterRows("DecimalString", PEERS(DecimalString), {100000, 1000000});

} // namespace
