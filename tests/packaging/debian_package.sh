#!/usr/bin/env bash
# Builds the Debian package as "make package" does, into a throw-away folder, and reads it back:
# the dependencies a fresh Debian 12 needs to run the suite, the files it lays down (all under
# /usr, none in a user's folder), and maintainer scripts that cannot touch users' data.
#
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/zul_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "no single zul_*.deb in $(ls "$work")"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
echo "$info"
depends=$(dpkg-deb --field "$deb" Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# What the programs link (found by dpkg-shlibdeps) and what they load at run time (named by us).
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6network6 libqt6printsupport6 \
         libcurl4 libssl3 zlib1g libc6 libstdc++6 \
         libqt6sql6-sqlite qt6-qpa-plugins qt6-translations-l10n fonts-liberation gpgv; do
  grep -qxF "$p" <<<"$names" || fail "Depends lacks $p: $depends"
done
# Every dependency is a package Debian has (no build-tree library slipped in as a name).
grep -q -i "zulcomum" <<<"$depends" && fail "Depends names the suite's own library: $depends"
[ "$(dpkg-deb --field "$deb" Package)" = zul ] || fail "package name"

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/ZUL ./usr/bin/ZUL_Mod ./usr/bin/ZIV ./usr/bin/MoveBase ./usr/bin/zulctl \
         ./usr/lib/zul/libZULcomum20.so.20 ./usr/share/zul/data/mensagem.tsv ./usr/share/zul/ajuda/ZUL.html \
         ./usr/share/applications/zul.desktop ./usr/share/icons/hicolor/scalable/apps/zul.svg; do
  grep -qx -- "$f" <<<"$contents" || fail "package lacks $f"
done
outside=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contents" || true)
[ -z "$outside" ] || fail "package installs outside /usr: $outside"

# Removing the package must leave users' settings and data folders alone: the only maintainer
# scripts are CPack's ldconfig calls, which touch no file of a user.
dpkg-deb --control "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ -f "$work/control/$script" ] || continue
  if grep -Eq '(^|[^[:alnum:]_-])(rm|rmdir|mv|find|unlink)[[:space:]]|HOME|/home|\.local|\.config|KORV' \
       "$work/control/$script"; then
    fail "$script could touch users' files: $(cat "$work/control/$script")"
  fi
done
echo "package $(basename "$deb"): ok"
