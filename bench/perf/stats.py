"""Percentiles and the parsing of keypixel's output."""

import math


def percentile(values, p):
    """Nearest-rank percentile: the smallest value with at least p % of the
    values at or below it. None for no values."""
    if not values:
        return None
    ordered = sorted(values)
    rank = max(1, math.ceil(p / 100.0 * len(ordered)))
    return ordered[rank - 1]


def summary(values_us, missed=0):
    """Median, p90, p99 in ms of the answered keys, with counts."""
    ms = [v / 1000.0 for v in values_us]
    return {"n": len(ms), "missed": missed, "median": percentile(ms, 50),
            "p90": percentile(ms, 90), "p99": percentile(ms, 99)}


def parse_keys(text):
    """keypixel keys output -> {kind: {"us": [...], "missed": n}}, noise, control."""
    kinds = {}
    # A control round's change only passes for an answer to a key when it
    # comes as soon as answers do; "early" counts those within 5 ms.
    control = {"rounds": 0, "changed": 0, "early": 0, "restless": 0, "times_us": []}
    noise = None
    for line in text.splitlines():
        parts = line.split()
        if not parts:
            continue
        if parts[0] == "restless":
            control["restless"] += 1
        elif parts[0] == "noise":
            noise = int(parts[1])
        elif parts[0] == "control":
            control["rounds"] += 1
            control["changed"] += parts[1] == "changed"
            control["early"] += parts[1] == "changed" and float(parts[2]) <= 5000.0
            if parts[1] == "changed":
                control["times_us"].append(float(parts[2]))
        elif parts[0] == "key" and len(parts) >= 4:
            entry = kinds.setdefault(parts[1], {"us": [], "missed": 0})
            if parts[3] == "missed":
                entry["missed"] += 1
            else:
                entry["us"].append(float(parts[3]))
    return kinds, noise, control
