# SPDX-License-Identifier: MIT
# Primes on int64 arrays against sympy.
import numpy as np
import pytest

import geomark

sympy = pytest.importorskip("sympy")

INT64_MAX = 2**63 - 1


def random_int64s(random, n):
    # every size from 1 to 63 bits
    bits = random.integers(1, 64, n)
    return (random.integers(0, INT64_MAX, n, dtype=np.int64) >> (63 - bits)).astype(np.int64)


def test_primality_and_neighbours_agree_with_sympy(random):
    n = random_int64s(random, 2000)
    n = n[(n > 3) & (n < INT64_MAX - 1000)]
    assert list(geomark.is_prime(n)) == [sympy.isprime(int(v)) for v in n]
    assert list(geomark.next_prime(n)) == [sympy.nextprime(int(v)) for v in n]
    assert list(geomark.prev_prime(n)) == [sympy.prevprime(int(v)) for v in n]


def test_factors_agree_with_sympy(random):
    n = random_int64s(random, 1000)
    for v, factors, powers in zip(n, geomark.factor(n), map(geomark.factorint, n)):
        assert powers == sympy.factorint(int(v)), v
        assert factors == sorted(sympy.factorint(int(v), multiple=True)), v


@pytest.mark.parametrize("n, factors", [
    (0, [0]), (1, []), (-1, [-1]), (2, [2]), (-12, [-1, 2, 2, 3]), (360, [2, 2, 2, 3, 3, 5]),
    (1000036000099, [1000003, 1000033]), (-(2**63), [-1] + [2] * 63),
    (INT64_MAX, [7, 7, 73, 127, 337, 92737, 649657]),
])
def test_factor_edges(n, factors):
    assert geomark.factor(n) == factors
    assert geomark.factorint(n) == sympy.factorint(n)


def test_ends_of_the_range():
    assert list(geomark.next_prime([INT64_MAX])) == [-1]
    assert geomark.next_prime(9223372036854775782) == 9223372036854775783
    assert list(geomark.prev_prime([2, 3, -5])) == [-1, 2, -1]
    assert list(geomark.next_prime([-5, 1, 2])) == [2, 2, 3]
    assert not geomark.is_prime(-7)


def test_shapes_dtypes_and_errors():
    n = np.arange(24, dtype=np.uint16).reshape(2, 3, 4)[:, ::2]
    assert geomark.is_prime(n).shape == (2, 2, 4)
    assert geomark.is_prime(7) is np.True_
    assert geomark.is_prime(np.int8(7))
    assert geomark.factor(np.array([[4, 6]])).shape == (1, 2)
    assert geomark.is_prime(np.zeros(0, dtype=np.int64)).shape == (0,)
    with pytest.raises(TypeError):
        geomark.is_prime(np.array([7.0]))
    with pytest.raises(TypeError):
        geomark.is_prime(True)
    with pytest.raises(OverflowError):
        geomark.is_prime([2**63, 1])
    with pytest.raises(OverflowError):
        geomark.factor([2**64 + 1])
    with pytest.raises(OverflowError):
        geomark.is_prime(np.array([2**63], dtype=np.uint64))
    assert geomark.factor(geomark.Integer(12)) == [2, 2, 3]


def test_many_jobs_give_the_answers_of_one(random):
    n = random_int64s(random, 50_000)
    assert np.array_equal(geomark.is_prime(n, jobs=8), geomark.is_prime(n))
    assert np.array_equal(geomark.next_prime(n[n < 2**62], jobs=8),
                          geomark.next_prime(n[n < 2**62]))
    assert list(geomark.factor(n[:20_000], jobs=8)) == list(geomark.factor(n[:20_000]))


def test_ints_beyond_int64_agree_with_sympy():
    import random as pyrandom
    r = pyrandom.Random(20270102)
    for _ in range(60):
        bits = r.randint(64, 160)
        v = r.getrandbits(bits) | (1 << (bits - 1))
        assert geomark.is_prime(v) == sympy.isprime(v), v
        assert geomark.next_prime(v) == sympy.nextprime(v), v
        assert geomark.prev_prime(v) == sympy.prevprime(v), v
    for _ in range(20):
        # factors within quick reach: a product of primes of up to 12 digits
        v = 1
        while v.bit_length() < 64:
            v *= sympy.nextprime(r.getrandbits(r.randint(2, 40)))
        assert geomark.factorint(v) == sympy.factorint(v), v
        assert geomark.factor(-v) == [-1] + sorted(sympy.factorint(v, multiple=True)), v
    assert geomark.is_prime(2**127 - 1) and not geomark.is_prime(-(2**127 - 1))
    assert geomark.next_prime(INT64_MAX) == 2**63 + 29  # beyond int64 for one int
    assert list(geomark.next_prime(np.array([INT64_MAX]))) == [-1]  # an array stays int64
    assert geomark.prev_prime(-(2**70)) == -1 and geomark.next_prime(-(2**70)) == 2
