#!/usr/bin/env python3
"""Makes a published player: a copy of the executable with a package appended.

The layout at the end of such an executable: the package (L bytes), 56 reserved zero bytes, L as
a 32-bit little-endian unsigned number, and the 10 marker bytes "UserQKView".

Usage: append_package.py PLAYER PACKAGE OUT [damaged]
  damaged: L is written larger than the bytes before the trailer.
"""
import os
import shutil
import struct
import sys

player, package, out = sys.argv[1:4]
damaged = len(sys.argv) > 4 and sys.argv[4] == 'damaged'
data = open(package, 'rb').read()
shutil.copyfile(player, out)
os.chmod(out, 0o755)
length = len(data)
if damaged:
    length = os.path.getsize(player) + len(data) + 1000
with open(out, 'ab') as f:
    f.write(data)
    f.write(b'\0' * 56)
    f.write(struct.pack('<I', length))
    f.write(b'UserQKView')
