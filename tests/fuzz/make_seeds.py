#!/usr/bin/env python3
"""Writes the seed inputs of the dispatch and time-reply fuzz targets into
corpus/. The seeds are committed; run this again only after the input layout
of a target changed. Regression inputs kept in corpus/ are not touched."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- client dispatch -------------------------------------------------------
# Head byte: access level (low 3 bits: 0 none, 1 mnemonic, 2 operator,
# 3 administrator, 4 developer), bit 3 the mnemonic mode.
NONE, MNEMO, OPERATOR, ADMIN, DEVELOPER = range(5)


def station(number, charge=100, charging=1, recording=0, time=0, samples=0,
            generator=0, system_errors=0, interface_errors=0):
    r = bytearray(456)
    r[0:8] = b"xr5  341"
    struct.pack_into("<iiii", r, 16, number, charge, 0, time)
    struct.pack_into("<q", r, 40, samples)
    r[376] = generator
    r[408] = charging
    r[409] = recording & 0xFF
    struct.pack_into("<II", r, 444, interface_errors, system_errors)
    return bytes(r)


def reply(code, payload=b""):
    return bytes([0, code - 100]) + struct.pack("<H", len(payload)) + payload


def level(lv):
    return bytes([4, lv])


DISCONNECT, REBUILD, FLUSH = b"\x05", b"\x06", b"\x08"


def await_command(n):
    return bytes([7, n])


def notice(flags, text, text_bytes=None, char_size=2):
    body = text.encode("utf-16-le")
    n = len(body) if text_bytes is None else text_bytes
    return struct.pack("<iii", flags, n, char_size) + body


def client_seeds():
    put("client_dispatch", "access_granted",
        bytes([OPERATOR]) + reply(101, struct.pack("<i", 1)))
    put("client_dispatch", "access_refused",
        bytes([OPERATOR]) + reply(101, struct.pack("<i", -1)) + reply(101, b"\x01"))
    first = station(5) + station(9, charge=80) + station(7)
    alarms = (station(5, charging=0, charge=40) +
              station(9, recording=1, time=200, samples=10, generator=2) +
              station(7, system_errors=1, interface_errors=1))
    alarms2 = (station(9, recording=1, time=300, samples=10, generator=0xA0) +
               station(9, generator=0x80) + station(11, interface_errors=0x8200))
    put("client_dispatch", "states_with_alarms",
        bytes([DEVELOPER]) + reply(102, first) + reply(102, alarms) + reply(102, alarms2) +
        reply(102))
    put("client_dispatch", "confirmations",
        bytes([OPERATOR]) + await_command(3) + reply(103, first) + reply(100, b"\x01" * 8) +
        reply(123, b"\x02" * 4) + reply(124, first[:500]))
    put("client_dispatch", "notices",
        bytes([OPERATOR]) + reply(114, notice(3, "Станция 5 разряжена")) +
        reply(114, notice(1, "короткий", text_bytes=0x7FFFFFFF)) +
        reply(114, notice(2, "x", char_size=1)) + level(MNEMO) +
        reply(114, notice(1, "мнемо")) + reply(114, b"\x01\x00"))
    put("client_dispatch", "refusals",
        bytes([OPERATOR]) + await_command(5) + reply(105, b"\xff") + await_command(12) +
        reply(112, b"\xff") + await_command(6) + reply(106, b"\xff\x00") + reply(113, b"\xff"))
    put("client_dispatch", "disconnect_and_back",
        bytes([DEVELOPER]) + reply(102, first) + DISCONNECT + reply(102, first) + FLUSH +
        REBUILD + reply(102, station(5) + station(5, charge=3)))
    put("client_dispatch", "mnemonic_mode",
        bytes([MNEMO | 8]) + reply(102, first) + reply(102, station(9)) + FLUSH)


# --- demo server dispatch --------------------------------------------------
# Head: station count (byte 0, taken mod 9) and one byte of station settings
# per station. Then steps: selector byte, 16-bit length, bytes.
#   selector & 3 == 0: the bytes from the current client, in pieces of
#                      (selector >> 2) + 1 bytes
#   1: a new client takes over     2: the client closes, a new one connects
#   3: the bytes from the client that was superseded last


def command(n, payload=b"", magic=0xAA55, length=None):
    ln = len(payload) if length is None else length
    return struct.pack("<HHII", magic, 0, ln, 100 + n) + payload


def step(selector, data=b""):
    return bytes([selector]) + struct.pack("<H", len(data)) + data


def demo_seeds():
    stations = bytes([3, 0x01, 0x12, 0x27])
    access = command(1, struct.pack("<i", 1))
    put("demo_dispatch", "access_and_states",
        stations + step(0, access + command(2) + command(1, struct.pack("<i", 7))))
    ops = b"".join([
        command(3, bytes(108)), command(4, struct.pack("<i", 256)), command(8), command(9),
        command(11, bytes(8) + struct.pack("<i", 256)), command(15), command(16),
        command(17, bytes(108)), command(21), command(22), command(24), command(10),
    ])
    put("demo_dispatch", "operations", stations + step(0, ops))
    put("demo_dispatch", "unanswered",
        bytes([1, 0]) + step(0, command(5, b"\x00\x01\x00\x00") + command(6, bytes(4)) +
                             command(7) + command(12, bytes(8)) + command(13, bytes(20))))
    put("demo_dispatch", "malformed",
        bytes([2, 0, 0]) + step(0, command(2, magic=0x55AA) + command(1, b"\x01") +
                                command(3, bytes(10)) + command(2, length=70000)))
    put("demo_dispatch", "takeovers",
        stations + step(0 | (5 << 2), access + command(2)) + step(1, command(2)) +
        step(3, access) + step(2, access) + step(0, access[:7]) + step(1, access))
    put("demo_dispatch", "no_stations", bytes([0]) + step(0, command(2) + command(3, bytes(108))))

    # Station numbers are drawn, so the operations name every possible one.
    everyone = b"".join(struct.pack("<i", n) for n in range(256, 306))

    def start(begin=-1, count=50, modes=0):
        channels = b"".join(bytes([1, 1, 1, modes, 0]) for _ in range(16))
        record = (struct.pack("<ii", count, 1000) + channels +
                  struct.pack("<iiiiB3x", 0, begin, -1, 0, 1))
        return record + everyone

    # Enough starts for a station of 15 files to run out of room and be named.
    runs = b"".join(command(3, start()) + command(4, everyone) for _ in range(3))
    put("demo_dispatch", "recordings",
        bytes([3, 0, 0, 0]) + step(0, runs + command(20, start(begin=0x7FFFFFFF, modes=2)) +
                                   command(17, start(count=-1)) + command(4, everyone)))
    put("demo_dispatch", "erasures_transfers_tuning",
        bytes([2, 0x08, 0]) + step(0, b"".join([
            command(8, everyone), command(11, bytes(8) + everyone), command(16, everyone),
            command(15, everyone), command(9, everyone), command(21, everyone),
            command(2), command(22, everyone), command(21, struct.pack("<i", 7)),
            command(24, everyone[:8]), command(24, everyone), command(2)])))

    name = "системной конфигурации.sub".encode("utf-16-le")
    folder = "0034332020357278\\".encode("utf-16-le")
    param = struct.pack("<iii", 256, 2, (len(folder) + len(name)) // 2) + folder + name
    other = "другое.sub".encode("utf-16-le")
    put("demo_dispatch", "catalogue_file_parameters",
        bytes([2, 0, 0]) + step(0, b"".join(
            [command(5, struct.pack("<i", n)) for n in (256, 280, 305, 999)] +
            [command(6, struct.pack("<i", 256)), command(12, param),
             command(12, bytes(4) + name), command(12, struct.pack("<iii", 1, 2, 5) + other),
             command(6, bytes(4))])))
    put("demo_dispatch", "transfer_then_takeover",
        bytes([1, 0]) + step(0, command(6, struct.pack("<i", 256))) +
        step(1, command(6, bytes(4)) + command(5, struct.pack("<i", 256))) +
        step(2, command(12, bytes(4) + name)))


# --- time reply ------------------------------------------------------------


def time_reply(unix, status=0, function=0x8D):
    payload = bytes([0x00, 0xFF, 0x0C, status]) + struct.pack("<Ii", function, unix) + bytes(4)
    head = struct.pack("<HH", 0x55AA, len(payload) + 6) + b"\x00\x00\x00\x01"
    packet = bytearray(head + payload)
    x = 0
    for b in packet[5:]:
        x ^= b
    packet[4] = x
    return bytes(packet)


def time_seeds():
    put("time_reply", "good", time_reply(1700000000))
    put("time_reply", "unknown", time_reply(-1))
    put("time_reply", "fault", time_reply(1700000000, status=3, function=0x0D))
    put("time_reply", "two_and_a_half", time_reply(5) + time_reply(6) + time_reply(7)[:12])


# --- operation payloads ----------------------------------------------------
def payload_seeds():
    start = struct.pack("<ii", 2, 500) + bytes([1, 8, 4, 0, 1, 1, 64, 1, 0, 0]) + bytes(70)
    start += struct.pack("<iiiiB", 600, 1815307200, 1805567400, 0, 1) + bytes(3)
    put("operation_payloads", "start", start + struct.pack("<ii", 3, 7))
    put("operation_payloads", "start_count_too_big", start + struct.pack("<i", 3))
    put("operation_payloads", "download", struct.pack("<iiii", 1795046400, 1796256000, 1201, 1202))
    name = "0034332020357278\\системной конфигурации.sub".encode("utf-16-le")
    put("operation_payloads", "param_request", struct.pack("<iii", 256, 2, len(name) // 2) + name)


# --- parameter file and values reply ---------------------------------------
def sub_file(params, bom=b"\xef\xbb\xbf"):
    lines = ["head", "head"]
    for p in params:
        lines += list(p) + ["note"]
    x = 0
    for line in lines:
        for u in line.encode("utf-16-le")[0::2]:
            x ^= u
    lines.append("%02X" % x)
    return bom + "\r\n".join(lines).encode("utf-8") + b"\r\n"


def param_seeds():
    rows = [("a", "r", "int32", "", ""), ("b", "w", "uint32", "", ""),
            ("c", "rw", "hex32", "0", "FF"), ("d", "rw", "uint64", "1", "100"),
            ("e", "rw", "float", "0", "10"), ("f", "r", "table4/float", "", ""),
            ("g", "r", "tab2", "", "")]
    reply = struct.pack("<iIQf", 42, 0x1A, 2**63, 0.1) + struct.pack("<4f", 1, 2, 3, 4)
    reply += bytes(4096)
    put("client_params", "all_types", sub_file(rows) + b"\x00" + reply)
    put("client_params", "short_reply", sub_file(rows) + b"\x00" + reply[:10])
    put("client_params", "refusal", sub_file(rows) + b"\x00\xff")
    put("client_params", "bad_table", sub_file([("t", "r", "table-3/int32", "", "")]) + b"\x00" + bytes(8))


# --- catalogue blocks ------------------------------------------------------
def block(station, count, index, data):
    payload = struct.pack("<iii", station, count, index) + data
    return struct.pack("<H", len(payload)) + payload


def catalogue_seeds():
    entry = bytearray(256)
    struct.pack_into("<qq", entry, 16, 0, 5000000)
    struct.pack_into("<II", entry, 44, 1000, 1709251200)
    struct.pack_into("<i", entry, 124, 1)
    put("client_catalogue", "demo", block(256, 1, 0, bytes(entry) * 16))
    put("client_catalogue", "three", block(5, 3, 2, bytes(entry)) + block(5, 3, 0, bytes(entry))
        + block(5, 3, 1, bytes(entry)))
    put("client_catalogue", "foreign", block(5, 2, 0, bytes(entry)) + block(6, 2, 1, bytes(entry)))
    put("client_catalogue", "negative", block(5, -1, 0, b"") + block(5, 0, 7, b"x"))


if __name__ == "__main__":
    client_seeds()
    demo_seeds()
    time_seeds()
    payload_seeds()
    param_seeds()
    catalogue_seeds()
