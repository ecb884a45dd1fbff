#!/usr/bin/env python3
"""Works out the long runs of tests/sweeps_bits_test.cpp apart from the
program and checks the numbers written in that file.

For each run of LongRunsMatchAnIndependentComputation: the spacings as 32-bit
reals (Python's correctly rounded float(), then struct's rounding to 32 bits),
the coefficient dx^2 dy^2 / (2 dy^2 + 2 dx^2) in the order of the rules, and
the layers by the five-point formula: every operation in IEEE double
precision, a result rounded to 32 bits only where it is stored (the
horizontal term, the coefficient, each grid value; the vertical term enters
the sum unrounded). The fingerprint is FNV-1a (64 bits) over the 32-bit
pattern of every computed value, taken as one word, in the order of the
records (layer, row, column).

usage: sweeps_fingerprints.py tests/sweeps_bits_test.cpp
Prints each run's numbers; exits with 1 when one differs from the file.
"""
import re
import struct
import sys


def f32(x):
    """x rounded to the nearest 32-bit real (ties to even)."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def truncated_quarter(total):
    """total / 4 truncated toward zero."""
    q = abs(total) // 4
    return q if total >= 0 else -q


def run(spacings, lower, right, left, upper, count):
    dx, dy = (f32(float(t)) for t in spacings.split())
    a = (dy * dy) * 2.0
    b = (dx * dx) * 2.0
    d = a + b
    p = (dy * dy) * (dx * dx)
    coefficient = f32(p / d)

    # g[i][j], one-based column i 1..7 and row j 1..5.
    g = [[0.0] * 6 for _ in range(8)]
    for i in range(1, 8):
        g[i][1] = f32(float(lower))
    for j in range(2, 6):
        g[7][j] = f32(float(right))
        g[1][j] = f32(float(left))
    for i in range(1, 8):
        g[i][5] = f32(float(upper))
    start = f32(float(truncated_quarter(upper + lower + left + right)))
    for j in range(2, 5):
        for i in range(2, 7):
            g[i][j] = start

    h = 0xCBF29CE484222325
    for _ in range(2, count + 1):
        new = [column[:] for column in g]
        for j in range(2, 5):
            for i in range(2, 7):
                term_x = f32((g[i + 1][j] + g[i - 1][j]) / (dx * dx))
                term_y = (g[i][j + 1] + g[i][j - 1]) / (dy * dy)
                new[i][j] = f32((term_y + term_x) * coefficient)
                h = ((h ^ bits(new[i][j])) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
        g = new
    return bits(dx), bits(dy), bits(coefficient), h


ROW = re.compile(r'\{"([^"]+)",\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(?://\s*)?'
                 r'0x([0-9A-Fa-f]+),\s*0x([0-9A-Fa-f]+),\s*0x([0-9A-Fa-f]+),\s*0x([0-9A-Fa-f]+)u?\}')


def main():
    text = open(sys.argv[1], encoding='utf-8').read()
    table = text[text.index('LongRunsMatchAnIndependentComputation'):]
    table = table[:table.index('};')]
    rows = ROW.findall(table)
    if len(rows) < 5:
        print(f'found {len(rows)} runs in the table, expected at least 5')
        return 1
    differ = 0
    for row in rows:
        spacings = row[0]
        lower, right, left, upper, count = (int(v) for v in row[1:6])
        written = tuple(int(v, 16) for v in row[6:])
        worked = run(spacings, lower, right, left, upper, count)
        same = worked == written
        differ += not same
        print(f'{spacings!r:12} {count:5} layers: dx 0x{worked[0]:08X} dy 0x{worked[1]:08X} '
              f'coefficient 0x{worked[2]:08X} fingerprint 0x{worked[3]:016X}'
              + ('' if same else f'  -- the file has 0x{written[0]:08X} 0x{written[1]:08X} '
                                 f'0x{written[2]:08X} 0x{written[3]:016X}'))
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main())
