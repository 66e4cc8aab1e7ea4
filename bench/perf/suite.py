"""The benchmark suite: vorantel beside TIPP10, Klavaro, a bare Qt 6 label
and xterm, all in one run under one private X server and sound server.

Run through bench/run, which installs and builds what this needs."""

import argparse
import datetime
import json
import os
import platform
import shutil
import signal
import subprocess
import sys
import time

import report
import runner
import services
import subjects


def machine():
    model = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    load = open("/proc/loadavg").read().split()[:3]
    return {"date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "nproc": os.cpu_count(), "cpu": model, "load": " ".join(load),
            "kernel": platform.release()}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--vorantel", help="the vorantel program; left out when not given")
    ap.add_argument("--vorantel-wine", help="the Windows build's vorantel.exe, run under Wine")
    ap.add_argument("--wine-run", help="tests/support/wine/wine-run")
    ap.add_argument("--wine-prefix", help="the Wine prefix the Windows build runs in")
    ap.add_argument("--keypixel", required=True)
    ap.add_argument("--qtlabel")
    ap.add_argument("--out", required=True, help="folder for results.json, data and chart")
    ap.add_argument("--doc", help="docs/performance.md to fill in")
    ap.add_argument("--sound-figures", help="output of the cue player's own benchmark (bench/sound)")
    ap.add_argument("--keys", type=int, default=300, help="key-to-pixel keys per program")
    ap.add_argument("--interval-ms", type=int, default=130, help="time between keys (typing pace)")
    ap.add_argument("--startups", type=int, default=5)
    ap.add_argument("--burst", type=int, default=200)
    ap.add_argument("--only", default="", help="comma-separated subject names")
    ap.add_argument("--skip", default="", help="comma-separated parts: startup,keys,cpu,clock,stress,nosound")
    args = ap.parse_args()

    tools = {"keypixel": args.keypixel, "qtlabel": args.qtlabel}
    chosen = [subjects.Xterm(), subjects.Tipp10(), subjects.Klavaro()]
    if args.qtlabel:
        chosen.insert(1, subjects.QtLabel())
    if args.vorantel:
        chosen.append(subjects.Vorantel(args.vorantel))
    if args.vorantel_wine:
        chosen.append(subjects.VorantelWine(args.vorantel_wine, args.wine_run, args.wine_prefix))
    if args.only:
        wanted = {n.strip().lower() for n in args.only.split(",")}
        chosen = [s for s in chosen if s.name.lower() in wanted]
    skip = {p.strip() for p in args.skip.split(",") if p.strip()}

    # A stopped run still stops its servers and programs (the finally blocks).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    runner.become_subreaper()
    os.makedirs(args.out, exist_ok=True)
    results = {"machine": machine(), "settings": vars(args), "subjects": {}}
    xvfb = services.Xvfb()
    pulse = None
    try:
        pulse = services.Pulse()
        print(f"display {xvfb.display}, sound server {pulse.server}", flush=True)
        for subject in chosen:
            r = results["subjects"].setdefault(subject.name, {})
            if hasattr(subject, "executable_bytes"):
                r["executable_bytes"] = subject.executable_bytes()
            steps = [("warm-up", lambda: runner.warm_up(subject, tools, xvfb.display, pulse)),
                     ("startup", lambda: runner.measure_startup(subject, tools, xvfb.display, pulse,
                                                                 args.startups)),
                     ("keys", lambda: runner.measure_keys(subject, tools, xvfb.display, pulse,
                                                          args.keys, args.interval_ms)),
                     ("cpu", lambda: runner.measure_cpu(subject, tools, xvfb.display, pulse,
                                                        args.burst))]
            if isinstance(subject, subjects.Vorantel):
                steps.append(("clock", lambda: runner.measure_clock(subject, tools, xvfb.display,
                                                                    pulse)))
                steps.append(("stress", lambda: runner.measure_clock(subject, tools, xvfb.display,
                                                                     pulse, stress=True)))
                steps.append(("nosound", lambda: runner.measure_keys(
                    subject, tools, xvfb.display, pulse, args.keys // 2, args.interval_ms,
                    env_extra={"PULSE_SERVER": "unix:/nonexistent/vorantel-bench"})))
            for part, step in steps:
                if part in skip:
                    continue
                t0 = time.monotonic()
                print(f"{subject.name}: {part} ...", end=" ", flush=True)
                try:
                    value = step()
                    if value is not None:
                        r[part] = value
                    print(f"done in {time.monotonic() - t0:.0f} s", flush=True)
                except Exception as e:  # one failed part must not lose the others
                    r[part] = {"error": str(e)}
                    print(f"failed: {e}", flush=True)
    finally:
        for subject in chosen:
            if subject.template:
                shutil.rmtree(subject.template, ignore_errors=True)
        if pulse:
            pulse.stop()
        xvfb.stop()

    if args.sound_figures and os.path.exists(args.sound_figures):
        with open(args.sound_figures) as f:
            results["sound"] = f.read().rstrip()
    results["machine"]["load_after"] = open("/proc/loadavg").read().split()[:3]
    with open(os.path.join(args.out, "results.json"), "w") as f:
        json.dump(results, f, indent=1)
    chart = report.chart(results, args.out)
    table = report.table(results)
    print(table)
    if args.doc:
        report.fill_doc(args.doc, results, table, chart)
    return 0


if __name__ == "__main__":
    sys.exit(main())
