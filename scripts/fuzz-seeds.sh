#!/usr/bin/env bash
# Small seed inputs for each fuzz target, cut from the example files in $1
# (made by make-examples.sh), written into one folder per target under $2.
set -euo pipefail
EX=$1
OUT=$2
L=$EX/loopstats.20261214
R=$EX/redudode.log
for t in parse_lines first_line line_reader append_read stats_dirs history_store compressed_head span_join stability_forms; do
  mkdir -p "$OUT/$t"
done
# Single lines of both kinds, and the line of the restart (a gap).
head -n 1 "$L" >"$OUT/parse_lines/loopstats"
head -n 1 "$R" >"$OUT/parse_lines/service"
grep -m 1 ' 0.004000 6$' "$L" >"$OUT/parse_lines/restart" || true
# Beginnings of files of both kinds.
head -n 3 "$L" >"$OUT/first_line/loopstats"
head -n 3 "$R" >"$OUT/first_line/service"
# Reader settings (buffer size, block size, mode, chunk, split) before the bytes.
i=0
for prefix in '\144\010\000\003\200' '\372\001\001\005\247' '\005\100\002\001\000'; do
  { printf "$prefix"; head -n 6 "$L"; } >"$OUT/line_reader/seed$i"
  i=$((i + 1))
done
# Kind and split point before the bytes.
{ printf '\000\140'; head -n 8 "$L"; } >"$OUT/append_read/loopstats"
{ printf '\001\200'; head -n 8 "$R"; } >"$OUT/append_read/service"
printf '# comment\nstatsdir /var/log/ntpstats/\nfilegen loopstats file loopstats type day enable\n' \
  >"$OUT/stats_dirs/plain"
printf 'statsdir "/srv/stats",\n' >"$OUT/stats_dirs/quoted"
printf 'HISTORY_ENTRY_0=%s\nHISTORY_ENTRY_1=%s\n' "$L" "$R" >"$OUT/history_store/two"
printf '[group]\nHISTORY_ENTRY_0=/a b/$HOME\\\\x\n' >"$OUT/history_store/odd"
# Format, limit and read size before a compressed beginning of the example
# (two gzip members; a bzip2 stream with trailing bytes).
{ printf '\000\010\000\007'; head -n 40 "$L" | gzip -c; head -n 5 "$L" | gzip -c; } \
  >"$OUT/compressed_head/gzip"
{ printf '\001\377\377\100'; head -n 40 "$L" | bzip2 -c; printf 'tail'; } \
  >"$OUT/compressed_head/bzip2"
# Span joins: kind and mode, the text (or a recipe for one), then the cut
# from the back: per file, last first, the cut point (low, high byte), a
# name byte (bit 3: bzip2) and the file's flags (line end 1, compressed 2, repeated lines << 2,
# order << 5); the number of files minus one last.
S=$OUT/span_join
{ printf '\010'; tail -n 8 "$L"; head -n 8 "$EX/loopstats.20261215"
  printf '\000\240\000\051\000\120\000\045\000\000\000\000\002'; } >"$S/midnight"
{ printf '\016'; sed -n 282,296p "$L"
  printf '\000\300\005\042\201\140\002\047\000\040\001\002\000\000\000\000\003'; } >"$S/restart-gz"
{ printf '\011'; head -n 24 "$R"; printf '\000\200\000\005\000\000\000\000\001'; } >"$S/service"
{ printf '\000\000\000'; for op in 0 1 2 3 9 4 5 6 10 7 8 11 0 1 12 2 13 14 15 0 1 2 3 4 5 6 7; do
    printf "\\$(printf %03o "$op")\\$(printf %03o $((op * 7)))\\$(printf %03o $((op * 3)))"; done
  printf '\000\177\003\045\000\077\000\051\000\000\000\000\002'; } >"$S/recipe"
