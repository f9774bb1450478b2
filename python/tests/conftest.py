# SPDX-License-Identifier: MIT
# The geomark tests: the package is imported from the build tree
# (PYTHONPATH=build/python, set by ctest) or from where it is installed.
import numpy as np
import pytest

SEED = 20270102


@pytest.fixture
def random():
    return np.random.default_rng(SEED)
