#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs everything the build, the tests and the Windows cross-build need on Debian 12.
# Safe to run again: apt-get skips what is already there. Another apt-get
# running at the same time is waited for (scripts/apt.sh).
#   setup-debian.sh --minimo [--bench]   only what building the fiscolib command
#                                        needs (and what the batch benchmark adds)
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "run as root (apt-get installs the toolchain)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# shellcheck source=scripts/apt.sh
source "$(dirname "$0")/apt.sh"
if [ "${1:-}" = --minimo ]; then
  minimo=(build-essential cmake ninja-build pkg-config libcli11-dev)
  if [ "${2:-}" = --bench ]; then minimo+=(libbenchmark-dev time); fi
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${minimo[@]}" >/dev/null
  echo "setup: done (the command's build only)"
  exit 0
fi
# wine32 lives in the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt_get update -qq
apt_get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  libcli11-dev time \
  g++ clang lld llvm libclang-rt-14-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  clang-tidy cppcheck binutils valgrind \
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 \
  wine wine32 wine64 \
  dpkg-dev file lintian man-db \
  postgresql-15 postgresql-server-dev-15 \
  emscripten chromium \
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-build \
  python3-numpy python3-pandas python3-pytest python3-hypothesis python3-mypy \
  python3-dask python3-distributed \
  >/dev/null
echo "setup: done"
