#!/usr/bin/python3
"""Independent reader and writer of the package format, for checking the C++ one.

Written from the format tables alone (header, directory records, scrambled names, blocks and
their items), with the standard library only.

  package_codec.py selftest
      checks the coder on the worked examples of the format.
  package_codec.py read PKG OUTDIR
      reads PKG, re-codes every coded entry and insists the stored bytes are what this coder
      makes; writes OUTDIR/listing.txt (one line per record: index, flags, unpacked, stored,
      tag, data offset, name, tab-separated; then a line "header" and the five header words)
      and OUTDIR/<index>.bin for every live record.
  package_codec.py write PKG LISTFILE
      writes a package from LISTFILE, one tab-separated command a line:
      "add NAME FILE TAG RAW" (RAW 1 stores it uncompressed) or "delete NAME".
"""

import os
import random
import struct
import sys

VERSION = 138
HEADER = 20
RECORD = 32
BLOCK = 16384
NAME_KEY = 0x6B
MAX_NAME_READ = 512
RATIO_LIMIT = struct.unpack("<f", struct.pack("<f", 0.97))[0]  # 0.970000029 as a float


class Damaged(Exception):
    pass


# ---- block coder -------------------------------------------------------------------------

def compress_block(data):
    """Method byte and payload of one block of 1..16384 bytes."""
    n = len(data)
    table = [0xFFFF] * 4096
    out = bytearray([0x40, 0, 0])
    control = 1
    flags = []  # flags of the current group
    p = 0

    def store_word(bits):
        word = 0
        for i, b in enumerate(bits):
            word |= b << (15 - i)
        out[control] = word >> 8
        out[control + 1] = word & 0xFF

    while p < n:
        if len(out) > n:
            break
        if len(flags) == 16:
            store_word(flags)
            control = len(out)
            out.extend(b"\0\0")
            flags = []
        b = data[p]
        e = 1
        limit = min(4095, n - p)
        while e < limit and data[p + e] == b:
            e += 1
        if e >= 16:
            flags.append(1)
            out.extend([0, (e - 16) >> 8, (e - 16) & 0xFF, b])
            p += e
            continue
        s1 = data[p + 1] if p + 1 < n else 0
        s2 = data[p + 2] if p + 2 < n else 0
        h = (((((b * 16) ^ s1) * 16) ^ s2) * 40543) & 0xFFFFFFFF
        slot = (h >> 4) & 0xFFF
        q = table[slot]
        table[slot] = p
        length = 0
        if q != 0xFFFF and p - q <= 4095:
            while length < 18 and p + length < n and data[p + length] == data[q + length]:
                length += 1
        if length >= 3:
            flags.append(1)
            v = (p - q) * 16 + (length - 3)
            out.extend([v >> 8, v & 0xFF])
            p += length
        else:
            flags.append(0)
            out.append(b)
            p += 1
    if len(out) <= n:
        store_word(flags)
        return bytes(out)
    return bytes([0x80]) + bytes(data)


def decompress_block(block, output):
    """Appends the bytes of one block (method byte first) to output."""
    if not block:
        return
    if block[0] == 0x80:
        output.extend(block[1:])
        return
    size = len(block)
    if size <= 3:
        return
    i = 1
    while i < size:
        if size - i < 2:
            raise Damaged("control word cut off")
        word = (block[i] << 8) | block[i + 1]
        i += 2
        for bit in range(15, -1, -1):
            if i >= size:
                return
            if not (word >> bit) & 1:
                output.append(block[i])
                i += 1
                continue
            if size - i < 2:
                raise Damaged("item cut off")
            b0, b1 = block[i], block[i + 1]
            distance = b0 * 16 + (b1 >> 4)
            if distance == 0:
                if size - i < 4:
                    raise Damaged("run cut off")
                count = (b1 & 15) * 256 + block[i + 2] + 16
                output.extend(bytes([block[i + 3]]) * count)
                i += 4
            else:
                if distance > len(output):
                    raise Damaged("reference before the start")
                start = len(output) - distance
                for k in range((b1 & 15) + 3):
                    output.append(output[start + k])
                i += 2


def compress_entry(data):
    out = bytearray()
    for p in range(0, len(data), BLOCK):
        block = compress_block(data[p:p + BLOCK])
        out += struct.pack("<H", len(block)) + block
    return bytes(out)


def decompress_entry(stored, unpacked):
    output = bytearray()
    i = 0
    while i < len(stored) and len(output) < unpacked:
        if len(stored) - i < 2:
            raise Damaged("block length cut off")
        (length,) = struct.unpack_from("<H", stored, i)
        if length == 0 or length > len(stored) - i - 2:
            raise Damaged("bad block length")
        decompress_block(stored[i + 2:i + 2 + length], output)
        i += 2 + length
        if len(output) > unpacked:
            raise Damaged("block passes the unpacked size")
    if len(output) != unpacked:
        raise Damaged("entry shorter than its size")
    return bytes(output)


# ---- names -----------------------------------------------------------------------------

def sanitize(name):
    """Bytes of the entry name for a given name (bytes, code page 1252)."""
    for sep in (b"\\", b"/"):
        name = name.rsplit(sep, 1)[-1]
    out = bytearray()
    for c in name:
        if 0x20 <= c <= 0x7D:
            out.append(c)
        else:
            out.append({0xE4: ord("a"), 0xF6: ord("o"), 0xFC: ord("u")}.get(c, ord("_")))
    return bytes(out)


def fold(name):
    return bytes(c + 32 if 0x41 <= c <= 0x5A else c for c in name)


def scramble(name):
    return bytes((c + NAME_KEY) & 0xFF for c in name)


def unscramble(raw):
    return bytes((c - NAME_KEY) & 0xFF if c >= 0x80 else c for c in raw)


# ---- packages ----------------------------------------------------------------------------

class Record:
    def __init__(self, name, offset, unpacked, stored, tag, flags=0, reserved=0):
        self.name, self.offset, self.unpacked = name, offset, unpacked
        self.stored, self.tag, self.flags, self.reserved = stored, tag, flags, reserved


def read_package(blob):
    if len(blob) < HEADER:
        raise Damaged("no header")
    version, count, dir_offset, flags, reserved = struct.unpack_from("<iiIIi", blob, 0)
    if count < 0 or dir_offset < HEADER or dir_offset > len(blob):
        raise Damaged("bad header")
    records = []
    i = dir_offset
    for _ in range(count):
        if len(blob) - i < RECORD:
            raise Damaged("record cut off")
        _, name_len, offset, unpacked, stored, res, tag, rflags = struct.unpack_from("<iiIiiiiI", blob, i)
        i += RECORD
        if not 0 <= name_len <= MAX_NAME_READ or len(blob) - i < name_len:
            raise Damaged("bad name length")
        name = unscramble(blob[i:i + name_len])
        i += name_len
        records.append(Record(name, offset, unpacked, stored, tag, rflags, res))
    return (version, count, dir_offset, flags, reserved), records


def entry_data(blob, r):
    size = r.stored if r.stored else r.unpacked
    if r.offset == 0 or r.offset + size > len(blob):
        raise Damaged("data outside the file")
    raw = blob[r.offset:r.offset + size]
    return raw if r.stored == 0 else decompress_entry(raw, r.unpacked)


def write_package(path, commands):
    """commands: ("add", name bytes, data, tag, raw) or ("delete", name bytes)."""
    data_end = HEADER
    body = bytearray()
    records = []
    flags = 0
    for cmd in commands:
        if cmd[0] == "add":
            _, given, data, tag, raw = cmd
            name = sanitize(given)
            stored = 0
            payload = data
            if data and not raw and not given.lower().endswith(b".ogg"):
                coded = compress_entry(data)
                if len(coded) / len(data) <= RATIO_LIMIT:
                    stored, payload = len(coded), coded
            records.append(Record(name, data_end, len(data), stored, tag))
            body += payload
            data_end += len(payload)
        else:
            key = fold(sanitize(cmd[1]))
            live = [r for r in records if not r.flags & 1 and fold(r.name) == key]
            if live:
                live[-1].flags |= 1
                live[-1].name = b""
                flags |= 1
    # Stable sort on folded bytes: equal names keep the order they were added in.
    records.sort(key=lambda r: fold(r.name))
    directory = bytearray()
    for r in records:
        directory += struct.pack("<iiIiiiiI", 0, len(r.name), r.offset, r.unpacked, r.stored, 0, r.tag, r.flags)
        directory += scramble(r.name)
    header = struct.pack("<iiIIi", VERSION, len(records), data_end, flags, 0)
    with open(path, "wb") as f:
        f.write(header + body + directory)


# ---- commands ----------------------------------------------------------------------------

def cmd_read(pkg, outdir):
    with open(pkg, "rb") as f:
        blob = f.read()
    header, records = read_package(blob)
    os.makedirs(outdir, exist_ok=True)
    lines = []
    for index, r in enumerate(records):
        if not r.flags & 1:
            data = entry_data(blob, r)
            if r.stored:
                again = compress_entry(data)
                stored = blob[r.offset:r.offset + r.stored]
                if again != stored:
                    raise Damaged("entry %r is not coded as this coder codes it" % r.name)
            with open(os.path.join(outdir, "%d.bin" % index), "wb") as f:
                f.write(data)
        lines.append("%d\t%d\t%d\t%d\t%d\t%d\t%s" % (index, r.flags, r.unpacked, r.stored, r.tag, r.offset,
                                                   r.name.decode("latin-1")))
    lines.append("header\t%d\t%d\t%d\t%d\t%d" % header)
    with open(os.path.join(outdir, "listing.txt"), "w", encoding="latin-1") as f:
        f.write("\n".join(lines) + "\n")


def cmd_write(pkg, listfile):
    commands = []
    with open(listfile, "rb") as f:
        for line in f.read().splitlines():
            if not line:
                continue
            fields = line.split(b"\t")
            if fields[0] == b"add":
                with open(fields[2], "rb") as g:
                    data = g.read()
                commands.append(("add", fields[1], data, int(fields[3]), fields[4] == b"1"))
            elif fields[0] == b"delete":
                commands.append(("delete", fields[1]))
            else:
                raise ValueError("unknown command %r" % fields[0])
    write_package(pkg, commands)


def selftest():
    def items(block):
        assert block[0] == 0x40, block[:1]
        return block[1:]

    # 15 equal bytes: a literal, then a reference of distance 1 and length 14.
    assert items(compress_block(b"a" * 15)) == bytes([0x40, 0x00, 0x61, 0x00, 0x1B])
    # 5,000 equal bytes: runs of 4,095 and 905.
    assert items(compress_block(b"x" * 5000)) == bytes([0xC0, 0x00, 0, 0x0F, 0xEF, 0x78, 0, 0x03, 0x79, 0x78])
    # 16,384 equal bytes: four runs of 4,095, a literal, a reference of distance 1 and length 3.
    assert items(compress_block(b"z" * 16384)) == bytes([0xF4, 0x00]) + bytes([0, 0x0F, 0xEF, 0x7A]) * 4 + \
        bytes([0x7A, 0x00, 0x10])
    # 16 equal bytes are one run.
    assert items(compress_block(b"q" * 16)) == bytes([0x80, 0x00, 0, 0, 0, 0x71])
    # Bytes that do not code shorter are stored raw.
    noise = random.Random(1).randbytes(1000)
    block = compress_block(noise)
    assert block == bytes([0x80]) + noise
    # Names.
    assert sanitize("C:\\Data\\B\xe4r \xdc.bmp".encode("latin-1")) == b"Bar _.bmp"
    assert fold(sanitize(b"other\\BAR _.bmp")) == fold(b"Bar _.bmp")
    assert all(c + NAME_KEY >= 0x80 and c + NAME_KEY <= 0xFF for c in range(0x20, 0x7E))
    # Round trips.
    for size in (1, 3, 15, 16, 100, 16383, 16384, 16385, 50000):
        text = (b"MATERIAL,Stone,255,128,0;comment\r\n" * (size // 30 + 1))[:size]
        assert decompress_entry(compress_entry(text), size) == text
        blob = (noise * (size // 1000 + 1))[:size]
        assert decompress_entry(compress_entry(blob), size) == blob
    print("selftest passed")


def main(argv):
    if len(argv) >= 2 and argv[1] == "selftest":
        selftest()
    elif len(argv) == 4 and argv[1] == "read":
        cmd_read(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "write":
        cmd_write(argv[2], argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Damaged as e:
        sys.stderr.write("damaged package: %s\n" % e)
        sys.exit(1)
