#!/usr/bin/env python3
"""Times `print/forms` as a whole process against pdflatex typesetting the same forms from a pipe, one after the other
in pairs, so that both meet the same load; prints each pair and the median of the pairs' ratios.

    bench/against_pdflatex.py build/release/quillet-bench [PAIRS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))


def seconds(command, **options):
    start = time.monotonic()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **options)
    return time.monotonic() - start


def main():
    bench, pairs = os.path.abspath(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else 16
    ratios, loads = [], []
    with tempfile.TemporaryDirectory() as folder:
        tex = f"python3 {os.path.join(here, 'forms_tex.py')} | pdflatex -jobname=forms"
        for _ in range(pairs):
            theirs = seconds(tex, shell=True, cwd=folder)
            ours = seconds([bench, "--benchmark_filter=^print/forms$", "--benchmark_min_time=0.000001"], cwd=folder)
            ratios.append(ours / theirs)
            loads.append(os.getloadavg()[0])
            print(f"pdflatex {theirs:.3f} s  ours {ours:.3f} s  ratio {ratios[-1]:.3f}  load {loads[-1]:.1f}")
    print(f"median ratio {statistics.median(ratios):.3f} of {pairs} pairs, load {min(loads):.1f} to {max(loads):.1f}")


if __name__ == "__main__":
    main()
