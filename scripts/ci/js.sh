#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The JavaScript package: the core (every kind of number fiscolib-numero judges) built
# to WebAssembly with Debian's emcc, the API tested in Node (ES module,
# CommonJS, TypeScript declarations, the packed tarball), the demo page in
# headless Chromium (screenshot in build/js/demo.png), and a short run of the
# benchmark.
set -euo pipefail
cd "$(dirname "$0")/../.."

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ] || ! command -v npm >/dev/null; then
  echo "js: Node 20 or later with npm is needed (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

npm --prefix js ci --no-audit --no-fund
FISCOLIB_WERROR=1 npm --prefix js run build
npm --prefix js test
# A short run shows the benchmark works; its goals are judged on a full run
# (scripts/bench.sh js), so a goal's verdict (exit 3) does not fail the step.
status=0
FISCOLIB_BENCH_N=20000 npm --prefix js run bench || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  exit "$status"
fi
echo "js: ok"
