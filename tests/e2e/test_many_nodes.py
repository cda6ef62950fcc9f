"""Several doors at once sharing one RA system directory (scripts/scale.sh runs 100): every
caller sees the whole presentation, every EXITINFO.BBS comes back with only its stamp new,
USERON.BBS keeps every node's record, the shared log holds whole lines only."""
import many_nodes


def test_eight_nodes_at_once(velto, quivtool, tmp_path):
    report = many_nodes.run(velto, quivtool, tmp_path / "bbs", 8, timeout=120)
    assert report["log lines"] == report["hang-ups"] == 4
