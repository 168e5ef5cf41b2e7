#!/usr/bin/env python3
"""Benchmark of the validation and generation runs against the floor of the same work.

Usage: bench_runs.py validate|generate ZULCTL N [N ...]

For each N: a throw-away installation made by "zulctl init", filled by bench_validate_data.py
with N declarations of the benchmark kind (30 CFOP lines each, assessments, stock, statements or
invoice lists). Then, side by side in the same run:
  validate  "zulctl validate" over all of them, against sqlite3 reading every row of the same
            tables in bulk (the floor: the rows must at least be read once);
  generate  the declarations are validated first (not timed), then "zulctl generate" over those
            that passed, against writing the same delivery files and receipts with one fsync each
            (the floor: the bytes must at least reach the disk once).
Prints wall times, the ratio to the floor and the peak memory of zulctl (resident set).
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DECLARATION_TABLES = ["Ziv", "Contribuinte", "Responsavel", "Ziv_CFOP", "Ziv_ApuraICMS", "Ziv_ApuraSubsTrib",
                      "Ziv_DiferAliquota", "Ziv_GeraEmprego", "Ziv_ICMSSubst", "Ziv_Estoque", "Ziv_BP_Ativo",
                      "Ziv_BP_Passivo", "Ziv_MovFinanceira", "Nfe", "Nfs", "Ziv_ApuraICMS_Cred", "Ziv_ApuraICMS_Deb", "Ziv_ResultExercicio",
                      "Ziv_ApuraICMSCompens", "Ziv_ApuraSaldoEstimativa"]


def run(cmd, env, out_path):
    """Runs cmd; returns (wall seconds, peak resident KiB, exit status)."""
    with open(out_path, "wb") as out, open(out_path + ".err", "wb") as err:
        start = time.monotonic()
        p = subprocess.Popen(cmd, env=env, stdout=out, stderr=err)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss, p.returncode


def existing_tables(db):
    out = subprocess.run(["sqlite3", db, "SELECT name FROM sqlite_master WHERE type = 'table'"],
                         capture_output=True, text=True, check=True).stdout.split()
    return [t for t in DECLARATION_TABLES if t in out]


def bulk_read_floor(db):
    script = "".join("SELECT * FROM \"%s\";\n" % t for t in existing_tables(db))
    start = time.monotonic()
    subprocess.run(["sqlite3", db], input=script, text=True, stdout=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def fsync_floor(files_dir, scratch):
    names = sorted(n for n in os.listdir(files_dir) if n[:1] in "GP")
    blobs = []
    for n in names:
        with open(os.path.join(files_dir, n), "rb") as f:
            blobs.append((n, f.read()))
    os.makedirs(scratch, exist_ok=True)
    start = time.monotonic()
    for n, data in blobs:
        fd = os.open(os.path.join(scratch, n), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.write(fd, data)
        os.fsync(fd)
        os.close(fd)
    return time.monotonic() - start, len(names), sum(len(d) for _, d in blobs)


def one(mode, zulctl, n):
    work = tempfile.mkdtemp(prefix="zul-bench.")
    try:
        env = dict(os.environ, ZUL_SETTINGS=os.path.join(work, "ZUL.ini"))
        with open(env["ZUL_SETTINGS"], "w") as f:
            f.write("[General]\nPath=%s/zul/\n" % work)
        subprocess.run([zulctl, "init"], env=env, stdout=subprocess.DEVNULL, check=True)
        db = os.path.join(work, "zul", "dados", "zul.db")
        subprocess.run([sys.executable, os.path.join(HERE, "bench_validate_data.py"), db, str(n)], check=True)
        if mode == "validate":
            floor1 = bulk_read_floor(db)
            wall, rss, status = run([zulctl, "validate"], env, os.path.join(work, "report.txt"))
            floor = min(floor1, bulk_read_floor(db))
            what = "validated %d declarations" % n
            floor_text = "sqlite3 bulk read of the same tables %.3f s" % floor
        else:
            run([zulctl, "validate"], env, os.path.join(work, "report.txt"))
            passed = subprocess.run(["sqlite3", db, "SELECT COUNT(*) FROM Ziv WHERE Ziv_Gerada = 'N'"],
                                    capture_output=True, text=True, check=True).stdout.strip()
            wall, rss, status = run([zulctl, "generate"], env, os.path.join(work, "generate.txt"))
            floor, files, size = fsync_floor(os.path.join(work, "zul", "arquivos"), os.path.join(work, "floor"))
            what = "generated %s declarations (%d files, %.0f bytes per receipt and file on average)" % (
                passed, files, size / max(files, 1))
            floor_text = "the same files written with one fsync each %.3f s" % floor
        print("N=%d: %s" % (n, what))
        print("  zulctl %s: %.3f s (%.2f ms per declaration), exit %d, peak memory %d KiB"
              % (mode, wall, 1000 * wall / n, status, rss))
        print("  floor: %s" % floor_text)
        print("  ratio: %.1fx the floor" % (wall / floor if floor > 0 else float("inf")))
        sys.stdout.flush()
    finally:
        if os.environ.get("KEEP") == "1":
            print("  kept: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("validate", "generate"):
        sys.stderr.write(__doc__)
        return 2
    for n in sys.argv[3:]:
        one(sys.argv[1], sys.argv[2], int(n))
    return 0


if __name__ == "__main__":
    sys.exit(main())
