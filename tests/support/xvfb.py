"""An Xvfb of its own at 16 bits per pixel, for the end-to-end tests
(tests/e2e/harness.py) and the idle-load benchmark (bench/idle_cpu.py);
-displayfd picks a free display."""

import os
import select
import subprocess
import time


def start_xvfb(width, height, timeout):
    """Starts the server in a session of its own and returns it with its
    display name (":N") once it has reported it, within timeout seconds; a
    server that does not is stopped and RuntimeError raised."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx16" % (width, height), "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        start_new_session=True,
    )
    os.close(write_end)
    try:
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                stop(server)
                raise RuntimeError("Xvfb did not report its display")
            number += chunk
    finally:
        os.close(read_end)
    return server, ":" + number.decode().strip()


def stop(server):
    """Terminates the server, so that it removes its socket and lock; kills it
    should it not end."""
    server.terminate()
    try:
        server.wait(timeout=5)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
