#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Safe to run again:
# when everything is present it only checks and returns at once.
set -euo pipefail

# Installed without the packages they only recommend, so everything a stage needs is named here:
# - clang, libclang-rt-14-dev: the sanitizer stages compile with clang and link clang's sanitizer
#   and libFuzzer runtimes (the fuzz targets link -fsanitize=fuzzer,address,undefined), which
#   clang only recommends;
# - lld: the sanitizer stages' linker (many large test executables; much faster than ld);
# - llvm: llvm-symbolizer, which turns the sanitizers' reports into file and line;
# - python3: the window-definition generator that a test compares with the checked-in files;
# - poppler-utils: pdftoppm, which renders the printed PDF pages the print tests compare;
# - fonts-dejavu-core, fonts-wqy-microhei: the fonts the widget tests pin (Qt's offscreen
#   platform comes with libqt6gui6, the X11 one with qt6-qpa-plugins);
# - xvfb, xauth: a virtual display for running the editor where there is no screen.
packages=(
  build-essential g++ clang libclang-rt-14-dev lld llvm cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libpng-dev zlib1g-dev libjpeg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth openbox libxcb1-dev poppler-utils
  python3 locales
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

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
