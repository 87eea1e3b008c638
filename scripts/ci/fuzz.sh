#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# libFuzzer: builds the fuzz preset and runs every target for a bounded time
# (FISCOLIB_FUZZ_SEGUNDOS, 30 by default), side by side, each from a copy of
# its committed seed corpus in a scratch directory: the repository is never
# written to. Any crash, sanitizer report, broken property, leak or hang
# fails the step; the failing input is kept under build/fuzz/artefatos/.
set -euo pipefail
cd "$(dirname "$0")/../.."

segundos=${FISCOLIB_FUZZ_SEGUNDOS:-30}
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

cmake --preset fuzz --fresh
cmake --build --preset fuzz

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
artefatos=build/fuzz/artefatos
rm -rf "$artefatos"

alvos=()
for semente in fuzz/corpus/*/; do
  alvo=$(basename "$semente")
  alvos+=("$alvo")
  mkdir -p "$trabalho/$alvo/artefatos"
  cp -r "$semente" "$trabalho/$alvo/corpus"
  # -timeout: one input taking 10 s is a hang.
  build/fuzz/fuzz/"$alvo" -max_total_time="$segundos" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$trabalho/$alvo/artefatos/" "$trabalho/$alvo/corpus" \
    >"$trabalho/$alvo/saida.txt" 2>&1 &
  echo $! >"$trabalho/$alvo/pid"
done

falhas=0
for alvo in "${alvos[@]}"; do
  if wait "$(cat "$trabalho/$alvo/pid")"; then
    echo "--- $alvo: ok"
    # The last status line: coverage (cov: edges, ft: features) and corpus.
    grep -E '^#[0-9]+.*cov: [0-9]+' "$trabalho/$alvo/saida.txt" | tail -n 1 || true
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$trabalho/$alvo/saida.txt" || true
  else
    falhas=$((falhas + 1))
    echo "--- $alvo: FAILED"
    tail -n 60 "$trabalho/$alvo/saida.txt"
    mkdir -p "$artefatos/$alvo"
    cp -r "$trabalho/$alvo/artefatos/." "$artefatos/$alvo/"
    for artefato in "$artefatos/$alvo"/*; do
      [ -f "$artefato" ] || continue
      echo "input kept in $artefato:"
      od -A d -c "$artefato" | head -n 20
    done
  fi
done
[ "$falhas" -eq 0 ]
