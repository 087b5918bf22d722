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
# Marked texts, and texts handed to the window's drawing calls directly: a
# label drawn without _() is caught too. ImGui ids ("##bench") and texts of
# no letters but format directives ("%s") are no words to translate.
keywords=(_ N_ Text TextUnformatted TextWrapped TextDisabled TextColored:2 LabelText:2 BulletText Button
    SmallButton Checkbox RadioButton Selectable CollapsingHeader TreeNode MenuItem BeginMenu SetTooltip
    Begin BeginCombo:2 ProgressBar:3)
xgettext --from-code=UTF-8 --language=C++ "${keywords[@]/#/--keyword=}" --no-wrap \
    --output="$work/all.pot" --files-from="$work/files" 2>"$work/xgettext.err" || { cat "$work/xgettext.err"; exit 1; }
sed -i 's/charset=CHARSET/charset=UTF-8/' "$work/all.pot"
msggrep --no-wrap --invert-match --msgid --extended-regexp --regexp='^#|^(%[-+ #0-9.]*[a-zA-Z]|[^A-Za-z])*$' --output-file="$work/opticora.pot" "$work/all.pot" || exit 1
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
            /^msgid "/ { if (places != "" && $0 != "msgid \"\"") { n = split(places, p, " "); for (i = 1; i <= n; i++) print p[i] ": " kind " in " po ": " substr($0, 7) } places = "" }
        ' "$work/$kind.po" >"$work/$kind.txt"
        if [ -s "$work/$kind.txt" ]; then
            cat "$work/$kind.txt"
            status=1
        fi
    done
done
[ $status -eq 0 ] && echo "catalogues complete: ${pos[*]}"
exit $status
