#!/usr/bin/env bash
# Installs the Debian packages Gelvo needs to build, run and test, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools
  qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n qt6-l10n-tools
  libqt6help6 libqt6sql6-sqlite libgl-dev
  libgdal-dev gdal-bin
  fonts-liberation2 fonts-dejavu-core
  libbenchmark-dev
  clang libclang-rt-14-dev
  mingw-w64 wine wine64
  dpkg-dev file xauth xvfb
  poppler-utils
  desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ...) or install sudo, then run this again." >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
