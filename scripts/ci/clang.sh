#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang: build warning-free and run every test.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset clang --fresh
