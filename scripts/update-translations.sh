#!/usr/bin/env bash
# Refreshes translations/*.ts from the sources (new texts added, texts no
# longer used marked obsolete and dropped), then fills them from
# translations/texts.py. Run after changing a text a person reads.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || lupdate=lupdate
"$lupdate" -silent -no-obsolete -locations none src -ts translations/linkery_zh_CN.ts translations/linkery_en.ts
python3 translations/fill.py translations/linkery_zh_CN.ts translations/linkery_en.ts
