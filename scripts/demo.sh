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

ini='C:\ProgramData\Valmiro\Drv\ZKTM\ZKTM.INI'
step "a settings file written through the profile functions, then read back"
mkdir -p "$root/drive/c/ProgramData/Valmiro/Drv/ZKTM"
"$zktm" --root "$root" ini "$ini" UserDefPaper numDefine 1
"$zktm" --root "$root" ini "$ini" UserDefPaper Name1 '"Postcard 100 x 148"'
"$zktm" --root "$root" ini "$ini" VALCODE PATH 'C:\Windows\System32'
"$zktm" --root "$root" ini "$ini"
step "one value, as the driver reads it (surrounding quotes stripped)"
"$zktm" --root "$root" ini "$ini" userdefpaper NAME1
step "the file on the host"
cat "$root/drive/c/ProgramData/Valmiro/Drv/ZKTM/ZKTM.INI"
