// SPDX-License-Identifier: MIT
// BigIntegers, internal: the division layer (BigIntegersDivision.h), Knuth's
// algorithm D in base B, quotient digits in blocks from registers, and the
// short division by one digit.
//
// Notation: B the base (10 to 10^6); U the dividend of m digits and V the
// divisor of n >= 2, magnitudes; f = B div (V[n-1] + 1) the normalising
// factor and V' = V × f, whose top digit is at least B / 2; W the working
// remainder, U × f at the start, in slots that may hold unreduced values;
// the window of quotient digit j is W[j .. j+n], num its top three digits
// read as one number (the trial numerator) and den = V'[n-1] × B + V'[n-2]
// (the trial denominator), qhat = min(num div den, B - 1) the trial digit;
// a block is g <= BlockRows quotient digits j, j-1, …, j-g+1 formed from the
// registers of TBlockTop before their rows reach the rest of W; a slot is
// settled when it is a digit below B. All digits least significant first.
//
// Invariants kept: every slot of W stays within ±2^62 ((n + 2) B² (B + 1)
// for the two slots below the window top read as one number at the working
// base, up to OneLevelCarryMaxDigits); the carry between unsettled slots
// lies within ±spread; qhat is at most one above the true digit, and the
// reciprocal of den is exact for every num < B³ <= 10^18 < 2^62 (where there
// are 128-bit products; elsewhere its quotient is corrected by one).
#include "BigIntegersDivision.h"

#include <limits>

namespace BigIntegers {

namespace {

// floor(x / B), for x of either sign.
template <class D>
TDigit FloorQuotient(TDigit x, const D& div) {
    return x < 0 ? div.Quotient(x + 1) - 1 : div.Quotient(x);
}

// floor(x / B) at the working base without a branch, for |x| < 2^62: x is
// shifted by a multiple of B that makes it non-negative, divided unsigned
// and shifted back.
TDigit FloorQuotient(TDigit x, const TWorkingBaseDivider&) {
    constexpr std::uint64_t shiftQuotient = (std::uint64_t{1} << 62) / WorkingBase;
    constexpr std::uint64_t shift = shiftQuotient * WorkingBase;
    return static_cast<TDigit>((static_cast<std::uint64_t>(x) + shift) / WorkingBase) -
           static_cast<TDigit>(shiftQuotient);
}

// w[i] -= v[i] × q for i < n: whole digit products with no carries.
void SubtractProducts(TDigit* w, const TDigit* v, std::size_t n, TDigit q) {
    for (std::size_t i = 0; i < n; ++i)
        w[i] -= v[i] * q;
}

// The carry out of the slots a and b above it when cin comes into a.
template <class D>
TDigit CarryThroughTwo(TDigit a, TDigit b, TDigit cin, const D& div) {
    return FloorQuotient(b + FloorQuotient(a + cin, div), div);
}

// ---- Blocks of quotient digits ---------------------------------------------
// The long division forms BlockRows quotient digits at a time from registers:
// the exact top of the window (the trial numerator) and the few slots below
// it that each trial remainder takes in. Only then do the block's rows of
// digit products reach the rest of the working remainder, in one pass.

// Divisors of fewer digits divide one settled window at a time: the slots
// of a block and the rows that reach them stay inside V' and the
// BlockRows - 1 zeros below it from this length on.
constexpr std::size_t BlockDivisionMinDigits = 3 * BlockRows;

// w[i] -= Σ q[r] × v[i + r] over r < BlockRows, for i < count: the rows of a
// block, each a whole digit product with no carries.
void SubtractRowBlockScalar(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q,
                            std::size_t from) {
    for (std::size_t i = from; i < count; ++i)
        w[i] -= q[0] * v[i] + q[1] * v[i + 1] + q[2] * v[i + 2] + q[3] * v[i + 3];
}

void SubtractRowBlock(TDigit* w, const TDigit* v, std::size_t count, const TBlockQuotients& q) {
#if defined(__x86_64__) && defined(__GNUC__)
    SubtractRowBlockScalar(w, v, count, q, HasAvx2() ? SubtractRowBlockAvx2(w, v, count, q) : 0);
#else
    SubtractRowBlockScalar(w, v, count, q, 0);
#endif
}

// The registers of a block that starts at quotient digit j: num, the exact
// value of the window's top three digits W[j+n .. j+n-2] (no carry comes into
// them from below), and A[d] = W[j+n-3-d] for d <= g + 1, the slots below
// them, with the rows of the block before applied.
struct TBlockTop {
    TDigit num = 0;
    std::array<TDigit, BlockRows + 2> A{};
};

// The slots of a window that a block holds in registers: the top three
// digits (num) and the two slots below them. The block's rows reach the
// slots under these, the lowest n - BlockHeldSlots of the next window, in
// one pass once its digits are known.
constexpr std::size_t BlockHeldSlots = 3 + 2;

// At the working base, up to this many divisor digits the two slots below
// the window top read as one number, (n + 2) B² (B + 1) at most, and the
// spread stay below 2^62: the carry out of them is one floor division by B².
constexpr std::size_t OneLevelCarryMaxDigits = 4000;
static_assert((OneLevelCarryMaxDigits + 3) * 1.0 * WorkingBase * WorkingBase * (WorkingBase + 1.0) <
              4.6e18);

// floor(x / B²) at the working base without a branch, for |x| < 2^62, as
// FloorQuotient does for B.
TDigit FloorQuotientBySquare(TDigit x) {
    constexpr std::uint64_t B2 = std::uint64_t{WorkingBase} * WorkingBase;
    constexpr std::uint64_t shiftQuotient = (std::uint64_t{1} << 62) / B2;
    return static_cast<TDigit>((static_cast<std::uint64_t>(x) + shiftQuotient * B2) / B2) -
           static_cast<TDigit>(shiftQuotient);
}

// Normalises the slots w[0..m) of a division remainder and gives the carry
// out of the top slot. The slots are within ±(m + 2) B², except the top
// three of the last window, which may hold their digits whole in one slot
// (below B³), and the slot under them, which gave up the carry they took in
// (within twice that bound).
template <class D>
TDigit SettleRemainder(TDigit* w, std::size_t m, const D& div) {
    return PropagateCarries(w, m, div);
}

// The slots of the last window's top and the one under them: a carry pass
// settles these.
constexpr std::size_t RemainderTopSlots = 5;

// At the working base, the slots below the window top two at a time: read as
// one number they stay below 2^62 for up to OneLevelCarryMaxDigits slots,
// so the carry takes one floor division by B² per two slots, and the carry
// between them is formed beside it.
TDigit SettleRemainder(TDigit* w, std::size_t m, const TWorkingBaseDivider& div) {
    if (m > OneLevelCarryMaxDigits || m < RemainderTopSlots) return PropagateCarries(w, m, div);
    constexpr TDigit B = WorkingBase;
    TDigit carry = 0;
    std::size_t i = 0;
    for (; i + 2 + RemainderTopSlots <= m; i += 2) {
        const TDigit low = w[i] + carry;
        const TDigit out = FloorQuotientBySquare(w[i + 1] * B + low);
        const TDigit middle = FloorQuotient(low, div);
        w[i] = low - middle * B;
        w[i + 1] += middle - out * B;
        carry = out;
    }
    w[i] += carry;
    return PropagateCarries(w + i, m - i, div);
}

// The carry out of the two slots below the window top, below1 above
// below2, when one between -spread and spread comes into below2, or
// Undecided when the ends of that range disagree; joined = below1 × B +
// below2.
constexpr TDigit UndecidedCarry = std::numeric_limits<TDigit>::min();

template <class D>
TDigit CarryOutOfTwo(TDigit below2, TDigit below1, TDigit, const TDivisor& V, const D& div) {
    const TDigit in = CarryThroughTwo(below2, below1, -V.spread, div);
    return in == CarryThroughTwo(below2, below1, V.spread, div) ? in : UndecidedCarry;
}

TDigit CarryOutOfTwo(TDigit below2, TDigit below1, TDigit joined, const TDivisor& V,
                     const TWorkingBaseDivider&) {
    if (V.n > OneLevelCarryMaxDigits) [[unlikely]]
        return CarryOutOfTwo<TGeneralBaseDivider>(below2, below1, joined, V,
                                                  TGeneralBaseDivider(WorkingBase));
    const TDigit in = FloorQuotientBySquare(joined - V.spread);
    return in == FloorQuotientBySquare(joined + V.spread) ? in : UndecidedCarry;
}

// The carry floor(L / B^k) into slot k of the value L of the slots
// [from, k), where slot(s) gives the value of slot s, no carry comes into
// slot from and every carry between these slots lies within ±spread. Each
// slot passed on the way up divides the uncertainty of a carry by B, so the
// few slots below k decide it; the depth doubles until both ends of the range
// agree.
template <class Slot, class D>
TDigit CarryInto(const Slot& slot, std::size_t from, std::size_t k, TDigit spread, const D& div) {
    for (std::size_t depth = 4; depth < k - from; depth *= 2) {
        TDigit low = -spread, high = spread;
        for (std::size_t s = k - depth; s < k; ++s) {
            low = FloorQuotient(slot(s) + low, div);
            high = FloorQuotient(slot(s) + high, div);
        }
        if (low == high) return low;
    }
    TDigit carry = 0;
    for (std::size_t s = from; s < k; ++s)
        carry = FloorQuotient(slot(s) + carry, div);
    return carry;
}

// The carry into slot k = j + n - 3 - t at step t of a block from digit j
// on, when the two slots below it leave it open. The slots below k are W
// (as the block found it) less the rows of q met so far, and no carry comes
// into slot j - t, where the row of the step starts (the digits below it are
// as U × f left them).
template <class D>
[[gnu::noinline, gnu::cold]] TDigit BlockCarryInto(const TDigit* W, std::size_t j, std::size_t t,
                                                   const TDivisor& V, const TBlockQuotients& q,
                                                   std::size_t g, const D& div) {
    const auto slot = [&](std::size_t s) {
        TDigit a = W[s];
        for (std::size_t r = 0; r <= t; ++r) // the row of digit j - r, from slot j - r on
            a -= q[BlockRows - g + r] *
                 V.v[static_cast<std::ptrdiff_t>(s + r) - static_cast<std::ptrdiff_t>(j)];
        return a;
    };
    return CarryInto(slot, j - t, j + V.n - 3 - t, V.spread, div);
}

// The carry into the slot below the window top at step t of a block from
// digit j on, from the two slots under it when they decide it.
template <class D>
[[gnu::always_inline]] inline TDigit BlockCarry(TDigit below2, TDigit below1, TDigit joined,
                                                const TDigit* W, std::size_t j, std::size_t t,
                                                const TDivisor& V, const TBlockQuotients& q,
                                                std::size_t g, const D& div) {
    const TDigit in = CarryOutOfTwo(below2, below1, joined, V, div);
    if (in != UndecidedCarry) [[likely]]
        return in;
    return BlockCarryInto(W, j, t, V, q, g, div);
}

// The quotient digits j, j-1, …, j-g+1 of a block into q (q[BlockRows - g + t]
// for digit j - t), and top for the block after, from the registers alone
// (g is a constant, so that the slots of A stay in registers); W is read only
// where the two slots below the window top leave a carry open. False, with
// top unchanged, when a trial quotient one below the estimate still leaves
// the window short: the settled division then shows it.
template <std::size_t g, class D, class Trial>
bool BlockQuotients(TBlockTop& top, const TDigit* W, std::size_t j, const TDivisor& V,
                    TBlockQuotients& q, const Trial& trial, const D& div) {
    const TDigit B = div.Base();
    const TDigit* vTop = V.v + V.n - 3; // vTop[t - d] meets A[d] in row t
    const TDigit den = V.den, den2 = V.den2;
    TDigit num = top.num;
    std::array<TDigit, g + 2> A;
#pragma GCC unroll 8
    for (std::size_t d = 0; d < g + 2; ++d)
        A[d] = top.A[d];
    TBlockQuotients found{};
#pragma GCC unroll 4
    for (std::size_t t = 0; t < g; ++t) {
        TDigit qhat = trial(num);
        TDigit in = 0, next = 0;
        // The window less qhat × V' (A[d] less times × row t, d >= t), over
        // B^k for the slot k below its top three: negative when the window
        // was the smaller.
        const auto subtract = [&](TDigit times) {
            // The two slots below the top as one number, formed beside the
            // slots themselves. It is read only where it fits 64 bits (at
            // the working base, up to OneLevelCarryMaxDigits): elsewhere it
            // may wrap, so it is formed in unsigned arithmetic.
            const auto joined = static_cast<TDigit>(
                static_cast<std::uint64_t>(A[t + 1]) * static_cast<std::uint64_t>(B) +
                static_cast<std::uint64_t>(A[t + 2]) -
                static_cast<std::uint64_t>(times) * static_cast<std::uint64_t>(den2));
#pragma GCC unroll 8
            for (std::size_t d = t; d < g + 2; ++d)
                A[d] -=
                    times * vTop[static_cast<std::ptrdiff_t>(t) - static_cast<std::ptrdiff_t>(d)];
            found[BlockRows - g + t] = qhat;
            in = BlockCarry(A[t + 2], A[t + 1], joined, W, j, t, V, found, g, div);
            next = (num - qhat * den) * B + A[t] + in;
        };
        subtract(qhat);
        if (next < 0) [[unlikely]] {
            // The one correction: qhat - 1 adds V' back.
            --qhat;
            subtract(-1);
            if (next < 0) return false;
        }
        A[t + 1] -= in * B; // the carry it took in leaves the slot below
        num = next;
    }
    q = found;
    top.num = num;
    top.A[0] = A[g];
    top.A[1] = A[g + 1];
    return true;
}

// BlockQuotients for a block of 1 <= g <= BlockRows digits.
template <class D, class Trial>
bool BlockQuotients(std::size_t g, TBlockTop& top, const TDigit* W, std::size_t j,
                    const TDivisor& V, TBlockQuotients& q, const Trial& trial, const D& div) {
    static_assert(BlockRows == 4);
    switch (g) {
    case 4:
        return BlockQuotients<4>(top, W, j, V, q, trial, div);
    case 3:
        return BlockQuotients<3>(top, W, j, V, q, trial, div);
    case 2:
        return BlockQuotients<2>(top, W, j, V, q, trial, div);
    default:
        return BlockQuotients<1>(top, W, j, V, q, trial, div);
    }
}

// top.A[d] := W[k - d] minus the rows of q for 2 <= d <= g + 1, the slots of
// the next block below the two that the block before kept in registers; the
// lowest row of q starts at slot low.
void LoadBlockSlots(TBlockTop& top, const TDigit* W, const TDivisor& V, std::size_t k,
                    std::size_t g, std::size_t low, const TBlockQuotients& q) {
    const TDigit* v = V.v - (BlockRows - 1); // v[s - low + r] meets row r at slot s
    for (std::size_t d = 2; d <= g + 1; ++d) {
        const std::size_t s = k - d;
        TDigit a = W[s];
        for (std::size_t r = 0; r < BlockRows; ++r)
            a -= q[r] * v[s - low + r];
        top.A[d] = a;
    }
}

// out[0 .. n] := x[0 .. n-1] × f for digits and 1 <= f < B: a copy for f = 1,
// the factor of every divisor whose top digit is at least B/2.
template <class D>
void ScaleOrCopyDigits(const TDigit* x, std::size_t n, TDigit f, TDigit* out, const D& div) {
    if (f != 1) {
        ScaleDigits(x, n, f, out, div);
        return;
    }
    std::copy_n(x, n, out);
    out[n] = 0;
}

// The digits w[t], w[t-1], w[t-2] read as one number (digits below w[0]
// count as 0).
TDigit TopDigits(const TDigit* w, std::size_t t, TDigit B) {
    TDigit num = 0;
    for (std::size_t i = 0; i < 3; ++i)
        num = num * B + (t >= i ? w[t - i] : 0);
    return num;
}

// w[0 .. n-1] := w + v in base B; gives the carry out of the top digit.
TDigit AddDigits(TDigit* w, const TDigit* v, std::size_t n, TDigit B) {
    TDigit carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TDigit s = w[i] + v[i] + carry;
        carry = s >= B;
        w[i] = s - carry * B;
    }
    return carry;
}

// top for a block from quotient digit j on (g digits), read from a settled
// window W[j .. j+n].
TBlockTop SettledBlockTop(const TDigit* W, std::size_t n, std::size_t j, std::size_t g, TDigit B) {
    TBlockTop top;
    top.num = TopDigits(W, j + n, B);
    for (std::size_t d = 0; d <= g + 1; ++d)
        top.A[d] = W[j + n - 3 - d];
    return top;
}

// Quotient digit j of the settled window W[j .. j+n] into Q[j], the window
// left settled. The one correction adds V' back; a borrow that the carry of
// the addition does not cancel is left over after subtracting P, which
// cannot happen for normalised operands: gives 1 when it does, else 0.
template <class D, class Trial>
std::size_t SettledQuotientDigit(TDigit* W, const TDivisor& V, std::size_t j, TDigit* Q,
                                 const Trial& trial, const D& div) {
    TDigit* w = W + j;
    TDigit qhat = trial(TopDigits(w, V.n, div.Base()));
    SubtractProducts(w, V.v, V.n, qhat);
    const TDigit borrow = PropagateCarries(w, V.n + 1, div);
    std::size_t leftOver = 0;
    if (borrow < 0) {
        --qhat;
        leftOver = AddDigits(w, V.v, V.n + 1, div.Base()) + borrow != 0;
    }
    Q[j] = qhat;
    return leftOver;
}

// The quotient digits Q[0 .. m-n] of the normalised working remainder
// W[0 .. m] by V', leaving the remainder, unsettled, in W[0 .. n] and zeros
// above. The digits come in blocks from registers; a block with a
// correction or an undecided carry is done again one settled window at a
// time (the rows of the block start below the slots of the window only when
// they are applied, so the window of its first digit is as the block found
// it). Gives the number of borrows left over (SettledQuotientDigit).
template <class D, class Trial>
std::size_t QuotientDigits(TDigit* W, std::size_t m, const TDivisor& V, TDigit* Q,
                           const Trial& trial, const D& div) {
    const std::size_t n = V.n;
    const TDigit B = div.Base();
    std::size_t leftOver = 0;
    std::size_t left = m - n + 1; // digits left: left - 1 down to 0
    if (n < BlockDivisionMinDigits) {
        while (left-- > 0)
            leftOver += SettledQuotientDigit(W, V, left, Q, trial, div);
        return leftOver;
    }
    TBlockTop top = SettledBlockTop(W, n, left - 1, std::min(BlockRows, left), B);
    while (left > 0) {
        const std::size_t first = left - 1, g = std::min(BlockRows, left), low = left - g;
        const std::size_t gNext = std::min(BlockRows, low);
        TBlockQuotients q;
        if (BlockQuotients(g, top, W, first, V, q, trial, div)) {
            for (std::size_t t = 0; t < g; ++t)
                Q[first - t] = q[BlockRows - g + t];
            // The top three digits of the next window are held whole in
            // slot k, the two slots below it come from the registers, and
            // the block's rows reach the slots under them.
            const std::size_t k = low + n - 3;
            W[k - 2] = top.A[1];
            W[k - 1] = top.A[0];
            W[k] = top.num;
            for (std::size_t d = k + 1; d <= first + n; ++d)
                W[d] = 0;
            if (low > 0) LoadBlockSlots(top, W, V, k - 1, gNext, low, q);
            SubtractRowBlock(W + low, V.v - (BlockRows - 1), n - BlockHeldSlots, q);
        } else {
            PropagateCarries(W + first, n + 1, div);
            for (std::size_t t = 0; t < g; ++t)
                leftOver += SettledQuotientDigit(W, V, first - t, Q, trial, div);
            if (low > 0) top = SettledBlockTop(W, n, low - 1, gNext, B);
        }
        left = low;
    }
    return leftOver;
}

// ---- Short division ---------------------------------------------------------

// x[0 .. k-1] := the digits of (running × B^k + x) div v, for the remainder
// running of the digits above; gives the remainder of these k digits. The
// running remainder enters through one product, so that the chain of
// dependent steps has one division per k digits.
template <std::size_t k, class D>
TDigit ShortDivideGroup(TDigit* x, TDigit running, TDigit v, const TShortDivisor& byV,
                        const D& div) {
    const TDigit B = div.Base();
    TDigit shift = 1, group = 0;
    for (std::size_t d = k; d-- > 0;) {
        shift *= B;
        group = group * B + x[d];
    }
    const TDigit t = running * shift + group;
    TDigit q = byV.Quotient(t);
    const TDigit remainder = t - q * v;
    for (std::size_t d = 0; d + 1 < k; ++d) {
        const TDigit above = div.Quotient(q);
        x[d] = q - above * B;
        q = above;
    }
    x[k - 1] = q;
    return remainder;
}

// ShortDivideDigits k digits at a time, where v × B^k stays below 2^62.
template <std::size_t k, class D>
TDigit ShortDivideGroups(TDigit* x, std::size_t n, TDigit v, const TShortDivisor& byV,
                         const D& div) {
    TDigit running = 0;
    std::size_t i = n;
    for (; i >= k; i -= k)
        running = ShortDivideGroup<k>(x + i - k, running, v, byV, div);
    while (i-- > 0)
        running = ShortDivideGroup<1>(x + i, running, v, byV, div);
    return running;
}

// x[0 .. n-1] := x div v from the top digit down, for 1 <= v < B; gives the
// remainder. The divisor's reciprocal is formed once for the whole run, and
// the digits are taken three at a time where the running remainder times B³
// stays below 2^62 (at the working base, for v < 4611), two at a time else
// (v × B² <= 10^18), which divides the chain of dependent divisions. The
// digits of x are settled, so they are their own quotient by 1.
template <class D>
TDigit ShortDivideDigits(TDigit* x, std::size_t n, TDigit v, const TShortDivisor& byV,
                         const D& div) {
    if (v == 1) return 0;
    const TDigit B = div.Base();
    if (v < (TDigit{1} << 62) / (B * B * B)) return ShortDivideGroups<3>(x, n, v, byV, div);
    return ShortDivideGroups<2>(x, n, v, byV, div);
}

// The same with the divisor's reciprocal formed here.
template <class D>
TDigit ShortDivideDigits(TDigit* x, std::size_t n, TDigit v, const D& div) {
    return ShortDivideDigits(x, n, v, TShortDivisor(v), div);
}

// ---- Trial quotients ---------------------------------------------------------

// The quotient digit estimated from num, the three top digits of the window
// read as one number, over den, the two top digits V'[n-1] × B + V'[n-2] of
// the normalised divisor (the same for every digit of one division, given
// with its reciprocal); capped at B - 1, at most one above the true digit.
TDigit TrialQuotient(TDigit num, TDigit den, const TTrialReciprocal& reciprocal, TDigit B) {
#if defined(__SIZEOF_INT128__)
    (void)den;
    const TDigit q = ReciprocalQuotient(num, reciprocal);
#else
    // num div den through the floating-point quotient, which is within one
    // of it (num < B³ <= 10^18 loses at most a few units in a double). It
    // is off only where num lies within a few units of a multiple of den, so
    // the next digit goes on from the estimate while the check runs beside.
    TDigit q = static_cast<TDigit>(static_cast<double>(num) * reciprocal.reciprocal);
    const TDigit r = num - q * den;
    if (r < 0 || r >= den) [[unlikely]]
        q += r < 0 ? -1 : 1;
#endif
    // A quotient of B or more is rare (the window's top digit meets the
    // divisor's): a branch keeps the clamp off the chain of digits.
    if (q >= B) [[unlikely]]
        return B - 1;
    return q;
}

} // namespace

// The same for digits of base B.
TDigit ShortDivideDigitsAtBase(TDigit* x, std::size_t n, TDigit v, TDigit B) {
    return WithBaseDivider(B, [&](const auto& div) { return ShortDivideDigits(x, n, v, div); });
}

std::uint64_t ShiftOutBits(TDigit* x, std::size_t n, std::uint64_t B, int k) {
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    std::uint64_t r = 0;
    for (std::size_t i = n; i-- > 0;) {
        const std::uint64_t t = r * B + static_cast<std::uint64_t>(x[i]);
        x[i] = static_cast<TDigit>(t >> k);
        r = t & mask;
    }
    return r;
}

TLongDivisor::TLongDivisor(const TDigit* V, std::size_t n, TDigit base, TDigit* scratch)
    : B_(base), n_(n), f_(base / (V[n - 1] + 1)), divisor_(Normalise(V, scratch)),
      reciprocal_(divisor_.den), byF_(f_) {
}

TDivisor TLongDivisor::Normalise(const TDigit* V, TDigit* scratch) const {
    const TDigit B = B_;
    std::fill_n(scratch, n_ + BlockRows, 0);
    TDigit* v = scratch + (BlockRows - 1);
    WithBaseDivider(B, [&](const auto& div) { ScaleOrCopyDigits(V, n_, f_, v, div); });
    return {v, n_, v[n_ - 1] * B + v[n_ - 2], static_cast<TDigit>(n_ + 2) * B * B / (B - 1) + 1,
            n_ >= BlockDivisionMinDigits ? v[n_ - 4] * B + v[n_ - 5] : 0};
}

std::size_t TLongDivisor::Divide(const TDigit* U, std::size_t m, TDigit* Q, TDigit* W) const {
    const TDigit B = B_;
    const std::size_t n = n_;
    return WithBaseDivider(B, [&](const auto& div) {
        ScaleOrCopyDigits(U, m, f_, W, div);
        const auto trial = [this, B](TDigit num) {
            return TrialQuotient(num, divisor_.den, reciprocal_, B);
        };
        const std::size_t leftOver = QuotientDigits(W, m, divisor_, Q, trial, div);
        SettleRemainder(W, n + 1, div);
        ShortDivideDigits(W, n + 1, f_, byF_, div);
        return leftOver;
    });
}

} // namespace BigIntegers
