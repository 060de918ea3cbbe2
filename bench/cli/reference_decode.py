#!/usr/bin/env python3
"""What `quorvik1 decode --format json` writes, written the way a Python
script usually is: a plain loop over the lines, a cleaned copy of each, a
dictionary for the calibration matrix. The benchmark times quorvik1 against
it and checks that both write the same bytes, so the two do the same work.

    reference_decode.py MATRIX LOG > frames.json

MATRIX holds the lookup lines that `quorvik1 matrix` prints.
"""
import json
import re
import sys

TAG = "QUORVIK1"
PAYLOAD_LENGTH = 31
ALPHABET = "ABCDFGHIJKLMNOPQRSUVWXYZ0123456789"
ASCII_UPPER = {c: c - 32 for c in range(ord("a"), ord("z") + 1)}

# Channel number: (kind, matrix column, scale); kind "status", "value" or
# None for the channels that carry nothing.
CHANNELS = {k: ("status", 6 + k, 1) for k in range(1, 7)}
CHANNELS.update({
    7: ("value", 2, 1), 8: ("value", 4, 1000), 9: ("value", 6, 1),
    10: (None, -1, 1), 11: (None, -1, 1), 12: (None, -1, 1),
    13: ("value", 2, 1), 14: ("value", 5, 1000), 15: ("value", 2, 1), 16: ("value", 5, 1000),
    17: ("value", 2, 1), 18: ("value", 5, 1000), 19: ("value", 2, 1), 20: ("value", 5, 1000),
    21: ("value", 2, 1), 22: ("value", 5, 1000), 23: ("value", 3, 1), 24: ("value", 18, 1000),
    25: ("value", 3, 1), 26: ("value", 5, 1000), 27: ("value", 15, 1), 28: ("value", 16, 1000),
    29: ("value", 15, 1), 30: ("value", 16, 30), 31: ("value", 6, 1),
})

# Characters written by their number in a finding rather than in quotes.
NOT_SHOWN = [
    (0x0000, 0x001F), (0x007F, 0x00A0), (0x00AD, 0x00AD), (0x034F, 0x034F), (0x061C, 0x061C),
    (0x115F, 0x1160), (0x1680, 0x1680), (0x180B, 0x180E), (0x2000, 0x200F), (0x2028, 0x202F),
    (0x205F, 0x206F), (0x3000, 0x3000), (0x3164, 0x3164), (0xFDD0, 0xFDEF), (0xFE00, 0xFE0F),
    (0xFEFF, 0xFEFF), (0xFFA0, 0xFFA0), (0xFFF0, 0xFFFD), (0x1D173, 0x1D17A), (0xE0000, 0xE0FFF),
]
DECIMAL = re.compile(r"-?[0-9]+(\.[0-9]+)?")
LABEL = re.compile(r"([0-9]{2}):([0-9]{2})(?::([0-9]{2}))?")
DATE = re.compile(r"([0-9]{4})-([0-9]{2})-([0-9]{2})")


def read_matrix(path):
    matrix = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            match = re.match(r'If Matrix = (\S+) Then Ret = "(.*)"$', line.rstrip("\n"))
            if match:
                matrix[match.group(1)] = match.group(2)
    return matrix


def characters(raw):
    # One U+FFFD for every byte that is no UTF-8.
    text = raw.decode("utf-8", "surrogateescape")
    return re.sub("[\udc80-\udcff]", "\ufffd", text)


def number_text(value):
    text = repr(value)
    return text[:-2] if text.endswith(".0") else text


def is_date(text):
    match = DATE.fullmatch(text)
    if not match:
        return False
    year, month, day = (int(part) for part in match.groups())
    if month < 1 or month > 12 or day < 1:
        return False
    days = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1]
    if month == 2 and year % 4 == 0 and (year % 100 != 0 or year % 400 == 0):
        days += 1
    return day <= days


def shown(c):
    code = ord(c)
    if code & 0xFFFE == 0xFFFE:
        return "U+%04X" % code
    for first, last in NOT_SHOWN:
        if first <= code <= last:
            return "U+%04X" % code
    return "'" + c + "'"


def findings(before, payload):
    found = []
    label = None
    for length in (8, 5):  # hh:mm:ss where it stands there, else hh:mm
        if len(before) >= length and LABEL.fullmatch(before[-length:]):
            label = before[-length:]
            break
    if label is None:
        found.append("no time label before the tag")
        if before:
            found.append("other text before the tag")
    else:
        rest = before[: len(before) - len(label)]
        if rest and not is_date(rest):
            found.append("other text before the time label")
        parts = [int(part) for part in label.split(":")]
        if parts[0] > 23 or any(part > 59 for part in parts[1:]):
            found.append("time label " + label + " is not a time")
    for number, c in enumerate(payload[:PAYLOAD_LENGTH], start=1):
        if c not in ALPHABET:
            found.append("symbol %d %s is not in the alphabet" % (number, shown(c)))
    if len(payload) < PAYLOAD_LENGTH:
        noun = "symbol" if len(payload) == 1 else "symbols"
        found.append("payload has %d %s, %d expected" % (len(payload), noun, PAYLOAD_LENGTH))
    if len(payload) > PAYLOAD_LENGTH:
        found.append("text after the payload")
    return found


def decode(matrix, log, out):
    out.write('{"frames": [')
    count = 0
    line_number = 0
    for raw in log:
        line_number += 1
        if raw.endswith(b"\n"):
            raw = raw[:-2] if raw.endswith(b"\r\n") else raw[:-1]
        cleaned = characters(raw).replace(" ", "").translate(ASCII_UPPER)
        tag = cleaned.find(TAG)
        if tag < 0:
            continue
        colon = cleaned.find(":")
        time = cleaned[colon - 2 : colon + 3] if colon >= 2 else ""
        payload = cleaned[tag + len(TAG) :]
        members = []
        for channel in range(1, PAYLOAD_LENGTH + 1):
            kind, column, scale = CHANNELS[channel]
            character = payload[channel - 1] if channel <= len(payload) else ""
            cell = matrix.get("C_" + character + str(column), "")
            if kind == "status":
                text = json.dumps(cell, ensure_ascii=False)
            elif kind == "value" and DECIMAL.fullmatch(cell):
                text = number_text(float(cell) * scale)
            else:
                text = "0"
            members.append('"%d": %s' % (channel, text))
        found = findings(cleaned[:tag], payload)
        quality = '{"clean": %s, "findings": [%s]}' % (
            "false" if found else "true", ", ".join(json.dumps(f, ensure_ascii=False) for f in found))
        if count > 0:
            out.write(", ")
        out.write('{"line": %d, "time": %s, "channels": {%s}, "quality": %s}' % (
            line_number, json.dumps(time, ensure_ascii=False), ", ".join(members), quality))
        count += 1
    out.write('], "frame_count": %d}\n' % count)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    matrix = read_matrix(sys.argv[1])
    with open(sys.argv[2], "rb") as log:
        decode(matrix, log, sys.stdout)


if __name__ == "__main__":
    main()
