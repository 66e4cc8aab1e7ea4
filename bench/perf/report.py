"""The table, the ratios to the peers, the targets, the chart and the results
section of docs/performance.md, all from one run's results."""

import os
import re
import subprocess

import stats

PEERS = ("TIPP10", "Klavaro")
US = "vorantel"
WINE = "vorantel (Wine)"
BEGIN, END = "<!-- bench/run results: begin -->", "<!-- bench/run results: end -->"


def _get(d, *path):
    for p in path:
        if not isinstance(d, dict) or p not in d:
            return None
        d = d[p]
    return d


def key_summary(r, kinds=None, part="keys"):
    k = _get(r, part, "kinds") or {}
    chosen = [v for name, v in k.items() if kinds is None or name in kinds]
    if not chosen:
        return None
    us = [x for v in chosen for x in v["us"]]
    return stats.summary(us, sum(v["missed"] for v in chosen))


def early_share(r, median_ms):
    """Share of control rounds whose change came before the median key's
    answer: how often a change of the program's own could have stood in for
    an answer in the lower half of the distribution."""
    c = _get(r, "keys", "control") or {}
    if median_ms is None or not c.get("rounds"):
        return None
    return sum(1 for t in c.get("times_us", []) if t / 1000.0 <= median_ms) / c["rounds"]


def metrics(r):
    """The figures of one subject as name -> number (or None)."""
    ks = key_summary(r) or {}
    mem_i = _get(r, "cpu", "memory_idle") or {}
    mem_l = _get(r, "keys", "memory_lesson") or {}
    m = {
        "key median ms": ks.get("median"), "key p90 ms": ks.get("p90"), "key p99 ms": ks.get("p99"),
        "keys answered": ks.get("n"), "keys missed": ks.get("missed"),
        "control rounds": _get(r, "keys", "control", "rounds"),
        "control: changed in 120 ms": _get(r, "keys", "control", "changed"),
        "control: changed in 5 ms": _get(r, "keys", "control", "early"),
        "control: changed before the median key": early_share(r, ks.get("median")),
        "first paint ms": _get(r, "startup", "painted_ms"),
        "mapped ms": _get(r, "startup", "mapped_ms"),
        "RSS idle MB": mem_i.get("rss", 0) / 1024 or None,
        "RSS lesson MB": mem_l.get("rss", 0) / 1024 or None,
        "PSS idle MB": mem_i.get("pss", 0) / 1024 or None,
        "PSS lesson MB": mem_l.get("pss", 0) / 1024 or None,
        "CPU per key ms": _get(r, "cpu", "cpu_per_key_ms"),
        "idle CPU ms / 10 s": _get(r, "cpu", "idle_outside", "cpu_ms"),
        "idle wake-ups / 10 s": _get(r, "cpu", "idle_outside", "wakeups"),
        "lesson idle CPU ms / 10 s": _get(r, "cpu", "idle_inside", "cpu_ms"),
        "lesson idle wake-ups / 10 s": _get(r, "cpu", "idle_inside", "wakeups"),
        "executable MB": r["executable_bytes"] / 1e6 if r.get("executable_bytes") else None,
    }
    return m


def fmt(v):
    if v is None:
        return "–"
    if isinstance(v, int):
        return str(v)
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    return f"{v:.2f}"


def ratio(a, b):
    return None if a is None or not b else a / b


def table(results):
    subs = results["subjects"]
    names = list(subs)
    rows = {n: metrics(subs[n]) for n in names}
    keys = list(next(iter(rows.values()))) if rows else []
    out = ["| figure | " + " | ".join(names) + " |" + "".join(f" {US} ÷ {p} |" for p in PEERS if p in subs and US in subs),
           "|---" * (1 + len(names) + sum(1 for p in PEERS if p in subs and US in subs)) + "|"]
    for k in keys:
        line = f"| {k} | " + " | ".join(fmt(rows[n][k]) for n in names) + " |"
        if US in subs:
            for p in PEERS:
                if p in subs:
                    same_kind = k.endswith(("ms", "MB", "10 s")) and not k.startswith("control")
                    line += f" {fmt(ratio(rows[US][k], rows[p][k])) if same_kind else ''} |"
        out.append(line)
    text = "\n".join(out)
    if US in subs:
        text += "\n\n" + vorantel_detail(results)
    return text


def vorantel_detail(results):
    r = results["subjects"][US]
    lines = ["| vorantel | median ms | p90 ms | p99 ms | answered | missed |", "|---|---|---|---|---|---|"]
    for label, kinds, part in (("correct keys", ("correct",), "keys"), ("wrong keys", ("wrong",), "keys"),
                               ("correct keys, no sound server", ("correct",), "nosound"),
                               ("wrong keys, no sound server", ("wrong",), "nosound")):
        s = key_summary(r, kinds, part)
        if s:
            lines.append(f"| {label} | {fmt(s['median'])} | {fmt(s['p90'])} | {fmt(s['p99'])} | "
                         f"{s['n']} | {s['missed']} |")
    lines.append("")
    lines.append("| lesson of 600 ticks | on screen s | on the sink s |")
    lines.append("|---|---|---|")
    wine = results["subjects"].get(WINE) or {}
    for label, part in (("idle machine", "clock"), ("every core busy", "stress")):
        c = r.get(part) or {}
        lines.append(f"| {label} | {fmt4(c.get('screen_s'))} | {fmt4(c.get('sink_s'))} |")
        w = wine.get(part) or {}
        if w:
            lines.append(f"| {label}, Windows build under Wine | {fmt4(w.get('screen_s'))} | {fmt4(w.get('sink_s'))} |")
    snd = results.get("sound")
    if snd:
        lines += ["", "The cue player's own benchmark (bench/sound/bench-sound), in the same run:", "",
                  "```", snd, "```"]
    lines.append("")
    lines.append(targets(results))
    return "\n".join(lines)


def fmt4(v):
    return "–" if v is None else f"{v:.3f}"


def targets(results):
    subs = results["subjects"]
    us = metrics(subs[US])
    t = metrics(subs["TIPP10"]) if "TIPP10" in subs else {}
    r = subs[US]
    checks = []

    def check(name, value, ok):
        checks.append(f"| {name} | {value} | {'met' if ok else 'MISSED'} |")

    def both(a, b, f):
        return a is not None and b is not None and f(a, b)

    med, p99 = us["key median ms"], us["key p99 ms"]
    check("key median ≤ 0.7 × TIPP10 and ≤ 1 ms", f"{fmt(med)} ms = {fmt(ratio(med, t.get('key median ms')))} × TIPP10",
          both(med, t.get("key median ms"), lambda a, b: a <= 0.7 * b and a <= 1.0))
    check("key p99 ≤ 4 ms", f"{fmt(p99)} ms", p99 is not None and p99 <= 4.0)
    check("no key missed", f"{us['keys missed']} missed", us["keys missed"] == 0)
    fp = us["first paint ms"]
    check("first paint ≤ 0.6 × TIPP10", f"{fmt(fp)} ms = {fmt(ratio(fp, t.get('first paint ms')))} × TIPP10",
          both(fp, t.get("first paint ms"), lambda a, b: a <= 0.6 * b))
    rss = us["RSS idle MB"]
    check("RSS ≤ 0.8 × TIPP10", f"{fmt(rss)} MB = {fmt(ratio(rss, t.get('RSS idle MB')))} × TIPP10",
          both(rss, t.get("RSS idle MB"), lambda a, b: a <= 0.8 * b))
    cpk = us["CPU per key ms"]
    check("CPU per key ≤ 0.3 × TIPP10", f"{fmt(cpk)} ms = {fmt(ratio(cpk, t.get('CPU per key ms')))} × TIPP10",
          both(cpk, t.get("CPU per key ms"), lambda a, b: a <= 0.3 * b))
    ic, iw = us["idle CPU ms / 10 s"], us["idle wake-ups / 10 s"]
    check("idle outside a lesson: < 1 ms CPU, a handful of wake-ups in 10 s", f"{fmt(ic)} ms, {fmt(iw)} wake-ups",
          ic is not None and iw is not None and ic < 1.0 and iw <= 10)
    lc, lw = us["lesson idle CPU ms / 10 s"], us["lesson idle wake-ups / 10 s"]
    check("idle inside a lesson: little beyond 100 ticks in 10 s", f"{fmt(lc)} ms, {fmt(lw)} wake-ups",
          lw is not None and lw <= 150)
    for label, part, tol in (("lesson 60.0 s ± 0.1 s, idle", "clock", 0.1),
                             ("lesson 60.0 s ± 0.3 s, every core busy", "stress", 0.3)):
        c = r.get(part) or {}
        vals = [v for v in (c.get("screen_s"), c.get("sink_s")) if v is not None]
        check(label, " / ".join(f"{v:.3f} s" for v in vals) or "–",
              bool(vals) and all(abs(v - 60.0) <= tol for v in vals))
    for line in (results.get("sound") or "").splitlines():
        m = re.match(r"\s*(request on the calling thread, median|onset \(request to first sample sounding\), median)"
                     r"\s+([\d.]+)\s+(\w+)\s+\(target <= ([\d.]+)\)\s+(met|MISSED)", line)
        if m:
            check(f"cue {m.group(1).split(' (')[0].split(' on ')[0]} ≤ {m.group(4)} {m.group(3)} (bench/sound)",
                  f"{m.group(2)} {m.group(3)}", m.group(5) == "met")
    return "| target | this run | |\n|---|---|---|\n" + "\n".join(checks)


def chart(results, out_dir):
    """Cumulative distributions of key to pixel, one line per program."""
    series = []
    for name, r in results["subjects"].items():
        kinds = (_get(r, "keys", "kinds") or {})
        groups = [(f"{name} {k}", [k]) for k in kinds] if name == US else [(name, list(kinds))]
        for label, ks in groups:
            us = sorted(x / 1000.0 for k in ks for x in kinds[k]["us"])
            if not us:
                continue
            path = os.path.join(out_dir, re.sub(r"\W+", "_", label) + ".dat")
            with open(path, "w") as f:
                for i, v in enumerate(us):
                    f.write(f"{v:.4f} {(i + 1) / len(us):.4f}\n")
            series.append((label, path))
    if not series:
        return None
    png = os.path.join(out_dir, "keypixel.png")
    plots = ", ".join(f"'{p}' using 1:2 with steps lw 2 title '{label}'" for label, p in series)
    script = (f"set terminal pngcairo size 900,520 font 'sans,11'\nset output '{png}'\n"
              "set logscale x\nset xrange [0.1:50]\nset yrange [0:1]\nset grid\n"
              "set xlabel 'key to changed pixel, ms (log scale)'\nset ylabel 'share of keys at or below'\n"
              f"set key bottom right\nset title 'Key to pixel under Xvfb, {results['machine']['date']}'\n"
              f"plot {plots}\n")
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    return png


def fill_doc(doc, results, table_text, chart_png):
    m = results["machine"]
    block = [BEGIN, "",
             f"Run of {m['date']} on {m['nproc']} cores ({m['cpu']}), Linux {m['kernel']}; "
             f"load average {m['load']} before and {' '.join(m['load_after'])} after.", ""]
    if chart_png:
        block += ["![Key to pixel, cumulative](performance-keypixel.png)", ""]
    block += [table_text, "", END]
    text = open(doc).read() if os.path.exists(doc) else "# Performance\n\n"
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + "\n".join(block) + text[text.index(END) + len(END):]
    else:
        text += "\n" + "\n".join(block) + "\n"
    with open(doc, "w") as f:
        f.write(text)
    if chart_png:
        import shutil
        shutil.copy(chart_png, os.path.join(os.path.dirname(doc), "performance-keypixel.png"))
