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

# The decoded start of a job, then one line about all of it: bytes, pages, raster rows.
show_job() {
  local name=$1 job=$2 lines=$3 decoded
  decoded=$("$zktm" inspect "$job")
  head -n "$lines" <<< "$decoded"
  printf '          ...\n'
  name=$name bytes=$(wc -c < "$job") awk '
    $2 == "FF" { pages++ }
    match($0, /-> [0-9]+ rows? of [0-9]+ bytes( in [0-9]+ planes)?/) {
      split(substr($0, RSTART, RLENGTH), part, " ")
      planeRows += part[2]
      planes = part[8] == "" ? 1 : part[8]
    }
    END {
      printf "%s: %d bytes, %d pages, %d raster rows\n", ENVIRON["name"], ENVIRON["bytes"], pages,
             planes ? planeRows / planes : 0
    }' <<< "$decoded"
}

step "zktm --root $root install --model 'Valmiro ZKTM C2620' --printer 'Raster printer' --port 'C:\\raster.prn'"
echo "(a second printer: the A4 model without resident fonts prints through the raster pipeline)"
"$zktm" --root "$root" install --model 'Valmiro ZKTM C2620' --printer 'Raster printer' --port 'C:\raster.prn'

step "zktm --root $root print -o 'C:\\vector.prn'    (the demo document, vector pipeline, to a file)"
"$zktm" --root "$root" print -o 'C:\vector.prn'
show_job 'C:\vector.prn' "$root/drive/c/vector.prn" 40

step "zktm --root $root print --printer 'Raster printer'    (the same document, raster pipeline, to the port)"
"$zktm" --root "$root" print --printer 'Raster printer'
show_job 'C:\raster.prn' "$root/drive/c/raster.prn" 48

step "zktm --root $root print --set multipage=2 --set dwPageBorder=1 -o 'C:\\nup.prn'    (four pages to a sheet, with borders)"
"$zktm" --root "$root" print --set multipage=2 --set dwPageBorder=1 -o 'C:\nup.prn'
show_job 'C:\nup.prn' "$root/drive/c/nup.prn" 40

step "zktm demo-emf $root/demo.emf    (the demo's EMF document: an EMF spool file of three pages)"
"$zktm" --root "$root" demo-emf "$root/demo.emf"
echo "(page 1: the photograph at 24, 8, 4 and 1 bits; page 2: an elliptic clip region and a drawing"
echo " turned 30 degrees; page 3: shapes, brushes and pens measured in tenths of a millimetre)"

step "zktm --root $root print -o 'C:\\emf.prn' $root/demo.emf    (played page by page through the GDI client)"
"$zktm" --root "$root" print -o 'C:\emf.prn' "$root/demo.emf"
show_job 'C:\emf.prn' "$root/drive/c/emf.prn" 40
