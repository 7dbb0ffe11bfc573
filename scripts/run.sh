#!/usr/bin/env bash
# Installs what is missing, builds, and starts kv32 (under a virtual display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a build/bin/kv32 "$@"
fi
exec build/bin/kv32 "$@"
