#!/usr/bin/env python3
"""The sandbox under connection floods, measured from outside.

  sandbox_connection_flood.py SANDBOX_BIN slow  [--connections 1100] [--files 1024] [--secure]
      Starts the sandbox with `ulimit -n FILES`, holds CONNECTIONS clients that trickle a request head one
      byte every 25 s, then times a login over https (the answer's arrival, at most 20 s).
  sandbox_connection_flood.py SANDBOX_BIN flood [--connections 5000] [--files 0]
      The sandbox's resident memory before, while CONNECTIONS https clients hold a half-sent request, and
      after they have gone (once it stops falling, at most 20 s); then times a login.

Prints one "name value unit" line per figure.
"""
import argparse
import asyncio
import json
import os
import shlex
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.parse

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONF = os.path.join(SOURCE_DIR, "resources", "velunto.conf")


def client_secret():
    for line in open(CONF, encoding="utf-8"):
        if line.startswith("client_secret="):
            return line.split("=", 1)[1].strip()
    return ""


def start_sandbox(binary, data_dir, files, extra):
    command = [binary, "--data-dir", data_dir, "--http-port", "0", "--https-port", "0", "--push-port", "0",
               "--secure-push-port", "0", "--config", CONF] + extra
    shell = (f"ulimit -n {files}; " if files else "") + "exec " + " ".join(shlex.quote(c) for c in command)
    process = subprocess.Popen(["bash", "-c", shell], stdout=subprocess.PIPE, text=True)
    ready = json.loads(process.stdout.readline())
    return process, ready


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def open_files(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def tls_context(ready):
    context = ssl.create_default_context(cafile=ready["ca_file"])
    context.check_hostname = False
    return context


def host_port(url):
    parsed = urllib.parse.urlsplit(url)
    return parsed.hostname, parsed.port


async def login_seconds(ready, timeout=20.0):
    """Seconds until a login over https is answered, or None past the time-out."""
    form = urllib.parse.urlencode({"grant_type": "client_credentials", "client_id": "ios",
                                   "client_secret": client_secret(), "authorized": "yes",
                                   "response_type": "code", "state": "xyz", "username": "13800138000",
                                   "password": "velunto123"}).encode()
    host, port = host_port(ready["secure_api"])
    started = time.monotonic()

    async def attempt():
        reader, writer = await asyncio.open_connection(host, port, ssl=tls_context(ready))
        writer.write(b"POST /site/login HTTP/1.1\r\nHost: a\r\nConnection: close\r\n"
                     b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                     + str(len(form)).encode() + b"\r\n\r\n" + form)
        answer = await reader.read()
        writer.close()
        return answer

    try:
        answer = await asyncio.wait_for(attempt(), timeout)
    except (asyncio.TimeoutError, OSError, ssl.SSLError) as error:
        print(f"# login failed: {error!r}", file=sys.stderr)
        return None
    if b'"code"' not in answer:
        print(f"# login answered without a code: {answer[:200]!r}", file=sys.stderr)
        return None
    return time.monotonic() - started


async def hold(ready, count, secure, head, trickle_s, stop):
    """Opens count connections that send head and then one byte every trickle_s until stop is set."""
    host, port = host_port(ready["secure_api" if secure else "api"])
    context = tls_context(ready) if secure else None
    writers = []
    cut = 0

    async def one():
        nonlocal cut
        try:
            reader, writer = await asyncio.open_connection(host, port, ssl=context)
        except (OSError, ssl.SSLError):
            cut += 1
            return
        writers.append(writer)
        try:
            writer.write(head)
            while not stop.is_set():
                try:
                    await asyncio.wait_for(stop.wait(), trickle_s)
                except asyncio.TimeoutError:
                    writer.write(b"a")
                    await writer.drain()
        except (OSError, ssl.SSLError):
            cut += 1

    tasks = []
    for _ in range(count):
        tasks.append(asyncio.ensure_future(one()))
        await asyncio.sleep(0.002)
    return tasks, writers, lambda: cut


async def slow(args):
    with tempfile.TemporaryDirectory() as data_dir:
        process, ready = start_sandbox(args.binary, data_dir, args.files, args.extra)
        try:
            print(f"login_alone {await login_seconds(ready)} s")
            stop = asyncio.Event()
            tasks, writers, cut = await hold(ready, args.connections, args.secure,
                                             b"POST /site/login HTTP/1.1\r\nHost: a\r\n", 25.0, stop)
            await asyncio.sleep(2)
            print(f"slow_connections_open {len(writers) - cut()} of {args.connections}")
            print(f"sandbox_open_files {open_files(process.pid)}")
            took = await login_seconds(ready)
            print(f"login_under_slow_connections {took if took is not None else 'none within 20'} s")
            if args.wait_cut:
                # How long until the sandbox has cut the tricklers (a byte every 25 s keeps an idle time-out
                # away), seen from its open files.
                began = time.monotonic()
                while time.monotonic() - began < args.wait_cut and open_files(process.pid) > 40:
                    await asyncio.sleep(0.5)
                print(f"sandbox_open_files_after {time.monotonic() - began:.0f} s: {open_files(process.pid)}")
            stop.set()
            for writer in writers:
                writer.close()
            await asyncio.gather(*tasks, return_exceptions=True)
            began = time.monotonic()
            while open_files(process.pid) > 40 and time.monotonic() - began < args.settle:
                await asyncio.sleep(0.5)
            took = await login_seconds(ready)
            print(f"login_once_they_have_gone {took if took is not None else 'none within 20'} s")
        finally:
            process.terminate()
            process.wait()


async def flood(args):
    with tempfile.TemporaryDirectory() as data_dir:
        process, ready = start_sandbox(args.binary, data_dir, args.files, args.extra)
        try:
            await login_seconds(ready)
            await asyncio.sleep(1)
            before = rss_mb(process.pid)
            files_before = open_files(process.pid)
            print(f"rss_before {before:.0f} MB")
            stop = asyncio.Event()
            tasks, writers, cut = await hold(ready, args.connections, True,
                                             b"POST /site/login HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\n",
                                             3600.0, stop)
            await asyncio.sleep(2)
            print(f"flood_connections_open {len(writers) - cut()} of {args.connections}")
            print(f"rss_during {rss_mb(process.pid):.0f} MB")
            took = await login_seconds(ready)
            print(f"login_during_flood {took if took is not None else 'none within 20'} s")
            stop.set()
            for writer in writers:
                writer.close()
            await asyncio.gather(*tasks, return_exceptions=True)
            # After: once the sandbox has closed its side (at most --settle seconds), and the memory stops
            # falling.
            began = time.monotonic()
            while open_files(process.pid) > files_before + 2 and time.monotonic() - began < args.settle:
                await asyncio.sleep(0.5)
            print(f"closed_after {time.monotonic() - began:.1f} s")
            last = rss_mb(process.pid)
            for _ in range(20):
                await asyncio.sleep(1)
                now = rss_mb(process.pid)
                if now >= last - 1:
                    break
                last = now
            await asyncio.sleep(3)
            after = rss_mb(process.pid)
            print(f"rss_after {after:.0f} MB ({(after - before) / before * 100:+.0f}% of the start)")
            print(f"sandbox_open_files_after {open_files(process.pid)}")
            if args.gdb_trim:
                subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-ex", "call (int)malloc_trim(0)"],
                               capture_output=True)
                print(f"rss_after_malloc_trim {rss_mb(process.pid):.0f} MB")
            took = await login_seconds(ready)
            print(f"login_after_flood {took} s")
        finally:
            process.terminate()
            process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("mode", choices=["slow", "flood"])
    parser.add_argument("--connections", type=int)
    parser.add_argument("--files", type=int)
    parser.add_argument("--secure", action="store_true")
    parser.add_argument("--wait-cut", type=int, default=0)
    parser.add_argument("--settle", type=float, default=120.0)
    parser.add_argument("--gdb-trim", action="store_true", help="diagnosis: malloc_trim through gdb after")
    parser.add_argument("extra", nargs="*", help="more sandbox arguments (after --)")
    args = parser.parse_args()
    if args.mode == "slow":
        args.connections = args.connections or 1100
        args.files = 1024 if args.files is None else args.files
        asyncio.run(slow(args))
    else:
        args.connections = args.connections or 5000
        args.files = 0 if args.files is None else args.files
        asyncio.run(flood(args))


if __name__ == "__main__":
    main()
