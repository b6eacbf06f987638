#!/usr/bin/env bash
# A package installed deeper than MAX_PATH: quendra3.exe is started twice from a
# folder whose Windows path is longer than 300 characters, with the JVM stand-in as
# the package's runtime. The first start hands the JVM its paths whole and the
# application sets its user JVM options through the launcher's exports; the second
# start reads them back.
#
# The program is started by the Wine loader, as the user's shell would start it: a
# Windows program under Wine cannot start it there, because Wine's CreateProcessW
# looks for the program in a buffer of MAX_PATH characters.
#
# Usage: DeepInstallTest.sh WINE-RUN BIN-FOLDER JVMSTUB-DLL SCRATCH-FOLDER
set -euo pipefail
wine_run=$1
bin=$2
stub=$3
scratch=$4

rm -rf "$scratch"
package=$scratch
for part in a b c d e; do package="$package/$(printf "$part%.0s" $(seq 60))"; done
windows="Z:${package//\//\\}"
identifier="lv.tarsel.test.deep-$$-$RANDOM"
roaming=$(dirname "$wine_run")/wineprefix/drive_c/users/$(id -un)/AppData/Roaming/$identifier
trap 'rm -rf "$scratch" "$roaming"' EXIT

status=0
fail() {
  echo "FAIL $*"
  status=1
}

[ "${#windows}" -gt 300 ] || fail "the package folder is only ${#windows} characters"
mkdir -p "$package/app" "$package/runtime/bin/server"
cp "$bin/quendra3.exe" "$bin/lumapack.dll" "$package/"
cp "$stub" "$package/runtime/bin/server/jvm.dll"
printf '%s\n' '[Application]' 'app.mainjar=demo.jar' 'app.mainclass=lv.demo.Main' \
  'app.runtime=$APPDIR\runtime' "app.identifier=$identifier" '' '[JVMUserOptions]' '-Xmx=256m' \
  >"$package/app/quendra3.cfg"

# Starts the package with the stand-in told `calls`; the stand-in's record is left
# in record.txt.
launch() {
  local code=0
  printf 'classes=lv/demo/Main\n%s' "$1" >"$package/runtime/bin/server/jvmstub.cfg"
  rm -f "$package/runtime/bin/server/jvmstub.log"
  "$wine_run" "$package/quendra3.exe" </dev/null >/dev/null 2>&1 || code=$?
  [ "$code" -eq 0 ] || fail "exit code $code, expected 0"
  tr -d '\r' <"$package/runtime/bin/server/jvmstub.log" >"$scratch/record.txt" 2>/dev/null ||
    fail "the stand-in recorded nothing"
}

expect_line() {
  grep -qxF -- "$1" "$scratch/record.txt" || fail "no record line \"$1\""
}

launch 'bridge=setUserJvmKeysAndValues [-Xmx|-Dcity=] [1024m|Riga]
'
expect_line "option -Djava.class.path=$windows\\app\\demo.jar"
expect_line "option -Djava.launcher.path=$windows"
expect_line "option -Xmx256m"
expect_line "bridge setUserJvmKeysAndValues [-Xmx|-Dcity=] [1024m|Riga] -> null"

launch ''
expect_line "option -Xmx1024m"
expect_line "option -Dcity=Riga"
[ -f "$roaming/packager/jvmuserargs.cfg" ] || fail "no user JVM options file in the roaming folder"

[ "$status" -eq 0 ] && echo "deep install: started from ${#windows} characters, user options saved and read back"
exit "$status"
