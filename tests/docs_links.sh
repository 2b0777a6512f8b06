#!/bin/sh
# Every page the user guide names exists: a link to a Markdown page has its
# source, and a link to or a name of an HTML page (`NAME.html`) is one of the
# pages the build made.
#   docs_links.sh SOURCE_DOCS BUILT_DOCS
set -eu
source=$1 built=$2
status=0
for page in "$source"/*.md; do
  for target in $(grep -ohE '\]\([a-z0-9_/-]+\.md(#[^)]*)?\)' "$page" | sed -E 's/^\]\(//; s/[#)].*$//'); do
    [ -f "$source/$target" ] || { echo "$page: no page $target"; status=1; }
  done
  for target in $(grep -ohE '\]\([a-z0-9_/-]+\.html(#[^)]*)?\)|`[a-z0-9_/-]+\.html`' "$page" |
                  sed -E 's/^\]\(//; s/^`//; s/[#)`].*$//'); do
    [ -f "$built/$target" ] || { echo "$page: the build makes no $target"; status=1; }
  done
done
[ $status -eq 0 ] && echo "docs_links: every named page exists"
exit $status
