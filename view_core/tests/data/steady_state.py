#!/usr/bin/env python3
"""The steady state of the 7 x 5 grid by Gauss-Seidel iteration to
convergence, independent of laplace-view's direct solution: writes
steady-state.txt, one case a line: dx dy lower right left upper, then the 15
interior values (rows 2 to 4 from the lower edge, columns 2 to 6 in each).

Edges: the lower value on row 1 and the upper value on row 5, the left and
right values on columns 1 and 7 of rows 2 to 4 (corners never enter)."""

CASES = [
    (1.0, 1.0, 0, 0, 0, 100),
    (0.1, 0.3, 0, 0, 0, 100),
    (2.0, 0.5, 10, 20, 30, 40),
]


def solve(dx, dy, lower, right, left, upper):
    u = [[0.0] * 8 for _ in range(6)]  # u[j][i], 1-based
    for i in range(1, 8):
        u[1][i] = lower
        u[5][i] = upper
    for j in range(2, 5):
        u[j][1] = left
        u[j][7] = right
    ax, ay = 1.0 / (dx * dx), 1.0 / (dy * dy)
    for _ in range(100000):
        change = 0.0
        for j in range(2, 5):
            for i in range(2, 7):
                new = (ax * (u[j][i - 1] + u[j][i + 1]) + ay * (u[j - 1][i] + u[j + 1][i])) / (2 * ax + 2 * ay)
                change = max(change, abs(new - u[j][i]))
                u[j][i] = new
        if change == 0.0:
            break
    return [u[j][i] for j in range(2, 5) for i in range(2, 7)]


def main():
    import struct

    def f32(x):  # the spacings as the program stores them
        return struct.unpack('f', struct.pack('f', x))[0]

    with open('steady-state.txt', 'w') as out:
        for dx, dy, lo, r, le, up in CASES:
            values = solve(f32(dx), f32(dy), lo, r, le, up)
            out.write(' '.join([repr(dx), repr(dy), str(lo), str(r), str(le), str(up)] +
                               ['%.17g' % v for v in values]) + '\n')


if __name__ == '__main__':
    main()
