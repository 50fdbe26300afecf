#!/usr/bin/env bash
# Installs the Debian packages Velmora needs to build, test and run, when any are missing, and
# python3 for the scripts that write the shipped data and the generated tables. Installing needs
# root, or sudo for a user that may use it. Idempotent: when everything is present it only checks
# and returns.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev
  # Qt's own windows (print, file, folder and colour dialogs, message boxes) in Japanese.
  qt6-translations-l10n
  # lrelease: the program's own translation of the few words Qt's catalogue lacks, compiled at
  # build time.
  qt6-l10n-tools
  libjpeg62-turbo-dev libicu-dev
  libcurl4-openssl-dev libical-dev
  fonts-ipafont fonts-ipaexfont tango-icon-theme
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils ccache
  openbox xdotool libx11-dev libxext-dev
  openssl
  locales
  python3
  # pdftoppm: printed pages (PDF files written through the print dialog) turned into pictures to
  # be looked at beside the screen's preview.
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests switch numbers to the German form (decimal comma) to show that files and texts do not
# follow the process locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
