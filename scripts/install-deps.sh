#!/usr/bin/env bash
# Installs, only when missing, every Debian package that building, running and
# testing Linkery need, and any further packages named as arguments (the fuzz
# script names its compiler). Runs apt-get as root directly, otherwise
# through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev
  libgl-dev
  libboost-serialization-dev libboost-dev
  libsqlite3-dev liblz4-dev libgumbo-dev libzstd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-translations-l10n
  fonts-noto-cjk
  xvfb xauth
  desktop-file-utils appstream xdg-utils
  groff-base
  qtkeychain-qt6-dev
  apache2 apache2-utils openssl
  libssl-dev nodejs libsodium-dev
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
