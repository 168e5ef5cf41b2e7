#!/usr/bin/env bash
# Installs the suite into a throw-away root with DESTDIR, as the package would lay it out, and
# starts the installed zulctl init as a new user would: it must find the libraries and reference
# data of the installation (not of the build tree) and make a seeded data folder. Then a program
# of the build tree must still find the build tree's own copy.
#
# Usage: installed_init.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install"; }

for f in usr/bin/ZUL usr/bin/ZUL_Mod usr/bin/ZIV usr/bin/MoveBase usr/bin/zulctl \
         usr/lib/zul/libZULcomum20.so.20 usr/share/zul/data/mensagem.tsv usr/share/zul/ajuda/ZUL.html \
         usr/share/applications/zul.desktop usr/share/icons/hicolor/scalable/apps/zul.svg \
         usr/share/icons/hicolor/48x48/apps/zul.png; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
# Everything lands under the prefix; nothing in a home folder or beside the build tree.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "installed outside /usr: $outside"

# The installed programs find the shared library beside them, whatever the prefix.
for p in ZUL ZUL_Mod ZIV MoveBase zulctl; do
  runpath=$(readelf -d "$root/usr/bin/$p" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ "$runpath" = '$ORIGIN/../lib/zul' ] || fail "$p has RUNPATH '$runpath'"
done
lib=$(env -u LD_LIBRARY_PATH ldd "$root/usr/bin/zulctl" | sed -n 's/.*libZULcomum20[^ ]* => \([^ ]*\).*/\1/p')
[ "$lib" = "$root/usr/bin/../lib/zul/libZULcomum20.so.20" ] || fail "installed zulctl loads libZULcomum20 from '$lib'"

# A new user: no settings file, no installation folder.
home=$work/home
run_init() { # program settings-file
  env -u ZUL_DATA_DIR -u LD_LIBRARY_PATH HOME="$home" ZUL_SETTINGS="$2" "$1" init
}
out=$(run_init "$root/usr/bin/zulctl" "$home/.config/KORV/ZUL.ini") || fail "installed zulctl init: $out"
echo "$out"
grep -qx "Dados de referência lidos de: $(realpath "$root/usr/share/zul/data")" <<<"$out" \
  || fail "installed zulctl did not read the installed reference data"
grep -q "^Tabelas criadas: .* linhas)" <<<"$out" || fail "no seeded tables reported"
rows=$(sed -n 's/^Tabelas criadas: .*, \([0-9]*\) linhas)$/\1/p' <<<"$out")
[ "${rows:-0}" -gt 1000 ] || fail "only '${rows}' reference rows seeded"
grep -qx "Path=$home/.local/share/KORV/ZUL/" "$home/.config/KORV/ZUL.ini" || fail "settings file without the default Path"
for d in modulos dados updates temp arquivos backup; do
  [ -d "$home/.local/share/KORV/ZUL/$d" ] || fail "folder $d missing"
done
[ -s "$home/.local/share/KORV/ZUL/dados/zul.db" ] || fail "no database"
again=$(run_init "$root/usr/bin/zulctl" "$home/.config/KORV/ZUL.ini") || fail "second init: $again"
grep -q "nada foi alterado" <<<"$again" || fail "second init changed something: $again"

# The build tree's zulctl reads the copy beside it.
printf '[General]\nPath=%s/tree/\n' "$work" >"$work/tree.ini"
out=$(run_init "$build/bin/zulctl" "$work/tree.ini") || fail "build tree zulctl init: $out"
grep -qx "Dados de referência lidos de: $(realpath "$build/bin/data")" <<<"$out" \
  || fail "build tree zulctl did not read bin/data: $out"
echo "installed and build-tree zulctl init: ok"
