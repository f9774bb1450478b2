# SPDX-License-Identifier: MIT
# Geodesy on arrays: the models against GeographicLib's Python package, the
# window's figures, and numpy's rules for shapes, dtypes and nan.
import math

import numpy as np
import pytest

import geomark

geographiclib = pytest.importorskip("geographiclib.geodesic")
WGS84 = geographiclib.Geodesic.WGS84


def random_points(random, n):
    lat1 = random.uniform(-89, 89, n)
    lat2 = random.uniform(-89, 89, n)
    lon1 = random.uniform(-180, 180, n)
    lon2 = lon1 + random.uniform(-170, 170, n)
    return lat1, lon1, lat2, lon2


def test_vincenty_agrees_with_geographiclib(random):
    lat1, lon1, lat2, lon2 = random_points(random, 500)
    azi1, azi2, s12 = geomark.inverse(lat1, lon1, lat2, lon2, method="vincenty")
    for i in range(len(lat1)):
        g = WGS84.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])
        # Vincenty's series err by some 0.1 mm on WGS84.
        assert s12[i] == pytest.approx(g["s12"], abs=5e-4), i
        assert azi1[i] == pytest.approx(g["azi1"], abs=1e-6), i
        assert azi2[i] == pytest.approx(g["azi2"], abs=1e-6), i


def test_vincenty_direct_agrees_with_geographiclib(random):
    lat1 = random.uniform(-89, 89, 300)
    lon1 = random.uniform(-180, 180, 300)
    azi1 = random.uniform(-180, 180, 300)
    s12 = random.uniform(0, 19e6, 300)
    lat2, lon2, azi2 = geomark.direct(lat1, lon1, azi1, s12, method="vincenty")
    for i in range(len(lat1)):
        g = WGS84.Direct(lat1[i], lon1[i], azi1[i], s12[i])
        # The end points within a millimetre (longitudes mean little near a pole).
        assert WGS84.Inverse(lat2[i], lon2[i], g["lat2"], g["lon2"])["s12"] < 1e-3, i
        assert math.remainder(azi2[i] - g["azi2"], 360) == pytest.approx(0, abs=1e-7), i


# Ellipsoids besides WGS84 (f = 0 the sphere, f < 0 prolate) with the
# millimetres Vincenty's series err by there: some f^3 of the distance.
OTHER_ELLIPSOIDS = [(6378137.0, 1 / 298.257222101, 5e-4), (6400000.0, 1 / 150, 3e-3),
                    (6400000.0, -1 / 150, 3e-3), (6371000.0, 0.0, 1e-7)]


@pytest.mark.parametrize("a, f, tolerance", OTHER_ELLIPSOIDS)
def test_vincenty_honours_the_ellipsoid(random, a, f, tolerance):
    reference = geographiclib.Geodesic(a, f)
    lat1, lon1, lat2, lon2 = random_points(random, 300)
    ellipsoid = geomark.Ellipsoid(a, f)
    azi1, azi2, s12 = geomark.inverse(lat1, lon1, lat2, lon2, method="vincenty",
                                      ellipsoid=ellipsoid)
    lat3, lon3, azi3 = geomark.direct(lat1, lon1, azi1, s12, method="vincenty",
                                      ellipsoid=ellipsoid)
    for i in range(len(lat1)):
        g = reference.Inverse(lat1[i], lon1[i], lat2[i], lon2[i])
        assert s12[i] == pytest.approx(g["s12"], abs=tolerance), i
        assert math.remainder(azi1[i] - g["azi1"], 360) == pytest.approx(0, abs=1e-6), i
        assert math.remainder(azi2[i] - g["azi2"], 360) == pytest.approx(0, abs=1e-6), i
        # The direct problem comes back to point 2.
        assert reference.Inverse(lat3[i], lon3[i], lat2[i], lon2[i])["s12"] < tolerance, i
        assert math.remainder(azi3[i] - g["azi2"], 360) == pytest.approx(0, abs=1e-6), i


def great_circle_arc(lat1, lon1, lat2, lon2):
    """The central angle in radians, from the unit vectors (exact to rounding)."""
    phi1, lam1, phi2, lam2 = (np.radians(x) for x in (lat1, lon1, lat2, lon2))
    p = np.stack([np.cos(phi1) * np.cos(lam1), np.cos(phi1) * np.sin(lam1), np.sin(phi1)])
    q = np.stack([np.cos(phi2) * np.cos(lam2), np.cos(phi2) * np.sin(lam2), np.sin(phi2)])
    return np.arctan2(np.linalg.norm(np.cross(p, q, axis=0), axis=0), np.sum(p * q, axis=0))


@pytest.mark.parametrize("a, f, tolerance", OTHER_ELLIPSOIDS)
def test_andoyer_honours_the_ellipsoid(random, a, f, tolerance):
    lat1, lon1, lat2, lon2 = random_points(random, 2000)
    s12 = geomark.andoyer_distance(lat1, lon1, lat2, lon2, ellipsoid=geomark.Ellipsoid(a, f))
    sigma = great_circle_arc(lat1, lon1, lat2, lon2)
    if f == 0:
        # The sphere: Andoyer's corrections vanish, the great circle is left.
        np.testing.assert_allclose(s12, a * sigma, rtol=1e-12)
        return
    reference = geographiclib.Geodesic(a, f)
    geodesic = np.array([reference.Inverse(*x)["s12"] for x in zip(lat1, lon1, lat2, lon2)])
    # A first-order formula: off the antipode (arcs up to 150 degrees) it errs
    # by some 1.1 f^2 of the distance on any f (the wrong f would cost some f
    # df); the first-order term itself is some f.
    near = sigma < math.radians(150)
    assert np.all(np.abs(s12 - geodesic)[near] <= 1.5 * f * f * geodesic[near])
    assert np.max(np.abs(a * sigma - geodesic)[near] / geodesic[near]) > abs(f) / 4
    # The equatorial radius scales every distance.
    s12_twice = geomark.andoyer_distance(lat1, lon1, lat2, lon2,
                                         ellipsoid=geomark.Ellipsoid(2 * a, f))
    np.testing.assert_allclose(s12_twice, 2 * s12, rtol=1e-14)


def test_andoyer_on_wgs84_is_the_window_formula_on_wgs84_figures():
    # Same formula; the window's radius is 6378.135 km, WGS84's 6378.137 km.
    window = geomark.andoyer_distance(10, 20, -30, 100, classic=True)
    modern = geomark.andoyer_distance(10, 20, -30, 100)
    assert modern / window == pytest.approx(6378137 / 6378135, rel=1e-14)


@pytest.mark.parametrize("unit, metres", [("m", 1), ("km", 1000), ("mi", 1609.344),
                                          ("nmi", 1852)])
def test_units_are_exact(unit, metres):
    s = geomark.inverse(10, 20, 30, 40, method="vincenty")[2]
    assert geomark.inverse(10, 20, 30, 40, method="vincenty", unit=unit)[2] == \
        pytest.approx(s / metres, rel=1e-15)
    assert geomark.sphere_distance(0, 0, 0, 90, unit=unit) == \
        pytest.approx(math.pi / 2 * geomark.MEAN_RADIUS / metres, rel=1e-15)


def test_classic_keeps_the_window_figures():
    # 90 degrees of arc at 1.1515 statute miles per minute.
    assert geomark.sphere_distance(0, 0, 0, 90, classic=True, unit="mi") == \
        pytest.approx(5400 * 1.1515, rel=1e-15)
    assert geomark.sphere_distance(0, 0, 0, 90, classic=True, unit="km") == \
        pytest.approx(5400 * 1.1515 * 1.609344, rel=1e-15)
    # The window's Vincenty in miles at 0.0006212 miles per metre.
    s_m = geomark.inverse(40, -74, 51, 0, method="vincenty", classic=True)[2]
    s_mi = geomark.inverse(40, -74, 51, 0, method="vincenty", classic=True, unit="mi")[2]
    assert s_mi == pytest.approx(s_m * 0.0006212, rel=1e-12)
    azi1, azi2, _ = geomark.inverse(0, 0, -10, -10, classic=True)
    assert 0 <= azi1 < 360 and 0 <= azi2 < 360
    # Andoyer: half the equator on the window's 6378.135 km.
    assert geomark.andoyer_distance(0, 0, 0, 180, classic=True, unit="km") == \
        pytest.approx(6378.135 * math.pi, rel=1e-12)
    # The window's Vincenty keeps its own b = 6356752.314 m, not WGS84's ...314245.
    s_window = geomark.inverse(0, 0, 90, 0, method="vincenty", classic=True)[2]
    s_wgs84 = geomark.inverse(0, 0, 90, 0, method="vincenty")[2]
    assert 1e-5 < s_wgs84 - s_window < 1e-3


def test_rhumb_lines_of_the_window():
    azi, s = geomark.rhumb_inverse(0, 0, 0, 90, classic=True, unit="km")
    assert azi == pytest.approx(90) and s == pytest.approx(6378.135 * math.pi / 2)
    lat2, lon2 = geomark.rhumb_direct(10, 20, 45, 1e6, classic=True)
    back_azi, back_s = geomark.rhumb_inverse(10, 20, lat2, lon2, classic=True)
    assert back_azi == pytest.approx(45) and back_s == pytest.approx(1e6, rel=1e-12)
    # A course through the pole has no end.
    assert np.isnan(geomark.rhumb_direct(80, 0, 0, 5e6, classic=True)).all()


def test_route_runs_from_the_start_to_the_end():
    lats, lons = geomark.route(40, -74, 51, 0, 10, method="vincenty")
    assert lats.shape == (11,)
    assert lats[0] == pytest.approx(40) and lons[0] == pytest.approx(-74)
    assert lats[-1] == pytest.approx(51, abs=1e-9) and lons[-1] == pytest.approx(0, abs=1e-9)
    lats, lons = geomark.route([0, 10], 0, 20, 30, 4, rhumb=True, classic=True)
    assert lats.shape == (2, 5)
    assert lats[1, -1] == pytest.approx(20)


def test_shapes_broadcast_as_numpy():
    azi1, azi2, s12 = geomark.inverse(np.zeros((3, 1)), 0, 1, np.arange(4.0), method="vincenty")
    assert azi1.shape == azi2.shape == s12.shape == (3, 4)
    s = geomark.sphere_distance(0, 0, 1, 1)
    assert isinstance(s, np.float64) and np.ndim(s) == 0
    empty = geomark.sphere_distance(np.zeros(0), 0, 1, 1)
    assert empty.shape == (0,)
    with pytest.raises(ValueError, match="broadcast"):
        geomark.sphere_distance(np.zeros(3), 0, np.zeros(4), 0)


def test_views_and_dtypes_give_the_same_values():
    grid = np.arange(40.0).reshape(8, 5)
    view = grid[::2, ::-2]  # neither contiguous nor forward
    expected = geomark.sphere_distance(view.copy(), 1, 2, 3)
    assert np.array_equal(geomark.sphere_distance(view, 1, 2, 3), expected)
    assert np.array_equal(geomark.sphere_distance(view.astype(np.int32), 1, 2, 3), expected)
    assert np.array_equal(geomark.sphere_distance(view.astype(np.float32), 1, 2, 3), expected)


@pytest.mark.parametrize("bad", [np.array(["1"]), np.array([1 + 2j]), [None], np.array([True])])
def test_wrong_dtypes_are_type_errors(bad):
    with pytest.raises(TypeError, match="lat1"):
        geomark.inverse(bad, 0, 0, 0, method="vincenty")


def test_nan_inf_and_impossible_latitudes_give_nan():
    lat1 = np.array([np.nan, np.inf, 91, -90.5, 10])
    for result in geomark.inverse(lat1, 0, 20, 30, method="vincenty"):
        assert np.isnan(result[:4]).all() and np.isfinite(result[4])
    lat2, lon2, azi2 = geomark.direct(0, [0, np.inf], 0, [10, 10], method="vincenty")
    assert np.isnan([lat2[1], lon2[1], azi2[1]]).all() and np.isfinite(lat2[0])
    # Nearly antipodal: Vincenty does not converge and says so by nan.
    azi1, azi2, s12 = geomark.inverse(0, 0, 0.5, 179.7, method="vincenty")
    assert np.isnan([azi1, azi2, s12]).all()
    assert np.isnan(geomark.sphere_distance(0, 0, np.nan, 0))
    assert np.isnan(geomark.andoyer_distance(0, 0, 0, np.inf))


def test_many_jobs_give_the_bits_of_one(random):
    lat1, lon1, lat2, lon2 = random_points(random, 100_000)
    one = geomark.inverse(lat1, lon1, lat2, lon2, method="vincenty", jobs=1)
    many = geomark.inverse(lat1, lon1, lat2, lon2, method="vincenty", jobs=8)
    for a, b in zip(one, many):
        assert np.array_equal(a, b, equal_nan=True)
    assert np.array_equal(geomark.sphere_distance(lat1, lon1, lat2, lon2, jobs=0),
                          geomark.sphere_distance(lat1, lon1, lat2, lon2))


def test_geodesic_pairs_give_the_bits_of_single_elements(random):
    # The elements go in pairs: with nan sprinkled in, and an odd length,
    # some go alone; each element must come out as when it is on its own.
    lat1, lon1, lat2, lon2 = random_points(random, 201)
    lat1[random.integers(0, 201, 40)] = np.nan
    lon2[random.integers(0, 201, 20)] = np.inf
    together = geomark.inverse(lat1, lon1, lat2, lon2, full=True)
    for i in range(201):
        alone = geomark.inverse(lat1[i], lon1[i], lat2[i], lon2[i], full=True)
        for a, b in zip(together, alone):
            assert np.array_equal(a[i], b, equal_nan=True), i


def test_bad_options_are_errors():
    with pytest.raises(ValueError, match="unit"):
        geomark.sphere_distance(0, 0, 1, 1, unit="furlong")
    with pytest.raises(ValueError, match="jobs"):
        geomark.sphere_distance(0, 0, 1, 1, jobs=-1)
    with pytest.raises(ValueError, match="method"):
        geomark.inverse(0, 0, 1, 1, method="haversine")
    sphere = geomark.Ellipsoid(6378000, 0)
    with pytest.raises(ValueError, match="ellipsoid"):
        geomark.inverse(0, 0, 1, 1, method="vincenty", classic=True, ellipsoid=sphere)
    with pytest.raises(ValueError, match="ellipsoid"):
        geomark.andoyer_distance(0, 0, 1, 1, classic=True, ellipsoid=sphere)
    for function in (geomark.inverse, geomark.direct):
        with pytest.raises(ValueError):
            function(0, 0, 1, 1, method="vincenty", ellipsoid=geomark.Ellipsoid(6378000, 0.1))
    with pytest.raises(ValueError, match="radius"):
        geomark.sphere_distance(0, 0, 1, 1, radius=-1)
    with pytest.raises(ValueError, match="n must"):
        geomark.route(0, 0, 1, 1, 0)


# ---- Karney's geodesic and the ellipsoidal rhumb line ----------------------------


def test_geodesic_agrees_with_geographiclib_to_30_nm(random):
    lat1, lon1, lat2, lon2 = random_points(random, 2000)
    # and nearly antipodal, meridional, equatorial and polar pairs
    lat1 = np.concatenate([lat1, [0, 0, 90, -90, 10, 0.5, 30]])
    lon1 = np.concatenate([lon1, [0, 0, 0, 10, 20, 0, 0]])
    lat2 = np.concatenate([lat2, [0.5, 0, -90, 45, -10, -0.5, 30]])
    lon2 = np.concatenate([lon2, [179.7, 179.9, 0, 100, 200, 179.5, 0]])
    result = geomark.inverse(lat1, lon1, lat2, lon2, full=True)
    for i in range(len(lat1)):
        g = WGS84.Inverse(lat1[i], lon1[i], lat2[i], lon2[i], WGS84.ALL)
        assert abs(result.s12[i] - g["s12"]) < 30e-9, i
        assert abs(result.m12[i] - g["m12"]) < 30e-9, i
        assert result.a12[i] == pytest.approx(g["a12"], abs=1e-12), i
        assert result.M12[i] == pytest.approx(g["M12"], abs=1e-14), i
        assert result.S12[i] == pytest.approx(g["S12"], abs=0.1), i
        if abs(lat1[i]) < 90 and abs(lat2[i]) < 90:
            assert math.remainder(result.azi1[i] - g["azi1"], 360) == pytest.approx(0, abs=1e-11)
            assert math.remainder(result.azi2[i] - g["azi2"], 360) == pytest.approx(0, abs=1e-11)


def test_geodesic_direct_agrees_with_geographiclib(random):
    lat1 = random.uniform(-90, 90, 500)
    lon1 = random.uniform(-180, 180, 500)
    azi1 = random.uniform(-180, 180, 500)
    s12 = random.uniform(-2e7, 2e7, 500)
    lat2, lon2, azi2 = geomark.direct(lat1, lon1, azi1, s12)
    for i in range(len(lat1)):
        g = WGS84.Direct(lat1[i], lon1[i], azi1[i], s12[i])
        assert WGS84.Inverse(lat2[i], lon2[i], g["lat2"], g["lon2"])["s12"] < 30e-9, i
        assert -180 <= lon2[i] < 180


def test_other_ellipsoids_and_units():
    sphere = geomark.Ellipsoid(6371e3, 0)
    s = geomark.inverse(0, 0, 0, 90, ellipsoid=sphere, unit="km")[2]
    assert s == pytest.approx(6371 * math.pi / 2, rel=1e-15)
    prolate = geomark.Ellipsoid(6378137, -1 / 150)
    assert np.isfinite(geomark.inverse(10, 20, -30, 40, ellipsoid=prolate)).all()
    with pytest.raises(ValueError, match="flattening"):
        geomark.inverse(0, 0, 1, 1, ellipsoid=geomark.Ellipsoid(6378137, 0.1))
    with pytest.raises(ValueError, match="full"):
        geomark.inverse(0, 0, 1, 1, method="vincenty", full=True)


def test_rhumb_line_on_the_sphere_is_mercator():
    sphere = geomark.Ellipsoid(6371e3, 0)
    lat1, lat2, dlon = 10.0, 50.0, 70.0
    psi = lambda phi: math.log(math.tan(math.pi / 4 + math.radians(phi) / 2))  # noqa: E731
    azi = math.atan2(math.radians(dlon), psi(lat2) - psi(lat1))
    azi12, s12 = geomark.rhumb_inverse(lat1, 0, lat2, dlon, ellipsoid=sphere)
    assert azi12 == pytest.approx(math.degrees(azi), abs=1e-12)
    assert s12 == pytest.approx(6371e3 * math.radians(lat2 - lat1) / math.cos(azi), rel=1e-14)


def test_rhumb_direct_inverts_rhumb_inverse(random):
    lat1, lon1, lat2, lon2 = random_points(random, 1000)
    azi12, s12 = geomark.rhumb_inverse(lat1, lon1, lat2, lon2)
    lat3, lon3 = geomark.rhumb_direct(lat1, lon1, azi12, s12)
    assert np.allclose(lat3, lat2, atol=1e-9)
    assert np.allclose(np.remainder(lon3 - lon2 + 180, 360) - 180, 0, atol=1e-7)
    # A course round a pole has no end: nan, not an exception.
    assert np.isnan(geomark.rhumb_direct(80, 0, 10, 5e6)).all()


def test_polygon_area_agrees_with_geographiclib():
    from geographiclib.polygonarea import PolygonArea
    lats = [0, 0, 1, 1, 60, 80]
    lons = [0, 1, 1, 0, -50, 170]
    p = PolygonArea(WGS84)
    for lat, lon in zip(lats, lons):
        p.AddPoint(lat, lon)
    _, perimeter, area = p.Compute()
    got = geomark.polygon_area(lats, lons)
    assert got[0] == pytest.approx(perimeter, abs=1e-6)
    assert got[1] == pytest.approx(area, abs=1)
    ccw = geomark.polygon_area([0, 0, 1, 1], [0, 1, 1, 0])
    cw = geomark.polygon_area([0, 1, 1, 0], [0, 0, 1, 1])
    assert ccw[1] > 0 and cw[1] == pytest.approx(-ccw[1], rel=1e-12)
    assert np.isnan(geomark.polygon_area([0, np.nan, 1], [0, 1, 1])).all()
    with pytest.raises(ValueError):
        geomark.polygon_area([0, 1], [0, 1, 2])
    assert geomark.polygon_area([0, 0, 1, 1], [0, 1, 1, 0], rhumb=True)[1] > 0


def test_geodesic_rows_follow_numpy_rules_too(random):
    lat1, lon1, lat2, lon2 = random_points(random, 50_000)
    one = geomark.inverse(lat1, lon1, lat2, lon2)
    many = geomark.inverse(lat1, lon1, lat2, lon2, jobs=8)
    for a, b in zip(one, many):
        assert np.array_equal(a, b)
    assert np.isnan(geomark.inverse(np.nan, 0, 0, 0)).all()
    assert np.isnan(geomark.direct(95, 0, 0, 10)).all()
    assert geomark.route(0, 0, 0, 90, 3)[1].tolist() == pytest.approx([0, 30, 60, 90])
