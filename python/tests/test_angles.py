# SPDX-License-Identifier: MIT
# Angle text on arrays: the window's reading and writing, its messages as
# ValueError with the index.
import numpy as np
import pytest

import geomark


@pytest.mark.parametrize("text, degrees", [
    ("40 26 46 N", 40 + 26 / 60 + 46 / 3600),
    ("40°26'46\"N", 40 + 26 / 60 + 46 / 3600),
    ("73:59:06W", -(73 + 59 / 60 + 6 / 3600)),
    ("-12.5", -12.5),
    ("s 10 30", -10.5),
    ("10:75", 11.25),  # no range check of the fields
])
def test_texts_read_as_the_window_reads_them(text, degrees):
    assert geomark.parse_angle(text) == pytest.approx(degrees, rel=1e-15)


def test_arrays_of_every_string_kind():
    texts = [["10 30", "20"], ["-5", "1 0 36"]]
    expected = np.array([[10.5, 20], [-5, 1.01]])
    for strings in (texts, np.array(texts), np.array(texts, dtype=object),
                    np.array(texts, dtype=bytes), np.array(texts)[:, ::-1][:, ::-1]):
        assert np.allclose(geomark.parse_angle(strings), expected, rtol=1e-15)
    assert geomark.parse_angle(np.array([], dtype=str)).shape == (0,)
    assert isinstance(geomark.parse_angle("1"), np.float64)


def test_errors_carry_the_index_and_the_window_message():
    with pytest.raises(ValueError, match=r"^index 2: Invalid character in minutes field in "
                                         r"string 12 x5$"):
        geomark.parse_angle(["1", "2", "12 x5", "3 y"])
    with pytest.raises(ValueError, match="^index 1: Empty angle text$"):
        geomark.parse_angle(["1", "  "])
    with pytest.raises(ValueError, match="^index 0: Latitude beyond 90 degrees"):
        geomark.parse_angle("91", kind="lat")
    assert geomark.parse_angle("91", kind="lon") == 91
    values = geomark.parse_angle(["1", "x", "", "95"], kind="lat", errors="nan")
    assert values[0] == 1 and np.isnan(values[1:]).all()


def test_the_first_failure_is_found_at_any_number_of_jobs():
    texts = np.array(["10 20 30"] * 50_000)
    texts[41_234] = "10 2o"
    texts[45_000] = "bad"
    with pytest.raises(ValueError, match="^index 41234: "):
        geomark.parse_angle(texts, jobs=8)
    good = np.array(["10 20 30", "5 5 5 S"] * 20_000)
    assert np.array_equal(geomark.parse_angle(good, jobs=8), geomark.parse_angle(good))


def test_wrong_types_and_options():
    with pytest.raises(TypeError):
        geomark.parse_angle(np.array([1.5]))
    with pytest.raises(TypeError):
        geomark.parse_angle(["1", None])
    with pytest.raises(ValueError, match="kind"):
        geomark.parse_angle("1", kind="height")
    with pytest.raises(ValueError, match="errors"):
        geomark.parse_angle("1", errors="ignore")


def test_format_dms_writes_the_window_text_and_reads_back():
    assert geomark.format_dms(40.6770833333) == " 40° 40´ 37.50´´"
    assert geomark.format_dms(-0.5, 1) == "-  0° 30´   0.0´´"
    values = np.linspace(-179, 179, 101).reshape(1, 101)
    texts = geomark.format_dms(values, 4)
    assert texts.shape == (1, 101)
    assert np.allclose(geomark.parse_angle(texts), values, atol=1e-7)
    assert geomark.format_dms(np.zeros((0, 2))).shape == (0, 2)
    with pytest.raises(ValueError, match="^index 1: "):
        geomark.format_dms([1, np.nan])
    with pytest.raises(ValueError, match="decimals"):
        geomark.format_dms(1, 5000)
