#!/usr/bin/env python3
"""Start-up of the app against a bare window, run alternately.

Usage: startup_compare.py BUILD_DIR RUNS PLATFORM

Each round runs, one after another: the app with a fresh data folder (the start screen), the app with a
stored login against a sandbox (the tab frame), and build/bench/bare_window (a bare Qt Widgets program
showing a 375x667 window with one Chinese label). Every program quits when its event loop first runs out
of work, its first frame painted (the app with --quit-when-idle). Prints one line per figure:
name, ours, baseline, ratio; the medians of the wall time from the start to the exit and of the peak
resident memory.
"""
import json, os, plistlib, shutil, ssl, statistics, subprocess, sys, tempfile, time, urllib.parse, urllib.request

build, runs, platform = sys.argv[1], int(sys.argv[2]), sys.argv[3]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
env = dict(os.environ, QT_QPA_PLATFORM=platform)


def setting(name):
    for line in open(os.path.join(root, "resources", "velunto.conf"), encoding="utf-8"):
        if line.startswith(name + "="):
            return line.split("=", 1)[1].strip()
    return ""


def start_sandbox(folder):
    ready = os.path.join(folder, "ready.json")
    with open(ready, "w") as out, open(os.path.join(folder, "sandbox.log"), "w") as log:
        proc = subprocess.Popen([f"{build}/sandbox/velunto-sandbox", "--data-dir", os.path.join(folder, "data"),
                                 "--http-port", "0", "--https-port", "0", "--push-port", "0"],
                                stdout=out, stderr=log)
    for _ in range(300):
        if os.path.getsize(ready) > 0:
            return proc, json.loads(open(ready).readline())
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    sys.exit("startup_compare: the sandbox did not start")


def post(url, fields, context=None):
    data = urllib.parse.urlencode(fields).encode()
    with urllib.request.urlopen(urllib.request.Request(url, data), context=context, timeout=15) as reply:
        return json.loads(reply.read())


def stored_login(sandbox, folder):
    """A data folder holding the demo user's login, as the login screen leaves it."""
    credentials = {"client_id": setting("client_id"), "client_secret": setting("client_secret")}
    tls = ssl.create_default_context(cafile=sandbox["ca_file"])
    login = post(sandbox["secure_api"] + "/site/login",
                 dict(credentials, grant_type="client_credentials", authorized="yes", response_type="code",
                      state="xyz", username="13800138000", password="velunto123"), tls)
    token = post(sandbox["api"] + "/site/GetAccessToken?",
                 dict(credentials, grant_type="authorization_code", code=login["data"]["code"]))
    os.makedirs(folder)
    with open(os.path.join(folder, "UserDefaults.plist"), "wb") as f:
        plistlib.dump({"access_token": token["access_token"], "username": "13800138000",
                       "myName": "13800138000", "password": "1"}, f)


def run(argv):
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"startup_compare: {argv[0]} ended with status {status}")
    return (time.monotonic() - start) * 1000.0, usage.ru_maxrss / 1024.0


def line(name, ours, baseline, unit):
    print(f"{name:<40} {ours:10.1f} {unit:<4} {baseline:10.1f} {unit:<4} {ours / baseline:6.2f}x")


work = tempfile.mkdtemp(prefix="velunto-startup-")
sandbox_proc, sandbox = start_sandbox(work)
try:
    login = os.path.join(work, "login")
    stored_login(sandbox, login)
    app = [f"{build}/src/velunto", "--api-base", sandbox["api"], "--secure-api-base", sandbox["secure_api"],
           "--cdn-base", sandbox["cdn"], "--upload-url", sandbox["upload"], "--push-url", sandbox["push"],
           "--ca-file", sandbox["ca_file"], "--quit-when-idle"]
    fresh, tabs, bare = [], [], []
    for index in range(runs):
        data = os.path.join(work, f"fresh{index}")
        fresh.append(run(app + ["--data-dir", data]))
        data = os.path.join(work, f"tabs{index}")
        shutil.copytree(login, data)
        tabs.append(run(app + ["--data-dir", data]))
        bare.append(run([f"{build}/bench/bare_window"]))
    median = lambda values, i: statistics.median(v[i] for v in values)
    for screen, values in (("start_screen", fresh), ("tab_frame", tabs)):
        line(f"startup.{platform}.{screen}.time", median(values, 0), median(bare, 0), "ms")
        line(f"startup.{platform}.{screen}.peak_rss", median(values, 1), median(bare, 1), "MiB")
finally:
    sandbox_proc.terminate()
    sandbox_proc.wait()
    shutil.rmtree(work, ignore_errors=True)
