#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# g++: build warning-free and run every test.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset dev --fresh
