# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that install with apt-get. apt_get runs apt-get and,
# when another apt-get or dpkg holds a lock, waits for it instead of failing:
# dpkg's lock by apt's own timeout, the package lists' lock (apt-get update
# takes it, and apt has no timeout for it) by trying again every
# APT_ESPERA_INTERVALO seconds (10), for about as long.
apt_get() {
  local intervalo=${APT_ESPERA_INTERVALO:-10} tentativas saida rc
  tentativas=$((600 / intervalo + 1))
  while :; do
    rc=0
    saida=$(LC_ALL=C apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1) || rc=$?
    if [ $rc -eq 0 ]; then
      [ -z "$saida" ] || printf '%s\n' "$saida"
      return 0
    fi
    tentativas=$((tentativas - 1))
    if [ $tentativas -le 0 ] || ! grep -qE '^E: (Could not get lock|Unable to lock)' <<<"$saida"; then
      printf '%s\n' "$saida" >&2
      return $rc
    fi
    echo "apt-get: another apt-get holds its lock; trying again in $intervalo s" >&2
    sleep "$intervalo"
  done
}
