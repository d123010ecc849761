#!/usr/bin/env python3
"""Settings (.cfg) files read and written from the format's own description, for the tests.

Usage:
  cfg_oracle.py read FILE        prints "key=value" lines: version, DEF, APIWARNING, the paths
                                 and the 106 CFG values as the fields stood in the file
  cfg_oracle.py write FILE LINES writes a settings file from LINES lines of the same form

The line scrambler: a coded line is the byte 0x7F + key position, then every character with
the key character at the position added (a comma becomes a backquote and steps the position back
by one instead), ending with 0x0C. The position starts again at 0 after the key's end.
"""
import sys

KEY = b"QZNXUPSYRTOV[]_`"


def decode(raw):
    pos = raw[0] - 0x7F
    out = bytearray()
    for c in raw[1:]:
        if c == 0x60:
            out.append(ord(','))
            pos = pos - 1 if pos > 0 else 0
        else:
            k = KEY[pos] if 0 <= pos < 16 else 0
            out.append((c - k) & 0xFF)
            if pos >= 16:
                pos = 0
        pos += 1
    text = out.decode('latin-1')
    # comma runs: '^' and 'A' + n (n >= 2), '^A' a caret
    if '^' in text and (text[0] in ',^' or not any(ch in text for ch in '";()')):
        res, i = [], 0
        while i < len(text):
            if text[i] == '^' and i + 1 < len(text) and 'A' <= text[i + 1] <= 'z':
                n = ord(text[i + 1]) - ord('A')
                res.append('^' if n == 0 else ',' * n)
                i += 2
            else:
                res.append(text[i])
                i += 1
        text = ''.join(res)
    return text


def encode(text, pos):
    """One coded line from position pos (no comma runs, no carets); returns (bytes, next)."""
    assert '^' not in text
    out = bytearray([0x7F + pos])
    for ch in text.encode('latin-1'):
        if ch == ord(','):
            out.append(0x60)
            pos = pos - 1 if pos > 0 else 0
        else:
            k = KEY[pos] if 0 <= pos < 16 else 0
            out.append((ch + k) & 0xFF)
            if pos >= 16:
                pos = 0
        pos += 1
    if pos >= 16:
        pos = 0
    pos += 1  # the terminating zero steps the key once more
    out.append(0x0C)
    return bytes(out), pos


def lines_of(data):
    line = bytearray()
    for b in data:
        if b in (0x0A, 0x0C):
            yield bytes(line)
            line = bytearray()
        elif b != 0x0D:
            line.append(b)
    if line:
        yield bytes(line)


def read(path):
    data = open(path, 'rb').read()
    if not data.startswith(b';'):
        print('rejected')
        return
    version = 0
    for raw in lines_of(data):
        if not raw or raw.startswith(b';'):
            continue
        text = decode(raw) if raw[0] >= 0x7F else raw.decode('latin-1')
        fields = text.split(',')
        key = fields[0].upper()
        if (len(fields[0]) == 1 and key == 'A') or key.startswith('VER'):
            version = int(fields[1] or 0)
            print('version=%d' % version)
        elif key.startswith('CFG') and version >= 106:
            for n, v in enumerate(fields[1:], 1):
                print('cfg%d=%s' % (n, v))
        elif key.startswith('DEF') or key.startswith('ROOT') or key.startswith('DLL') or \
                key.startswith('OUTPUT') or key.startswith('APIWARNING') or key.endswith('PATH'):
            print('%s=%s' % (fields[0].upper(), fields[1] if len(fields) > 1 else ''))


def write(path, values_path):
    values = {}
    paths = []
    for line in open(values_path, encoding='latin-1'):
        line = line.rstrip('\n')
        if '=' in line:
            k, v = line.split('=', 1)
            if k.endswith('PATH'):
                paths.append((k, v))
            else:
                values[k] = v
    cfg = ['CFG'] + [values.get('cfg%d' % n, '') for n in range(1, 107)]
    out = bytearray(b'; written by the test oracle\n')
    pos = 0
    for text in ['A,%s' % values.get('version', '138'), 'DEF,%s' % values.get('DEF', 'Game'),
                 ','.join(cfg), 'APIWARNING,%s' % values.get('APIWARNING', '1')] + \
            ['%s,%s' % kv for kv in paths]:
        coded, pos = encode(text, pos)
        out += coded
    open(path, 'wb').write(bytes(out))


if __name__ == '__main__':
    if sys.argv[1] == 'read':
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3])
