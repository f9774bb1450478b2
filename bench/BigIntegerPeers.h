// SPDX-License-Identifier: MIT
// The peers of the TInteger benchmarks: TInteger, GMP (the limit),
// Boost.Multiprecision cpp_int (the C++ peer) and, where it is installed,
// FLINT's fmpz (the second peer of the huge products), each behind the same
// small interface, and the timed runs that take a peer, on operands read from
// the same decimal text.
#pragma once

#include "BigIntegers.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_int.hpp>
#include <gmp.h>
#if defined(GEOMARK_HAVE_FLINT)
#include <flint/fmpz.h>
#endif

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace BigIntegerPeers {

// A positive decimal text of n digits, the same for every peer.
std::string DecimalText(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string text(n, '0');
    for (char& c : text)
        c = static_cast<char>('0' + random() % 10);
    text[0] = '7';
    return text;
}

// A hexadecimal text of n digits (upper case, no prefix), the same for every
// peer.
std::string HexText(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string text(n, '0');
    for (char& c : text)
        c = "0123456789ABCDEF"[random() % 16];
    text[0] = 'B';
    return text;
}

// The decimal text of a hexadecimal one (through GMP), for Load.
std::string DecimalOfHex(const std::string& hex) {
    mpz_t v;
    mpz_init_set_str(v, hex.c_str(), 16);
    std::string text(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(text.data(), 10, v);
    text.resize(text.find('\0'));
    mpz_clear(v);
    return text;
}

struct TIntegerPeer {
    using Value = BigIntegers::TInteger;
    static void Start() {
        static const bool started = (BigIntegers::Initialize(), true);
        (void)started;
    }
    static void FromText(Value& r, const std::string& text) { r.Assign(text); }
    static void Load(Value& r, const std::string& text) { FromText(r, text); }
    static std::string ToText(const Value& a) { return a.ConvertToDecimalString(false); }
    static void FromHex(Value& r, const std::string& hex) { r.AssignHex(hex); }
    static std::string ToHex(const Value& a) { return a.ConvertToHexString(); }
    static void Mult(Value& r, const Value& a, const Value& b) {
        r.Assign(a);
        r.Mult(b);
    }
    static void FastMult(Value& r, const Value& a, const Value& b) {
        r.Assign(a);
        r.FastMult(b);
    }
    static void Square(Value& r, const Value& a) {
        r.Assign(a);
        r.Square();
    }
    static void FastSquare(Value& r, const Value& a) {
        r.Assign(a);
        r.FastSquare();
    }
    static void DivideRem(Value& q, Value& r, const Value& u, const Value& d) {
        q.Assign(u);
        q.DivideRem(d, r);
    }
    static void NRoot(Value& r, const Value& a, unsigned long root) {
        r.Assign(a);
        r.NRoot(static_cast<std::int64_t>(root));
    }
};

class TMpz {
public:
    TMpz() { mpz_init(value_); }
    ~TMpz() { mpz_clear(value_); }
    TMpz(const TMpz&) = delete;
    TMpz& operator=(const TMpz&) = delete;
    mpz_ptr get() { return value_; }
    mpz_srcptr get() const { return value_; }

private:
    mpz_t value_;
};

struct GmpPeer {
    using Value = TMpz;
    static void Start() {}
    static void FromText(Value& r, const std::string& text) {
        mpz_set_str(r.get(), text.c_str(), 10);
    }
    static void Load(Value& r, const std::string& text) { FromText(r, text); }
    static std::string ToText(const Value& a) { return Text(a, 10); }
    static void FromHex(Value& r, const std::string& hex) { mpz_set_str(r.get(), hex.c_str(), 16); }
    static std::string ToHex(const Value& a) { return Text(a, 16); }
    static std::string Text(const Value& a, int base) {
        std::string text(mpz_sizeinbase(a.get(), base) + 2, '\0');
        mpz_get_str(text.data(), base, a.get());
        text.resize(text.find('\0'));
        return text;
    }
    static void Mult(Value& r, const Value& a, const Value& b) {
        mpz_mul(r.get(), a.get(), b.get());
    }
    static void FastMult(Value& r, const Value& a, const Value& b) { Mult(r, a, b); }
    static void Square(Value& r, const Value& a) { mpz_mul(r.get(), a.get(), a.get()); }
    static void FastSquare(Value& r, const Value& a) { Square(r, a); }
    static void DivideRem(Value& q, Value& r, const Value& u, const Value& d) {
        mpz_tdiv_qr(q.get(), r.get(), u.get(), d.get());
    }
    static void NRoot(Value& r, const Value& a, unsigned long root) {
        if (root == 2)
            mpz_sqrt(r.get(), a.get());
        else
            mpz_root(r.get(), a.get(), root);
    }
};

struct CppIntPeer {
    using Value = boost::multiprecision::cpp_int;
    static void Start() {}
    static void FromText(Value& r, const std::string& text) { r = Value(text); }
    // Operands are read by GMP and their bytes imported: cpp_int reads
    // decimal text in time that grows with the square of its length, some
    // 80 s for ten million digits.
    static void Load(Value& r, const std::string& text) {
        GmpPeer::Value v;
        GmpPeer::FromText(v, text);
        std::vector<unsigned char> bytes((mpz_sizeinbase(v.get(), 2) + 7) / 8);
        std::size_t count = 0;
        mpz_export(bytes.data(), &count, 1, 1, 1, 0, v.get());
        r = 0;
        boost::multiprecision::import_bits(r, bytes.begin(), bytes.begin() + count);
    }
    static std::string ToText(const Value& a) { return a.str(); }
    static void FromHex(Value& r, const std::string& hex) { r = Value("0x" + hex); }
    static std::string ToHex(const Value& a) { return a.str(0, std::ios_base::hex); }
    static void Mult(Value& r, const Value& a, const Value& b) { r = a * b; }
    static void FastMult(Value& r, const Value& a, const Value& b) { Mult(r, a, b); }
    static void Square(Value& r, const Value& a) { r = a * a; }
    static void FastSquare(Value& r, const Value& a) { Square(r, a); }
    static void DivideRem(Value& q, Value& r, const Value& u, const Value& d) {
        boost::multiprecision::divide_qr(u, d, q, r);
    }
};

#if defined(GEOMARK_HAVE_FLINT)
class TFmpz {
public:
    TFmpz() { fmpz_init(value_); }
    ~TFmpz() { fmpz_clear(value_); }
    TFmpz(const TFmpz&) = delete;
    TFmpz& operator=(const TFmpz&) = delete;
    fmpz* get() { return value_; }
    const fmpz* get() const { return value_; }

private:
    fmpz_t value_;
};

struct FlintPeer {
    using Value = TFmpz;
    static void Start() {}
    static void Load(Value& r, const std::string& text) { fmpz_set_str(r.get(), text.c_str(), 10); }
    static void FastMult(Value& r, const Value& a, const Value& b) {
        fmpz_mul(r.get(), a.get(), b.get());
    }
    static void FastSquare(Value& r, const Value& a) { fmpz_mul(r.get(), a.get(), a.get()); }
};
#endif

template <class Peer>
using TProduct = void (*)(typename Peer::Value&, const typename Peer::Value&,
                          const typename Peer::Value&);
template <class Peer>
using TSquare = void (*)(typename Peer::Value&, const typename Peer::Value&);

// Times product(r, a, b) for two operands of state.range(0) digits.
template <class Peer, TProduct<Peer> product>
void Product(benchmark::State& state) {
    Peer::Start();
    const auto n = static_cast<std::size_t>(state.range(0));
    typename Peer::Value a, b, r;
    Peer::Load(a, DecimalText(n, 1));
    Peer::Load(b, DecimalText(n, 2));
    for (auto _ : state) {
        product(r, a, b);
        benchmark::DoNotOptimize(r);
    }
}

// Times product(r, a, b) for an operand of state.range(0) digits by one of a
// seventeenth as many (a million by 58,823: past the 16:1 ratio at which
// Karatsuba gives way).
template <class Peer, TProduct<Peer> product>
void UnbalancedProduct(benchmark::State& state) {
    Peer::Start();
    const auto n = static_cast<std::size_t>(state.range(0));
    typename Peer::Value a, b, r;
    Peer::Load(a, DecimalText(n, 1));
    Peer::Load(b, DecimalText(n / 17, 2));
    for (auto _ : state) {
        product(r, a, b);
        benchmark::DoNotOptimize(r);
    }
}

// Times square(r, a) for an operand of state.range(0) digits.
template <class Peer, TSquare<Peer> square>
void SquareOf(benchmark::State& state) {
    Peer::Start();
    typename Peer::Value a, r;
    Peer::Load(a, DecimalText(static_cast<std::size_t>(state.range(0)), 1));
    for (auto _ : state) {
        square(r, a);
        benchmark::DoNotOptimize(r);
    }
}

// Times the quotient and remainder of a value of state.range(0) digits by one
// of Tenths / 10 as many (half as many by default; 8 / 10 leaves a quotient
// of a quarter of the divisor's length).
template <class Peer, std::size_t Tenths = 5>
void Division(benchmark::State& state) {
    Peer::Start();
    const auto n = static_cast<std::size_t>(state.range(0));
    typename Peer::Value u, d, q, r;
    Peer::Load(u, DecimalText(n, 4));
    Peer::Load(d, DecimalText(n / 10 * Tenths, 5));
    for (auto _ : state) {
        Peer::DivideRem(q, r, u, d);
        benchmark::DoNotOptimize(q);
    }
}

// Times the Root-th root (rounded down) of a value of state.range(0) digits.
template <class Peer, unsigned long Root>
void RootOf(benchmark::State& state) {
    Peer::Start();
    typename Peer::Value a, r;
    Peer::Load(a, DecimalText(static_cast<std::size_t>(state.range(0)), 7));
    for (auto _ : state) {
        Peer::NRoot(r, a, Root);
        benchmark::DoNotOptimize(r);
    }
}

template <class Peer>
void AssignText(benchmark::State& state) {
    Peer::Start();
    const std::string text = DecimalText(static_cast<std::size_t>(state.range(0)), 3);
    typename Peer::Value r;
    for (auto _ : state) {
        Peer::FromText(r, text);
        benchmark::DoNotOptimize(r);
    }
}

template <class Peer>
void DecimalString(benchmark::State& state) {
    Peer::Start();
    typename Peer::Value a;
    Peer::Load(a, DecimalText(static_cast<std::size_t>(state.range(0)), 3));
    for (auto _ : state)
        benchmark::DoNotOptimize(Peer::ToText(a));
}

// Reads a hexadecimal text of state.range(0) digits.
template <class Peer>
void AssignHexText(benchmark::State& state) {
    Peer::Start();
    const std::string text = HexText(static_cast<std::size_t>(state.range(0)), 6);
    typename Peer::Value r;
    for (auto _ : state) {
        Peer::FromHex(r, text);
        benchmark::DoNotOptimize(r);
    }
}

// Writes the hexadecimal text of a value of state.range(0) hexadecimal
// digits.
template <class Peer>
void HexString(benchmark::State& state) {
    Peer::Start();
    typename Peer::Value a;
    Peer::Load(a, DecimalOfHex(HexText(static_cast<std::size_t>(state.range(0)), 6)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Peer::ToHex(a));
}

using Run = void (*)(benchmark::State&);

// Registers one row per size and peer, the peers side by side at each size;
// runs are those of TInteger, GMP and cpp_int in this order, the last ones
// possibly missing.
inline bool RegisterRows(const std::string& operation, std::initializer_list<Run> runs,
                         std::initializer_list<std::int64_t> digits,
                         benchmark::TimeUnit unit = benchmark::kMicrosecond) {
    const char* const peers[] = {"TInteger", "GMP", "cpp_int"};
    for (std::int64_t n : digits) {
        const char* const* peer = peers;
        for (Run run : runs)
            benchmark::RegisterBenchmark((operation + "/" + *peer++).c_str(), run)
                ->Arg(n)
                ->Unit(unit);
    }
    return true;
}

// Registers one row per size for a single peer of the given name.
inline bool RegisterPeerRows(const std::string& operation, const std::string& peer, Run run,
                             std::initializer_list<std::int64_t> digits,
                             benchmark::TimeUnit unit = benchmark::kMicrosecond) {
    for (std::int64_t n : digits)
        benchmark::RegisterBenchmark((operation + "/" + peer).c_str(), run)->Arg(n)->Unit(unit);
    return true;
}

#define PEERS(operation)                                                                           \
    { &operation<TIntegerPeer>, &operation<GmpPeer>, &operation<CppIntPeer> }
#define PEER_OPERATIONS(kind, operation)                                                           \
    {                                                                                              \
        &kind<TIntegerPeer, &TIntegerPeer::operation>, &kind<GmpPeer, &GmpPeer::operation>,        \
            &kind<CppIntPeer, &CppIntPeer::operation>                                              \
    }

} // namespace BigIntegerPeers
