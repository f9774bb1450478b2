// SPDX-License-Identifier: MIT
// geomark for Python, primes layer: MathsLib's prime table over int64
// arrays, and BigIntegers' limb routines (Baillie-PSW, rho, elliptic curves)
// for single ints of any size. The table is the unit's GlobalPrimes, built
// at import; only its const methods run here, so the threads of a loop
// share it. The limb routines touch no unit state.
#include "Arrays.h"

#include "BigIntegers.h"
#include "MathsLib.h"

#include <cstring>

namespace GeomarkPython {

namespace {

using MathsLib::Int64;

const MathsLib::TPrimes& Table() {
    return *MathsLib::GlobalPrimes;
}

// f(n) for every element, as an array of Result.
template <typename Result, typename F>
py::array_t<Result> MapIntegers(Int64s numbers, int jobs, const F& f) {
    const std::size_t n = static_cast<std::size_t>(numbers.size());
    const Int64* in = numbers.data();
    py::array_t<Result> results = NewArray<Result>(n);
    Result* out = results.mutable_data();
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            out[i] = f(in[i]);
    });
    return results;
}

py::array_t<bool> IsPrime(Int64s numbers, int jobs) {
    const std::size_t n = static_cast<std::size_t>(numbers.size());
    const Int64* in = numbers.data();
    py::array_t<bool> results = NewArray<bool>(n);
    bool* out = results.mutable_data();
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        Table().IsPrimeEach(in + begin, end - begin, out + begin);
    });
    return results;
}

py::array_t<Int64> NextPrime(Int64s numbers, int jobs) {
    return MapIntegers<Int64>(numbers, jobs, [](Int64 n) { return Table().GetNextPrime(n); });
}

py::array_t<Int64> PrevPrime(Int64s numbers, int jobs) {
    return MapIntegers<Int64>(numbers, jobs, [](Int64 n) { return Table().GetPrevPrime(n); });
}

// The factor list of each number: -1 first for a negative one, none for 1,
// [0] for 0.
py::list FactorLists(Int64s numbers, int jobs) {
    const std::size_t n = static_cast<std::size_t>(numbers.size());
    const Int64* in = numbers.data();
    std::vector<std::vector<Int64>> lists(n);
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            lists[i] = Table().FactorList(in[i]);
    });
    py::list result(n);
    for (std::size_t i = 0; i < n; ++i) {
        py::list factors(lists[i].size());
        for (std::size_t k = 0; k < lists[i].size(); ++k)
            factors[k] = py::int_(lists[i][k]);
        result[i] = std::move(factors);
    }
    return result;
}

// {prime: exponent} of n, in ascending order of the primes.
py::dict PrimePowers(Int64 n) {
    std::vector<MathsLib::TPoint64> powers;
    {
        py::gil_scoped_release unlocked;
        powers = Table().PrimePowerList(n);
    }
    py::dict result;
    for (const MathsLib::TPoint64& p : powers)
        result[py::int_(p.x)] = py::int_(p.y);
    return result;
}

// ---- Single ints of any size ------------------------------------------------------

using BigIntegers::TLimbs;

constexpr std::size_t LimbBytes = sizeof(BigIntegers::TLimb);

// The limbs of the magnitude of n >= 0 (an int): its bytes, least
// significant first, eight to a limb.
TLimbs ToLimbs(const py::int_& n) {
    const std::size_t bits = n.attr("bit_length")().cast<std::size_t>();
    const std::size_t count = (bits + 8 * LimbBytes - 1) / (8 * LimbBytes);
    const py::bytes bytes = n.attr("to_bytes")(count * LimbBytes, "little");
    const std::string_view raw = static_cast<std::string_view>(bytes);
    TLimbs limbs(count);
    for (std::size_t i = 0; i < count; ++i) {
        BigIntegers::TLimb limb = 0;
        for (std::size_t k = 0; k < LimbBytes; ++k)
            limb |=
                static_cast<BigIntegers::TLimb>(static_cast<unsigned char>(raw[i * LimbBytes + k]))
                << (8 * k);
        limbs[i] = limb;
    }
    return limbs;
}

py::int_ FromLimbs(const TLimbs& limbs) {
    std::string raw(limbs.size() * LimbBytes, '\0');
    for (std::size_t i = 0; i < limbs.size(); ++i)
        for (std::size_t k = 0; k < LimbBytes; ++k)
            raw[i * LimbBytes + k] = static_cast<char>(limbs[i] >> (8 * k));
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type))
        .attr("from_bytes")(py::bytes(raw), "little");
}

// The prime factors of n >= 0 in ascending order, with the lock released;
// Ctrl-C ends a long search (checked at the start of every curve).
py::list BigFactors(const py::int_& n) {
    const TLimbs limbs = ToLimbs(n);
    std::vector<TLimbs> factors;
    {
        py::gil_scoped_release unlocked;
        factors = BigIntegers::PrimeFactors(limbs, [](const BigIntegers::TFactorProgress&) {
            py::gil_scoped_acquire locked;
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        });
    }
    py::list result;
    for (const TLimbs& f : factors)
        result.append(FromLimbs(f));
    return result;
}

template <typename F>
auto Unlocked(const F& f) {
    py::gil_scoped_release unlocked;
    return f();
}

} // namespace

void BindPrimes(py::module_& m) {
    m.def("_big_factors", &BigFactors, py::arg("n"));
    m.def(
        "_big_is_prime",
        [](const py::int_& n) {
            const TLimbs limbs = ToLimbs(n);
            return Unlocked([&] { return BigIntegers::IsBailliePSWPrime(limbs); });
        },
        py::arg("n"));
    m.def(
        "_big_next_prime",
        [](const py::int_& n) {
            const TLimbs limbs = ToLimbs(n);
            return FromLimbs(Unlocked([&] { return BigIntegers::NextPrime(limbs); }));
        },
        py::arg("n"));
    m.def(
        "_big_prev_prime",
        [](const py::int_& n) {
            const TLimbs limbs = ToLimbs(n);
            return FromLimbs(Unlocked([&] { return BigIntegers::PreviousPrime(limbs); }));
        },
        py::arg("n"));
    m.def("_is_prime", &IsPrime, py::arg("n"), py::arg("jobs"));
    m.def("_next_prime", &NextPrime, py::arg("n"), py::arg("jobs"));
    m.def("_prev_prime", &PrevPrime, py::arg("n"), py::arg("jobs"));
    m.def("_factor_lists", &FactorLists, py::arg("n"), py::arg("jobs"));
    m.def("_prime_powers", &PrimePowers, py::arg("n"));
}

} // namespace GeomarkPython
