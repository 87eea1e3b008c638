#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Throughput of `fiscolib consiste` in batch, next to `wc -l` on the same
# file in the same run, with a verdict per goal.
#
#   bash bench/lote.sh [<MB>]
#
# Builds what it needs (the release build of the command and of the floor's
# helper, in build/lote), then generates, once, two files of about <MB>
# megabytes (default 1024) in $FISCOLIB_BENCH_DIR (default $TMPDIR/fiscolib-lote):
#   - the two-field form: registration;state, all 27 states, mostly valid,
#     some invalid, some errors, masked numbers, quoted fields, CR LF ends
#     and a few malformed lines;
#   - a customer CSV of ten columns with a header, a BOM and CR LF ends
#     (a quarter of the size).
# Then times, best of five, output to /dev/null: wc -l; the batch with 1
# thread, 2, 4, 8 and all cores on the two-field file; 1 thread and all
# cores on the ten-column file with --motivo. And the floor: the library
# call alone over the same registrations, one thread.
#
# Goals (two-field form): one thread's cost per line at most 1.5 x the
# library call's; all cores at least 0.5 x wc -l's lines per second; peak
# resident memory under 64 MB in every run. Exit status 3 when one fails.
set -euo pipefail
cd "$(dirname "$0")/.."

mb=${1:-1024}
dir=${FISCOLIB_BENCH_DIR:-${TMPDIR:-/tmp}/fiscolib-lote}
build=${FISCOLIB_LOTE_BUILD:-build/lote}
mkdir -p "$dir"

# 1. The build.
if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || [ ! -f /usr/include/CLI/CLI.hpp ] ||
  ! dpkg -s libbenchmark-dev >/dev/null 2>&1 || [ ! -x /usr/bin/time ]; then
  bash scripts/setup-debian.sh --minimo --bench
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
  -DFISCOLIB_TESTS=OFF -DFISCOLIB_BENCH=ON >/dev/null
cmake --build "$build" --target fiscolib_cli fiscolib_lote_chamada >/dev/null
fiscolib=$build/tools/fiscolib
chamada=$build/bench/fiscolib_lote_chamada

# 2. The files, from valid numbers of every state and form the command
# generates (the same seed: the same files), raw and masked.
dois=$dir/dois-campos-${mb}MB.csv
dez=$dir/dez-colunas-$((mb / 4))MB.csv
if [ ! -s "$dois" ] || [ ! -s "$dez" ]; then
  echo "generating $dois and $dez ..."
  : > "$dir/pool.txt"
  for uf in $("$fiscolib" ufs | awk 'NR > 1 { print $1 }' | sort -u); do
    paste -d ' ' <("$fiscolib" gera "$uf" --quantidade 3000 --semente 27) \
      <("$fiscolib" gera "$uf" --quantidade 3000 --semente 27 --formata) | sed "s/^/$uf /" >> "$dir/pool.txt"
  done
  # The two-field form: a state at random, then the mix of kinds of line.
  awk -v alvo=$((mb * 1000000)) -v seed=27 '
    { n[$1]++; cru[$1, n[$1]] = $2; mascara[$1, n[$1]] = $3; if (n[$1] == 1) ufs[++nufs] = $1 }
    END {
      srand(seed)
      letras = "ABCDEFGHIJ"
      while (bytes < alvo) {
        for (lote = 0; lote < 1000; lote++) {
          uf = ufs[int(rand() * nufs) + 1]
          k = int(rand() * n[uf]) + 1
          ie = cru[uf, k]
          r = rand()
          if (r < 0.70) {
            linha = ie ";" uf
          } else if (r < 0.80) {
            linha = mascara[uf, k] ";" uf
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
    }' "$dir/pool.txt" > "$dois.tmp"
  mv "$dois.tmp" "$dois"
  # Ten columns, a header, a BOM, CR LF; a comma inside quotes, masked and
  # unmasked numbers, a few invalid ones.
  awk -v alvo=$((mb * 250000)) -v seed=10 '
    { n[$1]++; cru[$1, n[$1]] = $2; mascara[$1, n[$1]] = $3; if (n[$1] == 1) ufs[++nufs] = $1 }
    END {
      srand(seed)
      printf "\357\273\277codigo;razao_social;nome_fantasia;cnpj;inscricao_estadual;uf;municipio;cep;telefone;email\r\n"
      split("Comercial Andrade Ltda;Distribuidora Pereira & Filhos;\"Silva, Souza e Cia\";Mercado Boa Vista ME;Transportes Oliveira S.A.", razoes, ";")
      while (bytes < alvo) {
        i++
        uf = ufs[int(rand() * nufs) + 1]
        k = int(rand() * n[uf]) + 1
        ie = rand() < 0.5 ? cru[uf, k] : mascara[uf, k]
        if (rand() < 0.08) ie = substr(ie, 1, length(ie) - 1) ((substr(ie, length(ie), 1) + 1) % 10)
        linha = sprintf("%d;%s;Loja %d;%02d.%03d.%03d/0001-%02d;%s;%s;Cidade %d;%05d-%03d;(%02d) 9%04d-%04d;contato%d@exemplo.com.br",
          i, razoes[int(rand() * 5) + 1], i % 997, i % 100, i % 1000, (i * 7) % 1000, i % 100, ie, uf, i % 5000,
          i % 100000, i % 1000, 11 + i % 88, i % 10000, (i * 3) % 10000, i)
        printf "%s\r\n", linha
        bytes += length(linha) + 2
      }
    }' "$dir/pool.txt" > "$dez.tmp"
  mv "$dez.tmp" "$dez"
fi

nucleos=$(nproc)
agora() { date +%s.%N; }

# One run, output to /dev/null: seconds into $segundos, peak RSS (kB) into $rss.
mede() {
  local arquivo=$1 inicio fim
  shift
  cat "$arquivo" > /dev/null  # in the page cache, for every run alike
  inicio=$(agora)
  /usr/bin/time -f %M -o "$dir/rss" "$@" > /dev/null 2>"$dir/stderr" || { cat "$dir/stderr" >&2; exit 1; }
  fim=$(agora)
  rss=$(tail -n 1 "$dir/rss")
  segundos=$(awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.4f", b - a }')
}

# The best of five into $melhor and $melhor_rss, and a line of report: on a
# machine shared with other work, the run that got the cores it asked for.
maior_rss=0
melhor() {
  local nome=$1 arquivo=$2 linhas=$3
  shift 3
  melhor=""
  for _ in 1 2 3 4 5; do
    mede "$arquivo" "$@"
    if [ -z "$melhor" ] || awk -v a="$segundos" -v b="$melhor" 'BEGIN { exit !(a < b) }'; then
      melhor=$segundos
      melhor_rss=$rss
    fi
  done
  [ "$melhor_rss" -le "$maior_rss" ] || maior_rss=$melhor_rss
  awk -v nome="$nome" -v s="$melhor" -v l="$linhas" -v b="$(stat -c %s "$arquivo")" -v rss="$melhor_rss" \
    'BEGIN { printf "%-40s %8.3f s %12.0f lines/s %9.1f MB/s %8.1f ns/line   peak RSS %6.1f MB\n", nome, s, l / s, b / s / 1e6, s / l * 1e9, rss / 1024 }'
}

linhas2=$(wc -l < "$dois")
linhas10=$(wc -l < "$dez")
echo "two-field file: $dois, $(stat -c %s "$dois") bytes, $linhas2 lines"
echo "ten-column file: $dez, $(stat -c %s "$dez") bytes, $linhas10 lines"
echo "$nucleos cores; --threads N: N threads validate, the main thread reads and one more writes"
echo

# The floor: the library calls alone over the same lines, one thread and
# all cores, each thread over its own share with nothing shared. The
# command's step is what the batch calls per line: the verdict, and the
# reason too where the verdict does not settle it.
read -r amostra chamadas tconsiste tvalida tpasso < <("$chamada" "$dois")
read -r amostra_n _ _ _ tpasso_n < <("$chamada" "$dois" 8000000 "$nucleos")
chamada_ns=$(awk -v t="$tpasso" -v l="$amostra" 'BEGIN { printf "%.2f", t / l * 1e9 }')
for par in "fiscolib_numero_consiste (verdict):$tconsiste:$amostra" "fiscolib_numero_valida (verdict, reason):$tvalida:$amostra" \
  "the command's step, 1 thread (floor):$tpasso:$amostra" "the command's step, $nucleos threads:$tpasso_n:$amostra_n"; do
  IFS=: read -r nome t l <<<"$par"
  awk -v nome="$nome" -v t="$t" -v l="$l" \
    'BEGIN { printf "%-40s %8.3f s %12.0f lines/s                %8.1f ns/line   (%d lines)\n", nome, t, l / t, t / l * 1e9, l }'
done

melhor "wc -l" "$dois" "$linhas2" wc -l "$dois"
wc=$melhor
declare -A tempo
for n in 1 2 4 8 "$nucleos"; do
  [ "$n" -le "$nucleos" ] || continue
  [ -z "${tempo[$n]:-}" ] || continue
  melhor "fiscolib, two fields, --threads $n" "$dois" "$linhas2" \
    "$fiscolib" consiste --sem-progresso --silencioso --threads "$n" --arquivo "$dois"
  tempo[$n]=$melhor
done
resumo=$(grep "linhas lidas" "$dir/stderr")
melhor "wc -l, ten columns" "$dez" "$linhas10" wc -l "$dez"
melhor "fiscolib, ten columns --motivo, 1 thread" "$dez" "$linhas10" \
  "$fiscolib" consiste --sem-progresso --silencioso --threads 1 --motivo \
  --coluna-inscricao inscricao_estadual --coluna-uf uf --arquivo "$dez"
melhor "fiscolib, ten columns --motivo, $nucleos threads" "$dez" "$linhas10" \
  "$fiscolib" consiste --sem-progresso --silencioso --threads "$nucleos" --motivo \
  --coluna-inscricao inscricao_estadual --coluna-uf uf --arquivo "$dez"
echo
echo "two-field file: $resumo"
for n in $(printf '%s\n' "${!tempo[@]}" | sort -n); do
  awk -v n="$n" -v t1="${tempo[1]}" -v tn="${tempo[$n]}" \
    'BEGIN { printf "%3d threads: %5.2f x 1 thread (%.2f per thread)\n", n, t1 / tn, t1 / tn / n }'
done
awk -v n="$nucleos" -v t1="$tpasso" -v tn="$tpasso_n" -v l1="$amostra" -v ln="$amostra_n" \
  'BEGIN { r = (ln / tn) / (l1 / t1); printf "the library calls alone, %d threads: %5.2f x 1 thread (%.2f per thread): the ceiling of the scaling on this machine now\n", n, r, r / n }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine takes cores from the runs above)"
echo

falhou=0
veredito() {
  local nome=$1 valor=$2 meta=$3 ok=$4
  if [ "$ok" -eq 1 ]; then echo "PASS  $nome: $valor (goal $meta)"; else echo "FAIL  $nome: $valor (goal $meta)"; falhou=1; fi
}
um_ns=$(awk -v t="${tempo[1]}" -v l="$linhas2" 'BEGIN { printf "%.2f", t / l * 1e9 }')
razao=$(awk -v a="$um_ns" -v b="$chamada_ns" 'BEGIN { printf "%.2f", a / b }')
veredito "1 thread's cost per line / the library call's" "$razao ($um_ns / $chamada_ns ns)" "<= 1.5" \
  "$(awk -v r="$razao" 'BEGIN { print (r <= 1.5) ? 1 : 0 }')"
todos=$(awk -v wc="$wc" -v tn="${tempo[$nucleos]}" 'BEGIN { printf "%.2f", wc / tn }')
veredito "all $nucleos cores' lines/s / wc -l's" "$todos" ">= 0.5" "$(awk -v r="$todos" 'BEGIN { print (r >= 0.5) ? 1 : 0 }')"
awk -v wc="$wc" -v l="$linhas2" -v tn="$tpasso_n" -v ln="$amostra_n" \
  'BEGIN { printf "      (the library calls alone on all cores, no reading or writing: %.2f x wc -l)\n", (ln / tn) / (l / wc) }'
veredito "peak resident memory of every run" "$((maior_rss / 1024)) MB" "< 64 MB" "$([ "$maior_rss" -lt $((64 * 1024)) ] && echo 1 || echo 0)"
[ "$falhou" -eq 0 ] || exit 3
