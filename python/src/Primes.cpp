// SPDX-License-Identifier: MIT
// geomark for Python, primes layer: MathsLib's prime table over int64
// arrays. The table is the unit's GlobalPrimes, built at import; only its
// const methods run here, so the threads of a loop share it.
#include "Arrays.h"

#include "MathsLib.h"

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
    return MapIntegers<bool>(numbers, jobs, [](Int64 n) { return Table().IsPrime(n); });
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

} // namespace

void BindPrimes(py::module_& m) {
    m.def("_is_prime", &IsPrime, py::arg("n"), py::arg("jobs"));
    m.def("_next_prime", &NextPrime, py::arg("n"), py::arg("jobs"));
    m.def("_prev_prime", &PrevPrime, py::arg("n"), py::arg("jobs"));
    m.def("_factor_lists", &FactorLists, py::arg("n"), py::arg("jobs"));
    m.def("_prime_powers", &PrimePowers, py::arg("n"));
}

} // namespace GeomarkPython
