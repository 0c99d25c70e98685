#!/bin/sh
# Opens every workbook the tests wrote, and the generated templates, with LibreOffice Calc (headless) and
# converts each sheet to CSV; a file Calc cannot load fails the conversion.
# Calc quietly loads some damaged files, so each package is first checked
# for what makes the spreadsheet ask to repair: XML that does not parse,
# relationships to missing parts, parts without a content type.
# Not part of the test suite: Calc is a check for people, not a build dependency.
#
#     tests/exchange/check-with-calc.sh [build-dir]
set -u
build="${1:-build}"
folder="$build/test-output/workbook"
out=$(mktemp -d)
profile=$(mktemp -d)
status=0
for f in "$folder"/*.xlsx "$build"/skelvar/template/*.xlsx "$build"/skelvar/template/hz_new/*.xlsx; do
    name=$(basename "$f" .xlsx)
    if ! python3 - "$f" <<'PY'
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
names = {n for n in z.namelist() if not n.endswith('/')}
problems = []
for n in names:
    if n.endswith('.xml') or n.endswith('.rels'):
        try:
            ET.fromstring(z.read(n))
        except ET.ParseError as e:
            problems.append(f'{n}: {e}')
ct = ET.fromstring(z.read('[Content_Types].xml'))
ns = '{http://schemas.openxmlformats.org/package/2006/content-types}'
defaults = {d.get('Extension').lower() for d in ct.iter(ns + 'Default')}
overrides = {o.get('PartName').lstrip('/') for o in ct.iter(ns + 'Override')}
for n in names:
    if n != '[Content_Types].xml' and n not in overrides and n.rsplit('.', 1)[-1].lower() not in defaults:
        problems.append(f'{n}: no content type')
for o in overrides - names:
    problems.append(f'{o}: content type for a missing part')
for n in names:
    if not n.endswith('.rels'):
        continue
    source = posixpath.dirname(posixpath.dirname(n))
    for r in ET.fromstring(z.read(n)):
        if r.get('TargetMode') == 'External':
            continue
        t = r.get('Target')
        target = t.lstrip('/') if t.startswith('/') else posixpath.normpath(posixpath.join(source, t))
        if target not in names:
            problems.append(f'{n}: {t} is missing')
for p in problems:
    print('   ', p)
sys.exit(1 if problems else 0)
PY
    then
        echo "FAILED  $name: the package is damaged"
        status=1
        continue
    fi
    log=$(timeout 180 soffice -env:UserInstallation=file://"$profile" --headless \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
        --outdir "$out" "$f" 2>&1)
    if ls "$out/$name"-*.csv >/dev/null 2>&1 && ! echo "$log" | grep -qi "error"; then
        echo "ok      $name ($(ls "$out/$name"-*.csv | wc -l) sheets)"
    else
        echo "FAILED  $name: $log"
        status=1
    fi
done
rm -rf "$out" "$profile"
exit $status
