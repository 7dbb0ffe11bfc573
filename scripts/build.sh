#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_type=${KV32_BUILD_TYPE:-Debug}
# Lets ccache reuse objects across clones in other folders (paths are rewritten relative to the root).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
fi
cmake --build build --parallel "$(nproc)"
