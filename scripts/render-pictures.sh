#!/usr/bin/env bash
# Renders the controls, components and windows that have a picture tool into build/tests/png/, for a
# look by eye. The tools lie in the test programs, disabled there: a picture proves nothing by being
# written, so the suite does not run them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
for program in test_controls test_components test_cataloguer_catalogue; do
  "build/tests/$program" --gtest_filter='*RenderPng*' --gtest_also_run_disabled_tests
done
ls -1 build/tests/png/
