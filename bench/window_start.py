#!/usr/bin/env python3
"""Start to first paint of the main window against an empty Qt main window, as whole processes
started in turn (so that a loaded machine weighs on both alike): the median wall time and the
median processor time (user + system) of each, and their ratios to the empty window.

    bench/window_start.py PROBE [OTHER_PROBE] [--runs N] [--english]

PROBE is a build's hyetra_startup_probe; OTHER_PROBE, another build's (before a change, say),
is run in the same turns. QT_QPA_PLATFORM is passed on (offscreen, or a display under xvfb-run).
"""
import argparse
import os
import statistics
import time


def run(argv):
    started = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        raise SystemExit(f"{' '.join(argv)} failed ({status})")
    return (time.perf_counter() - started) * 1000, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("other", nargs="?")
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--english", action="store_true")
    args = parser.parse_args()
    language = ["--english"] if args.english else []
    kinds = [("empty window", [args.probe, "empty"]), ("Hyetra", [args.probe, "hyetra", *language])]
    if args.other:
        kinds.append(("Hyetra, other build", [args.other, "hyetra", *language]))
    times = {name: [] for name, _ in kinds}
    for _ in range(args.runs):
        for name, argv in kinds:
            times[name].append(run(argv))
    empty_wall = statistics.median(t[0] for t in times["empty window"])
    empty_cpu = statistics.median(t[1] for t in times["empty window"])
    for name, measured in times.items():
        wall = statistics.median(t[0] for t in measured)
        cpu = statistics.median(t[1] for t in measured)
        print(f"{name:20} wall {wall:6.1f} ms ({wall / empty_wall:.2f} x)   processor {cpu:6.1f} ms ({cpu / empty_cpu:.2f} x)")
    print("load average %.1f %.1f %.1f" % os.getloadavg())


if __name__ == "__main__":
    main()
