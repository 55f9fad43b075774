"""Prints the frame benchmark's medians side by side: for each case the
reference drawing's time and the program's own, their ratio (measured in the
same run, the repetitions of both interleaved) with the spread of each (the
coefficient of variation of its repetitions), and the pixels pushed and heap
allocations per frame or deal; then each single frame of the sound cases,
which have no reference (the drawing is the same either way). Reads Google
Benchmark's JSON output."""

import json
import sys


def medians(path):
    with open(path) as file:
        data = json.load(file)
    found, spreads = {}, {}
    # A single repetition has no aggregates: its run stands for the median.
    wanted = "median" if any(run.get("aggregate_name") == "median" for run in data["benchmarks"]) else None
    for run in data["benchmarks"]:
        case, way = run["run_name"].rsplit("/", 1)
        if run.get("aggregate_name") == "cv":
            spreads.setdefault(case, {})[way] = run["real_time"]
        if run.get("aggregate_name") != wanted:
            continue
        found.setdefault(case, {})[way] = run
    return data["context"], found, spreads


def main():
    context, found, spreads = medians(sys.argv[1])
    print("benchmark: %d CPUs at %s MHz, load average %s" % (
        context["num_cpus"], context["mhz_per_cpu"], " ".join("%.2f" % x for x in context.get("load_avg", []))))
    header = "%-18s %13s %13s %9s %15s %15s %13s %15s" % (
        "case (median)", "reference", "own", "own/ref", "pixels ref/own", "", "allocs ref/own", "spread ref/own")
    print(header)
    order = ["menu_idle_frame", "menu_fading_frame", "game_idle_frame", "game_turn_frame"]
    paired = {case: ways for case, ways in found.items() if "reference" in ways}
    for case, ways in sorted(paired.items(), key=lambda item: (item[0] not in order, order.index(item[0])
                                                             if item[0] in order else item[0])):
        ref, own = ways["reference"], ways["own"]
        unit = ref["time_unit"]
        spread = spreads.get(case, {})
        print("%-18s %10.0f %s %10.0f %s %9.4f %15.0f %15.0f %6.3f %6.3f %6.1f%% %5.1f%%" % (
            case, ref["real_time"], unit, own["real_time"], unit, own["real_time"] / ref["real_time"],
            ref["pixels"], own["pixels"], ref["allocs"], own["allocs"],
            100 * spread.get("reference", 0), 100 * spread.get("own", 0)))
    single = {case: next(iter(ways.values())) for case, ways in found.items() if case not in paired}
    if single:
        print("%-26s %12s %12s %8s" % ("sound (median of frames)", "wall", "CPU", "spread"))
    for case, run in sorted(single.items()):
        spread = next(iter(spreads.get(case, {0: 0}).values()))
        print("%-26s %9.3f ms %9.3f ms %7.1f%%" % (
            case, run["real_time"] / 1e6, run["cpu_time"] / 1e6, 100 * spread))


if __name__ == "__main__":
    main()
