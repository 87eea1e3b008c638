#!/usr/bin/env bash
# Throughput of `fiscolib consiste` in batch, next to `wc -l` on the same file.
#
#   bench/lote.sh [<fiscolib>] [<MB>]
#
# Generates a file of about <MB> megabytes (default 1024) of realistic lines:
# all 27 states, mostly valid registrations, some invalid, some that end in
# an error, a few malformed lines, quoted fields and CRLF ends. Then times
# `wc -l`, and the batch with 1 thread, 2, 4, 8 and all cores, output to
# /dev/null, and reports lines/s, MB/s and peak resident memory.
set -euo pipefail

fiscolib=${1:-build/release/tools/fiscolib}
mb=${2:-1024}
dir=${FISCOLIB_BENCH_DIR:-${TMPDIR:-/tmp}/fiscolib-lote}
mkdir -p "$dir"
arquivo=$dir/lote-${mb}MB.csv

if [ ! -x "$fiscolib" ]; then
  echo "lote.sh: $fiscolib not found; build it first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi

# 1. Candidates: random digits of each state's length after its fixed
# leading digits; the tool itself keeps the valid ones as the pool.
if [ ! -s "$arquivo" ]; then
  awk -v seed=8 'BEGIN {
    srand(seed)
    n = split("AC:13:01 AL:9:24 AP:9:03 AM:9:0 BA:8: CE:9:0 DF:13:07 ES:9:08 GO:9:10 MA:9:12 MT:11:0 MS:9:28 MG:13:06 PA:9:15 PB:9:16 PR:10:9 PE:14:181 PI:9:19 RJ:8:8 RN:9:20 RS:10:0 RO:14:0000 RR:9:24 SC:9:25 SP:12:1 SE:9:27 TO:11:2903", t, " ")
    for (i = 1; i <= n; i++) {
      split(t[i], c, ":")
      for (k = 0; k < 4000; k++) {
        s = c[3]
        while (length(s) < c[2]) s = s int(rand() * 10)
        print s ";" c[1]
      }
    }
  }' > "$dir/candidatas.csv"
  "$fiscolib" consiste --threads 2 --sem-progresso --arquivo "$dir/candidatas.csv" 2>/dev/null |
    awk -F';' '$4 == "válida" { print $1 ";" $2 }' > "$dir/validas.csv"
  awk -F';' '{ n[$2]++ } END { for (u in n) c++; if (c != 27) { print "lote.sh: valid samples for " c " states only" > "/dev/stderr"; exit 1 } }' "$dir/validas.csv"

  # 2. The file: a state at random, then the mix of kinds of line.
  awk -F';' -v alvo=$((mb * 1000000)) -v seed=27 '
    { pool[$2, ++n[$2]] = $1; if (n[$2] == 1) ufs[++nufs] = $2 }
    END {
      srand(seed)
      letras = "ABCDEFGHIJ"
      while (bytes < alvo) {
        for (lote = 0; lote < 1000; lote++) {
          uf = ufs[int(rand() * nufs) + 1]
          ie = pool[uf, int(rand() * n[uf]) + 1]
          r = rand()
          if (r < 0.80) {
            linha = ie ";" uf
          } else if (r < 0.90) {
            # invalid: the last check digit changed
            d = (substr(ie, length(ie), 1) + 1 + int(rand() * 9)) % 10
            linha = substr(ie, 1, length(ie) - 1) d ";" uf
          } else if (r < 0.94) {
            # error: a letter among the digits
            p = 2 + int(rand() * (length(ie) - 3))
            linha = substr(ie, 1, p - 1) substr(letras, int(rand() * 10) + 1, 1) substr(ie, p + 1) ";" uf
          } else if (r < 0.96) {
            linha = "\"" ie "\";\"" tolower(uf) "\""
          } else if (r < 0.97) {
            linha = "ISENTO;" uf
          } else if (r < 0.98) {
            linha = ie ";" uf "\r"
          } else if (r < 0.99) {
            linha = " " ie " ;" uf
          } else if (r < 0.995) {
            linha = ie                     # malformed: no delimiter
          } else {
            linha = ie ";" uf ";extra"     # malformed: a field too many
          }
          print linha
          bytes += length(linha) + 1
        }
      }
    }' "$dir/validas.csv" > "$arquivo.tmp"
  mv "$arquivo.tmp" "$arquivo"
fi

bytes=$(stat -c %s "$arquivo")
linhas=$(wc -l < "$arquivo")
nucleos=$(nproc)
echo "file: $arquivo, $bytes bytes, $linhas lines; $nucleos cores"
echo "(--threads N: N threads validate; one more reads and one writes, mostly waiting on I/O)"

agora() { date +%s.%N; }

# One run, output to /dev/null: seconds into $segundos, peak RSS (kB) into $rss.
mede() {
  local inicio fim
  cat "$arquivo" > /dev/null  # in the page cache, for every run alike
  inicio=$(agora)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$dir/rss" "$@" > /dev/null 2>"$dir/stderr" || { cat "$dir/stderr" >&2; exit 1; }
    rss=$(tail -n 1 "$dir/rss")
  else
    "$@" > /dev/null 2>"$dir/stderr" || { cat "$dir/stderr" >&2; exit 1; }
    rss=?
  fi
  fim=$(agora)
  segundos=$(awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.4f", b - a }')
}

# The best of three runs into $melhor and $melhor_rss, and a line of report.
melhor() {
  local nome=$1
  shift
  melhor=""
  for _ in 1 2 3; do
    mede "$@"
    if [ -z "$melhor" ] || awk -v a="$segundos" -v b="$melhor" 'BEGIN { exit !(a < b) }'; then
      melhor=$segundos
      melhor_rss=$rss
    fi
  done
  awk -v nome="$nome" -v s="$melhor" -v l="$linhas" -v b="$bytes" -v rss="$melhor_rss" \
    'BEGIN { printf "%-22s %8.3f s %12.0f lines/s %9.1f MB/s   peak RSS %s kB\n", nome, s, l / s, b / s / 1e6, rss }'
}

melhor "wc -l" wc -l "$arquivo"
wc=$melhor
declare -A tempo
for n in 1 2 4 8 "$nucleos"; do
  [ "$n" -le "$nucleos" ] || continue
  [ -z "${tempo[$n]:-}" ] || continue
  melhor "fiscolib --threads $n" "$fiscolib" consiste --sem-progresso --threads "$n" --arquivo "$arquivo"
  tempo[$n]=$melhor
done
t1=${tempo[1]}
awk -v wc="$wc" -v t1="$t1" 'BEGIN { printf "1 thread / wc -l: %.2f (goal >= 0.25)\n", wc / t1 }'
for n in "${!tempo[@]}"; do
  awk -v n="$n" -v t1="$t1" -v tn="${tempo[$n]}" 'BEGIN { printf "%2d threads: %.2f x 1 thread = %.2f x N (goal >= 0.7 up to min(cores, 8))\n", n, t1 / tn, t1 / tn / n }'
done | sort -n
grep "linhas lidas" "$dir/stderr"
