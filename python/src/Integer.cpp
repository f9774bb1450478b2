// SPDX-License-Identifier: MIT
// geomark for Python, Integer layer: BigIntegers' TInteger as a Python
// number type, immutable as int is.
//
// Conversions with int go through bytes, never through decimal text: an int
// gives its magnitude's bytes (int.to_bytes, linear) read as hexadecimal
// digits (AssignHex), and an Integer its hexadecimal digits
// (ConvertToHexString) as bytes for int.from_bytes. str() is linear (the
// digit base is a power of ten). Operations on long operands run with the
// interpreter lock released, each on its thread's own scratch pool.
//
// Semantics are Python's: // and % floor (the remainder has the divisor's
// sign), a zero divisor raises ZeroDivisionError, pow(b, e, m) has the
// sign of m, a negative exponent without a modulus is refused.
#include "Arrays.h"

#include "BigIntegers.h"

#include <pybind11/operators.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

namespace GeomarkPython {

namespace {

using BigIntegers::TInteger;

// Operands of at least this many digit slots are worked on with the
// interpreter lock released; below it the release costs more than it frees.
constexpr std::size_t UnlockedDigits = 200;

// Indexed by a value from 0 to 15. FromInt looks up both halves of a byte here to build the text
// that AssignHex reads.
constexpr char HexDigits[] = "0123456789abcdef";

// f() with the lock released when the operands are long.
template <typename F>
auto Worked(std::size_t digits, const F& f) {
    // The threshold is exclusive: 199 slots run with the lock held, 200 with it released. As
    // either path may be taken, f must touch no Python object and set no Python error. The lock is
    // taken back when unlocked is destroyed, on a normal return and also when f throws, so callers
    // can use Python again straight afterwards.
    if (digits < UnlockedDigits) return f();
    py::gil_scoped_release unlocked;
    return f();
}

// The longer operand decides, so one long number is enough to release the lock. The result counts
// internal digit slots, not decimal digits.
std::size_t Digits(const TInteger& a, const TInteger& b) {
    return std::max(a.Digits().size(), b.Digits().size());
}

// ---- Conversions with int -------------------------------------------------------

TInteger FromInt(py::handle value) {
    // PyNumber_Index returns a new reference, which the steal takes over, or null with a Python
    // error set, which the next line turns into a C++ exception. A bool comes through as 0 or 1.
    const py::int_ n = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!n) throw py::error_already_set();
    int overflow = 0;
    // overflow becomes -1 or 1 when the value does not fit a long long, and then small holds no
    // usable value. Since n is already an int, a range overflow is the only case left to handle,
    // and its sign is also the sign of the number.
    const long long small = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (!overflow) return TInteger(static_cast<std::int64_t>(small));
    const bool negative = overflow < 0;
    // int.to_bytes refuses negative numbers unless told otherwise, so the sign is set aside here
    // and put back by ChangeSign at the end.
    const py::int_ magnitude = negative ? py::int_(-n) : n;
    const std::size_t bits = magnitude.attr("bit_length")().cast<std::size_t>();
    // Rounding up keeps the top partial byte: 2^64 has 65 bits, and (65 + 7) / 8 = 9 bytes.
    // Big-endian order matches the reading order of hexadecimal digits.
    const py::bytes bytes = magnitude.attr("to_bytes")((bits + 7) / 8, "big");
    // This is a view into the bytes object, not a copy. The local variable bytes keeps that
    // immutable object alive, so raw can be read below without the lock.
    const std::string_view raw = static_cast<std::string_view>(bytes);
    TInteger x(0);
    {
        py::gil_scoped_release unlocked;
        std::string hex(2 * raw.size(), '0');
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const auto byte = static_cast<unsigned char>(raw[i]);
            // The high half comes first: byte 0x1f gives '1' and then 'f'. A small leading byte
            // leaves a leading zero in the text, for example 0x01 gives "01".
            hex[2 * i] = HexDigits[byte >> 4];
            hex[2 * i + 1] = HexDigits[byte & 15];
        }
        x.AssignHex(hex);
    }
    if (negative) x.ChangeSign();
    return x;
}

// The argument must already be a hexadecimal digit, as nothing is checked. Setting bit 0x20 folds
// upper case into lower case, so both 'B' and 'b' give 11.
int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Values that fit 64 bits take a direct path. Longer ones are turned into big-endian magnitude
// bytes, from which Python builds the int, and the sign is applied last. The lambda fills a plain
// std::string because Python objects may be created only once the lock is held again.
py::int_ ToInt(const TInteger& x) {
    std::int64_t small = 0;
    if (x.ConvertToInt64(small)) return py::int_(small);
    std::string bytes;
    Worked(x.Digits().size(), [&] {
        std::string hex = x.ConvertToHexString();
        // from_bytes reads an unsigned magnitude, so the minus sign must go before the digits are
        // paired. It is restored from x.IsNegative() on return.
        if (hex.front() == '-') hex.erase(0, 1);
        // Two digits make one byte, so an odd count needs a leading zero: "abc" becomes "0abc" and
        // then the bytes 0x0a and 0xbc. Without it the pairs would be shifted by one digit.
        if (hex.size() % 2) hex.insert(0, 1, '0');
        bytes.resize(hex.size() / 2);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
        return 0;
    });
    py::int_ magnitude =
        py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type))
            .attr("from_bytes")(py::bytes(bytes), "big");
    return x.IsNegative() ? py::int_(-magnitude) : magnitude;
}

// An Integer or anything with __index__ as a TInteger; NotImplemented for
// other types (so that Python may try the other operand).
std::optional<TInteger> Operand(py::handle value) {
    // This test must come before the index check: Integer defines __index__ too, and would
    // otherwise make a needless round trip through int.
    if (py::isinstance<TInteger>(value)) return value.cast<const TInteger&>();
    // A float has no __index__, so it ends as nullopt rather than being truncated. An exception
    // raised by the object's own __index__ passes through FromInt to the caller.
    if (PyIndex_Check(value.ptr())) return FromInt(value);
    return std::nullopt;
}

// Accepts decimal text with optional surrounding whitespace and one sign. The whole text is
// checked before Assign sees it, so bad input ends in ValueError and not in a partly read number.
TInteger FromText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::size_t end = text.size();
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // The test i < end comes first so that empty or all-blank text is not indexed. For " -12 " i
    // is 1, first is 2 and end is 4. A lone sign leaves first equal to end, which counts as no
    // digits.
    const std::size_t first = i + (i < end && (text[i] == '-' || text[i] == '+'));
    bool digits = first < end;
    for (std::size_t k = first; k < end; ++k)
        digits = digits && ((text[k] >= '0' && text[k] <= '9') ||
                            (text[k] == '_' && k > first && k + 1 < end));
    if (!digits)
        throw py::value_error("invalid literal for Integer: " + text.substr(0, 80) +
                              (text.size() > 80 ? "..." : ""));
    TInteger x(0);
    // No digit slots exist yet, so their number is estimated from the text length: 1000 characters
    // give 200, the point at which the lock is released.
    Worked(text.size() / 5, [&] {
        x.Assign(std::string_view(text).substr(first, end - first)); // skips the '_'
        if (text[i] == '-') x.ChangeSign();
        return 0;
    });
    return x;
}

// ---- Arithmetic in Python's conventions --------------------------------------------

void RefuseZero(const TInteger& divisor) {
    // Must be called with the interpreter lock held, because it sets a Python error. The callers
    // therefore run it before they enter Worked.
    if (!divisor.IsZero()) return;
    PyErr_SetString(PyExc_ZeroDivisionError, "Integer division or modulo by zero");
    throw py::error_already_set();
}

// Returns quotient and remainder together, and the //, % and divmod operators all take their
// result from here. By the floor rule -7 and 2 give (-4, 1), while 7 and -2 give (-4, -1).
std::pair<TInteger, TInteger> FloorDivMod(const TInteger& a, const TInteger& b) {
    RefuseZero(b);
    return Worked(Digits(a, b), [&] {
        TInteger q(a), r(0);
        const TInteger divisor(b);
        q.DivideRemFloor(divisor, r);
        return std::make_pair(q, r);
    });
}

TInteger Product(const TInteger& a, const TInteger& b) {
    return Worked(Digits(a, b), [&] {
        // FastMult changes its object in place, so it works on a copy. The operands belong to
        // Python objects that must stay unchanged, and a and b may be the same object.
        TInteger p(a);
        p.FastMult(b);
        return p;
    });
}

// Computes a + b, or a - b when subtract is true. Order matters for subtraction, so the reflected
// operators swap the arguments before calling.
TInteger Sum(const TInteger& a, const TInteger& b, bool subtract) {
    return Worked(Digits(a, b), [&] {
        TInteger s(a);
        if (subtract)
            s.Subtract(b);
        else
            s.Add(b);
        return s;
    });
}

// x with a x ≡ 1 (mod |m|), from 0 to |m| - 1; ZeroDivisionError when there
// is none (as gmpy2.invert).
TInteger Inverse(const TInteger& a, const TInteger& m) {
    RefuseZero(m);
    TInteger modulus(m);
    modulus.AbsoluteValue();
    // Modulo 1 every number is congruent to 0, so 0 is a valid inverse here. It must be returned
    // early, since further down a zero means that no inverse exists.
    if (modulus == TInteger(1)) return TInteger(0);
    TInteger x = Worked(Digits(a, m), [&] {
        TInteger r(a);
        r.InvMod(modulus);
        // Moves a negative representative into the promised range: for 3 modulo 7, a result of -2
        // would become 5, and 3 * 5 = 15 leaves 1.
        if (r.IsNegative()) r.Add(modulus);
        return r;
    });
    // With |m| above 1 a true inverse cannot be 0, so zero can serve as the mark for none, as for
    // 2 modulo 4. The error is raised out here because setting it needs the lock.
    if (x.IsZero()) {
        PyErr_SetString(PyExc_ZeroDivisionError, "Integer has no inverse modulo this value");
        throw py::error_already_set();
    }
    return x;
}

// b^e mod m with the result's sign that of m (0 for m = ±1), as pow(b, e, m).
TInteger PowMod(const TInteger& b, const TInteger& e, const TInteger& m) {
    RefuseZero(m);
    // A negative exponent is turned into a positive power of the inverse: pow(3, -1, 7) becomes
    // pow(5, 1, 7) = 5. The recursion goes one level deep, as the new exponent is positive. A base
    // without an inverse raises ZeroDivisionError from Inverse.
    if (e.IsNegative()) {
        TInteger positive(e);
        positive.ChangeSign();
        return PowMod(Inverse(b, m), positive, m);
    }
    return Worked(Digits(b, m), [&] {
        TInteger modulus(m);
        modulus.AbsoluteValue();
        if (modulus == TInteger(1)) return TInteger(0);
        TInteger r(b);
        r.ModPow(e, modulus);
        // First brings the result into 0 to |m| - 1, then shifts a nonzero one below zero for a
        // negative m: pow(2, 3, -5) gives 3 and then 3 - 5 = -2. Zero is left alone, because
        // shifting it would give m itself, which is outside the range.
        if (r.IsNegative()) r.Add(modulus);
        if (m.IsNegative() && !r.IsZero()) r.Subtract(modulus);
        return r;
    });
}

// The largest number of decimal digits a power may have before it is
// refused: beyond it the product alone takes minutes.
constexpr double MaxPowerDigits = 1e8;

// Exact power without a modulus. The bases 0, 1 and -1 are answered directly for an exponent of
// any size. Other bases must have an exponent that fits 64 bits and must pass a size estimate
// before the work starts.
TInteger Power(const TInteger& b, const TInteger& e) {
    if (e.IsNegative()) throw py::value_error("negative exponent without a modulus");
    std::int64_t k = 0;
    const bool trivial = b.IsZero() || b == TInteger(1) || b == TInteger(-1);
    // The conversion stands first in the condition so that it runs for every base. Its failure
    // matters only for bases whose power grows; the others never use k.
    if (!e.ConvertToInt64(k) && !trivial) throw py::value_error("exponent too large");
    if (trivial) {
        // The zero exponent is tested before the base, so 0 ** 0 is 1 as in Python. After that -1
        // gives 1 for an even exponent, and in the remaining cases the base is its own power.
        if (e.IsZero()) return TInteger(1);
        return b == TInteger(-1) && !e.IsOdd() ? TInteger(1) : b;
    }
    // The length of the base times the exponent estimates the length of the result. The product is
    // formed in double because k may be close to 2^63, where an integer product would overflow.
    if (static_cast<double>(b.DigitCount()) * static_cast<double>(k) > MaxPowerDigits * 1.1)
        throw py::value_error("power too large (more than 10^8 digits)");
    // The operand is small at first but the result may be long, so the slot count is scaled by the
    // exponent. The cap of 1000 keeps the product from overflowing; a one-slot base reaches the
    // unlocking threshold at k = 200.
    return Worked(b.Digits().size() * static_cast<std::size_t>(std::min<std::int64_t>(k, 1000)),
                  [&] {
                      TInteger r(1);
                      // Reads the exponent from its highest bit down; bit 62 is the top one, as k
                      // is not negative. Each step squares, and a set bit also multiplies by b.
                      // For k = 5, binary 101, r goes b, b^2, b^4, b^5.
                      for (int bit = 62; bit >= 0; --bit) {
                          // Skips the useless squarings of 1 before the first set bit. Later r
                          // cannot be 1 again, because the bases 1 and -1 were handled above. For
                          // k = 0 no bit is set and r stays 1.
                          if (r != TInteger(1)) r.FastSquare();
                          if ((k >> bit) & 1) r.FastMult(b);
                      }
                      return r;
                  });
}

TInteger Root(const TInteger& x, std::int64_t k) {
    if (k < 1) throw py::value_error("root degree must be 1 or more");
    // Negative numbers are refused for every degree, odd ones included, so root(-8, 3) raises
    // ValueError instead of giving -2.
    if (x.IsNegative()) throw py::value_error("root of a negative Integer");
    if (k == 1) return x;
    return Worked(x.Digits().size(), [&] {
        TInteger r(x);
        r.NRoot(k);
        return r;
    });
}

TInteger Gcd(const TInteger& a, const TInteger& b) {
    // Zero operands are settled here, so the unit's Gcd is called only with two nonzero numbers.
    // When both are zero, b is chosen and the result is 0.
    if (a.IsZero() || b.IsZero()) {
        TInteger other(a.IsZero() ? b : a);
        other.AbsoluteValue();
        return other; // gcd(0, b) = |b|, as math.gcd
    }
    return Worked(Digits(a, b), [&] {
        TInteger g(a);
        g.Gcd(b);
        return g;
    });
}

std::string Decimal(const TInteger& x) {
    return Worked(x.Digits().size(), [&] { return x.ConvertToDecimalString(false); });
}

std::string Hex(const TInteger& x) {
    std::string hex = Worked(x.Digits().size(), [&] { return x.ConvertToHexString(); });
    for (char& c : hex)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The minus sign produced by the conversion has to stand before the prefix, so it is cut off
    // and written again: "-ff" becomes "-0xff".
    return x.IsNegative() ? "-0x" + hex.substr(1) : "0x" + hex;
}

bool ProbablePrime(const TInteger& x) {
    return Worked(x.Digits().size(), [&] { return x.IsProbablyPrime(); });
}

// The Integer of an argument that must be a number.
TInteger Required(py::handle value, const char* what) {
    std::optional<TInteger> x = Operand(value);
    if (!x)
        throw py::type_error(std::string(what) + " must be an Integer or an int, not " +
                             std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    return *x;
}

// A binary operator: NotImplemented for an operand of another type.
template <typename F>
py::object Binary(const TInteger& a, py::handle b, const F& f) {
    // The operand is converted with the lock held, then f does the work, releasing the lock itself
    // if the numbers are long. The cast to a Python object happens after f has returned, so the
    // lock is held again by then.
    std::optional<TInteger> other = Operand(b);
    if (!other) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    return py::cast(f(a, *other));
}

} // namespace

void BindInteger(py::module_& m) {
    py::class_<TInteger> integer(m, "Integer",
                                 R"(An integer of unlimited size held in decimal digits.

Integer(value=0): value an int (or anything with __index__), an Integer, or
decimal text ("-123", "1_000"). Immutable and hashable like int, and equal
to the int of the same value. Conversions with int go through bytes (no
decimal text); str() takes linear time.)");
    // Hashing goes through the int of the same value, which keeps the rule that equal objects have
    // equal hashes: an Integer and an int that compare equal find the same dictionary entry.
    // Changing __eq__ or __hash__ alone would break that.
    integer.def(py::init([] { return TInteger(0); }))
        .def(py::init([](py::handle value) {
                 // Text is sorted out first because str has no __index__ and Required would refuse
                 // it. Other types, such as bytes, do end there with a TypeError.
                 if (py::isinstance<py::str>(value)) return FromText(value.cast<std::string>());
                 if (PyFloat_Check(value.ptr()))
                     throw py::type_error("Integer() takes an int or decimal text, not a float");
                 return Required(value, "Integer()");
             }),
             py::arg("value"))
        .def("__int__", [](const TInteger& x) { return ToInt(x); })
        .def("__index__", [](const TInteger& x) { return ToInt(x); })
        .def("__float__", [](const TInteger& x) { return py::float_(ToInt(x)); })
        .def("__bool__", [](const TInteger& x) { return !x.IsZero(); })
        .def("__hash__", [](const TInteger& x) { return py::hash(ToInt(x)); })
        .def("__str__", &Decimal)
        .def("__repr__", [](const TInteger& x) { return "Integer(" + Decimal(x) + ")"; })
        .def("hex", &Hex, "Lower-case hexadecimal text with 0x, as hex(int).")
        .def("bit_length",
             [](const TInteger& x) {
                 // Counts on an unsigned copy, so that 5 and -5 give the same length, as
                 // int.bit_length does.
                 TInteger magnitude(x);
                 magnitude.AbsoluteValue();
                 return magnitude.BitCount();
             })
        .def("__neg__", [](const TInteger& x) { return -x; })
        .def("__pos__", [](const TInteger& x) { return x; })
        .def("__abs__",
             [](const TInteger& x) {
                 TInteger r(x);
                 r.AbsoluteValue();
                 return r;
             })
        .def("__add__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return Sum(x, y, false); });
             })
        .def("__radd__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return Sum(y, x, false); });
             })
        .def("__sub__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return Sum(x, y, true); });
             })
        .def("__rsub__",
             [](const TInteger& a, py::handle b) {
                 // In the reflected methods the Integer is the right operand, so x and y change
                 // places: for 5 - Integer(3), x is 3, y is 5 and the call computes 5 - 3 = 2.
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return Sum(y, x, true); });
             })
        .def("__mul__", [](const TInteger& a, py::handle b) { return Binary(a, b, Product); })
        .def("__rmul__", [](const TInteger& a, py::handle b) { return Binary(a, b, Product); })
        .def("__floordiv__",
             [](const TInteger& a, py::handle b) {
                 return Binary(a, b, [](const TInteger& x, const TInteger& y) {
                     return FloorDivMod(x, y).first;
                 });
             })
        .def("__rfloordiv__",
             [](const TInteger& a, py::handle b) {
                 return Binary(a, b, [](const TInteger& x, const TInteger& y) {
                     return FloorDivMod(y, x).first;
                 });
             })
        .def("__mod__",
             [](const TInteger& a, py::handle b) {
                 return Binary(a, b, [](const TInteger& x, const TInteger& y) {
                     return FloorDivMod(x, y).second;
                 });
             })
        .def("__rmod__",
             [](const TInteger& a, py::handle b) {
                 return Binary(a, b, [](const TInteger& x, const TInteger& y) {
                     return FloorDivMod(y, x).second;
                 });
             })
        .def("__divmod__",
             [](const TInteger& a, py::handle b) {
                 // pybind11 turns the returned std::pair into a Python tuple, which is what
                 // divmod() must give.
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return FloorDivMod(x, y); });
             })
        .def("__rdivmod__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return FloorDivMod(y, x); });
             })
        .def(
            "__pow__",
            [](const TInteger& a, py::handle e, py::object mod) -> py::object {
                // Binary is not used here because of the optional third argument. An unsuitable
                // exponent gives NotImplemented, but an unsuitable modulus raises TypeError
                // through Required.
                std::optional<TInteger> exponent = Operand(e);
                if (!exponent) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                if (mod.is_none()) return py::cast(Power(a, *exponent));
                return py::cast(PowMod(a, *exponent, Required(mod, "pow() modulus")));
            },
            py::arg("exponent"), py::arg("modulus") = py::none())
        .def(
            "__rpow__",
            [](const TInteger& e, py::handle b, py::object mod) -> py::object {
                // Here the Integer is the exponent and the argument is the base: 2 ** Integer(10)
                // arrives with e = 10 and b = 2.
                std::optional<TInteger> base = Operand(b);
                if (!base) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                if (mod.is_none()) return py::cast(Power(*base, e));
                return py::cast(PowMod(*base, e, Required(mod, "pow() modulus")));
            },
            py::arg("base"), py::arg("modulus") = py::none())
        .def("__eq__",
             [](const TInteger& a, py::handle b) {
                 // For an unrelated type NotImplemented lets Python fall back to its identity
                 // comparison, so Integer(1) == "1" is False and raises nothing.
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) == 0; });
             })
        .def("__ne__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) != 0; });
             })
        .def("__lt__",
             [](const TInteger& a, py::handle b) {
                 // For the ordering operators, unlike equality, Python raises TypeError when both
                 // sides return NotImplemented.
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) < 0; });
             })
        .def("__le__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) <= 0; });
             })
        .def("__gt__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) > 0; });
             })
        .def("__ge__",
             [](const TInteger& a, py::handle b) {
                 return Binary(
                     a, b, [](const TInteger& x, const TInteger& y) { return x.Compare(y) >= 0; });
             })
        .def(py::pickle([](const TInteger& x) { return py::make_tuple(Hex(x)); },
                        [](const py::tuple& state) {
                            // Reads back the text written by Hex. Python's int accepts the sign
                            // and the 0x prefix when the base is 16, so "-0xff" returns as -255,
                            // and FromInt then rebuilds the Integer.
                            return FromInt(py::int_(py::reinterpret_borrow<py::object>(
                                reinterpret_cast<PyObject*>(&PyLong_Type))(state[0], 16)));
                        }));

    // The module functions pass their number arguments through Required, so they take plain ints
    // as well as Integers and return an Integer where the result is a number.
    m.def(
        "isqrt", [](py::handle x) { return Root(Required(x, "isqrt()"), 2); }, py::arg("x"),
        "The largest Integer whose square is at most x (x >= 0).");
    m.def(
        "root", [](py::handle x, std::int64_t k) { return Root(Required(x, "root()"), k); },
        py::arg("x"), py::arg("k"),
        "The largest Integer whose k-th power is at most x (x >= 0, k >= 1).");
    m.def(
        "powmod",
        [](py::handle b, py::handle e, py::handle mod) {
            return PowMod(Required(b, "powmod() base"), Required(e, "powmod() exponent"),
                          Required(mod, "powmod() modulus"));
        },
        py::arg("base"), py::arg("exponent"), py::arg("modulus"),
        "pow(base, exponent, modulus) as an Integer: the sign of modulus; a negative "
        "exponent takes the inverse.");
    m.def(
        "gcd",
        [](py::handle a, py::handle b) { return Gcd(Required(a, "gcd()"), Required(b, "gcd()")); },
        py::arg("a"), py::arg("b"), "The greatest common divisor, >= 0 (gcd(0, 0) = 0).");
    m.def(
        "invert",
        [](py::handle a, py::handle mod) {
            return Inverse(Required(a, "invert()"), Required(mod, "invert() modulus"));
        },
        py::arg("a"), py::arg("modulus"),
        "x in [0, |modulus|) with a x = 1 (mod modulus); ZeroDivisionError when there is none.");
    m.def(
        "is_probable_prime",
        [](py::handle x) { return ProbablePrime(Required(x, "is_probable_prime()")); },
        py::arg("x"),
        "True when x is a probable prime: exact below 10^6, ten Miller-Rabin tests with random "
        "witnesses above; negative values are not prime.");
}

} // namespace GeomarkPython
