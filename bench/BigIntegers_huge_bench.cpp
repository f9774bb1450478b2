// SPDX-License-Identifier: MIT
// TInteger at scale: FastMult and FastSquare (also beside FLINT where it is
// installed, at 10^5 digits, and a million digits by 58,823), Pow (7^n), DivideRem (n digits by
// n/2 and by 8n/10), Sqroot and NRoot (roots 3 and 101), decimal text and hexadecimal text (n
// hexadecimal digits) both ways of a million and ten million digits, and the schoolbook Mult and
// Square of a million digits, side by side with GMP and Boost.Multiprecision cpp_int on the same
// operands. A row takes from a second to a minute, so these rows have a program of their own.
// cpp_int is left out where it takes quadratic time of many minutes: its decimal text, its division
// and its hexadecimal text (17 s at a million digits) at ten million digits.
#include "BigIntegerPeers.h"

namespace {

using namespace BigIntegerPeers;

constexpr std::int64_t Million = 1000000;

// 7^state.range(0), by Pow and by mpz_ui_pow_ui.
void PowTInteger(benchmark::State& state) {
    TIntegerPeer::Start();
    BigIntegers::TInteger x(0);
    for (auto _ : state) {
        x.Assign(std::int64_t{7});
        x.Pow(state.range(0));
        benchmark::DoNotOptimize(x);
    }
}

void PowGmp(benchmark::State& state) {
    TMpz x;
    for (auto _ : state) {
        mpz_ui_pow_ui(x.get(), 7, static_cast<unsigned long>(state.range(0)));
        benchmark::DoNotOptimize(x);
    }
}

const bool Registered =
    RegisterRows("Pow7", {&PowTInteger, &PowGmp}, {100000, Million}, benchmark::kMillisecond) &&
    RegisterRows("Mult", PEER_OPERATIONS(Product, Mult), {Million}, benchmark::kMillisecond) &&
    RegisterRows("Square", PEER_OPERATIONS(SquareOf, Square), {Million}, benchmark::kMillisecond) &&
    RegisterRows("FastMult", PEER_OPERATIONS(Product, FastMult), {Million, 10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("FastSquare", PEER_OPERATIONS(SquareOf, FastSquare), {Million, 10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows(
        "FastMult",
        {&Product<TIntegerPeer, &TIntegerPeer::FastMult>, &Product<GmpPeer, &GmpPeer::FastMult>},
        {Million / 10}, benchmark::kMillisecond) &&
    RegisterRows("FastSquare",
                 {&SquareOf<TIntegerPeer, &TIntegerPeer::FastSquare>,
                  &SquareOf<GmpPeer, &GmpPeer::FastSquare>},
                 {Million / 10}, benchmark::kMillisecond) &&
    RegisterRows("FastMultBy17th",
                 {&UnbalancedProduct<TIntegerPeer, &TIntegerPeer::FastMult>,
                  &UnbalancedProduct<GmpPeer, &GmpPeer::FastMult>},
                 {Million}, benchmark::kMillisecond) &&
#if defined(GEOMARK_HAVE_FLINT)
    RegisterPeerRows("FastMult", "FLINT", &Product<FlintPeer, &FlintPeer::FastMult>,
                     {Million / 10, Million, 10 * Million}, benchmark::kMillisecond) &&
    RegisterPeerRows("FastSquare", "FLINT", &SquareOf<FlintPeer, &FlintPeer::FastSquare>,
                     {Million / 10, Million, 10 * Million}, benchmark::kMillisecond) &&
#endif
    RegisterRows("DivideRem", PEERS(Division), {Million}, benchmark::kMillisecond) &&
    RegisterRows("DivideRem", {&Division<TIntegerPeer>, &Division<GmpPeer>}, {10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("DivideRemBy8Tenths", {&Division<TIntegerPeer, 8>, &Division<GmpPeer, 8>},
                 {Million}, benchmark::kMillisecond) &&
    RegisterRows("Sqroot", {&RootOf<TIntegerPeer, 2>, &RootOf<GmpPeer, 2>}, {Million / 10, Million},
                 benchmark::kMillisecond) &&
    RegisterRows("NRoot3", {&RootOf<TIntegerPeer, 3>, &RootOf<GmpPeer, 3>}, {Million},
                 benchmark::kMillisecond) &&
    RegisterRows("NRoot101", {&RootOf<TIntegerPeer, 101>, &RootOf<GmpPeer, 101>}, {Million},
                 benchmark::kMillisecond) &&
    RegisterRows("AssignText", PEERS(AssignText), {Million}, benchmark::kMillisecond) &&
    RegisterRows("AssignText", {&AssignText<TIntegerPeer>, &AssignText<GmpPeer>}, {10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("DecimalString", {&DecimalString<TIntegerPeer>, &DecimalString<GmpPeer>},
                 {Million, 10 * Million}, benchmark::kMillisecond) &&
    RegisterRows("AssignHex", PEERS(AssignHexText), {Million, 10 * Million},
                 benchmark::kMillisecond) &&
    RegisterRows("HexString", PEERS(HexString), {Million}, benchmark::kMillisecond) &&
    RegisterRows("HexString", {&HexString<TIntegerPeer>, &HexString<GmpPeer>}, {10 * Million},
                 benchmark::kMillisecond);

} // namespace
