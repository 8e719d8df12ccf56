#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a wake-up for a frame costs on this machine, side by side: COUNT
# recorders, COUNT bare C readers (poll and read, nothing else) and COUNT
# minimal Qt readers (a QSocketNotifier on the port and a 3 s timer, in
# QCoreApplication's event loop), each on a pseudo-terminal of its own,
# all fed by one feeder at RATE frames a second for SECONDS seconds. The
# peers are built here from the few lines below. Read from /proc: each
# kind's CPU time per frame (all threads, nanoseconds from schedstat).
# Naming KINDS (recorder, bare, qt) runs only those: a hundred bare readers
# alone show what a hundred wake-ups a second cost on this machine.
#
#   bench/recorder_peers.sh BIN_FOLDER [COUNT] [SECONDS] [RATE] [KINDS...]
set -euo pipefail
bin="$1"
count="${2:-5}"
seconds="${3:-30}"
rate="${4:-1}"
shift $(( $# < 4 ? $# : 4 ))
chosen="${*:-recorder bare qt}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/bare.c" <<'C'
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
int main(int argc, char** argv) {
  (void)argc;
  int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
  struct termios t; tcgetattr(fd, &t); cfmakeraw(&t); tcsetattr(fd, TCSANOW, &t);
  char buf[4096];
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) return 1;
    if (read(fd, buf, sizeof buf) < 0) continue;
  }
}
C
cat > "$work/qtreader.cpp" <<'CPP'
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios t; tcgetattr(fd, &t); cfmakeraw(&t); tcsetattr(fd, TCSANOW, &t);
  QSocketNotifier port(fd, QSocketNotifier::Read);
  QTimer noData;
  noData.setInterval(3000);
  QObject::connect(&port, &QSocketNotifier::activated, [&] { char b[4096]; (void)!read(fd, b, sizeof b); noData.start(); });
  noData.start();
  return app.exec();
}
CPP
gcc -O2 -o "$work/bare" "$work/bare.c"
g++ -O2 -fPIC -std=c++20 -o "$work/qtreader" "$work/qtreader.cpp" $(pkg-config --cflags --libs Qt6Core)

python3 - "$work" "$bin/incubator-recorder" "$count" "$seconds" "$rate" "$chosen" <<'PY'
import atexit, os, subprocess, sys, time, tty
work, recorder, count, seconds, rate = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
frame = bytes.fromhex("12580249021E021F")  # T1=37,5 T2=36,5 T3=33,9 HM=75
names = {"recorder": "recorder", "bare": "bare C reader", "qt": "minimal Qt reader"}
kinds = {names[kind]: [] for kind in sys.argv[6].split()}
def stop_all():
    everyone = [p for processes in kinds.values() for p in processes]
    for p in everyone:
        p.terminate()
    for p in everyone:
        p.wait()

atexit.register(stop_all)  # however this ends: a reader left behind would go on reading
masters = []
for kind in kinds:
    for i in range(count):
        master, slave = os.openpty()
        tty.setraw(slave)
        masters.append(master)
        pty = os.ttyname(slave)
        if kind == "recorder":
            folder = f"{work}/recorder{i}"
            os.makedirs(folder)
            with open(f"{folder}/monitor.ini", "w") as ini:
                ini.write(f"[ComPort1]\r\nPort={pty}\r\n")
            command = [recorder, "--config", f"{folder}/monitor.ini"]
        else:
            command = [f"{work}/bare" if kind == "bare C reader" else f"{work}/qtreader", pty]
        kinds[kind].append(subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
time.sleep(3)
# One frame first: the recorder's "data again" and the like are not counted.
for master in masters:
    os.write(master, frame)
time.sleep(2)

def cpu_ns(process):
    tasks = f"/proc/{process.pid}/task"
    return sum(int(open(f"{tasks}/{task}/schedstat").read().split()[0]) for task in os.listdir(tasks))

before = {p.pid: cpu_ns(p) for ps in kinds.values() for p in ps}
print(f"load before: {open('/proc/loadavg').read().split()[:3]}")
start = time.monotonic()
for tick in range(seconds * rate):
    for i, master in enumerate(masters):
        time.sleep(max(0.0, start + (tick + i / len(masters)) / rate - time.monotonic()))
        os.write(master, frame)
time.sleep(1)
print(f"load after:  {open('/proc/loadavg').read().split()[:3]}")
frames = count * seconds * rate
for kind, processes in kinds.items():
    ns = sum(cpu_ns(p) - before[p.pid] for p in processes)
    print(f"{kind}: {ns / 1e3 / frames:.1f} us a frame, {100 * ns / 1e9 / seconds:.2f} % of one core in all"
          f" ({count} of them, {seconds * rate} frames each at {rate} a second)")
PY
