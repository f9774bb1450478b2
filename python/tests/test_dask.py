# SPDX-License-Identifier: MIT
# geomark.dask on a LocalCluster of two worker processes, against the plain
# numpy calls.
import numpy as np
import pytest

import geomark

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")
pd = pytest.importorskip("pandas")
import dask.array as da  # noqa: E402
import dask.dataframe as dd  # noqa: E402

import geomark.dask as gd  # noqa: E402


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        yield client


@pytest.fixture(scope="module")
def points():
    random = np.random.default_rng(20270102)
    n = 20_000
    return {"lat1": random.uniform(-80, 80, n), "lon1": random.uniform(-180, 180, n),
            "lat2": random.uniform(-80, 80, n), "lon2": random.uniform(-180, 180, n)}


def test_arrays_give_the_numpy_answers(client, points):
    arrays = [da.from_array(points[k], chunks=3000) for k in ("lat1", "lon1", "lat2", "lon2")]
    lazy = gd.inverse(*arrays, method="vincenty", unit="km")
    assert len(lazy) == 3 and lazy[2].chunks == arrays[0].chunks
    computed = client.compute(lazy, sync=True)
    expected = geomark.inverse(*[points[k] for k in ("lat1", "lon1", "lat2", "lon2")],
                               method="vincenty", unit="km")
    for got, want in zip(computed, expected):
        assert np.array_equal(got, want, equal_nan=True)
    # A number and a column broadcast against a chunked grid.
    grid = da.from_array(points["lat1"][:600].reshape(20, 30), chunks=(7, 11))
    s = gd.sphere_distance(grid, 0, da.from_array(np.arange(30.0), chunks=11), 10)
    assert np.array_equal(client.compute(s, sync=True),
                          geomark.sphere_distance(points["lat1"][:600].reshape(20, 30), 0,
                                                  np.arange(30.0), 10))


def test_dataframe_columns_give_the_numpy_answers(client, points):
    frame = dd.from_pandas(pd.DataFrame(points), npartitions=5)
    result = gd.inverse(frame.lat1, frame.lon1, frame.lat2, frame.lon2, method="vincenty")
    assert list(result.columns) == ["azi1", "azi2", "s12"]
    computed = client.compute(result, sync=True)
    expected = geomark.inverse(points["lat1"], points["lon1"], points["lat2"], points["lon2"],
                               method="vincenty")
    for name, want in zip(("azi1", "azi2", "s12"), expected):
        assert np.array_equal(computed[name].to_numpy(), want, equal_nan=True)
    distance = gd.sphere_distance(frame.lat1, frame.lon1, 0, 0, unit="km")
    assert distance.name == "s12"
    assert np.array_equal(client.compute(distance, sync=True).to_numpy(),
                          geomark.sphere_distance(points["lat1"], points["lon1"], 0, 0,
                                                  unit="km"))


def test_text_and_primes_columns(client):
    texts = pd.DataFrame({"lat": ["10 30 N", "5 S", "45:15"] * 1000,
                          "n": np.arange(3000, dtype=np.int64)})
    frame = dd.from_pandas(texts, npartitions=3)
    degrees = client.compute(gd.parse_angle(frame.lat, kind="lat"), sync=True)
    assert np.array_equal(degrees.to_numpy(), geomark.parse_angle(texts.lat.to_numpy()))
    primes = client.compute(gd.is_prime(frame.n), sync=True)
    assert np.array_equal(primes.to_numpy(), geomark.is_prime(texts.n.to_numpy()))
    dms = client.compute(gd.format_dms(da.from_array(np.array([1.5, -2.25]), chunks=1)),
                         sync=True)
    assert list(dms) == list(geomark.format_dms([1.5, -2.25]))
