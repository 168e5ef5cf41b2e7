# Sourced by the benchmarks that fill a data folder with sqlite3. With BUILD set to the build
# folder: checks that zulctl and sqlite3 are there, makes a throw-away installation with
# "zulctl init" in a temporary folder removed at exit, and sets ZULCTL, work and ZUL_SETTINGS.
ZULCTL=$(cd "$BUILD" && pwd)/bin/zulctl
[ -x "$ZULCTL" ] || { echo "zulctl not found in $BUILD/bin (build it first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to fill the data folder" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZUL_SETTINGS="$work/ZUL.ini"
printf '[General]\nPath=%s/zul/\n' "$work" > "$ZUL_SETTINGS"
"$ZULCTL" init > /dev/null
