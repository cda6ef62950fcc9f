#!/usr/bin/env python3
"""Memory per door: N copies of the built velto, each in a sample node of its own with a
telnet caller on loopback, all waiting at the first key prompt; then each door's PSS (its
private pages whole, the shared ones divided among the processes that map them) from
/proc/PID/smaps_rollup, and where the private dirty pages are (by mapping, one door).

    door_memory.py BUILD_DIR [N...]     default: 10 50

Prints, per N, the median PSS and private dirty KB of a door, and the mappings of the
largest private dirty pages of one door."""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from conftest import LISTEN, TelnetCaller, start_door  # noqa: E402


def rollup(pid):
    out = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and parts[2] == "kB":
                out[parts[0].rstrip(":")] = int(parts[1])
    return out


def private_dirty_by_mapping(pid):
    seen, name = {}, "[anon]"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if "-" in parts[0] and len(parts) >= 5 and ":" in parts[3]:
                name = (parts[5] if len(parts) > 5 else "[anon]") + " " + parts[1]
            elif parts[0] == "Private_Dirty:":
                seen[name] = seen.get(name, 0) + int(parts[1])
    return sorted(((kb, n) for n, kb in seen.items() if kb), reverse=True)


def measure(build, counts=(10, 50)):
    build = pathlib.Path(build).resolve()
    results = {}
    for n in counts:
        with tempfile.TemporaryDirectory() as tmp:
            doors, callers = [], []
            try:
                for i in range(n):
                    node = pathlib.Path(tmp) / f"node{i}"
                    out = subprocess.run([str(build / "quivtool"), "sample-node", str(node), "--remote", "--ansi"],
                                         capture_output=True, check=True, timeout=30).stdout.decode()
                    env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
                    doors.append(start_door(str(build / "velto"), node, {**env, "QUIV_COM1": LISTEN},
                                            console=False))
                for door in doors:
                    callers.append(TelnetCaller(door))
                for caller in callers:
                    assert caller.wait_until(lambda c: b"Press Enter" in c.received, 60)
                rolls = [rollup(d.proc.pid) for d in doors]
                results[n] = {"pss": statistics.median(r["Pss"] for r in rolls),
                              "private_dirty": statistics.median(r["Private_Dirty"] for r in rolls),
                              "rss": statistics.median(r["Rss"] for r in rolls),
                              "where": private_dirty_by_mapping(doors[0].proc.pid)}
            finally:
                for c in callers:
                    c.close()
                for d in doors:
                    d.close()
    return results


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-bench"
    counts = [int(a) for a in sys.argv[2:]] or [10, 50]
    for n, r in measure(build, counts).items():
        print(f"{n} doors: PSS {r['pss']} KB, private dirty {r['private_dirty']} KB, RSS {r['rss']} KB per door")
        for kb, where in r["where"][:12]:
            print(f"    {kb:5d} KB  {where}")


if __name__ == "__main__":
    main()
