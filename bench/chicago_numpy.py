#!/usr/bin/python3
"""The table of `hyetra-cli --T 1000000 --calc-by-show`, computed and written with numpy.

The yardstick for the command line's speed (bench/cli_vs_numpy.sh): the start-up rain model
(A1=9.5981 C=0.846 b=7 n=0.656 lg, P=2, r=0.4), T minutes, every intensity rounded to four
decimals before it is summed, the CSV bytes on standard output. Everything is done on whole
arrays; the output must equal hyetra-cli's byte for byte.

Usage: /usr/bin/python3 bench/chicago_numpy.py [T]   (Debian's python3-numpy)
"""
import math
import sys

import numpy as np

A1, C, B, N, P, R = 9.5981, 0.846, 7.0, 0.656, 2.0, 0.4
DECIMALS = 4  # up to 7 (see rounded_units)


def two_product(a, s):
    """p, e with p = fl(a*s) and p + e = a*s exactly (Dekker, without FMA)."""
    def split(v):
        t = v * 134217729.0  # 2**27 + 1
        hi = t - (t - v)
        return hi, v - hi

    p = a * s
    ah, al = split(a)
    sh, sl = split(s)
    return p, ((ah * sh - p) + ah * sl + al * sh) + al * sl


# Exact powers of ten: 10.0**k is exact for k <= 22.
POW10 = 10.0 ** np.arange(23)
IPOW10 = 10 ** np.arange(19, dtype=np.int64)


def rounded_units(x):
    """x (positive) rounded to 15 significant digits, then to DECIMALS places half away from
    zero, as the integer count of 10**-DECIMALS units; exact, as the program rounds."""
    # Decade of the first digit from the logarithm, maybe off by one. Below 1e-8 everything
    # rounds to 0 at up to seven places anyway, so e stops at -8, where 10**(14 - e) is exact.
    e = np.maximum(np.floor(np.log10(x)).astype(np.int64), -8)
    p, err = two_product(x, POW10[14 - e])
    # p is the product rounded, so comparing p with a power of ten decides the exact product.
    off = (p >= 1e15).astype(np.int64) - ((p < 1e14) & (e > -8))
    if off.any():
        e += off
        p, err = two_product(x, POW10[14 - e])
    # The 15-digit integer: p + err rounded to the nearest integer, ties to even (exact
    # rounding, as std::to_chars does). p lies within 1e15 < 2**50, so its fraction is exact
    # and |err| is below 2**-4: only a fraction of exactly 0.5 needs err.
    whole = np.floor(p)
    frac = p - whole
    digits15 = whole.astype(np.int64)
    digits15 += (frac > 0.5) | ((frac == 0.5) & ((err > 0) | ((err == 0) & (digits15 & 1 == 1))))
    # Then DECIMALS places, half away from zero, on the decimal digits.
    cut = 14 - DECIMALS - e  # digits of digits15 below the last kept place
    divisor = IPOW10[np.clip(cut, 0, 18)]
    return np.where(cut > 0, (digits15 + divisor // 2) // divisor,
                    digits15 * IPOW10[np.clip(-cut, 0, 18)])


def put_digits(table, column, values, min_digits):
    """Writes the decimal digits of non-negative integers into table from `column` on,
    right-aligned, with at least min_digits digits; unused leading places stay 0 bytes,
    dropped at the end. Returns the next free column."""
    assert values.max() < 2 ** 32
    width = max(min_digits, len(str(int(values.max()))))
    v = values.astype(np.uint32)
    for place in range(width):  # units first
        q = v // 10
        digit = (v - q * 10).astype(np.uint8) + ord('0')
        table[:, column + width - 1 - place] = digit if place < min_digits else \
            np.where(v > 0, digit, 0)
        v = q
    return column + width


def put_fixed(table, column, units):
    scale = 10 ** DECIMALS
    column = put_digits(table, column, units // scale, 1)
    table[:, column] = ord('.')
    return put_digits(table, column + 1, units % scale, DECIMALS)


def main():
    T = float(sys.argv[1]) if len(sys.argv) > 1 else 1000000.0
    A = A1 * (1 + C * math.log10(P))
    p = R * T
    minute = np.arange(0, int(math.trunc(T)) + 1, dtype=np.float64)
    falling = p < minute
    x = np.where(falling, np.abs(minute - p) / (1 - R), np.abs(minute - p) / R)
    intensity = A * ((1 - N) * x + B) / np.power(x + B, 1 + N)
    assert (intensity > 0).all()
    shown = rounded_units(intensity)
    intensity = shown / float(10 ** DECIMALS)  # the double nearest to the rounded decimal
    depth = np.cumsum(intensity)  # in order, one addition after another, as the program sums

    # One byte row per line, wide enough for the longest; 0 bytes are dropped at the end.
    table = np.zeros((minute.size, 40), np.uint8)
    column = put_digits(table, 0, minute.astype(np.int64), 2)
    table[:, column] = ord(',')
    column = put_fixed(table, column + 1, shown)
    table[:, column] = ord(',')
    column = put_fixed(table, column + 1, rounded_units(depth))
    table[:, column:column + 2] = np.frombuffer(b'\r\n', np.uint8)
    table = table[:, :column + 2]
    out = sys.stdout.buffer
    out.write('时间(min),降雨强度(mm/min),降雨总量(mm)\r\n'.encode())
    out.write(table[table != 0].tobytes())


if __name__ == '__main__':
    main()
