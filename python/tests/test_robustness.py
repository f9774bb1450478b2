# SPDX-License-Identifier: MIT
# Odd operands into every function: an answer or a Python exception of the
# documented kinds, never a crash, and never an exception of another kind.
import itertools

import numpy as np
import pytest

import geomark

ODD = [
    0, -1, 1e308, -1e308, np.nan, np.inf, -np.inf, 2**63, -(2**64), 10**400, True, None, "12",
    b"1", 1 + 1j, [], [[]], [1, 2, 3], [[1], [2, 3]], np.zeros((0, 3)), np.zeros((2, 0, 1)),
    np.arange(6.0).reshape(2, 3)[:, ::2], np.array(5, dtype=np.uint64), np.float32(1.5),
    np.array(["a"]), np.array([object()]), np.ma.masked_array([1.0, 2.0], mask=[0, 1]),
    geomark.Integer(3), 1e-320,
]
ALLOWED = (TypeError, ValueError, OverflowError, ZeroDivisionError)

FOUR = [geomark.inverse, geomark.direct, geomark.rhumb_inverse, geomark.rhumb_direct,
        geomark.sphere_distance, geomark.andoyer_distance]


def call(function, *args, **kwargs):
    try:
        function(*args, **kwargs)
    except ALLOWED:
        pass


@pytest.mark.parametrize("function", FOUR, ids=lambda f: f.__name__)
def test_geodesy_takes_any_operand(function):
    for odd, place in itertools.product(ODD, range(4)):
        args = [10.0, 20.0, 30.0, 40.0]
        args[place] = odd
        call(function, *args)
        call(function, *args, classic=True)
    for jobs in (0, 3, -1, 2**70, "2"):
        call(function, np.ones(5000), 0, 1, 1, jobs=jobs)


def test_the_rest_take_any_operand():
    for odd in ODD:
        call(geomark.parse_angle, odd)
        call(geomark.format_dms, odd)
        call(geomark.route, odd, 0, 1, 1, 3)
        call(geomark.route, 0, 0, 1, 1, odd)
        call(geomark.polygon_area, odd, [0, 1, 1])
        for function in (geomark.is_prime, geomark.next_prime, geomark.prev_prime,
                         geomark.factor, geomark.factorint):
            call(function, odd)
        for function in (geomark.isqrt, geomark.is_probable_prime, geomark.Integer):
            call(function, odd)
        for function in (geomark.gcd, geomark.invert, geomark.root):
            call(function, odd, 7)
            call(function, 7, odd)
        call(geomark.powmod, odd, 3, 7)
        call(geomark.powmod, 3, odd, 7)
        call(geomark.powmod, 3, 4, odd)
        x = geomark.Integer(12345)
        for operation in ("__add__", "__sub__", "__mul__", "__floordiv__", "__mod__",
                          "__divmod__", "__pow__", "__lt__", "__eq__"):
            call(getattr(x, operation), odd)
