#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what a subscriber received from the recorder against its day file
and its event lines (see mqtt_e2e_test.sh).

usage: mqtt_e2e_check.py RECEIVED DAY_FILE EVENTS DISCOVERY AWAY_FROM BACK_AT BASE_TOPIC
RECEIVED and DISCOVERY hold one message a line: topic TAB [retain TAB] payload.
"""
import json
import re
import sys
import time


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def record_line_state(line):
    """The state a record line stands for, parsed independently of the program."""
    match = re.match(r"T1=(\S+)  T2=(\S+)  T3=(\S+)  HM=(-?\d+)  OUT=(\S{8})  "
                     r"(\d\d)\.(\d\d)\.(\d\d) (\d\d:\d\d:\d\d)$", line)
    if not match:
        fail(f"not a record line: {line!r}")
    t1, t2, t3, hm, mask, day, month, year, clock = match.groups()
    number = lambda text: float(text.replace(",", "."))
    return {
        "time": f"20{year}-{month}-{day}T{clock}",
        "t1": number(t1), "t2": number(t2), "t3": number(t3),
        "hm": None if hm == "-1" else int(hm),
        "outputs": [mask[k] == str(k + 1) for k in range(8)],
    }


def local_offset(local_time):
    seconds = time.mktime(time.strptime(local_time, "%Y-%m-%dT%H:%M:%S"))
    offset = time.localtime(seconds).tm_gmtoff
    sign = "-" if offset < 0 else "+"
    return f"{sign}{abs(offset) // 3600:02d}:{abs(offset) % 3600 // 60:02d}", seconds


def check_states(states, day_lines, away_from, back_at):
    expected = [record_line_state(line) for line in day_lines]
    position = 0
    matched = set()
    for state in states:
        local, offset = state["time"][:19], state["time"][19:]
        if offset != local_offset(local)[0]:
            fail(f"offset of {state['time']} is not the local one")
        wanted = {key: state[key] for key in ("t1", "t2", "t3", "hm", "outputs")} | {"time": local}
        while position < len(expected) and expected[position] != wanted:
            position += 1
        if position == len(expected):
            fail(f"state {state} matches no day-file line after the one before it")
        matched.add(position)
        position += 1
    for index, line in enumerate(expected):
        if index in matched:
            continue
        seconds = local_offset(line["time"])[1]
        if not away_from - 1 <= seconds <= back_at + 2:
            fail(f"the frame of {line['time']} was recorded but not published while the broker was there")
    if not any(state["alarms"]["t1"] for state in states):
        fail("no state with the T1 latch set")
    return len(matched), len(expected)


def check_events(events, event_lines):
    said = []
    for line in event_lines:
        match = re.match(r"(\d{4}-\d\d-\d\d) (\d\d:\d\d:\d\d)\t([^\t]+)\t(.*)$", line)
        if match:  # other lines are libraries' own diagnostics
            said.append((f"{match[1]}T{match[2]}", match[3], match[4]))
    got = []
    for event in events:
        item = (event["time"][:19], event["channel"], event["text"])
        if not got or got[-1] != item:  # at least once: a resent one may come twice
            got.append(item)
    if got != said:
        for index, (a, b) in enumerate(zip(got + [None] * len(said), said + [None] * len(got))):
            if a != b:
                fail(f"event {index}: published {a}, said {b}")
    return len(got)


def check_discovery(lines, base):
    unique_ids = set()
    for line in lines:
        topic, payload = line.split("\t", 1)
        config = json.loads(payload)
        for field in ("name", "unique_id", "state_topic", "value_template", "availability_topic", "device"):
            if field not in config:
                fail(f"{topic} lacks {field}")
        if config["state_topic"] != base + "/state" or config["availability_topic"] != base + "/availability":
            fail(f"{topic} names other topics")
        if not config["device"].get("identifiers") or config["device"].get("name") != base:
            fail(f"{topic}: device {config['device']}")
        # A reading has its class and unit; the batch's day its unit, its phase a class of named states.
        if "/sensor/" in topic and not ({"device_class", "unit_of_measurement"} & config.keys()):
            fail(f"{topic} lacks its device class or unit")
        if config.get("device_class") == "enum" and ("unit_of_measurement" in config or not config.get("options")):
            fail(f"{topic}: an enum has options and no unit")
        unique_ids.add(config["unique_id"])
    if len(unique_ids) != 28:
        fail(f"{len(unique_ids)} distinct discovery configs, not 28")


def main():
    received, day_file, events_file, discovery, away_from, back_at, base = sys.argv[1:]
    states, events, availability = [], [], []
    for line in open(received, encoding="utf-8").read().splitlines():
        topic, _retained, payload = line.split("\t", 2)
        if topic.endswith("/state"):
            states.append(json.loads(payload))
        elif topic.endswith("/event"):
            events.append(json.loads(payload))
        elif topic.endswith("/availability"):
            availability.append(payload)
    day_lines = [line for line in open(day_file, encoding="utf-8").read().replace("\r", "").splitlines()
                 if line.startswith("T1=")]
    published, recorded = check_states(states, day_lines, int(away_from), int(back_at))
    event_count = check_events(events, open(events_file, encoding="utf-8").read().splitlines())
    if not availability or availability[0] != "online" or availability[-1] != "offline":
        fail(f"availability: {availability}")
    check_discovery(open(discovery, encoding="utf-8").read().splitlines(), base)
    print(f"{published} of {recorded} states published and matching, {event_count} events in order, "
          f"availability {availability}")


main()
