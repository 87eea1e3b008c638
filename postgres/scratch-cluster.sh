#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command against a PostgreSQL server of its own: a cluster made with
# initdb in a temporary directory, listening only on a Unix socket there,
# stopped and removed when the command ends, whatever its outcome. No system
# cluster or service is touched.
#
#   bash postgres/scratch-cluster.sh make -C postgres installcheck
#   bash postgres/scratch-cluster.sh -c shared_buffers=1GB psql
#
# Options -c name=value go to the server. The command finds the server through
# PGHOST, PGPORT and PGUSER. The server refuses to run as root: under root it
# runs as the user `postgres` (PG_USUARIO chooses another).
set -euo pipefail

PG_BIN=${PG_BIN:-$("${PG_CONFIG:-/usr/lib/postgresql/15/bin/pg_config}" --bindir)}
configuracoes=()
while [ "${1:-}" = "-c" ]; do
  configuracoes+=(-c "$2")
  shift 2
done
if [ $# -eq 0 ]; then
  echo "uso: $0 [-c nome=valor]... comando [argumentos]" >&2
  exit 64
fi

como=()
if [ "$(id -u)" -eq 0 ]; then
  usuario=${PG_USUARIO:-postgres}
  if ! id "$usuario" >/dev/null 2>&1; then
    echo "$0: o usuário '$usuario' não existe (o servidor não roda como root)" >&2
    exit 1
  fi
  como=(runuser -u "$usuario" --)
else
  usuario=$(id -un)
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/fiscolib-pg.XXXXXX")
chmod 755 "$dir"
[ ${#como[@]} -eq 0 ] || chown "$usuario" "$dir"
dados=$dir/dados

# The server's programs run from the temporary directory: the unprivileged
# user may not be able to enter the caller's.
servidor() {
  (cd "$dir" && "${como[@]}" "$@")
}

encerra() {
  servidor "$PG_BIN/pg_ctl" -D "$dados" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap encerra EXIT

servidor "$PG_BIN/initdb" -D "$dados" -U "$usuario" -A trust -E UTF8 --locale=C >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}
# No TCP at all: the socket in the temporary directory is the only way in.
if ! servidor "$PG_BIN/pg_ctl" -D "$dados" -l "$dir/servidor.log" -w -t 60 start \
  -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=5432 -c fsync=off ${configuracoes[*]}" \
  >/dev/null; then
  cat "$dir/servidor.log" >&2
  exit 1
fi

export PGHOST=$dir PGPORT=5432 PGUSER=$usuario PGDATABASE=postgres
set +e
"$@"
rc=$?
set -e
if [ $rc -ne 0 ] && [ -s "$dir/servidor.log" ]; then
  echo "--- $0: the server's log" >&2
  tail -n 40 "$dir/servidor.log" >&2
fi
exit $rc
