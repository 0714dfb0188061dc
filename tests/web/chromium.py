"""Headless Chromium, driven through the DevTools protocol over a pipe: no browser
download, no network, nothing but Debian's chromium and Python's standard library.

    with Chromium() as browser:
        page = browser.new_page(width=1920, height=1080)
        page.navigate("http://127.0.0.1:8204/")
        page.evaluate("document.title")
        page.screenshot("tv.png")

Chromium is found on PATH (chromium, chromium-browser, google-chrome) or in the
GANTREL_CHROMIUM variable. It runs with a profile folder of its own and with its
background connections turned off; as root it needs --no-sandbox, and gets it only then.
"""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time

NAMES = ("chromium", "chromium-browser", "google-chrome")


def find_chromium():
    chosen = os.environ.get("GANTREL_CHROMIUM")
    if chosen:
        return chosen
    for name in NAMES:
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("chromium is not installed: as root, apt-get install chromium")


class ProtocolError(RuntimeError):
    pass


class Chromium:
    def __init__(self, timeout=30.0):
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix="gantrel-chromium-")
        # fd 3 carries our commands to the browser, fd 4 its answers and events to us. The
        # browser's ends are moved above both first, so that putting one in place never
        # overwrites the other.
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()
        commands_read = self._moved_up(commands_read)
        answers_write = self._moved_up(answers_write)
        arguments = [
            find_chromium(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio", "--hide-scrollbars",
            "--user-data-dir=" + self.profile, "--remote-debugging-pipe", "about:blank",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")

        def hand_over():
            os.dup2(commands_read, 3)
            os.dup2(answers_write, 4)

        # Every other descriptor of ours is closed on exec, as Python opens them.
        self.process = subprocess.Popen(arguments, close_fds=False, preexec_fn=hand_over,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_write)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    @staticmethod
    def _moved_up(fd):
        high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(fd)
        return high

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.commands, self.answers):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise ProtocolError("chromium did not answer in time")
            chunk = os.read(self.answers, 1 << 16)
            if not chunk:
                raise ProtocolError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise ProtocolError(f"{method}: {answer['error']}")
                return answer.get("result", {})
            self.events.append(answer)

    def new_page(self, width, height, scale=1, mobile=False):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, session)
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        return page


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def send(self, method, params=None):
        return self.browser.send(method, params, self.session)

    def navigate(self, url, settle=1.0):
        self.send("Page.navigate", {"url": url})
        self.wait_for("document.readyState === 'complete'")
        time.sleep(settle)

    def evaluate(self, expression):
        """The value of a JavaScript expression (a promise is awaited), as JSON gives it."""
        result = self.send("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20.0, interval=0.1):
        """Waits until the expression is true; returns its last value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise ProtocolError(f"waited {timeout} s for {expression}")
            time.sleep(interval)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
