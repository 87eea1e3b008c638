#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence in the packages of the bindings: the npm tarball and the
# Python sdist and wheel each carry LICENSE and declare MIT, in their own
# ecosystem's way; the PostgreSQL extension says so in its comment. (The
# Debian packages are checked by pacotes.sh, the Windows zips by windows.sh.)
set -euo pipefail
cd "$(dirname "$0")/../.."

falhou() {
  echo "licenca: $*" >&2
  exit 1
}

# The packages carry copies of the project's LICENSE, since each is packed
# from its own folder.
for copia in js/LICENSE python/LICENSE; do
  cmp -s LICENSE "$copia" || falhou "$copia is not the project's LICENSE"
done
head -n 3 LICENSE | grep -qx 'Copyright (c) 2026 the Fiscolib developers' || falhou "LICENSE: the copyright line"
grep -qx 'MIT License' LICENSE || falhou "LICENSE is not the MIT licence"

echo "--- npm"
node -e '
  const p = require("./js/package.json");
  if (p.license !== "MIT") throw new Error("license is " + p.license);
  if (p.private) throw new Error("the package is private");
  for (const campo of ["repository", "keywords", "files", "description"]) {
    if (!p[campo]) throw new Error("no " + campo);
  }'
lista=$(cd js && npm pack --dry-run --json 2>/dev/null)
for f in LICENSE README.md THIRD-PARTY.txt package.json; do
  node -e 'const [l] = JSON.parse(process.argv[1]); process.exit(l.files.some((f) => f.path === process.argv[2]) ? 0 : 1)' \
    "$lista" "$f" || falhou "npm pack does not put $f in the tarball"
done
echo "npm pack: LICENSE, README.md, THIRD-PARTY.txt; license MIT, not private"

echo "--- Python sdist and wheel"
limpa() { rm -rf python/build python/src/*.egg-info; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; limpa' EXIT
limpa
/usr/bin/python3 -m build --no-isolation --outdir "$tmp/dist" python >/dev/null
confere_metadados() {
  local rotulo=$1 arquivo=$2
  for linha in 'License: MIT' 'License-File: LICENSE' 'Classifier: License :: OSI Approved :: MIT License' \
    'Description-Content-Type: text/markdown'; do
    grep -qx "$linha" "$arquivo" || falhou "$rotulo: the metadata lack \"$linha\""
  done
}
sdist=$(ls "$tmp"/dist/fiscolib-*.tar.gz)
base=$(basename "$sdist" .tar.gz)
tar -xzf "$sdist" -C "$tmp"
confere_metadados sdist "$tmp/$base/PKG-INFO"
cmp -s LICENSE "$tmp/$base/LICENSE" || falhou "the sdist lacks LICENSE"
[ -f "$tmp/$base/nucleo/cmake/nucleo.txt" ] || falhou "the sdist lacks the core's description"
wheel=$(ls "$tmp"/dist/fiscolib-*.whl)
mkdir "$tmp/wheel"
/usr/bin/python3 -m zipfile -e "$wheel" "$tmp/wheel"
confere_metadados wheel "$tmp"/wheel/fiscolib-*.dist-info/METADATA
cmp -s LICENSE "$tmp"/wheel/fiscolib-*.dist-info/LICENSE || falhou "the wheel lacks LICENSE"
echo "sdist and wheel: LICENSE, License: MIT, the MIT classifier, the README as description"

echo "--- PostgreSQL"
grep -q "^comment = '.*licença MIT.*'$" postgres/fiscolib.control || falhou "fiscolib.control's comment does not name the licence"
echo "licenca: every binding's package carries the MIT licence"
