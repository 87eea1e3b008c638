# SPDX-License-Identifier: MIT
import sys
from pathlib import Path

# The helpers beside the tests (casos.py); the package itself is the
# installed one, never the source tree.
sys.path.insert(0, str(Path(__file__).resolve().parent))
