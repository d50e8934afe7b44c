#!/usr/bin/env bash
# The user's guides the build wrote: each a PDF of several pages that embeds the face it is set in (the Korean one a
# Hangul face, so no reader shows empty boxes for its text).
#   user-guide-test.sh <Vistrel.pdf> <Vistrel.ko.pdf>
set -euo pipefail
english="$1"
korean="$2"
for pdf in "$english" "$korean"; do
  [ -f "$pdf" ] || { echo "missing: $pdf"; exit 1; }
  head -c 5 "$pdf" | grep -q '%PDF-' || { echo "not a PDF: $pdf"; exit 1; }
  pages=$(grep -a -c '/Type /Page\b' "$pdf" || true)
  [ "$pages" -ge 3 ] || { echo "$pdf has $pages pages, expected the whole guide"; exit 1; }
done
grep -a -q 'BaseFont /\([A-Z]*+\)\?Nanum' "$korean" || { echo "$korean embeds no Hangul face"; exit 1; }
grep -a -q 'BaseFont /\([A-Z]*+\)\?Liberation' "$english" || { echo "$english embeds no Latin face"; exit 1; }
echo "user's guides: $english, $korean"
