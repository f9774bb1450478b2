# SPDX-License-Identifier: MIT
"""geomark over Dask: the array functions of geomark on Dask arrays and on the
columns (Series) of Dask DataFrames, block by block or partition by partition.

Each function takes the arguments of its namesake in geomark. Operands are
Dask arrays (numbers and numpy arrays are taken as Dask arrays of one
chunk) broadcast against each other, or Dask Series of one DataFrame (or of
DataFrames partitioned alike) mixed with numbers. The keyword options
(unit=, method=, classic=, jobs=, ...) are passed to every block.

Results: on arrays, a Dask array per output (a tuple when the function has
several), of the broadcast shape and chunks; on Series, a Dask Series named
after the output (s12, is_prime, ...) or, for several outputs, a Dask
DataFrame with one column per output (azi1, azi2, s12 for inverse), with the
index of the operands. Nothing is computed until Dask computes it; the
workers need geomark importable (installed, or on their PYTHONPATH).
"""

from __future__ import annotations

import dask.array as da
import dask.dataframe as dd
import numpy as np
import pandas as pd

import geomark

__all__ = [
    "inverse", "direct", "rhumb_inverse", "rhumb_direct", "sphere_distance",
    "andoyer_distance", "parse_angle", "format_dms", "is_prime", "next_prime", "prev_prime",
]


def _stacked(function, outputs, kwargs):
    """A block function that stacks the outputs of function along a new first axis."""
    def block(*operands):
        result = function(*operands, **kwargs)
        return np.stack(result) if len(outputs) > 1 else np.asarray(result)
    return block


def _on_arrays(function, outputs, dtype, args, kwargs):
    operands = da.broadcast_arrays(*(da.asarray(a) for a in args))
    block = _stacked(function, outputs, kwargs)
    if len(outputs) == 1:
        return da.map_blocks(block, *operands, dtype=dtype,
                             meta=np.empty((0,) * operands[0].ndim, dtype=dtype))
    chunks = ((len(outputs),),) + operands[0].chunks
    stacked = da.map_blocks(block, *operands, new_axis=0, chunks=chunks, dtype=dtype,
                            meta=np.empty((0,) * (operands[0].ndim + 1), dtype=dtype))
    return tuple(stacked[k] for k in range(len(outputs)))


def _on_series(function, outputs, dtype, args, kwargs):
    def partition(*operands):
        index = next(o.index for o in operands if isinstance(o, pd.Series))
        values = [o.to_numpy() if isinstance(o, pd.Series) else o for o in operands]
        result = function(*values, **kwargs)
        if len(outputs) == 1:
            return pd.Series(np.asarray(result), index=index, name=outputs[0])
        return pd.DataFrame(dict(zip(outputs, result)), index=index)

    if len(outputs) == 1:
        meta = pd.Series(np.empty(0, dtype=dtype), name=outputs[0])
    else:
        meta = pd.DataFrame({name: np.empty(0, dtype=dtype) for name in outputs})
    return dd.map_partitions(partition, *args, meta=meta, align_dataframes=True)


def _dispatch(function, outputs, dtype, args, kwargs):
    if any(isinstance(a, dd.Series) for a in args):
        return _on_series(function, outputs, dtype, args, kwargs)
    return _on_arrays(function, outputs, dtype, args, kwargs)


def inverse(lat1, lon1, lat2, lon2, **kwargs):
    """geomark.inverse block by block: (azi1, azi2, s12)."""
    return _dispatch(geomark.inverse, ("azi1", "azi2", "s12"), np.float64,
                     (lat1, lon1, lat2, lon2), kwargs)


def direct(lat1, lon1, azi1, s12, **kwargs):
    """geomark.direct block by block: (lat2, lon2, azi2)."""
    return _dispatch(geomark.direct, ("lat2", "lon2", "azi2"), np.float64,
                     (lat1, lon1, azi1, s12), kwargs)


def rhumb_inverse(lat1, lon1, lat2, lon2, **kwargs):
    """geomark.rhumb_inverse block by block: (azi12, s12)."""
    return _dispatch(geomark.rhumb_inverse, ("azi12", "s12"), np.float64,
                     (lat1, lon1, lat2, lon2), kwargs)


def rhumb_direct(lat1, lon1, azi12, s12, **kwargs):
    """geomark.rhumb_direct block by block: (lat2, lon2)."""
    return _dispatch(geomark.rhumb_direct, ("lat2", "lon2"), np.float64,
                     (lat1, lon1, azi12, s12), kwargs)


def sphere_distance(lat1, lon1, lat2, lon2, **kwargs):
    """geomark.sphere_distance block by block: s12."""
    return _dispatch(geomark.sphere_distance, ("s12",), np.float64, (lat1, lon1, lat2, lon2),
                     kwargs)


def andoyer_distance(lat1, lon1, lat2, lon2, **kwargs):
    """geomark.andoyer_distance block by block: s12."""
    return _dispatch(geomark.andoyer_distance, ("s12",), np.float64, (lat1, lon1, lat2, lon2),
                     kwargs)


def parse_angle(strings, kind="any", **kwargs):
    """geomark.parse_angle block by block: the degrees (a ValueError names the index
    within its block)."""
    return _dispatch(geomark.parse_angle, ("degrees",), np.float64, (strings,),
                     dict(kwargs, kind=kind))


def format_dms(values, decimals=2, **kwargs):
    """geomark.format_dms block by block: the texts (object dtype)."""
    def texts(v, **kw):
        return np.asarray(geomark.format_dms(v, **kw), dtype=object)
    return _dispatch(texts, ("dms",), object, (values,), dict(kwargs, decimals=decimals))


def is_prime(n, **kwargs):
    """geomark.is_prime block by block."""
    return _dispatch(geomark.is_prime, ("is_prime",), np.bool_, (n,), kwargs)


def next_prime(n, **kwargs):
    """geomark.next_prime block by block."""
    return _dispatch(geomark.next_prime, ("next_prime",), np.int64, (n,), kwargs)


def prev_prime(n, **kwargs):
    """geomark.prev_prime block by block."""
    return _dispatch(geomark.prev_prime, ("prev_prime",), np.int64, (n,), kwargs)
