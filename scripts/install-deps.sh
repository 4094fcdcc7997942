#!/usr/bin/env bash
# Installs the Debian packages that building and testing qvbook need, when they are missing.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6svg6
  libsqlcipher-dev libssl-dev libfreexl-dev libxlsxwriter-dev zlib1g-dev
  fonts-wqy-zenhei fonts-liberation2 adwaita-icon-theme libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  qt6-translations-l10n python3 python3-openpyxl python3-vobject poppler-utils
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
