# SPDX-License-Identifier: MIT
"""The harness's readings where the machine is not amd64: a big-endian X server's pixels (s390x)
and the memory of a program that qemu-user runs (arm64, armhf, s390x on an amd64 host)."""

import os
import types
import unittest

from program import emulated_memory_kilobytes
from x_server import Screenshot

MAROON, SLATE = (128, 0, 0), (32, 64, 96)

# Two pixels, maroon then slate, as each byte order puts 0x00800000 and 0x00204060 on the wire.
PIXELS = {
    "little-endian server": (False, b"\x00\x00\x80\x00" b"\x60\x40\x20\x00"),
    "big-endian server": (True, b"\x00\x80\x00\x00" b"\x00\x20\x40\x60"),
}

# A program under qemu-aarch64, read from the host: the program's own mappings (its file, its
# brk area, which qemu makes as an anonymous mapping, its stack, a library), then qemu's (its
# file, its heap, its translation buffer) and an anonymous mapping of qemu's that nothing tells
# from the program's.
QEMU = types.SimpleNamespace(st_dev=os.makedev(0xfe, 0), st_ino=10977702)
SMAPS = """\
5500000000-5500008000 r--p 00000000 fe:00 5375691                        /usr/bin/jumpypad
Size:                 32 kB
Rss:                  32 kB
Anonymous:             0 kB
5500021000-5500042000 rw-p 00000000 00:00 0 
Rss:                 100 kB
Anonymous:           100 kB
5502022000-5502822000 rw-p 00000000 00:00 0 
Rss:                  40 kB
Anonymous:            40 kB
5502870000-55029fc000 r--p 00000000 fe:00 5376752                        /usr/lib/aarch64-linux-gnu/libc.so.6
Rss:                 800 kB
Anonymous:             0 kB
VmFlags: rd mr mw me
555562cf6000-555562e09000 rw-p 00000000 00:00 0                          [heap]
Rss:                1000 kB
Anonymous:          1000 kB
7f0610200000-7f06181ff000 rwxp 00000000 00:00 0 
Rss:               20000 kB
Anonymous:         20000 kB
7f0618400000-7f0618c00000 rw-p 00000000 00:00 0 
Rss:                   8 kB
Anonymous:             8 kB
7f0618c00000-7f0618e28000 r--p 00000000 fe:00 10977702                   /usr/bin/qemu-aarch64-static
Rss:                3000 kB
Anonymous:             0 kB
7f06192a7000-7f06192b0000 rw-p 0069a000 fe:00 10977702                   /usr/bin/qemu-aarch64-static
Rss:                  36 kB
Anonymous:            36 kB
"""


class ForeignReadingsTest(unittest.TestCase):
    def test_pixels_in_the_servers_byte_order(self):
        for order, (big_endian, data) in PIXELS.items():
            with self.subTest(order):
                shot = Screenshot(10, 20, 2, 1, data, big_endian=big_endian)
                self.assertEqual((shot.pixel(10, 20), shot.pixel(11, 20)), (MAROON, SLATE))
                self.assertEqual(shot.bounds(SLATE), (11, 20, 12, 21))
                self.assertEqual(shot.bounds_other_than(MAROON), (11, 20, 12, 21))

    def test_an_emulated_programs_own_memory(self):
        self.assertEqual(emulated_memory_kilobytes(SMAPS, QEMU),
                         (32 + 100 + 40 + 800 + 8, 100 + 40 + 8))


if __name__ == "__main__":
    unittest.main()
