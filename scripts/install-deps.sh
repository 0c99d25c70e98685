#!/bin/sh
# Installs the Debian packages the build, the tests and the program need,
# only those that are missing.
set -e
PACKAGES="cmake ninja-build g++ pkg-config ccache qt6-base-dev qt6-charts-dev libgl-dev libsqlcipher-dev sqlcipher libzip-dev
libpugixml-dev libqrencode-dev libssl-dev exiv2 libgtest-dev fonts-noto-cjk xdg-utils qt6-translations-l10n
dpkg-dev desktop-file-utils zbar-tools lld fonts-droid-fallback"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
