#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the kernel charges a publisher for one state: the CPU time of one
send of a retained QoS 0 PUBLISH (a state-sized payload) to a Mosquitto on
127.0.0.1, and of the one-byte write libmosquitto makes to its own socket
pair at every publish, each read around the call from the thread's CPU
clock. The calls are spaced as samples are (RATE a second), so they run
with the caches as cold as a recorder's do.

    bench/mqtt_send_cost.py [RATE] [COUNT]
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

rate = float(sys.argv[1]) if len(sys.argv) > 1 else 60
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1200

TOPIC = b"bench/send-cost/state"
PAYLOAD = (b'{"time":"2026-12-16T10:39:03+03:00","t1":37.5,"t2":37.4,"t3":25.1,"hm":55,'
           b'"outputs":[true,false,false,false,true,false,false,false],"alarms":{"t1":false,"t2":false,"hm":false}}')


def remaining_length(n):
    out = b""
    while True:
        byte, n = n % 128, n // 128
        out += bytes([byte | (0x80 if n else 0)])
        if not n:
            return out


def field(data):
    return struct.pack(">H", len(data)) + data


def packet(kind, body):
    return bytes([kind]) + remaining_length(len(body)) + body


def start_broker(folder):
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    config = os.path.join(folder, "broker.conf")
    with open(config, "w") as out:
        out.write(f"listener {port} 127.0.0.1\nallow_anonymous true\npersistence false\n")
        if os.geteuid() == 0:
            out.write("user root\n")
    mosquitto = shutil.which("mosquitto") or "/usr/sbin/mosquitto"
    broker = subprocess.Popen([mosquitto, "-c", config], stderr=subprocess.DEVNULL)
    for _ in range(50):
        try:
            return broker, socket.create_connection(("127.0.0.1", port), 1)
        except OSError:
            time.sleep(0.1)
    broker.kill()
    sys.exit("the broker did not start")


def full_socket_pair():
    """The library's pair is never read when the program runs its own loop: it fills up."""
    writer, reader = socket.socketpair()
    writer.setblocking(False)
    try:
        while True:
            writer.send(b"\0")
    except BlockingIOError:
        return writer, reader


def cpu_ns_of(call):
    before = time.thread_time_ns()
    try:
        call()
    except BlockingIOError:
        pass
    return time.thread_time_ns() - before


with tempfile.TemporaryDirectory() as folder:
    broker, connection = start_broker(folder)
    try:
        connection.sendall(packet(0x10, field(b"MQTT") + bytes([4, 2]) + struct.pack(">H", 60) + field(b"send-cost")))
        connection.recv(4)  # CONNACK
        publish = packet(0x31, field(TOPIC) + PAYLOAD)
        writer, _reader = full_socket_pair()
        send_ns = wake_ns = 0
        for _ in range(count):
            send_ns += cpu_ns_of(lambda: connection.send(publish))
            wake_ns += cpu_ns_of(lambda: writer.send(b"\0"))
            time.sleep(1 / rate)
        print(f"{count} states at {rate:g}/s: send {send_ns / count / 1000:.1f} us,"
              f" wake-up byte {wake_ns / count / 1000:.1f} us of CPU each")
    finally:
        broker.terminate()
        broker.wait()
