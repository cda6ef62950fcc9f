"""Shared fixtures for the end-to-end tests: paths of the real binaries."""
import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def _binary(env, name):
    path = os.environ.get(env) or str(ROOT / "build" / name)
    if not os.path.exists(path):
        pytest.skip(f"{name} not built")
    return path


@pytest.fixture
def velto():
    return _binary("VELTO", "velto")


@pytest.fixture
def quivtool():
    return _binary("QUIVTOOL", "quivtool")
