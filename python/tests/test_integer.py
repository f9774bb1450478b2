# SPDX-License-Identifier: MIT
# Integer against Python's int: operators, conversions both ways at every
# size, number theory, errors, and threads working at once.
import math
import pickle
import random as pyrandom
import sys
import threading

import pytest

import geomark
from geomark import Integer

SEED = 20270102


def random_ints(count, max_digits):
    r = pyrandom.Random(SEED)
    values = [0, 1, -1, 2**63 - 1, -(2**63), 2**63, -(2**64), 10**5, 99999]
    for _ in range(count):
        digits = r.randint(1, max_digits)
        v = r.randrange(10 ** (digits - 1), 10**digits)
        values.append(-v if r.random() < 0.4 else v)
    return values


@pytest.fixture(autouse=True)
def unlimited_int_text():
    before = sys.get_int_max_str_digits()
    sys.set_int_max_str_digits(0)
    yield
    sys.set_int_max_str_digits(before)


def test_conversions_round_trip_at_every_size():
    for v in random_ints(200, 3000) + [7**20000, -(3**50000)]:
        x = Integer(v)
        assert int(x) == v
        assert str(x) == str(v)
        assert x.hex() == hex(v)
        assert x == v and hash(x) == hash(v)
        assert x.bit_length() == v.bit_length() or v < 0


def test_operators_follow_int():
    values = random_ints(60, 400)
    r = pyrandom.Random(SEED)
    for a in values:
        b = r.choice(values)
        x, y = Integer(a), Integer(b)
        assert x + y == a + b and x - y == a - b and x * y == a * b
        assert a + y == a + b and a - y == a - b and a * y == a * b
        assert -x == -a and abs(x) == abs(a) and +x == a and bool(x) == bool(a)
        assert (x < y, x <= y, x > y, x >= y, x == y, x != y) == \
            (a < b, a <= b, a > b, a >= b, a == b, a != b)
        if b:
            assert x // y == a // b and x % y == a % b and divmod(x, y) == divmod(a, b)
            assert a // y == a // b and a % y == a % b
        e = r.randint(0, 30)
        assert x**e == a**e and pow(x, e) == a**e
        m = r.choice(values) or 7
        assert pow(x, abs(b) % 1000, m) == pow(a, abs(b) % 1000, m)
        assert geomark.powmod(a, abs(b), m) == pow(a, abs(b), m)
    assert isinstance(Integer(3) + 4, Integer) and isinstance(4 * Integer(3), Integer)


def test_number_theory_follows_math():
    for v in random_ints(100, 200):
        if v >= 0:
            assert geomark.isqrt(v) == math.isqrt(v)
            for k in (2, 3, 7):
                r = int(geomark.root(v, k))
                assert r**k <= v < (r + 1) ** k
        w = v * 6 + 18
        assert geomark.gcd(v, w) == math.gcd(v, w)
    assert geomark.gcd(0, -5) == 5 and geomark.gcd(0, 0) == 0
    m = 2**127 - 1
    for v in random_ints(50, 30):
        if v % m:
            assert geomark.invert(v, m) == pow(v, -1, m)
    assert pow(Integer(3), -1, 7) == 5
    assert geomark.invert(5, 1) == 0
    assert geomark.is_probable_prime(m) and not geomark.is_probable_prime(m * (2**61 - 1))
    assert not geomark.is_probable_prime(-7)


def test_errors_are_python_exceptions():
    with pytest.raises(ZeroDivisionError):
        Integer(1) // 0
    with pytest.raises(ZeroDivisionError):
        Integer(1) % Integer(0)
    with pytest.raises(ZeroDivisionError):
        geomark.invert(6, 9)
    with pytest.raises(ZeroDivisionError):
        pow(Integer(2), 3, 0)
    with pytest.raises(ValueError, match="negative exponent"):
        Integer(2) ** -1
    with pytest.raises(ValueError, match="too large"):
        Integer(10) ** (10**9)
    with pytest.raises(ValueError):
        geomark.isqrt(-1)
    with pytest.raises(ValueError):
        geomark.root(8, 0)
    with pytest.raises(TypeError):
        Integer(1.5)
    with pytest.raises(TypeError):
        Integer([1])
    with pytest.raises(TypeError):
        geomark.gcd(1.0, 2)
    with pytest.raises(ValueError, match="invalid literal"):
        Integer("12a")
    assert Integer(" -1_000 ") == -1000
    assert (Integer(1) == "1") is False
    with pytest.raises(TypeError):
        Integer(1) < "2"
    assert Integer(1) ** 0 == 1 and Integer(-1) ** (10**30) == 1 and Integer(0) ** (10**30) == 0


def test_pickle_and_repr():
    x = Integer(-(10**50) - 7)
    assert pickle.loads(pickle.dumps(x)) == x
    assert repr(Integer(-12)) == "Integer(-12)"


def test_threads_work_at_once_with_the_lock_released():
    a, b = 3**40000, 7**30000
    expected = (a * b, str(a), (a * b) // b)
    results = []

    def work():
        x, y = Integer(a), Integer(b)
        p = x * y
        results.append((int(p), str(x), int(p // y)))

    threads = [threading.Thread(target=work) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 8
