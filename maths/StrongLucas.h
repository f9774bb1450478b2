// SPDX-License-Identifier: MIT
// maths, internal (not installed): the strong Lucas probable-prime test
// with Selfridge's parameters, over any Montgomery modulus type, shared by
// BigIntegers' primes of any size and Montgomery64's primes below 2^64.
// Together with the strong test to base 2 it is the Baillie-PSW test
// (Baillie and Wagstaff 1980; Pomerance, Selfridge and Wagstaff 1980), which
// no composite below 2^64 passes (Gilchrist 2013, over Feitsma's list of
// base-2 pseudoprimes).
//
// Notation: n is the odd number tested; D, P = 1 and Q = (1 - D) / 4 are
// Selfridge's parameters; U_k and V_k the Lucas sequences of P and Q
// (U_0 = 0, U_1 = 1, V_0 = 2, V_1 = P, X_(k+1) = P X_k - Q X_(k-1)).
// A modulus type mod offers Residue, Zero, One, FromSmall, Add, Subtract,
// Multiply and IsZero on residues below n in its own form. Nothing here
// keeps state: any thread may use it.
#pragma once

#include <cstdint>
#include <utility>

namespace StrongLucas {

// The Jacobi symbol (a / m) for any a and an odd m >= 1.
constexpr int Jacobi(std::uint64_t a, std::uint64_t m) {
    int result = 1;
    a %= m;
    while (a != 0) {
        while ((a & 1) == 0) {
            a >>= 1;
            if ((m & 7) == 3 || (m & 7) == 5) result = -result;
        }
        std::swap(a, m);
        if ((a & 3) == 3 && (m & 3) == 3) result = -result;
        a %= m;
    }
    return m == 1 ? result : 0;
}

// Selfridge's D: the first of 5, -7, 9, -11, ... with (D / n) = -1, or 0
// when n is composite for want of one (a perfect square, or a factor |D|).
// remainder(m) is n mod m for m = 4 and for odd m < 2^32, isSquare()
// whether n is a perfect square. n is odd and above every |D| tried: they
// stay small (a square is caught at the eighth, and for any other n some
// small D has (D / n) = -1), so callers ask for n > 2^16. (D / n) comes
// from (n mod |D| / |D|) by reciprocity: (-1 / n) = (-1)^((n-1)/2),
// (|D| / n) = (n / |D|) (-1)^((|D|-1)/2 (n-1)/2).
template <typename Remainder, typename SquareTest>
std::int64_t SelfridgeD(Remainder remainder, SquareTest isSquare) {
    const bool nIsThreeModFour = remainder(4) == 3;
    std::int64_t D = 5;
    for (int tried = 1;; ++tried) {
        const auto a = static_cast<std::uint64_t>(D < 0 ? -D : D);
        const int sign = (D < 0) != ((a & 3) == 3) && nIsThreeModFour ? -1 : 1;
        const int j = sign * Jacobi(remainder(a), a);
        if (j == -1) return D;
        if (j == 0) return 0; // |D| < n divides n
        // A square has (D / n) = 1 for every D: after a few, look for one.
        if (tried == 8 && isSquare()) return 0;
        D = D > 0 ? -(D + 2) : -D + 2;
    }
}

// The residue of a small signed value v, |v| < n.
template <typename Modulus>
typename Modulus::Residue SignedResidue(const Modulus& mod, std::int64_t v) {
    const auto magnitude = mod.FromSmall(static_cast<std::uint64_t>(v < 0 ? -v : v));
    return v < 0 ? mod.Subtract(mod.Zero(), magnitude) : magnitude;
}

// x, y := y, x when swap holds, and a choice of two; for words by masks,
// without a branch (the bits of d cannot be foreseen, and a compiler may
// turn a choice into a branch).
template <typename T>
void SwapIf(bool swap, T& x, T& y) {
    if (swap) std::swap(x, y);
}
inline void SwapIf(bool swap, std::uint64_t& x, std::uint64_t& y) {
    const std::uint64_t flip = (0 - std::uint64_t{swap}) & (x ^ y);
    x ^= flip;
    y ^= flip;
}
template <typename T>
const T& Choose(bool first, const T& x, const T& y) {
    return first ? x : y;
}
inline std::uint64_t Choose(bool first, std::uint64_t x, std::uint64_t y) {
    return y ^ ((0 - std::uint64_t{first}) & (x ^ y));
}

// Whether n is a strong Lucas probable prime for Selfridge's D (nonzero,
// from SelfridgeD): with n + 1 = d 2^s, d odd, U_d = 0 or V_(d 2^r) = 0 for
// some r < s. d is given by its bit length and bit(i), its bit i; mod is
// the modulus of n. A ladder keeps (V_k, V_(k+1)) and (Q^k, Q^(k+1)) over
// the bits of d from the top, by
//   V_2k = V_k^2 - 2 Q^k,  V_(2k+1) = V_k V_(k+1) - P Q^k,
// each step four products whatever the bit, two of them in each chain:
// the pairs are kept in the order the last bit left them (the one to
// double first), and a bit only swaps them when it differs from the one
// before. At the end D U_d = 2 V_(d+1) - P V_d, and D is prime to n, so
// U_d = 0 exactly when 2 V_(d+1) = V_d. The cost grows with bits(n)
// products of n's size.
template <typename Modulus, typename Bit>
bool IsStrongLucasProbablePrime(const Modulus& mod, std::int64_t D, int dBits, Bit bit, int s) {
    using Residue = typename Modulus::Residue;
    const Residue q = SignedResidue(mod, (1 - D) / 4);
    Residue V0 = mod.Add(mod.One(), mod.One()), V1 = mod.One(); // V_0 = 2, V_1 = P
    Residue Q0 = mod.One(), Q1 = q;                             // Q^0, Q^1
    bool swapped = false; // whether V0, Q0 hold V_(k+1), Q^(k+1)
    for (int i = dBits - 1; i >= 0; --i) {
        // With the bit set, the step doubles V_(k+1) and Q^(k+1).
        const bool set = bit(i);
        SwapIf(set != swapped, V0, V1);
        SwapIf(set != swapped, Q0, Q1);
        swapped = set;
        const Residue mixed = mod.Subtract(mod.Multiply(V0, V1), Choose(set, Q1, Q0));
        V0 = mod.Subtract(mod.Multiply(V0, V0), mod.Add(Q0, Q0));
        V1 = mixed;
        Q1 = mod.Multiply(Q0, Q1);
        Q0 = mod.Multiply(Q0, Q0);
    }
    SwapIf(swapped, V0, V1);
    SwapIf(swapped, Q0, Q1);
    // V0 = V_d, V1 = V_(d+1), Q0 = Q^d.
    if (mod.IsZero(mod.Subtract(mod.Add(V1, V1), V0)) || mod.IsZero(V0)) return true;
    for (int r = 1; r < s; ++r) {
        V0 = mod.Subtract(mod.Multiply(V0, V0), mod.Add(Q0, Q0));
        if (mod.IsZero(V0)) return true;
        Q0 = mod.Multiply(Q0, Q0);
    }
    return false;
}

} // namespace StrongLucas
