#!/usr/bin/env bash
# Builds the .deb with CPack, unpacks it into a scratch root with dpkg-deb and checks that the
# installed tree is whole and runs: the bundle under /opt/quillon, the launcher links, the
# desktop files (validated), and quillon-cli started from the unpacked tree, directly and
# through a symlink (the program must find its folders beside its real location).
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack did not build the package"
fi
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
deb="$work/out/quillon_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"

dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
root="$work/root"
dpkg-deb -x "$deb" "$root"

for f in Quillon quillon-cli qxsim set.dll Dll/libQXSupport.so Dll/Settings.dll Dll/quillon_en.qm \
    Help/tool_help.pdf Help/tool_help_en.pdf; do
    [ -f "$root/opt/quillon/$f" ] || fail "missing /opt/quillon/$f"
done
ls "$root/opt/quillon/Device/"*.dev >/dev/null || fail "no device files"
[ -d "$root/opt/quillon/Demo" ] || fail "no demo projects"
for pair in quillon:Quillon quillon-cli:quillon-cli qxsim:qxsim; do
    link="$root/usr/bin/${pair%%:*}"
    [ "$(readlink "$link")" = "/opt/quillon/${pair#*:}" ] || fail "$link does not point into /opt/quillon"
done

app=com.vornatek.Quillon
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$work/as.log" 2>&1 ||
        { cat "$work/as.log" >&2; fail "AppStream metadata"; }
fi

# Command-line completion: commands, then a command's options.
completion="$root/usr/share/bash-completion/completions/quillon-cli"
[ -f "$completion" ] || fail "no bash completion"
complete_words() {
    bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quillon_cli;
             printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
[ "$(complete_words quillon-cli rec)" = "record" ] || fail "completion of a command"
complete_words quillon-cli replay --n | grep -qx -- --no-pause || fail "completion of an option"
complete_words quillon-cli record --power "" | grep -qx 2 || fail "completion of a value"

# Nothing the tools write may land in the user's real folders.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cli="$root/opt/quillon/quillon-cli"
[ "$("$cli" --version)" = "quillon-cli $version" ] || fail "--version"
"$cli" ports >/dev/null || fail "ports from the unpacked tree"

# Through links, as /usr/bin starts them: a short recording from the packaged simulator needs
# Dll/Settings.dll beside the real program.
mkdir -p "$work/bin"
ln -s "$cli" "$work/bin/quillon-cli"
ln -s "$root/opt/quillon/qxsim" "$work/bin/qxsim"
"$work/bin/quillon-cli" ports >/dev/null || fail "ports through a symlink"
"$work/bin/qxsim" --port 41 --channels 4 --rate 200 </dev/null >"$work/sim.log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    "$work/bin/quillon-cli" ports | grep -q '^COM41' && break
    sleep 0.1
done
"$work/bin/quillon-cli" record --port 41 --samples 20 --out "$work/run.csv" >"$work/rec.log" 2>&1 ||
    { cat "$work/rec.log" "$work/sim.log" >&2; fail "record through a symlink"; }
[ "$(wc -l <"$work/run.csv")" -ge 21 ] || fail "recording holds fewer than 20 rows"
echo "package $(basename "$deb") checked"
