// SPDX-License-Identifier: MIT
// BigIntegers, internal: the integer roots of long values, in the number
// theory layer (BigIntegersRoots.cpp, where the bounds are stated). Not
// installed.
#pragma once

#include "BigIntegers.h"

#include <cstdint>

namespace BigIntegers::Roots {

// x := the Root-th root of x rounded down, for a magnitude x >= 1 at
// CurrentBase and 2 <= Root; exact at every length. Cost: a few products and
// divisions of x's length (Newton's step doubles the root's digits from a
// floating-point estimate of its leading ones); the Root-th powers go
// through Pow and let messages through as it does, square roots none.
void Root(TInteger& x, std::int64_t Root);

} // namespace BigIntegers::Roots
