#!/bin/bash
# The catalogue check itself, on small trees: it passes a complete catalogue
# and names the file and line of a new untranslated text, of a fuzzy one and
# of a broken format.
set -u
check=${1:?po_check.sh}
fail=0
tree() {
    dir=$(mktemp -d)
    mkdir -p "$dir/po" "$dir/panel"
    printf '%s\n' '#define N_(t) t' 'const char *a = N_("Known");' 'const char *b = N_("count: %d");' \
        'void f() { ImGui::Begin("##box"); ImGui::Text("%s", b); }' >"$dir/panel/texts.cpp"
    printf '%s\n' 'msgid ""' 'msgstr "Content-Type: text/plain; charset=UTF-8\n"' '' \
        'msgid "Known"' 'msgstr "既知"' '' '#, c-format' 'msgid "count: %d"' 'msgstr "数: %d"' >"$dir/po/ja.po"
    echo "$dir"
}
expect() {   # name, wanted status, wanted text in the output, tree
    out=$(bash "$check" "$4" 2>&1)
    rc=$?
    if [ $rc -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
        echo "FAIL $1: status $rc, output:"
        echo "$out"
        fail=1
    fi
    rm -rf "$4"
}

d=$(tree)
expect complete 0 "catalogues complete" "$d"

d=$(tree)
echo 'const char *c = N_("A new text");' >>"$d/panel/texts.cpp"
expect untranslated 1 'panel/texts.cpp:5: untranslated in po/ja.po: "A new text"' "$d"

d=$(tree)
echo 'void g() { ImGui::Button("Drawn bare"); }' >>"$d/panel/texts.cpp"
expect "drawn without _()" 1 'panel/texts.cpp:5: untranslated in po/ja.po: "Drawn bare"' "$d"

d=$(tree)
sed -i 's/^msgid "Known"/#, fuzzy\nmsgid "Known"/' "$d/po/ja.po"
expect fuzzy 1 'panel/texts.cpp:2: fuzzy in po/ja.po: "Known"' "$d"

d=$(tree)
sed -i 's/数: %d/数: %s/' "$d/po/ja.po"
expect format 1 "msgfmt --check fails" "$d"

[ $fail -eq 0 ] && echo "all cases pass"
exit $fail
