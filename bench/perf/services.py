"""The private servers of one benchmark run: an Xvfb display and a PulseAudio
server with a null sink, each in a scratch folder, each stopped by its PID."""

import os
import signal
import subprocess
import tempfile
import time

SINK = "bench"


def _stop(proc, grace=5.0):
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


class Xvfb:
    """An X server on the first free display; Xvfb picks it and tells us."""

    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            _stop(self.proc)
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        _stop(self.proc)


class Pulse:
    """PulseAudio with only a null sink and a private socket."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vorantel-bench-pulse-")
        self.socket = os.path.join(self.folder, "native")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.folder,
            "XDG_RUNTIME_DIR": self.folder,
            "PULSE_RUNTIME_PATH": self.folder,
            "PULSE_STATE_PATH": os.path.join(self.folder, "state"),
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
        }
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
             "--system=no", "--realtime=no", "--high-priority=no", "--disable-shm=yes",
             "--log-target=stderr", "--log-level=error",
             "-L", f"module-null-sink sink_name={SINK} rate=44100",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.socket}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.server = "unix:" + self.socket
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("pulseaudio exited at start-up")
            ok = subprocess.run(["pactl", "-s", self.server, "info"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).returncode == 0
            if ok:
                return
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("pulseaudio did not answer")

    def record(self, path, rate=44100):
        """Starts recording the sink's monitor (mono s16le) into path."""
        return subprocess.Popen(
            ["parec", "-s", self.server, "-d", SINK + ".monitor", "--raw", "--format=s16le",
             f"--rate={rate}", "--channels=1", "--latency-msec=10", path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        _stop(self.proc)


def stop_process(proc):
    _stop(proc)
