import subprocess


def test_door_starts_and_ends_with_code_0(velto, tmp_path):
    r = subprocess.run([velto], cwd=tmp_path, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30, env={"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none"})
    assert r.returncode == 0
