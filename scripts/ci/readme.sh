#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's shell commands, exactly as printed, in order, in a fresh clone
# of the checkout (so in fresh build folders): a documented command that
# breaks fails CI. Some are run elsewhere, word for word: the test command is
# CI itself, scripts/ci/plain.sh runs the plain build (with g++ and with
# clang) and scripts/ci/pacotes.sh the package command (whose packages it
# then checks), each on a fresh copy. The first C example
# is there as exemplo.c, as the README says; a folder the commands install
# into is removed after, unless it was there before. Then the command's
# transcripts ("$ fiscolib ..." and the lines it prints) are run with the
# command those builds made, and must print what they show.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD

trabalho=$(mktemp -d)
prefixos_novos=()
limpa() {
  rm -rf "$trabalho"
  for p in "${prefixos_novos[@]}"; do rm -rf "$p"; done
}
trap limpa EXIT
git clone -q "$raiz" "$trabalho/clone"
# A working tree with changes not yet committed is tested as it stands.
git -C "$raiz" diff HEAD --binary | git -C "$trabalho/clone" apply --allow-empty 2>/dev/null || true

python3 - "$raiz/README.md" "$trabalho/blocos" <<'PY'
import pathlib, re, sys
texto = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
destino = pathlib.Path(sys.argv[2])
destino.mkdir()
blocos = re.findall(r"\n```sh\n(.*?)\n```", texto, re.S)
for i, bloco in enumerate(blocos):
    (destino / f"{i:02d}.sh").write_text(bloco + "\n", encoding="utf-8")
print(f"{len(blocos)} shell blocks in README.md")
(destino / "exemplo.c").write_text(re.findall(r"\n```c\n(.*?\n)```", texto, re.S)[0], encoding="utf-8")
prefixos = sorted(set(re.findall(r"--prefix (/[^\s]+)", "\n".join(blocos))))
(destino / "prefixos").write_text("".join(p + "\n" for p in prefixos), encoding="utf-8")
PY
cp "$trabalho/blocos/exemplo.c" "$trabalho/clone/exemplo.c"
while read -r p; do
  if [ ! -e "$p" ]; then prefixos_novos+=("$p"); fi
done <"$trabalho/blocos/prefixos"

corridos=0
for bloco in "$trabalho"/blocos/*.sh; do
  if grep -qx 'bash scripts/test-all.sh' "$bloco" ||
    grep -qxF 'cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release && cmake --build build/plain' "$bloco" ||
    grep -qxF 'cmake --preset release && cmake --build --preset release --target package' "$bloco"; then
    echo "--- $(head -n 1 "$bloco"): run by another step"
    continue
  fi
  echo "--- $(head -n 1 "$bloco")"
  (cd "$trabalho/clone" && bash -euo pipefail "$bloco") >"$trabalho/saida.txt" 2>&1 || {
    cat "$trabalho/saida.txt"
    echo "readme: this README command failed:" >&2
    cat "$bloco" >&2
    exit 1
  }
  tail -n 3 "$trabalho/saida.txt"
  corridos=$((corridos + 1))
done
[ "$corridos" -gt 0 ] || { echo "readme: no command run" >&2; exit 1; }

# The transcripts, in a scratch folder with the customer file they read.
fiscolib=$(find "$trabalho/clone/build" -path '*/tools/fiscolib' -type f -perm -u+x | head -n 1)
[ -n "$fiscolib" ] || { echo "readme: no README command built the fiscolib command" >&2; exit 1; }
mkdir "$trabalho/transcricao"
printf 'codigo;nome;ie;uf\n1;Silva;01.004.823/001-12;AC\n2;Pereira;0100482300113;AC\n' >"$trabalho/transcricao/clientes.csv"
python3 - "$raiz/README.md" "$(dirname "$fiscolib")" "$trabalho/transcricao" <<'PY'
import os, pathlib, re, subprocess, sys
texto = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
ambiente = dict(os.environ, PATH=sys.argv[2] + os.pathsep + os.environ["PATH"])
passos = 0
for bloco in re.findall(r"\n```\n(\$ .*?)\n```", texto, re.S):
    for trecho in re.split(r"^\$ ", bloco, flags=re.M)[1:]:
        comando, _, esperado = trecho.partition("\n")
        saida = subprocess.run(["bash", "-c", comando], cwd=sys.argv[3], env=ambiente,
                               capture_output=True, text=True, check=False)
        if saida.returncode > 1 or saida.stdout.rstrip("\n") != esperado.rstrip("\n"):
            sys.exit(f"readme: $ {comando}\nprints (exit {saida.returncode}):\n{saida.stdout}{saida.stderr}"
                     f"\nthe README shows:\n{esperado}")
        passos += 1
if passos == 0:
    sys.exit("readme: no transcript of the command found")
print(f"{passos} transcript commands print what the README shows")
PY
echo "readme: $corridos commands run as printed, the transcripts checked"
