#!/usr/bin/env bash
# linkery-cli beside buku (Debian's package, the yardstick), as whole
# processes, each in a fresh empty home and data folder:
#   - the import of a bookmark HTML file of N bookmarks (default 100 000, in
#     10 000 folders, the layout of bench_exchange.cpp):
#       linkery-cli --file X import html F   vs   buku --nostdin -i F
#   - a text search over the imported bookmarks (three runs each):
#       linkery-cli --file X search TEXT     vs   buku --nostdin --np --deep -s TEXT
# Wall time and peak memory (maximum resident set size) from /usr/bin/time -v.
#
# Run by hand, never in CI: bench/cli_vs_buku.sh [N]   (N a multiple of 1000)
# It installs buku and time when they are missing; Linkery does not depend on
# buku. buku asks questions while it imports; every one is answered "n" (no
# tags made from the date or the folders). Optimised build in build/release.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-100000}
text=${SEARCH_TEXT:-page777}
if (( count < 1000 || count % 1000 != 0 )); then
  echo "N must be a multiple of 1000" >&2
  exit 2
fi

missing=()
command -v buku >/dev/null || missing+=(buku)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKERY_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j2 --target linkery-cli >/dev/null
cli=$(pwd)/build/release/src/linkery-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bookmark file: 100 root folders, each with 10 bookmarks and N/1000 - 1
# sub-folders of 10 bookmarks.
python3 - "$count" "$work/bookmarks.html" <<'EOF'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
subs = count // 1000 - 1
n = 0
out = ['<!DOCTYPE NETSCAPE-Bookmark-file-1>',
       '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
       '<TITLE>Bookmarks</TITLE>', '<H1>Bookmarks</H1>', '<DL><p>']
def items(indent):
    global n
    for _ in range(10):
        out.append(f'{indent}<DT><A HREF="https://www.example.com/some/path/page{n}.html?q=linkery&amp;n={n}">'
                   f'Bookmark title number {n}</A>')
        n += 1
for r in range(100):
    out += [f'    <DT><H3>Root folder {r}</H3>', '    <DL><p>']
    items('        ')
    for s in range(subs):
        out += [f'        <DT><H3>Folder {r}.{s}</H3>', '        <DL><p>']
        items('            ')
        out.append('        </DL><p>')
    out.append('    </DL><p>')
out.append('</DL><p>')
with open(path, 'w', encoding='utf-8') as f:
    f.write('\n'.join(out) + '\n')
EOF

# A fresh home for one program: its own HOME and XDG folders, and for
# linkery-cli its own copy of the program, so Linkery.ini and the data file
# start from nothing.
fresh() {
  local dir=$work/$1
  rm -rf "$dir"
  mkdir -p "$dir/data" "$dir/config" "$dir/cache"
  cp "$cli" "$dir/linkery-cli"
  echo "$dir"
}

# measure LABEL HOME STDIN COMMAND...: runs the command under /usr/bin/time -v
# and prints its wall time and peak memory.
measure() {
  local label=$1 home=$2 input=$3
  shift 3
  local report=$home/time.txt
  if ! HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
      /usr/bin/time -v -o "$report" "$@" <"$input" >"$home/out.txt" 2>"$home/err.txt"; then
    echo "$label: failed" >&2
    tail -5 "$home/err.txt" >&2
    exit 1
  fi
  local wall peak
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
  awk -v l="$label" -v w="$wall" -v p="$peak" 'BEGIN { printf "%-34s wall %10s   peak %8.1f MB\n", l, w, p / 1024 }'
}

printf 'n\n%.0s' $(seq 1 20) >"$work/answers"

echo "linkery-cli vs buku $(buku --version 2>/dev/null | tail -1): $count bookmarks, $(du -h "$work/bookmarks.html" | cut -f1) file"
echo "machine: $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"

L=$(fresh linkery)
B=$(fresh buku)
measure "linkery-cli import html" "$L" /dev/null "$L/linkery-cli" --file "$L/Record.LKB" import html "$work/bookmarks.html"
echo "    $(cat "$L/out.txt")"
measure "buku -i" "$B" "$work/answers" buku --nostdin --tacit -i "$work/bookmarks.html"
echo "    buku holds $(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute('select count(*) from bookmarks').fetchone()[0])" "$B/data/buku/bookmarks.db") bookmarks"

for run in 1 2 3; do
  measure "linkery-cli search $text ($run)" "$L" /dev/null "$L/linkery-cli" --file "$L/Record.LKB" search "$text"
done
echo "    $(wc -l <"$L/out.txt") hits"
for run in 1 2 3; do
  measure "buku -s $text ($run)" "$B" /dev/null buku --nostdin --np --nc --deep -s "$text"
done
echo "    $(grep -c '^ *[0-9][0-9]*\. ' "$B/out.txt" || true) hits"
echo "machine load after: $(cut -d' ' -f1-3 /proc/loadavg)"
