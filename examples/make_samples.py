#!/usr/bin/env python3
"""Writes the sample mode files and templates of this folder.

A source mode (MODE1.MOD), six target modes with their own titles and
settings, a template that clones NAV 1, COM and the transponder code
(KORVALEN.MCT, 618 bytes) and a legacy template (OLD.MCT, 568 bytes).
Run it from anywhere; it writes next to itself. Names are upper case, as the
simulator's own system writes them.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MODE_SIZE = 518

# Byte sets of the windows the samples' templates use.
NAV1 = [349, 350, 351, 353, 354]
COM = [341, 342, 343, 345, 346]
TRANSPONDER = [383, 384, 385, 386]
REALISM = [192, 299]
RELIABILITY = [297]


def put_text(image, offset, text):
    image[offset:offset + len(text)] = text.encode("ascii")


def put_frequency(image, offset, text):
    """A frequency like "110.50": three digits, the point, two digits."""
    assert len(text) == 6 and text[3] == "."
    put_text(image, offset, text)


def mode(seed, title, settings):
    rng = random.Random(seed)
    # Position, attitude, view and scenery bytes: plausible noise, not zeros.
    image = bytearray(rng.randrange(256) for _ in range(MODE_SIZE))
    put_text(image, 23, title.ljust(30)[:30])
    for offset in (178, 180, 182, 184, 186, 190, 191, 194, 196, 198, 513):
        image[offset] = rng.randrange(2)  # on/off switches
    image[188] = rng.randrange(4)  # ground texture
    image[189] = rng.randrange(3)  # crash detect
    image[193] = rng.randrange(4)  # axis indicator
    image[514] = 3  # magnetos: both
    image[192] = rng.randrange(2)
    for offset in range(301, 332, 2):
        image[offset] = rng.randrange(1, 10)  # sensitivities
    image[297] = settings["reliability"]
    image[299] = settings["realism"]
    put_frequency(image, 341, settings["com"])
    put_frequency(image, 349, settings["nav1"])
    put_frequency(image, 357, settings["nav2"])
    put_text(image, 363, settings["obi1"])
    put_text(image, 373, settings["obi2"])
    put_text(image, 383, settings["squawk"])
    put_text(image, 389, settings["adf"])
    assert len(image) == MODE_SIZE
    return bytes(image)


def template(windows_on, flag_words):
    mask = bytearray(MODE_SIZE)
    flags = [0] * flag_words
    for number, offsets in windows_on:
        for offset in offsets:
            mask[offset] = 1
        flags[number] = 1
    return bytes(mask) + struct.pack("<%dh" % flag_words, *flags)


MODES = [
    ("MODE1.MOD", 1, "Standard Radios and Weather",
     dict(com="121.90", nav1="110.50", nav2="113.80", obi1="045", obi2="270",
          squawk="1200", adf="344", realism=100, reliability=100)),
    ("PATTERN.MOD", 2, "Pattern Work, Runway 36",
     dict(com="118.30", nav1="108.20", nav2="109.60", obi1="360", obi2="180",
          squawk="0000", adf="250", realism=50, reliability=100)),
    ("NIGHT.MOD", 3, "Night Approach",
     dict(com="124.35", nav1="111.10", nav2="112.30", obi1="090", obi2="314",
          squawk="4521", adf="382", realism=75, reliability=90)),
    ("XWIND.MOD", 4, "Crosswind Landing Practice",
     dict(com="119.10", nav1="114.70", nav2="108.90", obi1="270", obi2="002",
          squawk="7000", adf="515", realism=100, reliability=80)),
    ("XCOUNTRY.MOD", 5, "Cross-Country Leg Two",
     dict(com="132.45", nav1="116.00", nav2="115.40", obi1="128", obi2="236",
          squawk="2367", adf="291", realism=60, reliability=100)),
    ("HOLD.MOD", 6, "Holding Pattern over VOR",
     dict(com="127.85", nav1="117.20", nav2="110.80", obi1="300", obi2="056",
          squawk="6143", adf="404", realism=100, reliability=70)),
    ("MOUNTAIN.MOD", 7, "Mountain Pass Eastbound",
     dict(com="135.60", nav1="112.95", nav2="113.15", obi1="074", obi2="158",
          squawk="1200", adf="329", realism=85, reliability=95)),
]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


def main():
    for name, seed, title, settings in MODES:
        write(name, mode(seed, title, settings))
    write("KORVALEN.MCT", template([(24, NAV1), (28, COM), (30, TRANSPONDER)], 50))
    write("OLD.MCT", template([(15, REALISM), (16, RELIABILITY)], 25))


if __name__ == "__main__":
    main()
