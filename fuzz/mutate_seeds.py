#!/usr/bin/env python3
"""Writes a fixed set of inputs for one fuzz target: COUNT variants of its
seeds (fuzz/seeds/<target>/), each made by a few byte-level changes drawn
from a generator seeded by the target's name and the variant's number, so
that the same commit always gets the same inputs.

    mutate_seeds.py TARGET COUNT OUT_DIR

CI runs the target over these and the seeds and nothing else: a run led by
coverage, even from a fixed -seed, takes other paths from one process to the
next (the files it lays out get other inode numbers), and with them may give
another verdict."""
import os
import random
import sys

MAX_LEN = 2048
# Bytes that mean something to the targets' readers: the end of a name, the
# extended-key prefix, the edges of a byte.
INTERESTING = [0x00, 0x01, 0x02, 0x07, 0x08, 0x0D, 0x1B, 0x20, 0x2A, 0x2E, 0x2F, 0x3F, 0x5C,
               0x7F, 0x80, 0xE0, 0xFE, 0xFF]


def change(rng, data, seeds):
    data = bytearray(data)
    how = rng.randrange(7)
    at = rng.randrange(len(data) + 1)
    if how == 0 and data:  # one byte to any value
        data[min(at, len(data) - 1)] = rng.randrange(256)
    elif how == 1 and data:  # one byte to a telling value
        data[min(at, len(data) - 1)] = rng.choice(INTERESTING)
    elif how == 2:  # a few bytes in
        data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 9)))
    elif how == 3 and data:  # a run out
        del data[at:at + rng.randrange(1, 17)]
    elif how == 4 and data:  # a run of the input again
        start = rng.randrange(len(data))
        data[at:at] = data[start:start + rng.randrange(1, 33)]
    elif how == 5:  # another seed's tail
        other = rng.choice(seeds)
        data[at:] = other[rng.randrange(len(other) + 1):]
    elif data:  # one bit
        data[min(at, len(data) - 1)] ^= 1 << rng.randrange(8)
    return bytes(data[:MAX_LEN])


def main():
    target, count, out_dir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    seed_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", target)
    seeds = [open(os.path.join(seed_dir, name), "rb").read() for name in sorted(os.listdir(seed_dir))]
    os.makedirs(out_dir, exist_ok=True)
    for n in range(count):
        rng = random.Random(f"{target}/{n}")
        data = rng.choice(seeds)
        for _ in range(rng.randrange(1, 6)):
            data = change(rng, data, seeds)
        with open(os.path.join(out_dir, f"{n:06d}"), "wb") as f:
            f.write(data)


main()
