#!/usr/bin/env bash
# Configures and builds into build/ (or $MRVD_BUILD_DIR).
# Usage: scripts/build.sh [-DOPTION=value ...] [--target name ...]
# Without --target every target is built (programs, tests, benchmarks); scripts/run names
# only the program it starts, in the same tree, so a later scripts/test reuses it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MRVD_BUILD_DIR:-$root/build}
# shellcheck source=scripts/ccache-env.sh
. "$root/scripts/ccache-env.sh"
options=()
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --target) targets+=("$2"); shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
what=${MRVD_BUILD_WHAT:-o Marvendo, o LUMBRASI e os testes}
if [ -f "$build/build.ninja" ]; then
  echo "Compilando $what…"
else
  echo "Compilando $what (primeira vez: alguns minutos)…"
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${mrvd_launcher[@]}" \
  "${options[@]}" >/dev/null
# MRVD_CONFIGURE_ONLY=1 stops here: the tree is configured as it would be built (the test of
# these scripts compares the commands scripts/run and scripts/test would run).
[ "${MRVD_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
build_args=()
for t in "${targets[@]}"; do build_args+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${build_args[@]}"
