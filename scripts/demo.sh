#!/usr/bin/env bash
# What `make demo` shows: the command line and the stand-in machine at work.
set -euo pipefail
build=${1:-build}
zktm="$build/bin/zktm"
root=$(mktemp -d "${TMPDIR:-/tmp}/zktm-demo-XXXXXX")
trap 'rm -rf "$root"' EXIT

step() { printf '\n== %s\n' "$*"; }

step "zktm --help"
"$zktm" --help

step "zktm --root $root machine    (a fresh machine)"
"$zktm" --root "$root" machine

step "zktm --root $root install    (the default printer: the A3 colour model)"
"$zktm" --root "$root" install

ini='C:\ProgramData\Valmiro\Drv\ZKTM\ZKTM.INI'
step "ZKTM.INI after the installation: the preset papers and watermarks merged in"
"$zktm" --root "$root" ini "$ini"

step "a value written through the profile functions, then read back"
"$zktm" --root "$root" ini "$ini" Demo Greeting '"Hello from the demo"'
"$zktm" --root "$root" ini "$ini" demo GREETING

step "zktm --root $root devmode    (the default printer's settings record, field by field)"
"$zktm" --root "$root" devmode

step "an application's changes, merged and validated by the driver (replaced values on stderr)"
"$zktm" --root "$root" devmode --set dmCopies=0 --set multipage=5 --set dmScale=141 2>&1 |
  grep -E '^zktm:|  (dmCopies|dmScale|multipage|NupPages|NupShort|NupLong|ZoomPreset) '
