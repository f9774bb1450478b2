// SPDX-License-Identifier: MIT
// geomark for Python, array layer: the loops every array function of the
// module runs, with the interpreter lock released and the elements shared
// out among threads.
//
// Invariants: the Python side (geomark/__init__.py) broadcasts, casts and
// copies the operands into flat C-contiguous arrays of one length before it
// calls in here, so a loop sees plain pointers; no Python object is touched
// while the lock is released; an exception thrown by a loop on any thread is
// raised in Python once every thread has ended.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace GeomarkPython {

namespace py = pybind11;

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Int64s = py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>;

// A thread is started for no fewer elements than this: below it starting
// the thread costs more than the work.
constexpr std::size_t MinimumSlice = 2048;

// The threads that jobs asks for: 0 means every core, below 0 is refused.
inline int ThreadsFor(int jobs) {
    if (jobs < 0)
        throw py::value_error("jobs must be 0 (every core) or more, not " + std::to_string(jobs));
    if (jobs == 0) return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return jobs;
}

// Slices per thread: the threads take slices as they finish, so that one
// slowed down (on a shared machine) leaves its share to the others. The last
// slice ends alone: at 8 per thread that tail cost a 4-thread geodesic run
// on 10^7 pairs a tenth of its time, at 64 it is some 1.5%.
constexpr std::size_t SlicesPerThread = 64;

// body(begin, end) over [0, n) in contiguous slices taken in turn by the
// threads, with the interpreter lock released; the first exception of a
// slice is rethrown after all have ended (the slices after it are skipped).
template <typename Body>
void ParallelFor(std::size_t n, int jobs, const Body& body) {
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(ThreadsFor(jobs)),
                                                      std::max<std::size_t>(1, n / MinimumSlice));
    py::gil_scoped_release unlocked;
    if (threads <= 1) {
        body(std::size_t{0}, n);
        return;
    }
    const std::size_t slice = std::max(MinimumSlice, n / (threads * SlicesPerThread) + 1);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            try {
                for (std::size_t begin = next.fetch_add(slice); begin < n && !failed;
                     begin = next.fetch_add(slice))
                    body(begin, std::min(n, begin + slice));
            } catch (...) {
                failures[t] = std::current_exception();
                failed = true;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// A fresh 1-D array of n elements.
template <typename T>
py::array_t<T> NewArray(std::size_t n) {
    return py::array_t<T>(static_cast<py::ssize_t>(n));
}

// The length shared by the flat operands; the Python side makes them equal.
inline std::size_t CommonLength(std::initializer_list<const py::array*> arrays) {
    const std::size_t n = static_cast<std::size_t>((*arrays.begin())->size());
    for (const py::array* a : arrays)
        if (static_cast<std::size_t>(a->size()) != n || a->ndim() != 1)
            throw py::value_error("operands must be flat arrays of one length");
    return n;
}

void BindGeodesy(py::module_& m);
void BindAngles(py::module_& m);
void BindPrimes(py::module_& m);
void BindInteger(py::module_& m);

} // namespace GeomarkPython
