# Sourced by the speed tests: make_directory N makes $scratch/N, a directory
# of N targets (T000000.MOD on, 518 zero bytes each), a source mode and a
# template with every window CLONE.
make_directory() {
  mkdir "$scratch/$1"
  python3 - "$scratch/$1" "$1" <<'PY'
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
open(os.path.join(d, "mode1.mod"), "wb").write(bytes(k % 256 for k in range(518)))
open(os.path.join(d, "korvalen.mct"), "wb").write(bytes([1] * 518) + b"\x01\x00" * 50)
for i in range(n):
    open(os.path.join(d, "T%06d.MOD" % i), "wb").write(bytes(518))
PY
}
