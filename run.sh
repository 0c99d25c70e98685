#!/bin/sh
# Installs what is missing, builds, and starts the program in its folder.
set -e
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/skelvar/skelvar "$@"
