#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Records what the simulator sends as `incubator-tool decode` reads it: one
delivery (one read of its pseudo-terminal) a line, in hexadecimal pairs, and
an empty line where nothing came for half a second, the receiver's silence.
The header names the simulator's options and, for --sht10, the decoder's.

    tests/captures/record_capture.py TOOL [SIM OPTIONS...] > tests/captures/NAME.hex

Then write NAME.chk from what decode makes of it and check it by eye.
"""
import os
import select
import subprocess
import sys
import termios
import tty

SILENCE_SECONDS = 0.5  # FrameReceiver::kSilenceResetMs


def main():
    tool, options = sys.argv[1], sys.argv[2:]
    sim = subprocess.Popen([tool, "sim", "--pty", *options], stdout=subprocess.PIPE, text=True)
    path = sim.stdout.readline().strip()
    port = os.open(path, os.O_RDONLY | os.O_NOCTTY)
    tty.setraw(port, termios.TCSANOW)
    print("# recorded: incubator-tool sim " + " ".join(options))
    if "--sht10" in options:
        print("# options: --sht10")
    silent = True  # the start counts as a silence: no empty first line
    while True:
        ready, _, _ = select.select([port], [], [], SILENCE_SECONDS)
        if not ready:
            if not silent:
                print()
            silent = True
            if sim.poll() is not None:
                break
            continue
        try:
            delivery = os.read(port, 4096)
        except OSError:  # the simulator closed its end
            break
        if not delivery:
            break
        print(" ".join(f"{byte:02x}" for byte in delivery))
        silent = False
    sim.wait()


if __name__ == "__main__":
    main()
