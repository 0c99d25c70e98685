#!/bin/sh
# Builds the Debian package, checks what it holds and its desktop entry, then
# runs the unpacked program the way an installed one starts: from /usr/bin,
# with its data in the user's folder.
#   package-test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --build "$build" --target package >"$work/package.log" 2>&1 || { cat "$work/package.log"; fail "package target"; }
deb=$(ls -t "$build"/skelvar_*.deb | head -n 1)
[ -f "$deb" ] || fail "no package written"
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/skelvar ./usr/libexec/skelvar-window ./usr/share/skelvar/conf.ini ./usr/share/skelvar/doc/ccdata_blank.db \
         ./usr/share/skelvar/doc/指标解释.html ./usr/share/skelvar/template/searchConfig.xlsx \
         ./usr/share/applications/skelvar.desktop ./usr/share/icons/hicolor/scalable/apps/skelvar.svg; do
    grep -q " $f\$" "$work/contents" || fail "package lacks $f"
done
if grep -q "ccdata.db\$" "$work/contents"; then fail "package carries a live database"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for d in exiv2 qt6-translations-l10n fonts-noto-cjk xdg-utils libqt6widgets6 libsqlcipher; do
    echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/skelvar.desktop" || fail "desktop entry"

mkdir "$work/home"
run() { env -u XDG_DATA_HOME HOME="$work/home" QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/skelvar" "$@"; }
run --version | grep -q "^Skelvar " || fail "--version"
run report 1 --level 国家汇总 >"$work/report.csv" || fail "report 1 from the installed layout"
grep -q "总计" "$work/report.csv" || fail "report 1 printed no total row"
run audit >"$work/audit.csv" || fail "audit (a command skelvar runs without its window part) from the installed layout"
grep -q "^severity," "$work/audit.csv" || fail "audit printed no heading"
data="$work/home/.local/share/skelvar"
[ -f "$data/conf.ini" ] || fail "conf.ini not copied to $data"
[ -f "$data/ccdata.db" ] || fail "no database in $data"
[ -d "$data/upload/images" ] || fail "no photo folder in $data"
[ ! -e "$work/root/usr/share/skelvar/ccdata.db" ] || fail "wrote into the read-only share folder"
echo "ok"
