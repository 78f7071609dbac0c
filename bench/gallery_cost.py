#!/usr/bin/env python3
"""What the gallery adds to a batch, from pairs of runs.

    kestrode_batch_bench --keep DIR          # writes the archive to DIR/in
    bench/gallery_cost.py KESTRODE DIR [--rounds N] [--jobs J] [--format svg|tikz]

Each round runs the batch of DIR/in with and without --no-gallery, in
turns that alternate which goes first, and takes the ratio of the two.
The median of the ratios, with a 95 % bootstrap interval, says more on a
busy or virtual machine than the best of each: the pair meets the same
state of the machine, and a slow moment spoils one pair, not the figure.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import time


def run(kestrode, root, fmt, jobs, gallery):
    out = os.path.join(root, "gallery-cost-out")
    shutil.rmtree(out, ignore_errors=True)
    args = [kestrode, f"--format={fmt}", f"--jobs={jobs}", f"--output-dir={out}"]
    if not gallery:
        args.append("--no-gallery")
    args.append(os.path.join(root, "in"))
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status not in (0, 256):  # 1: some drawings failed, which the archive has none of
        raise SystemExit(f"kestrode ended with status {status}")
    return usage.ru_utime + usage.ru_stime, elapsed


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("kestrode")
    p.add_argument("root")
    p.add_argument("--rounds", type=int, default=40)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    p.add_argument("--format", default="svg", choices=["svg", "tikz"])
    a = p.parse_args()
    ratios = ([], [])
    for r in range(a.rounds):
        order = (True, False) if r % 2 == 0 else (False, True)
        got = {g: run(a.kestrode, a.root, a.format, a.jobs, g) for g in order}
        for k in range(2):
            ratios[k].append(got[True][k] / got[False][k])
    shutil.rmtree(os.path.join(a.root, "gallery-cost-out"), ignore_errors=True)
    random.seed(1)
    print(f"The gallery adds, --format={a.format} --jobs={a.jobs}, {a.rounds} pairs:")
    for name, v in zip(("CPU time", "elapsed"), ratios):
        boots = sorted(statistics.median(random.choices(v, k=len(v))) for _ in range(2000))
        lo, hi = boots[len(boots) * 25 // 1000], boots[len(boots) * 975 // 1000]
        print(f"  {name}: {100 * (statistics.median(v) - 1):+.1f} % (95 %: {100 * (lo - 1):+.1f} to {100 * (hi - 1):+.1f} %)")


if __name__ == "__main__":
    main()
