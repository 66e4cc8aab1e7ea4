"""Starts one subject under the private servers, measures it, and stops it."""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

import procstat
import stats
import subjects
from subjects import focus, xdotool

PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """The programs are started by keypixel, which exits after the first
    paint; as subreaper we inherit them and can wait for them by PID."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class App:
    """One running copy of a subject."""

    def __init__(self, subject, tools, display, pulse_server, env_extra=None):
        self.subject = subject
        self.display = display
        self.home = tempfile.mkdtemp(prefix="vorantel-bench-home-")
        subject.prepare_home(self.home)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": self.home,
            "DISPLAY": display,
            "PULSE_SERVER": pulse_server,
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
        }
        env.update(env_extra or {})
        self.env = env
        probe = subprocess.run(
            [tools["keypixel"], "startup", "--name", subject.window_name, "--",
             *subject.command(tools)],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
        fields = dict(line.split(None, 1) for line in probe.stdout.splitlines() if " " in line)
        self.pid = int(fields["pid"])
        if "window" not in fields or fields.get("painted_us") == "missed":
            self.stop()
            raise RuntimeError(f"{subject.name}: no painted main window\n{probe.stderr}")
        self.window = fields["window"].strip()
        self.mapped_ms = float(fields["mapped_us"]) / 1000.0
        self.painted_ms = float(fields["painted_us"]) / 1000.0

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return f.read().split(")")[-1].split()[0] != "Z"
        except FileNotFoundError:
            return False

    def stop(self, keep_home=False):
        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
            if not self.alive():
                break
            try:
                os.kill(self.pid, sig)
            except ProcessLookupError:
                break
            deadline = time.monotonic() + grace
            while self.alive() and time.monotonic() < deadline:
                reap()
                time.sleep(0.05)
        reap()
        if not keep_home:
            shutil.rmtree(self.home, ignore_errors=True)


def warm_up(subject, tools, display, pulse):
    """One start whose HOME becomes the template of the measured starts, so
    that each is a second start: TIPP10 builds its lesson database on the
    first one (seven seconds here), and every program finds its files in the
    page cache."""
    app = App(subject, tools, display, pulse.server)
    time.sleep(2.0)
    app.stop(keep_home=True)
    subject.template = app.home


def keypixel_keys(tools, display, window, kind, text, count, interval_ms, learn_ms=2500,
                  control=20, timeout_ms=120, warmup=0, control_every=10):
    mode = "text" if kind == "typed" else kind
    out = subprocess.run(
        [tools["keypixel"], "keys", "--window", window, "--mode", mode, "--text", text,
         "--count", str(count), "--interval-ms", str(interval_ms), "--learn-ms", str(learn_ms),
         "--control", str(control), "--timeout-ms", str(timeout_ms), "--warmup", str(warmup),
         "--control-every", str(control_every)],
        env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError("keypixel keys failed: " + out.stderr)
    return stats.parse_keys(out.stdout)


def measure_startup(subject, tools, display, pulse, runs):
    painted, mapped = [], []
    for _ in range(runs):
        app = App(subject, tools, display, pulse.server)
        painted.append(app.painted_ms)
        mapped.append(app.mapped_ms)
        time.sleep(0.5)
        app.stop()
        time.sleep(0.3)
    return {"painted_ms": stats.percentile(painted, 50), "mapped_ms": stats.percentile(mapped, 50),
            "runs": painted}


def measure_keys(subject, tools, display, pulse, keys, interval_ms, env_extra=None):
    """Key-to-pixel rounds in one lesson, then the memory in the lesson."""
    app = App(subject, tools, display, pulse.server, env_extra)
    try:
        time.sleep(1.5)
        window = subject.enter_lesson(display, app.window)
        result = {"kinds": {}, "control": {"rounds": 0, "changed": 0, "early": 0, "restless": 0,
                                           "times_us": []}}
        for i, (kind, share) in enumerate(subject.kinds):
            kinds, noise, control = keypixel_keys(tools, display, window, kind, subject.text,
                                                  max(1, round(keys * share)), interval_ms,
                                                  learn_ms=2500 if i == 0 else 1500,
                                                  control=10 if i == 0 else 6,
                                                  warmup=subject.warmup_keys if i == 0 else 0)
            for k, v in kinds.items():
                entry = result["kinds"].setdefault(k, {"us": [], "missed": 0})
                entry["us"] += v["us"]
                entry["missed"] += v["missed"]
            result["control"]["rounds"] += control["rounds"]
            result["control"]["changed"] += control["changed"]
            result["control"]["restless"] += control["restless"]
            result["control"]["early"] += control["early"]
            result["control"]["times_us"] += control["times_us"]
            result.setdefault("noise_px", []).append(noise)
        result["memory_lesson"] = procstat.memory_kib(app.pid)
        return result
    finally:
        app.stop()


def measure_cpu(subject, tools, display, pulse, burst_keys, idle_s=10.0):
    """Memory and 10 s of idle outside a lesson, 10 s idle inside one, then
    a burst of keys at 20 ms."""
    app = App(subject, tools, display, pulse.server)
    try:
        time.sleep(3.0)
        out = {"memory_idle": procstat.memory_kib(app.pid)}
        m = procstat.Meter(app.pid).start()
        time.sleep(idle_s)
        out["idle_outside"] = m.stop()
        if subject.has_lesson:
            window = subject.enter_lesson(display, app.window)
            time.sleep(1.0)
            m = procstat.Meter(app.pid).start()
            time.sleep(idle_s)
            out["idle_inside"] = m.stop()
        else:
            window = app.window
            focus(display, window)
        m = procstat.Meter(app.pid).start()
        t0 = time.monotonic()
        keypixel_keys(tools, display, window, "typed", subject_burst_text(subject), burst_keys,
                      20, learn_ms=0, control=0, timeout_ms=15, control_every=0)
        burst = m.stop()
        burst["seconds"] = time.monotonic() - t0
        burst["keys"] = burst_keys
        out["burst"] = burst
        out["cpu_per_key_ms"] = burst["cpu_ms"] / burst_keys
        return out
    finally:
        app.stop()


def subject_burst_text(subject):
    # Digits in the digits mode: a mix of hits and misses, like real typing.
    return "1234567890" if isinstance(subject, subjects.Vorantel) else subject.text


def onsets(path, rate=44100, threshold=800, quiet_ms=80):
    """Start times (s) of each sound after at least quiet_ms of silence."""
    import array
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    quiet_need = rate * quiet_ms // 1000
    found, quiet = [], quiet_need
    for i, s in enumerate(samples):
        if -threshold < s < threshold:
            quiet += 1
        else:
            if quiet >= quiet_need:
                found.append(i / rate)
            quiet = 0
    return found


def measure_clock(subject, tools, display, pulse, stress=False):
    """First key to the end of the lesson: on screen (the result window that
    the end opens) and on the sink (the first key's cue to the end cue)."""
    app = App(subject, tools, display, pulse.server)
    stressor = None
    recording = None
    wav = os.path.join(app.home, "sink.raw")
    try:
        time.sleep(1.5)
        subject.enter_lesson(display, app.window, first_key=False)
        if stress:
            stressor = subprocess.Popen(["stress-ng", "--cpu", "0", "--timeout", "75s", "--quiet"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(2.0)
        time.sleep(1.0)
        recording = pulse.record(wav)
        time.sleep(1.0)
        out = subprocess.run([tools["keypixel"], "clock", "--key", "x", "--timeout-ms", "90000"],
                             env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                             text=True, timeout=120)
        time.sleep(1.0)
        fields = dict(line.split(None, 1) for line in out.stdout.splitlines() if " " in line)
        result = {"stress": stress}
        if fields.get("lesson_s", "missed") != "missed":
            result["screen_s"] = float(fields["lesson_s"])
        recording.send_signal(signal.SIGINT)
        recording.wait(timeout=10)
        found = onsets(wav)
        result["onsets"] = len(found)
        if len(found) >= 2:
            result["sink_s"] = found[-1] - found[0]
        return result
    finally:
        if recording and recording.poll() is None:
            recording.kill()
            recording.wait()
        if stressor:
            stressor.send_signal(signal.SIGTERM)
            try:
                stressor.wait(timeout=10)
            except subprocess.TimeoutExpired:
                stressor.kill()
                stressor.wait()
        app.stop()
