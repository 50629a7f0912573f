#!/usr/bin/env bash
# Installs everything the build, the tests, the sanitizer suite, fuzzing and the
# benchmarks need on a fresh Debian machine. Safe to run again: it only asks apt for
# what is missing.
set -euo pipefail

packages=(
  # compilers and build tools
  g++ clang llvm libclang-rt-14-dev cmake ninja-build make pkg-config
  # test and benchmark frameworks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # libraries of the platform stand-in
  libfreetype-dev libfontconfig-dev libxml2-dev libcairo2-dev libpng-dev libsodium-dev
  # fonts the tests render and measure with
  fontconfig fonts-urw-base35 fonts-liberation fonts-liberation2 fonts-dejavu-core
  fonts-dejavu-extra fonts-ipafont-gothic
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fc-cache -f >/dev/null 2>&1 || true
