"""What a process costs, read from /proc: CPU time to the nanosecond, context
switches (each sleep and wake-up of a thread is one) and memory."""

import os


def _tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def cpu_ns(pid):
    """CPU time of all live threads of pid (schedstat: time on a CPU)."""
    total = 0
    for tid in _tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError, ValueError):
            pass
    return total


def switches(pid):
    """Voluntary and forced context switches of all live threads."""
    total = 0
    for tid in _tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def memory_kib(pid):
    """Rss and Pss of pid in KiB, from smaps_rollup."""
    out = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("Rss", "Pss"):
                out[key.lower()] = int(rest.split()[0])
    return out


class Meter:
    """CPU and wake-ups of a process between start() and stop()."""

    def __init__(self, pid):
        self.pid = pid

    def start(self):
        self.cpu0 = cpu_ns(self.pid)
        self.sw0 = switches(self.pid)
        return self

    def stop(self):
        return {"cpu_ms": (cpu_ns(self.pid) - self.cpu0) / 1e6,
                "wakeups": switches(self.pid) - self.sw0}
