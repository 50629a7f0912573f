#!/usr/bin/env bash
# What `make demo` shows: the command line and the stand-in machine at work.
set -euo pipefail
build=${1:-build}
zktm="$build/bin/zktm"
root=$(mktemp -d "${TMPDIR:-/tmp}/zktm-demo-XXXXXX")
trap 'rm -rf "$root"' EXIT

echo "== zktm --help"
"$zktm" --help
echo
echo "== a fresh machine in $root"
"$zktm" --root "$root" platform-demo
