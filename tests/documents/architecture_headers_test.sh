# Every header of src/ is named in ARCHITECTURE.md, by its path below src/
# or by its file name ("ui/console/console.h" or "console.h"; a header made from a
# .in file by the name it is made under), so that the map of the code shows
# each piece.
#   bash tests/documents/architecture_headers_test.sh source-dir
set -uo pipefail
top=$(realpath "${1:?usage: $0 source-dir}")
map=$top/ARCHITECTURE.md
[ -f "$map" ] || { echo "FAIL: no ARCHITECTURE.md in $top" >&2; exit 1; }

missing=()
headers=0
while IFS= read -r path; do
  headers=$((headers + 1))
  name=$(basename "${path%.in}")
  # The name as a word of its own: "console.h" is not named by "headless_console.h".
  pattern="(^|[^A-Za-z0-9_.])$(printf '%s' "$name" | sed 's/[.]/[.]/g')([^A-Za-z0-9_]|$)"
  grep -qE "$pattern" "$map" || missing+=("src/$path")
done < <(cd "$top/src" && find . -name '*.h' -o -name '*.h.in' | sed 's|^\./||' | sort)

if [ "$headers" -eq 0 ]; then
  echo "FAIL: no headers found under $top/src" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: ${#missing[@]} header(s) of src/ not named in ARCHITECTURE.md:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "Name each in ARCHITECTURE.md, in the place that tells what the piece is for." >&2
  exit 1
fi
echo "all $headers headers of src/ named in ARCHITECTURE.md"
