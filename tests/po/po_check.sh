#!/bin/bash
# The message catalogues against the sources: each po/*.po passes msgfmt's
# checks, and every text the sources mark for translation (_ and N_) is
# translated in it. An untranslated or fuzzy text fails with the file and
# line that use it.
set -u
src=${1:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$src" || exit 1
git ls-files -- '*.cpp' '*.h' ':!tests/' ':!bench/' ':!tools/' >"$work/files" 2>/dev/null ||
    find . -name '*.cpp' -o -name '*.h' | grep -v -e '^./tests/' -e '^./bench/' -e '^./tools/' -e '^./build' >"$work/files"
xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ --no-wrap \
    --output="$work/opticora.pot" --files-from="$work/files" || exit 1
status=0
shopt -s nullglob
pos=(po/*.po)
if [ ${#pos[@]} -eq 0 ]; then
    echo "no catalogue in po/"
    exit 1
fi
for po in "${pos[@]}"; do
    if ! msgfmt --check --output-file=/dev/null "$po"; then
        echo "$po: msgfmt --check fails"
        status=1
    fi
    # The catalogue's translations on the sources' texts, with their places.
    msgmerge --quiet --no-fuzzy-matching --no-wrap --output-file="$work/merged.po" "$po" "$work/opticora.pot" || exit 1
    msgattrib --untranslated --no-obsolete --no-wrap "$work/merged.po" >"$work/untranslated.po"
    msgattrib --only-fuzzy --no-obsolete --no-wrap "$work/merged.po" >"$work/fuzzy.po"
    for kind in untranslated fuzzy; do
        awk -v po="$po" -v kind="$kind" '
            /^#: / { places = substr($0, 4) }
            /^msgid "/ { if (places != "") { n = split(places, p, " "); for (i = 1; i <= n; i++) print p[i] ": " kind " in " po ": " substr($0, 7) } places = "" }
        ' "$work/$kind.po" >"$work/$kind.txt"
        if [ -s "$work/$kind.txt" ]; then
            cat "$work/$kind.txt"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "catalogues complete: ${pos[*]}"
exit $status
