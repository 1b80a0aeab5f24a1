#!/usr/bin/env bash
# Installs every Debian package the build, tests and benchmarks need; with --bench also the peer
# renderer that the side-by-side benchmark runs (tools/bench-povray.sh).
# Quick when everything is present: apt is only touched for what is missing.
set -euo pipefail

packages=(
  build-essential g++ clang cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev zlib1g-dev libfreeimage-dev libtiff-dev libcurl4-openssl-dev
  libboost-dev
  libgl-dev libglu1-mesa-dev libosmesa6-dev freeglut3-dev xvfb
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(povray)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
