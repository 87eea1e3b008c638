#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages as a user gets them: builds them with the documented
# package command, verbatim, on a fresh copy of the checkout (the files git
# tracks, as a clone has them), with the release preset's tests, warning-free
# though warnings do not stop that build; checks them with lintian (any error
# fails, warnings are printed), installs the three with apt-get, uses what
# they install (the command, its manual page and completion, the README's C
# examples through pkg-config, a find_package consumer), then purges them and
# checks that nothing of theirs is left.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
# shellcheck source=scripts/copia-nova.sh
source scripts/copia-nova.sh

falhou() {
  echo "pacotes: $*" >&2
  exit 1
}

pacotes=(libfiscolib1 libfiscolib-dev fiscolib)
export DEBIAN_FRONTEND=noninteractive
# shellcheck source=scripts/apt.sh
source scripts/apt.sh
apt=(apt_get -y -qq)

remove() {
  local instalados=()
  for p in "${pacotes[@]}"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then instalados+=("$p"); fi
  done
  if [ ${#instalados[@]} -gt 0 ]; then "${apt[@]}" purge "${instalados[@]}" >/dev/null; fi
}

trabalho=$(mktemp -d)
trap 'remove; rm -rf "$trabalho"' EXIT

echo "--- apt_get waits for a lock held by another apt-get"
# A stand-in apt-get on the PATH: refused twice for the lock, then done; a
# refusal of another kind is answered at once, with its exit code.
mkdir "$trabalho/falso"
cat >"$trabalho/falso/apt-get" <<FALSO
#!/usr/bin/env bash
echo x >>"$trabalho/chamadas"
case "\$*" in *quebrado*) echo "E: Unable to locate package quebrado" >&2; exit 100 ;; esac
if [ "\$(wc -l <"$trabalho/chamadas")" -le 2 ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
echo "instalado: \$*"
FALSO
chmod +x "$trabalho/falso/apt-get"
saida=$(PATH="$trabalho/falso:$PATH" APT_ESPERA_INTERVALO=1 apt_get install x 2>/dev/null) || falhou "apt_get gave up on a lock"
[ "$saida" = "instalado: -o DPkg::Lock::Timeout=600 install x" ] || falhou "apt_get: $saida"
[ "$(wc -l <"$trabalho/chamadas")" -eq 3 ] || falhou "apt_get tried $(wc -l <"$trabalho/chamadas") times, not 3"
: >"$trabalho/chamadas"
rc=0
PATH="$trabalho/falso:$PATH" APT_ESPERA_INTERVALO=1 apt_get install quebrado 2>/dev/null || rc=$?
[ $rc -eq 100 ] && [ "$(wc -l <"$trabalho/chamadas")" -eq 1 ] || falhou "apt_get retried another failure, or lost its code ($rc)"

# The package command as the documentation gives it, on a fresh copy: the
# packages checked below are the ones it makes.
comando='cmake --preset release && cmake --build --preset release --target package'
grep -rqF -- "$comando" README.md docs ||
  falhou "README.md and docs/ no longer give \"$comando\": run the command they give instead"
echo "--- $comando"
fontes=$trabalho/release
copia_nova "$fontes"
(
  cd "$fontes"
  eval "$comando" >"$trabalho/release.log" 2>&1 || { tail -n 60 "$trabalho/release.log"; exit 1; }
  ctest --preset release >"$trabalho/release-testes.log" 2>&1 || { tail -n 60 "$trabalho/release-testes.log"; exit 1; }
) || falhou "$comando fails on a fresh copy"
sem_avisos "$trabalho/release.log" || falhou "the release preset: the build prints warnings"
grep "tests passed" "$trabalho/release-testes.log"
pasta=$fontes/build/release
versao=$(sed -n 's/^#define FISCOLIB_VERSION_STRING "\(.*\)"$/\1/p' include/fiscolib.h)
arq=$(dpkg --print-architecture)
debs=()
for p in "${pacotes[@]}"; do
  deb=$pasta/${p}_${versao}_${arq}.deb
  [ -f "$deb" ] || falhou "$comando does not make $p"
  [ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falhou "$deb: version is not $versao"
  debs+=("$deb")
done

echo "--- lintian"
# As root lintian warns that it runs as root; that line is no finding.
lintian --fail-on error "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "${debs[@]}" >/dev/null 2>&1 || falhou "lintian reports errors"

echo "--- the packages' contents"
dpkg-deb -c "$pasta/libfiscolib1_${versao}_${arq}.deb" >"$trabalho/runtime"
dpkg-deb -c "$pasta/libfiscolib-dev_${versao}_${arq}.deb" >"$trabalho/dev"
for so in libFiscolib.so.1 libfiscolib-ie.so.1 libfiscolib-documento.so.1 libfiscolib-numero.so.1; do
  grep -q "/$so -> " "$trabalho/runtime" || falhou "libfiscolib1 lacks $so"
  grep -q "/${so%.1} -> $so\$" "$trabalho/dev" || falhou "libfiscolib-dev lacks the link ${so%.1}"
done
for f in include/fiscolib.h include/fiscolib/ie.h include/fiscolib/documento.h include/fiscolib/numero.h \
  cmake/Fiscolib/FiscolibConfig.cmake pkgconfig/fiscolib.pc pkgconfig/fiscolib-ie.pc pkgconfig/fiscolib-documento.pc \
  pkgconfig/fiscolib-numero.pc; do
  grep -q "/$f\$" "$trabalho/dev" || falhou "libfiscolib-dev lacks $f"
done

echo "--- the licence, the maintainer, what is recommended"
# Each package: its copyright in DEP-5 saying MIT with the licence's text;
# the command's also CLI11's; the project's name as the maintainer.
for p in "${pacotes[@]}"; do
  deb=$pasta/${p}_${versao}_${arq}.deb
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$p/copyright" >"$trabalho/copyright" ||
    falhou "$p has no /usr/share/doc/$p/copyright"
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$trabalho/copyright" ||
    falhou "$p: the copyright is not in the machine-readable format"
  grep -qx 'License: MIT' "$trabalho/copyright" && grep -q 'Permission is hereby granted, free of charge' "$trabalho/copyright" ||
    falhou "$p: the copyright does not give the MIT licence"
  if [ "$p" = fiscolib ]; then
    grep -qx 'License: BSD-3-Clause' "$trabalho/copyright" && grep -q CLI11 "$trabalho/copyright" ||
      falhou "$p: the copyright does not name CLI11 and its licence"
  fi
  [[ "$(dpkg-deb -f "$deb" Maintainer)" == "Fiscolib developers <"*">" ]] ||
    falhou "$p: Maintainer is $(dpkg-deb -f "$deb" Maintainer)"
done
# The command's completion works with bash-completion, which it recommends.
[ "$(dpkg-deb -f "$pasta/fiscolib_${versao}_${arq}.deb" Recommends)" = bash-completion ] ||
  falhou "fiscolib: Recommends is '$(dpkg-deb -f "$pasta/fiscolib_${versao}_${arq}.deb" Recommends)'"

echo "--- apt-get install"
remove
"${apt[@]}" install "${debs[@]}" >/dev/null
for p in "${pacotes[@]}"; do dpkg -L "$p" >>"$trabalho/arquivos"; done
# One version, as the installed files tell it: pkg-config, the CMake
# package, the libraries' file names and what they answer at run time.
for pc in fiscolib fiscolib-ie fiscolib-documento; do
  [ "$(pkg-config --modversion $pc)" = "$versao" ] || falhou "pkg-config --modversion $pc: $(pkg-config --modversion $pc)"
done
config_versao=$(grep '/cmake/Fiscolib/FiscolibConfigVersion.cmake$' "$trabalho/arquivos") ||
  falhou "libfiscolib-dev installs no FiscolibConfigVersion.cmake"
grep -q "^set(PACKAGE_VERSION \"$versao\")\$" "$config_versao" || falhou "$config_versao does not say $versao"
for so in libFiscolib.so libfiscolib-ie.so libfiscolib-documento.so; do
  grep -q "/$so\.$versao\$" "$trabalho/arquivos" || falhou "libfiscolib1 installs no $so.$versao"
done
# fiscolib-numero numbers its own releases.
versao_numero=$(sed -n 's/^#define FISCOLIB_NUMERO_VERSION_STRING "\(.*\)"$/\1/p' include/fiscolib/numero.h)
[ "$(pkg-config --modversion fiscolib-numero)" = "$versao_numero" ] ||
  falhou "pkg-config --modversion fiscolib-numero: $(pkg-config --modversion fiscolib-numero)"
grep -q "/libfiscolib-numero\.so\.$versao_numero\$" "$trabalho/arquivos" ||
  falhou "libfiscolib1 installs no libfiscolib-numero.so.$versao_numero"
cat >"$trabalho/versao.c" <<'C'
#include <fiscolib/documento.h>
#include <fiscolib/ie.h>
#include <fiscolib/numero.h>
#include <stdio.h>
int main(void) {
  printf("%s %s %s\n", fiscolib_ie_versao(), fiscolib_documento_versao(), fiscolib_numero_versao());
  return 0;
}
C
# shellcheck disable=SC2046 # the flags are words
cc "$trabalho/versao.c" $(pkg-config --cflags --libs fiscolib-ie fiscolib-documento fiscolib-numero) -o "$trabalho/versao"
[ "$("$trabalho/versao")" = "$versao $versao $versao_numero" ] ||
  falhou "the installed libraries answer $("$trabalho/versao")"

echo "--- the installed command, manual page and completion"
[ "$(command -v fiscolib)" = /usr/bin/fiscolib ] || falhou "fiscolib is not /usr/bin/fiscolib"
[[ "$(fiscolib --version)" =~ ^fiscolib\ ${versao//./\\.}( |$) ]] || falhou "fiscolib --version: $(fiscolib --version)"
saida=$(fiscolib consiste 0100482300112 AC) || falhou "fiscolib consiste 0100482300112 AC exits $?"
[[ $saida == "0 válida"* ]] || falhou "fiscolib consiste 0100482300112 AC: $saida"
set +e
fiscolib consiste 0100482300113 AC >/dev/null
[ $? -eq 1 ] || falhou "fiscolib consiste of an invalid number does not exit 1"
set -e
man -w fiscolib | grep -q '^/usr/share/man/man1/fiscolib.1.gz$' || falhou "man -w fiscolib: $(man -w fiscolib 2>&1)"
man fiscolib 2>/dev/null | grep -q FISCOLIB_REGRAS || falhou "man fiscolib does not show the page"
# Completion: what bash offers after each line typed.
completa() {
  bash -c 'source /usr/share/bash-completion/completions/fiscolib
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _fiscolib; printf "%s\n" "${COMPREPLY[@]}"' _ "$@"
}
[ "$(completa fiscolib ta)" = tabelas ] || falhou "completion of a command: $(completa fiscolib ta)"
completa fiscolib consiste --de | grep -qx -- --delimitador || falhou "completion of an option"
[ "$(completa fiscolib consiste 0100482300112 A | tr '\n' ' ')" = "AC AL AM AP " ] ||
  falhou "completion of a state code: $(completa fiscolib consiste 0100482300112 A)"
completa fiscolib consiste --regras '' | grep -qx exportadas || falhou "completion of an option's value"
completa fiscolib gera SP --forma '' | grep -qx produtor-rural || falhou "completion of a state's forms"
completa fiscolib tabelas CarregaCF | grep -qx CarregaCFOPs || falhou "completion of a loader name"
completa fiscolib tabelas CarregaModelosPorRegistro '' | grep -qx 60 || falhou "completion of a record type"

echo "--- the README's C examples, with pkg-config fiscolib"
cmake -DREADME=README.md -DDESTINO="$trabalho/readme" -P tests/readme/trechos.cmake >/dev/null
executados=0
for fonte in "$trabalho"/readme/trecho-*.c; do
  case $fonte in *-windows.c) continue ;; esac
  grep -q 'int main(' "$fonte" || continue
  # shellcheck disable=SC2046 # the flags are words
  cc "$fonte" $(pkg-config --cflags --libs fiscolib fiscolib-ie fiscolib-documento fiscolib-numero) -o "${fonte%.c}" ||
    falhou "$(basename "$fonte") does not build"
  (cd / && env -u LD_LIBRARY_PATH "${fonte%.c}" >/dev/null) || falhou "$(basename "$fonte") fails"
  executados=$((executados + 1))
done
[ $executados -gt 0 ] || falhou "no README example built"

echo "--- find_package(Fiscolib)"
cmake -S tests/abi/consumidor -B "$trabalho/consumidor" -G Ninja >/dev/null
cmake --build "$trabalho/consumidor" >/dev/null
for programa in consumidor consumidor_ie consumidor_documento consumidor_numero; do
  "$trabalho/consumidor/$programa" >/dev/null || falhou "the find_package consumer $programa fails"
done

echo "--- apt-get purge"
remove
for p in "${pacotes[@]}"; do
  if dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qv 'not-installed'; then
    falhou "$p is still known to dpkg: $(dpkg-query -W -f='${Status}' "$p")"
  fi
done
# Every file a package installed is gone; the folders left are the system's.
while read -r f; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then falhou "$f is left after the purge"; fi
  if [ -d "$f" ] && [ -z "$(ls -A "$f")" ]; then falhou "an empty folder $f is left after the purge"; fi
done <"$trabalho/arquivos"
if ldconfig -p | grep -q 'libFiscolib\|libfiscolib-'; then falhou "the loader's cache still lists the libraries"; fi
hash -r
if command -v fiscolib >/dev/null; then falhou "fiscolib is still on the PATH: $(command -v fiscolib)"; fi
cd "$raiz"
echo "pacotes: built, checked with lintian, installed, used and purged"
