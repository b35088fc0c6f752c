#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs (fuzz/seeds/<target>/) in the byte
layouts that fuzz/*_fuzzer.cc read. Run it again after changing a layout."""
import os

here = os.path.dirname(os.path.abspath(__file__))

EXT = {".mod": 0, ".MOD": 1, ".mct": 2, ".MCT": 3, ".Mod": 4, "": 5, ".mod.mct": 6, ".txt": 7}
SIZE = {518: 0, 568: 2, 618: 3, 0: 4, 517: 5, 519: 6, 1000: 7}
KIND = {"file": 0, "dir": 5, "link-mod": 6, "link-mct": 7}
TOKEN = ["-d", "-t", "-s", "-D", "-Tx", "-S", "*.mod", "*", "-h", "?.MOD", "sub/*.mod", "sub", "-", "-dx", "*.mct",
         "--dry-run", "--show", "--diff"]
SCAN = ["home", "up", "pgup", "left", "right", "end", "down", "pgdn", "ins", "del", "f1", "f10", "zero", "esc"]


def files(*layout):
    """Each entry: (base, extension, size, seed, flags) with flags from
    'ro' (read-only), 'sub' (in the subdirectory) and a kind name."""
    out = bytes([len(layout)])
    for base, ext, size, seed, *flags in layout:
        how = EXT[ext]
        kind = next((KIND[f] for f in flags if f in KIND), 0)
        how |= kind << 3
        if "ro" in flags:
            how |= 0x40
        if "sub" in flags:
            how |= 0x80
        out += bytes([how, (seed << 3) | SIZE[size]]) + base.encode("latin-1") + b"\0"
    return out


def args(*items):
    out = bytes([len(items)])
    for item in items:
        if item in TOKEN:
            out += bytes([TOKEN.index(item)])
        else:
            out += b"\xff" + item.encode("latin-1") + b"\0"
    return out


def keys(*items):
    out = b""
    for item in items:
        if isinstance(item, str) and item in SCAN:
            out += bytes([0xE0, SCAN.index(item)])
        else:
            out += item.encode("latin-1") if isinstance(item, str) else bytes([item])
    return out


def write(target, name, data):
    os.makedirs(os.path.join(here, target), exist_ok=True)
    with open(os.path.join(here, target, name), "wb") as f:
        f.write(data)


modes = files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 618, 2), ("a", ".mod", 518, 3), ("B", ".MOD", 518, 4))
write("startup", "batch_wildcard", modes + args("-d", "*.mod"))
write("startup", "legacy_upgrade",
      files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 568, 5), ("a", ".mod", 518, 3)) + args("-d", "A"))
write("startup", "create_prompt", files(("mode1", ".mod", 518, 1)) + args("-d", "-t", "new") + keys("y"))
write("startup", "links_and_dirs",
      files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 618, 2), ("link", ".mod", 518, 0, "link-mod"),
            ("dir", ".mod", 518, 0, "dir"), ("korvalen", ".MCT", 518, 0, "link-mct"))
      + args("-d", "link", "dir.mod", "*.mod"))
write("startup", "subdir_readonly",
      files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 618, 2), ("x", ".mod", 518, 6, "sub"),
            ("ro", ".mod", 518, 7, "ro"), ("song", ".mod", 1000, 8))
      + args("-d", "sub/*.mod", "ro", "*.mod"))
write("startup", "bad_sizes",
      files(("mode1", ".mod", 517, 1), ("t", ".mct", 1000, 2), ("s", ".mod", 519, 3))
      + args("-t", "t", "-s", "s", "-d", "x" * 40, "-h"))
write("startup", "dry_run",
      files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 568, 5), ("a", ".mod", 518, 3), ("ro", ".mod", 518, 7, "ro"),
            ("song", ".mod", 1000, 8), ("x", ".mod", 518, 6, "sub"))
      + args("*.mod", "-t", "korvalen", "--dry-run", "sub/*.mod", "-t", "new") + keys("y"))
write("startup", "show_and_diff",
      files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 568, 5), ("t", ".mct", 618, 2), ("song", ".mod", 1000, 8),
            ("ro", ".mod", 518, 7, "ro"))
      + args("--show", "*", "sub/*.mod", "korvalen.mct", "ro.mod"))
write("startup", "diff",
      files(("mode1", ".mod", 518, 1), ("a", ".mod", 518, 3), ("song", ".mod", 1000, 8)) + args("--diff", "a.mod", "MODE1.MOD"))

screens_dir = files(("mode1", ".mod", 518, 1), ("korvalen", ".mct", 618, 2), ("a", ".mod", 518, 3),
                    ("old", ".mct", 568, 4), ("ro", ".mod", 518, 5, "ro"), ("song", ".mod", 1000, 6),
                    ("link", ".mod", 518, 0, "link-mod"))
state = bytes([0, 0, 1])  # default template and source, target "*.mod"
write("screens", "editor", screens_dir + state +
      keys("1", "left", "=", "+", "down", "right", "pgdn", "=", "end", "_", "home", "up", "G", 27, "3", "6", "9"))
write("screens", "pickers", screens_dir + state +
      keys("7", " ", "down", " ", "A", "C", "end", "pgup", 27, "2", "down", " ", "5", "down", " ", "8", "9"))
write("screens", "new_name", screens_dir + state +
      keys("4", "abcdefghijklm", "4", 13, "new", 8, 8, "x.dat", 13, "4", 27, 27))
write("screens", "clone_all", screens_dir + bytes([0, 0, 2]) + keys("8", "zero", "8", "f1", "esc"))

def image(**offsets):
    img = bytearray(518)
    for offset, text in offsets.items():
        pos = int(offset[1:])
        img[pos:pos + len(text)] = text.encode("latin-1") if isinstance(text, str) else bytes(text)
    return bytes(img)


def values(window, flag, img, *steps):
    out = bytes([window + 3, 0, flag]) + img
    for direction, coarse in steps:
        out += bytes(["=-".index(direction) if direction in "=-" else 2, coarse])
    return out


write("values", "nav1", values(24, 1, image(o349="117", o353="95"), ("=", 0), ("-", 0), ("=", 1), ("-", 1)))
write("values", "com", values(28, 0, image(o341="135", o345="95"), ("=", 0), ("=", 1), ("-", 1)))
write("values", "radial_odd", values(26, 1, image(o363="001"), ("-", 0), ("-", 1), ("=", 1)))
write("values", "transponder", values(30, 2, image(o383="7777"), ("=", 0), ("=", 1), ("-", 1), (" ", 0)))
write("values", "adf_short", values(29, 1, image(o389="5  "), (" ", 0), ("=", 1)))
write("values", "realism", values(15, 1, image(o299=[100], o192=[1]), ("=", 0), ("-", 1)))
write("values", "magnetos", values(32, 0, image(o514=[5]), ("=", 0), ("-", 0)))
write("values", "no_value", values(7, 1, image(o241="windy"), ("=", 0)))

# The scripted edits: switches (1 --set-from, 2 --dry-run, 4 --json), then
# the settings and names of --set, or the table of --set-from.
SETTINGS = ["com=121.50", "nav 1=108.00", "NAV 2=117.95", "obi 1=358", "obi 2=301", "adf=999", "transponder=7777",
            "sound=on", "crash=Det & Anl", "magnetos=lean", "realism=100%", "reliability=0", "elevator=AA BB",
            "clouds=00 01", "28=CLONE", "com=noclone", "nav=clone", "32=clone", "x=1", "com"]
PATTERNS = ["*", "*.mod", "*.mct", "sub/*", "?.MOD", "missing.mod", "sub"]


def set_run(switches, settings, names):
    out = bytes([switches, len(settings)])
    for s in settings:
        out += bytes([SETTINGS.index(s)]) if s in SETTINGS else b"\xff" + s.encode("latin-1") + b"\0"
    out += bytes([len(names)])
    for n in names:
        out += bytes([PATTERNS.index(n)]) if n in PATTERNS else b"\xff" + n.encode("latin-1") + b"\0"
    return out


edits = files(("a", ".mod", 518, 3), ("B", ".MOD", 518, 4), ("t", ".mct", 618, 2), ("old", ".mct", 568, 5),
              ("ro", ".mod", 518, 7, "ro"), ("song", ".mod", 1000, 8), ("x", ".mod", 518, 6, "sub"))
write("settings", "modes", edits + set_run(0, ["com=121.50", "magnetos=lean", "elevator=AA BB"], ["*.mod", "sub/*"]))
write("settings", "templates", edits + set_run(0, ["28=CLONE", "32=clone"], ["*.mct"]))
write("settings", "refused", edits + set_run(4, ["com=121.50", "obi 2=301"], ["*"]))
write("settings", "dry_run", edits + set_run(2, ["transponder=7777", "x=1"], ["a.mod", "B.MOD"]))
write("settings", "table", edits + bytes([1]) +
      b'File,Title,COM Radio Frequency,magnetos,28\r\na.mod,x,121.50,Lean,\r\n"B.MOD",,118.00,,\r\nsong.mod,,,,\r\n')
write("settings", "table_refused", edits + bytes([5]) + b'File,com\na.mod,121.50\nB.MOD,121.51\n')

# Journal entries as korvalen writes them (core/journal/journal_format.cc): framed
# records, each with its CRC-32.
import struct
import zlib


def record(kind, payload):
    head = b"KJ" + kind + struct.pack("<I", len(payload)) + payload
    return head + struct.pack("<I", zlib.crc32(head))


def counted(data):
    return struct.pack("<I", len(data)) + data


def run(directory=b"/home/pilot/modes", command=(b"korvalen", b"-d", b"*.mod"), undoes=0):
    payload = struct.pack("<HqI", 1, 1798200000, undoes) + counted(directory)
    payload += struct.pack("<I", len(command)) + b"".join(counted(a) for a in command)
    return record(b"R", payload)


def journal(name, entry, checksums_made_right=False):
    """The fuzzer's first byte says whether it makes the checksums right."""
    write("journal", name, bytes([1 if checksums_made_right else 0]) + entry)


def file_record(path, before, after, how=b"m", origin=b"d"):
    flags = (1 if before is not None else 0) | (2 if after is not None else 0)
    payload = origin + how + bytes([flags]) + counted(path) + counted(before or b"") + counted(after or b"")
    return record(b"F", payload)


old_mode = bytes((k * 7 + 3) % 256 for k in range(518))
new_mode = old_mode[:349] + b"110.50" + old_mode[355:]
journal("batch_one_mode", run() + file_record(b"NIGHT.MOD", old_mode, new_mode))
# A clone's recipe (mask, source) and two targets whose bytes after are its.
journal("clone_recipe", run() + record(b"M", counted(bytes([1, 0, 2, 1] * 8)) + counted(b"S" * 32)) +
        record(b"F", b"8m" + bytes([7]) + counted(b"A.MOD") + counted(b"a" * 32) + counted(b"")) +
        record(b"F", b"8m" + bytes([7]) + counted(b"B.MOD") + counted(b"b" * 32) + counted(b"")), True)
journal("small_images", run() + file_record(b"A.MOD", b"a" * 16, b"b" * 16) +
      file_record(b"B.MOD", b"c" * 16, b"d" * 16) + file_record(b"A.MOD", b"b" * 16, b"e" * 16))
journal("template_made_and_upgraded",
      run(command=(b"korvalen", b"-t", b"old")) +
      file_record(b"old.mct", b"\1" * 40, b"\1" * 40 + b"\0" * 50, how=b"t", origin=b"u") +
      file_record(b"new.mct", None, b"\0" * 60, how=b"t", origin=b"c"))
journal("undo_of_a_made_template",
      run(command=(b"korvalen", b"--undo"), undoes=3) + file_record(b"new.mct", b"\0" * 60, None, how=b"t", origin=b"U"),
      True)
whole = run() + file_record(b"X.MOD", b"x" * 32, b"y" * 32) + file_record(b"Y.MOD", b"p" * 32, b"q" * 32)
journal("torn_last_record", whole[:-20])
journal("checksums_made_right", whole, True)
journal("newer_format", record(b"R", struct.pack("<H", 2) + b"anything"))
journal("odd_names", run(directory=b"/tmp/\x1b[31m") + file_record(b"\xff\x01.mod", b"z" * 8, b"w" * 8))

# Inputs that fuzzing found faults with (scripts/fuzz), kept as found once
# the fault is mended.
import base64

# A template laid out as "sentinel.mctg.mod" and saved by item 3: a name that
# holds ".mct" is a template's, though it does not end in it.
write("screens", "found_template_holding_mct", base64.b64decode(
    "BwAIbW9kZTEAAhNrb3J2YWxuAGUAmmEAAAAAAAAAAHNlbnRpbmVsLm1jdGcAMAB1u3V1dXV1dXUAATHgAz0r4AbgaeAvBz3gBV/gBeABRxszNjk="))
