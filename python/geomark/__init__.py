# SPDX-License-Identifier: MIT
"""Geomark's maths for numpy arrays: geodesy, angle text, primes, big integers.

Notation: lat1, lon1 the first position, lat2, lon2 the second, azi1 and azi2
the azimuths of travel at either end (degrees clockwise from north), s12 the
distance. Angles are degrees; distances are in ``unit``: "m" (default), "km",
"mi" (the statute mile, 1609.344 m) or "nmi" (the nautical mile, 1852 m).

Arrays: every array function takes numbers, sequences or numpy arrays of any
shape and dtype of real numbers, broadcast against each other as numpy does;
the results have the broadcast shape (numpy scalars for 0-d operands).
Non-contiguous views and other dtypes are copied to float64 first. A wrong
dtype raises TypeError, shapes that do not broadcast ValueError.

Values without an answer: an element with a nan or infinite input, a
latitude beyond +-90, or no solution by its method (Vincenty's iteration not
converging, a rhumb line through a pole) is nan in every output; nothing is
raised for it.

Threads: each loop runs with the interpreter lock released, so other Python
threads go on meanwhile; ``jobs=N`` shares a long array among N threads
(``jobs=0``: every core).

Models: ``classic=False`` (the default) gives Karney's geodesic and the rhumb
line on the ellipsoid (WGS84 unless ``ellipsoid=`` says otherwise), both to
round-off (some 15 nm on WGS84), with exact units; method="vincenty" and
andoyer_distance take the same ellipsoid. ``classic=True`` gives the
models and unit factors of the Geomark window, figure for figure (Vincenty
on a = 6378137 m, b = 6356752.314 m; the sphere of 1.1515 miles per minute
of arc; rhumb lines on the sphere of radius 6378.135 km).
"""

from __future__ import annotations

import collections
import operator

import numpy as np

from . import _geomark
from ._geomark import Integer, gcd, invert, is_probable_prime, isqrt, powmod, root

__all__ = [
    "Ellipsoid", "WGS84", "InverseSolution", "DirectSolution", "inverse", "direct", "rhumb_inverse", "rhumb_direct",
    "sphere_distance", "andoyer_distance", "route", "polygon_area", "parse_angle",
    "format_dms", "is_prime", "next_prime", "prev_prime", "factor", "factorint", "Integer",
    "isqrt", "root", "powmod", "gcd", "invert", "is_probable_prime",
]

Ellipsoid = collections.namedtuple("Ellipsoid", ["a", "f"])
Ellipsoid.__doc__ = """An ellipsoid of revolution: a the equatorial radius in metres (> 0), f
the flattening (|f| <= 1/50; negative for a prolate one, 0 for a sphere)."""
WGS84 = Ellipsoid(6378137.0, 1 / 298.257223563)

# The most steps a route may have (its points take 16 bytes each).
_MAX_ROUTE_STEPS = 10**8

# The IUGG mean earth radius, metres: the sphere of sphere_distance.
MEAN_RADIUS = 6371008.8

# unit name -> (the window's unit code, metres per unit)
_UNITS = {"m": (3, 1.0), "km": (1, 1000.0), "mi": (0, 1609.344), "nmi": (2, 1852.0)}
_INT64_MAX = 2**63 - 1
# The largest prime below 2^63: next_prime of one int from it on is beyond int64.
_LARGEST_INT64_PRIME = 2**63 - 25


def _unit(unit):
    try:
        return _geomark._Unit(*_UNITS[unit])
    except (KeyError, TypeError):
        raise ValueError(f'unit must be one of "m", "km", "mi", "nmi", not {unit!r}') from None


def _metres(unit):
    """Metres per unit."""
    _unit(unit)
    return _UNITS[unit][1]


def _jobs(jobs):
    jobs = operator.index(jobs)
    if jobs < 0:
        raise ValueError(f"jobs must be 0 (every core) or more, not {jobs}")
    return jobs


def _real(value, name):
    a = np.asarray(value)
    if a.dtype.kind not in "iuf":
        raise TypeError(f"{name}: expected real numbers, not an array of dtype {a.dtype}")
    return a


def _broadcast(names, values):
    """The operands as flat float64 arrays of their broadcast shape, and the shape."""
    arrays = [_real(v, n) for n, v in zip(names, values)]
    try:
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
    except ValueError:
        shapes = ", ".join(f"{n} {a.shape}" for n, a in zip(names, arrays))
        raise ValueError(f"shapes do not broadcast: {shapes}") from None
    flat = [np.ascontiguousarray(np.broadcast_to(a, shape), dtype=np.float64).reshape(-1)
            for a in arrays]
    return flat, shape


def _shaped(result, shape):
    """result (an array or a tuple of arrays) in shape; numpy scalars for 0-d."""
    if isinstance(result, tuple):
        return tuple(_shaped(r, shape) for r in result)
    return result.reshape(shape)[()]


def _ellipsoidal(ellipsoid, classic):
    """ellipsoid as (a, f), checked: classic=True carries the window's own."""
    if classic and ellipsoid != WGS84:
        raise ValueError("classic=True carries the window's ellipsoid: ellipsoid must be WGS84")
    a, f = ellipsoid
    return float(a), float(f)


def _refuse_full(full):
    if full:
        raise ValueError('full=True needs method="geodesic"')


def _method(method, classic):
    method = method if method is not None else ("vincenty" if classic else "geodesic")
    if method not in ("geodesic", "vincenty"):
        raise ValueError(f'method must be "geodesic" or "vincenty", not {method!r}')
    if classic and method != "vincenty":
        raise ValueError('classic=True is the window\'s Vincenty: method must be "vincenty"')
    return method


InverseSolution = collections.namedtuple(
    "InverseSolution", ["azi1", "azi2", "s12", "a12", "m12", "M12", "M21", "S12"])
InverseSolution.__doc__ = """Every output of the inverse problem: azi1, azi2 degrees; s12 and m12
(the reduced length) in unit; a12 the arc on the auxiliary sphere, degrees; M12, M21 the
geodesic scales; S12 the area between the geodesic and the equator, m^2."""
DirectSolution = collections.namedtuple(
    "DirectSolution", ["lat2", "lon2", "azi2", "a12", "m12", "M12", "M21", "S12"])
DirectSolution.__doc__ = """Every output of the direct problem (as InverseSolution)."""


def inverse(lat1, lon1, lat2, lon2, *, method=None, ellipsoid=WGS84, unit="m", classic=False,
            full=False, jobs=1):
    """The inverse problem: the azimuths and the distance between two positions.

    lat1, lat2: degrees in [-90, 90]; lon1, lon2: degrees, any value.
    method: "geodesic" (Karney's, every pair of points) or "vincenty"
      (Vincenty's iteration; nan for nearly antipodal points, where it does
      not converge). The default is "geodesic", or "vincenty" with classic.
    ellipsoid: any with |f| <= 1/50 (ValueError otherwise; the geodesic's
      series then err by at most 30 nm), for both methods; classic=True
      carries the window's (a = 6378137 m, b = 6356752.314 m), so ellipsoid
      must then be WGS84.
    Returns (azi1, azi2, s12): azi1, azi2 in degrees, [-180, 180] ([0, 360)
    with classic=True), s12 in unit; with full=True ("geodesic" only) an
    InverseSolution of every output.
    """
    method = _method(method, classic)
    a, f = _ellipsoidal(ellipsoid, classic)
    flat, shape = _broadcast(("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))
    if method == "geodesic":
        result = _geomark._geodesic_inverse(*flat, a, f, _metres(unit), bool(full), _jobs(jobs))
        if full:
            return InverseSolution(*_shaped(result, shape))
    else:
        _refuse_full(full)
        result = _geomark._vincenty_inverse(*flat, classic, _unit(unit), a, f, _jobs(jobs))
    return _shaped(result, shape)


def direct(lat1, lon1, azi1, s12, *, method=None, ellipsoid=WGS84, unit="m", classic=False,
           full=False, jobs=1):
    """The direct problem: the end of the line from a position, an azimuth and a distance.

    lat1: degrees in [-90, 90]; lon1, azi1: degrees, any value; s12 in unit,
    any finite value for "geodesic" (negative goes backwards), >= 0 for
    "vincenty" (nan below); ellipsoid as for inverse.
    Returns (lat2, lon2, azi2): lat2 in [-90, 90]; lon2 in [-180, 180)
    (classic=True: unrolled, lon2 - lon1 the longitude swept); azi2 the
    azimuth of travel at the end in [-180, 180] (classic=True: the azimuth
    back to the start, (0, 360], as the window shows it); with full=True
    ("geodesic" only) a DirectSolution of every output.
    """
    method = _method(method, classic)
    a, f = _ellipsoidal(ellipsoid, classic)
    flat, shape = _broadcast(("lat1", "lon1", "azi1", "s12"), (lat1, lon1, azi1, s12))
    if method == "geodesic":
        result = _geomark._geodesic_direct(*flat, a, f, _metres(unit), bool(full), _jobs(jobs))
        if full:
            return DirectSolution(*_shaped(result, shape))
    else:
        _refuse_full(full)
        result = _geomark._vincenty_direct(*flat, classic, _unit(unit), a, f, _jobs(jobs))
    return _shaped(result, shape)


def rhumb_inverse(lat1, lon1, lat2, lon2, *, ellipsoid=WGS84, unit="m", classic=False, jobs=1):
    """The rhumb line (constant azimuth) between two positions, the short way round.

    lat1, lat2: degrees in [-90, 90]; lon1, lon2: degrees, any value.
    Returns (azi12, s12): azi12 degrees in [-180, 180], s12 in unit; on
    ellipsoid (|f| <= 1/50), to round-off. classic=True: the window's rhumb
    line on the sphere of radius 6378.135 km, azi12 in (-180, 180].
    """
    flat, shape = _broadcast(("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))
    if classic:
        result = _geomark._sphere_rhumb_inverse(*flat, _unit(unit), _jobs(jobs))
    else:
        result = _geomark._rhumb_inverse(*flat, ellipsoid.a, ellipsoid.f, _metres(unit),
                                           _jobs(jobs))
    return _shaped(result, shape)


def rhumb_direct(lat1, lon1, azi12, s12, *, ellipsoid=WGS84, unit="m", classic=False, jobs=1):
    """The end of the rhumb line from a position on a constant azimuth for a distance.

    lat1: degrees in [-90, 90]; lon1, azi12: degrees; s12 in unit (any finite
    value; negative goes backwards; >= 0 with classic).
    Returns (lat2, lon2), lon2 in [-180, 180); nan where the line would pass
    or wind round a pole.
    classic=True: the window's rhumb line on the sphere of radius 6378.135 km
    (lon2 not reduced).
    """
    flat, shape = _broadcast(("lat1", "lon1", "azi12", "s12"), (lat1, lon1, azi12, s12))
    if classic:
        result = _geomark._sphere_rhumb_direct(*flat, _unit(unit), _jobs(jobs))
    else:
        result = _geomark._rhumb_direct(*flat, ellipsoid.a, ellipsoid.f, _metres(unit),
                                          _jobs(jobs))
    return _shaped(result, shape)


def sphere_distance(lat1, lon1, lat2, lon2, *, radius=MEAN_RADIUS, unit="m", classic=False,
                    jobs=1):
    """The great-circle distance on a sphere, in unit.

    classic=False: the haversine on a sphere of radius metres (the IUGG mean
    radius 6371008.8 m by default). classic=True: the window's law of cosines
    at 1.1515 statute miles per minute of arc (radius is not used).
    """
    flat, shape = _broadcast(("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))
    return _shaped(_geomark._sphere_distance(*flat, classic, _unit(unit), float(radius),
                                             _jobs(jobs)), shape)


def andoyer_distance(lat1, lon1, lat2, lon2, *, ellipsoid=WGS84, unit="m", classic=False,
                     jobs=1):
    """Andoyer's first-order approximation of the ellipsoidal distance, in unit.

    On ellipsoid (|f| <= 1/50): the arc on the sphere of radius a corrected
    by two terms in f. Against the geodesic it errs by about f^2 of the
    distance (some 70 m on WGS84 up to 90 degrees of arc), growing without
    bound near the antipode; on a sphere (f = 0) it is the great circle.
    classic=True: the window's formula and unit factors (equatorial radius
    6378.135 km, WGS84's flattening; ellipsoid must be WGS84).
    """
    a, f = _ellipsoidal(ellipsoid, classic)
    flat, shape = _broadcast(("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))
    return _shaped(_geomark._andoyer_distance(*flat, bool(classic), _unit(unit), a, f,
                                              _jobs(jobs)), shape)


def route(lat1, lon1, lat2, lon2, n, *, rhumb=False, method=None, ellipsoid=WGS84,
          classic=False, jobs=1):
    """n + 1 points evenly spaced along the line from the first position to the second.

    The line is the geodesic (by method, as inverse) or, with rhumb=True, the
    rhumb line. n: 1 to 10^8. Returns (lats, lons), each of the broadcast shape of
    the positions with a last axis of n + 1 points, the first the start and
    the last the end.
    """
    n = operator.index(n)
    if not 1 <= n <= _MAX_ROUTE_STEPS:
        raise ValueError(f"n must be 1 to {_MAX_ROUTE_STEPS}, not {n}")
    fraction = np.linspace(0.0, 1.0, n + 1)
    flat, shape = _broadcast(("lat1", "lon1", "lat2", "lon2"), (lat1, lon1, lat2, lon2))
    lat1, lon1, lat2, lon2 = (a.reshape(shape)[..., np.newaxis] for a in flat)
    if rhumb:
        azi, s12 = rhumb_inverse(lat1, lon1, lat2, lon2, ellipsoid=ellipsoid, classic=classic,
                                 jobs=jobs)
        lats, lons = rhumb_direct(lat1, lon1, azi, s12 * fraction, ellipsoid=ellipsoid,
                                  classic=classic, jobs=jobs)
    else:
        azi, _, s12 = inverse(lat1, lon1, lat2, lon2, method=method, ellipsoid=ellipsoid,
                              classic=classic, jobs=jobs)
        lats, lons, _ = direct(lat1, lon1, azi, s12 * fraction, method=method,
                               ellipsoid=ellipsoid, classic=classic, jobs=jobs)
    return lats, lons


def polygon_area(lats, lons, *, ellipsoid=WGS84, rhumb=False):
    """The perimeter (m) and area (m^2) of the polygon with the vertices lats, lons.

    Edges are geodesics (rhumb=True: rhumb lines); the last vertex is joined
    to the first. The area is positive for a counter-clockwise traversal.
    Returns (perimeter, area).
    """
    flat, _ = _broadcast(("lats", "lons"), (lats, lons))
    name = "_rhumb_polygon_area" if rhumb else "_geodesic_polygon_area"
    return getattr(_geomark, name)(flat[0], flat[1], ellipsoid.a, ellipsoid.f)


# ---- Angle text ---------------------------------------------------------------


def _texts(strings):
    a = np.asarray(strings)
    if a.dtype.kind == "S":
        a = np.char.decode(a, "utf-8", "replace")
    elif a.dtype.kind == "O":
        if not all(isinstance(s, str) for s in a.flat):
            raise TypeError("parse_angle takes strings")
        a = a.astype(str)
    elif a.dtype.kind != "U":
        raise TypeError(f"parse_angle takes strings, not an array of dtype {a.dtype}")
    return a


def parse_angle(strings, kind="any", *, errors="raise", jobs=1):
    """The degrees of angle texts, read as the Geomark window reads its boxes.

    An angle is degrees, degrees and minutes, or degrees, minutes and seconds,
    fields separated by blanks or any of ' " , : ° ´; a marker N, E, S or W
    (any case) or "-" first or last gives the sign (S, W and "-" negative);
    each field is a decimal number with a full stop ("40 26 46 N",
    "40°26'46\\"N", "-73.9857").
    kind: "lat" (also refuses more than 90 degrees either way), "lon" or
      "any".
    errors: "raise" raises ValueError for the first text that cannot be read,
      with its index (in the flattened array) and the window's message
      ("Invalid character in minutes field in string 12 x5"); "nan" gives
      nan for it.
    Returns float degrees, an array of the shape of strings (a float for one
    string).
    """
    if errors not in ("raise", "nan"):
        raise ValueError(f'errors must be "raise" or "nan", not {errors!r}')
    a = _texts(strings)
    flat = np.ascontiguousarray(a).reshape(-1)
    # One row of code points per text (numpy keeps str as UCS-4).
    width = max(a.itemsize // 4, 1)
    codes = flat.view(np.uint32).reshape(a.size, width) if a.itemsize else \
        np.zeros((a.size, width), np.uint32)
    angles = _geomark._parse_angles(codes, a.size, kind, errors == "raise", _jobs(jobs))
    return _shaped(angles, a.shape)


def format_dms(values, decimals=2, *, jobs=1):
    """Degrees as the window writes them, "%3d° %2d´ %5.*f´´" (" 40° 26´ 46.00´´").

    decimals: the places of the seconds, 0 to 4000. A value that is not
    finite raises ValueError with its index. Returns str, an array of str of
    the shape of values.
    """
    a = _real(values, "values")
    flat = np.ascontiguousarray(a, dtype=np.float64).reshape(-1)
    texts = _geomark._format_angles(flat, operator.index(decimals), _jobs(jobs))
    if a.ndim == 0:
        return texts[0]
    return np.array(texts, dtype=str).reshape(a.shape) if texts else np.array(
        [], dtype=str).reshape(a.shape)


# ---- Primes -------------------------------------------------------------------


def _beyond_int64(n):
    """n as an int when it is one int (or Integer) beyond int64, else None."""
    if isinstance(n, (int, Integer)) and not isinstance(n, bool):
        v = operator.index(n)
        if not -_INT64_MAX - 1 <= v <= _INT64_MAX:
            return v
    return None


def _int64s(n):
    """n as a flat int64 array and its shape; TypeError or OverflowError otherwise."""
    if isinstance(n, (int, Integer)) and not isinstance(n, bool):
        v = operator.index(n)
        if not -_INT64_MAX - 1 <= v <= _INT64_MAX:
            raise OverflowError(f"{v} is beyond int64: the prime table answers int64 values")
        return np.array([v], dtype=np.int64), ()
    if isinstance(n, (list, tuple)):
        # numpy would read ints beyond int64 among others as floats
        values = np.asarray(n, dtype=object)
        if values.size and all(isinstance(v, (int, np.integer)) and
                               not isinstance(v, (bool, np.bool_)) for v in values.flat):
            if any(not -_INT64_MAX - 1 <= v <= _INT64_MAX for v in values.flat):
                raise OverflowError("values beyond int64: the prime table answers int64 values")
            return values.astype(np.int64).reshape(-1), values.shape
    a = np.asarray(n)
    if a.dtype.kind == "u":
        if a.size and a.max() > np.uint64(_INT64_MAX):
            raise OverflowError("values beyond int64: the prime table answers int64 values")
    elif a.dtype.kind == "O" and all(isinstance(v, int) and not isinstance(v, bool)
                                     for v in a.flat):
        raise OverflowError("values beyond int64: the prime table answers int64 values")
    elif a.dtype.kind != "i":
        raise TypeError(f"expected integers, not an array of dtype {a.dtype}")
    return np.ascontiguousarray(a, dtype=np.int64).reshape(-1), a.shape


def is_prime(n, *, jobs=1):
    """Whether each int64 value is prime (exact; values below 2 are not).

    One int beyond int64 is tested by Baillie-PSW (no composite known to
    pass; some microseconds at 100 bits, growing with the cube of the
    length)."""
    big = _beyond_int64(n)
    if big is not None:
        return big > 0 and _geomark._big_is_prime(big)
    flat, shape = _int64s(n)
    return _shaped(_geomark._is_prime(flat, _jobs(jobs)), shape)


def next_prime(n, *, jobs=1):
    """The smallest prime above each int64 value (2 below 2); -1 where it is beyond int64.

    For one int (not an array) the answer is an int of any size: beyond
    int64 by Baillie-PSW, as is_prime."""
    big = _beyond_int64(n)
    if big is not None or (isinstance(n, (int, Integer)) and not isinstance(n, bool)
                           and operator.index(n) >= _LARGEST_INT64_PRIME):
        v = operator.index(n)
        return _geomark._big_next_prime(v) if v > 0 else 2
    flat, shape = _int64s(n)
    return _shaped(_geomark._next_prime(flat, _jobs(jobs)), shape)


def prev_prime(n, *, jobs=1):
    """The largest prime below each int64 value; -1 where there is none (n <= 2).

    One int beyond int64 gets an int of any size, by Baillie-PSW."""
    big = _beyond_int64(n)
    if big is not None:
        return _geomark._big_prev_prime(big) if big > 0 else -1
    flat, shape = _int64s(n)
    return _shaped(_geomark._prev_prime(flat, _jobs(jobs)), shape)


def factor(n, *, jobs=1):
    """The prime factors of an int64 value in ascending order, each as often as it divides.

    A negative value begins with -1; 1 gives [] and 0 gives [0] (sympy's
    conventions). Pollard's rho above the trial divisions: some microseconds
    for a 62-bit value. For an array of int64 values, an object array of the
    same shape whose elements are such lists.
    One int beyond int64 is factored by BigIntegers' routines for numbers of
    any size: rho, then Lenstra's elliptic curves (0.1 ms for most 100-bit
    numbers, seconds for a 20-digit second largest factor, hours from 35
    digits; Ctrl-C ends the search with KeyboardInterrupt).
    """
    big = _beyond_int64(n)
    if big is not None:
        return ([-1] if big < 0 else []) + _geomark._big_factors(abs(big))
    flat, shape = _int64s(n)
    lists = _geomark._factor_lists(flat, _jobs(jobs))
    if shape == ():
        return lists[0]
    result = np.empty(len(lists), dtype=object)
    result[:] = lists
    return result.reshape(shape)


def factorint(n):
    """{prime: exponent} of an int, as sympy.factorint: -1 for a negative value, {} for 1,
    {0: 1} for 0. Beyond int64 as factor."""
    big = _beyond_int64(n)
    if big is not None:
        return dict(collections.Counter(factor(big)))
    flat, shape = _int64s(n)
    if shape != ():
        raise TypeError("factorint takes one integer")
    return _geomark._prime_powers(int(flat[0]))
