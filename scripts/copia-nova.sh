# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the CI steps that build as a user or a packager types it.

# copia_nova DESTINO: a fresh copy of the checkout, only the files git tracks
# (as they stand), so that a file left out of git breaks the build there as
# it would on a clone.
copia_nova() {
  local destino=$1 raiz
  raiz=$(git rev-parse --show-toplevel)
  mkdir -p "$destino"
  git -C "$raiz" ls-files -z | (cd "$raiz" && tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$destino"
}

# sem_avisos LOG: fails, printing them, when a build's log has warnings (the
# builds that run without FISCOLIB_WERROR, as typed, must be warning-free).
sem_avisos() {
  local log=$1
  if grep -E '(^|[^A-Za-z-])warning:' "$log" >&2; then
    return 1
  fi
}
