#!/usr/bin/env bash
# Signed packages installed by the host's update steps (update_tool apply),
# with recording stand-ins that are really started: an installer script named
# *.exe inside a ZIP, a msiexec.exe and a schtasks on PATH. Each records its
# argv, compared exactly; after a start the process has exited 0 at once.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

new_keys release
key=$work/release.pub.b64

# The stand-ins: every program records its path and arguments, NUL-separated,
# in $RECORD_DIR under its own name; schtasks under its first switch and exits
# as SCHTASKS_QUERY_EXIT or SCHTASKS_RUN_EXIT say, after some output.
mkdir -p "$work/bin" "$work/schtasks-bin" "$work/win/System32"
cat >"$work/recorder" <<'SH'
#!/bin/sh
name=$(basename "$0")
printf '%s\0' "$0" "$@" >"$RECORD_DIR/$name.part"
mv "$RECORD_DIR/$name.part" "$RECORD_DIR/$name"
SH
chmod 755 "$work/recorder"
cp "$work/recorder" "$work/bin/msiexec.exe"
cp "$work/recorder" "$work/win/System32/msiexec.exe"
cat >"$work/schtasks-bin/schtasks" <<'SH'
#!/bin/sh
printf '%s\0' "$@" >"$RECORD_DIR/schtasks.${1#/}"
echo "SUCCESS: the task ran" && echo "details" >&2
[ "$1" = /QUERY ] && exit "${SCHTASKS_QUERY_EXIT:-0}"
exit "${SCHTASKS_RUN_EXIT:-0}"
SH
chmod 755 "$work/schtasks-bin/schtasks"
system_path=$PATH

# case NAME: a fresh temporary folder and record folder for one start.
case_tmp= records=
new_case() {
  case_tmp=$work/$1/tmp
  records=$work/$1/records
  mkdir -p "$case_tmp" "$records"
}

# apply PACKAGE [TOOL OPTIONS] [-- HOST ARGS]: signs and installs; sets
# `status` and `output`, and `folder` to the one update folder made.
apply() {
  local package=$1
  shift
  sign release "$package"
  status=0
  output=$(env TMPDIR="$case_tmp" RECORD_DIR="$records" PATH="${extra_path:-}$work/bin:$system_path" \
    ${systemroot:+SYSTEMROOT=$systemroot} ${query_exit:+SCHTASKS_QUERY_EXIT=$query_exit} \
    ${run_exit:+SCHTASKS_RUN_EXIT=$run_exit} \
    timeout 20 "$update_tool" apply "$key" "$package.sig.b64" "$package" "$@") || status=$?
  folder=$(find "$case_tmp" -mindepth 1 -maxdepth 1 -type d -name '.tmp*')
  [ "$(echo "$folder" | wc -l)" = 1 ] || fail "update folders: $folder"
}
expect_started() {
  [ "$status" = 0 ] && [ -z "$output" ] || fail "$1: status $status, output '$output'"
}

msi_package() { { printf '\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1'; head -c 4000 /dev/urandom; } >"$1"; }

# Every archive of the cases, in one go.
printf 'not the installer\n' >"$work/readme"
msi_package "$work/package.msi"
python3 "$here/make_zip.py" \
  "$work/zip-exe.zip" "z-setup.exe=100755:$work/recorder" "readme.txt=0:$work/readme" "nested/=40755:-" \
  "nested/a-first.exe=100755:$work/recorder" "setup.exe=100755:$work/recorder" \
  "tool.bin=104755:$work/readme" "shared.bin=102640:$work/readme" \
  -- "$work/quiet.zip" "setup.exe=100755:$work/recorder" \
  -- "$work/zip-msi.zip" "notes.txt=0:$work/readme" "setup.msi=100644:$work/package.msi" \
  -- "$work/nested.zip" "app/setup.exe=100755:$work/recorder" "app/setup.msi=0:$work/package.msi"

# --- An installer executable inside a ZIP archive.
new_case zip-exe
host_args=(ulmix://room/5 "two words" 'say "hi"' 'back\slash\' 'C:\dir with space\' "" $'tab\there' '\"\')
apply "$work/zip-exe.zip" --installer-arg '/D=C:\x' -- "${host_args[@]}"
expect_started zip-exe
# The first installer by name at the top: setup.exe; z-setup.exe and the
# nested one are never started.
expect_argv "$records/setup.exe" "$folder/setup.exe" /P /R /NS /UPDATE /ARGS "${host_args[@]}" '/D=C:\x'
[ ! -e "$records/z-setup.exe" ] && [ ! -e "$records/a-first.exe" ] || fail "another installer started"
[[ "$(basename "$folder")" =~ ^\.tmp[A-Za-z0-9]{6}$ ]] || fail "update folder name $(basename "$folder")"
modes=$(cd "$folder" && stat -c '%n %a' . setup.exe readme.txt nested tool.bin shared.bin | tr '\n' ' ')
[ "$modes" = ". 700 setup.exe 755 readme.txt 644 nested 755 tool.bin 755 shared.bin 640 " ] || fail "modes: $modes"
cmp -s "$folder/readme.txt" "$work/readme" || fail "readme.txt content"

# The quiet mode's switches.
new_case quiet
apply "$work/quiet.zip" --mode quiet
expect_started quiet
expect_argv "$records/setup.exe" "$folder/setup.exe" /S /R /NS /UPDATE /ARGS

# --- Windows Installer packages: LAUNCHAPPARGS for each kind of argument, as
# the parameter text's own rules give it back.
launch_cases=(
  "none|LAUNCHAPPARGS="
  "ulmix://room/5|LAUNCHAPPARGS=ulmix://room/5"
  "a b c|LAUNCHAPPARGS=\"a b c\""
  "--x=a b|LAUNCHAPPARGS=--x=\"a b\""
  "|LAUNCHAPPARGS=\"\""
)
n=0
for entry in "${launch_cases[@]}"; do
  argument=${entry%%|*} wanted=${entry#*|}
  n=$((n + 1))
  new_case msi-$n
  if [ "$argument" = none ]; then apply "$work/package.msi"; else apply "$work/package.msi" -- "$argument"; fi
  expect_started "msi $argument"
  expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/.tmp.msi" /passive /promptrestart \
    AUTOLAUNCHAPP=True "$wanted"
  cmp -s "$folder/.tmp.msi" "$work/package.msi" || fail "msi written"
done
new_case msi-all
apply "$work/package.msi" --installer-arg TARGETDIR=x -- ulmix://room/5 "a b c" "--x=a b" ""
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/.tmp.msi" /passive /promptrestart \
  TARGETDIR=x AUTOLAUNCHAPP=True 'LAUNCHAPPARGS=ulmix://room/5 "a b c" --x="a b" ""'

# Host arguments that the Windows command-line rules would break apart, and
# a temporary folder whose name holds a double quote and a space: msiexec
# still gets exactly its arguments, with LAUNCHAPPARGS as msiexec reads the
# property back.
hostile_args=('x\" /i evil.msi' 'C:\dir\' '\' 'a "b" c' 'two words')
hostile_launch='LAUNCHAPPARGS="x\"" /i evil.msi" C:\dir\ \ "a ""b"" c" "two words"'
new_case 'msi-hostile/a "quoted" folder'
apply "$work/package.msi" -- "${hostile_args[@]}"
expect_started msi-hostile
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/.tmp.msi" /passive /promptrestart \
  AUTOLAUNCHAPP=True "$hostile_launch"
new_case 'zip-msi-hostile/a "quoted" folder'
apply "$work/zip-msi.zip" -- "${hostile_args[@]}"
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/setup.msi" /passive /promptrestart \
  AUTOLAUNCHAPP=True "$hostile_launch"

# A ZIP archive whose top level holds a .msi.
new_case zip-msi
apply "$work/zip-msi.zip"
expect_started zip-msi
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/setup.msi" /passive /promptrestart \
  AUTOLAUNCHAPP=True LAUNCHAPPARGS=

# SYSTEMROOT names where msiexec.exe is.
new_case systemroot
systemroot=$work/win apply "$work/package.msi"
expect_started systemroot
expect_argv "$records/msiexec.exe" "$work/win/System32/msiexec.exe" /i "$folder/.tmp.msi" /passive \
  /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=

# --- The elevated task: queried, then run; the package waits for it in the
# temporary folder under the executable's name.
task_argv() { expect_argv "$records/schtasks.$1" "/$1" /TN "$2"; }
new_case task-runs
extra_path=$work/schtasks-bin: apply "$work/package.msi" --elevated --executable /opt/ulmix/Ulmix.exe
expect_started task-runs
task_argv QUERY "Update Ulmix - Skip UAC"
task_argv RUN "Update Ulmix - Skip UAC"
cmp -s "$case_tmp/Ulmix.msi" "$work/package.msi" || fail "package not moved for the task"
sleep 0.3
[ ! -e "$records/msiexec.exe" ] || fail "msiexec started although the task ran"

# The running executable's own name when none is given.
new_case task-own-name
extra_path=$work/schtasks-bin: apply "$work/package.msi" --elevated
task_argv RUN "Update update_tool - Skip UAC"
[ -e "$case_tmp/update_tool.msi" ] || fail "package not moved under the executable's name"

# The query fails: Windows Installer is started on the package in place.
new_case query-fails
extra_path=$work/schtasks-bin: query_exit=1 apply "$work/package.msi" --elevated -- ulmix://room/5
expect_started query-fails
task_argv QUERY "Update update_tool - Skip UAC"
[ ! -e "$records/schtasks.RUN" ] || fail "task run after a failed query"
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/.tmp.msi" /passive /promptrestart \
  AUTOLAUNCHAPP=True LAUNCHAPPARGS=ulmix://room/5

# The run fails: Windows Installer gets the package where it was moved.
new_case run-fails
extra_path=$work/schtasks-bin: run_exit=3 apply "$work/package.msi" --elevated
expect_started run-fails
task_argv RUN "Update update_tool - Skip UAC"
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$case_tmp/update_tool.msi" /passive \
  /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=

# No schtasks on PATH at all.
new_case no-schtasks
apply "$work/package.msi" --elevated
expect_started no-schtasks
expect_argv "$records/msiexec.exe" "$work/bin/msiexec.exe" /i "$folder/.tmp.msi" /passive /promptrestart \
  AUTOLAUNCHAPP=True LAUNCHAPPARGS=

# --- Packages that cannot be installed: the failure text, exit 1, and the
# host would run on.
expect_failure() {
  [ "$status" = 1 ] && [ "$output" = "$2" ] || fail "$1: status $status, output '$output', wanted '$2'"
}
new_case mz
{ printf 'MZ\x90\x00'; head -c 1000 /dev/urandom; } >"$work/setup.exe"
apply "$work/setup.exe"
expect_failure mz "Exec format error (os error 8)"
cmp -s "$folder/.tmp.exe" "$work/setup.exe" || fail "MZ package not written as .tmp.exe"

new_case nested-only
apply "$work/nested.zip"
expect_failure nested-only "invalid updater binary format"

new_case unknown
printf '#!/bin/sh\necho hi\n' >"$work/script"
apply "$work/script"
expect_failure unknown "invalid updater binary format"

new_case no-msiexec
rm "$work/bin/msiexec.exe"
apply "$work/package.msi"
expect_failure no-msiexec "No such file or directory (os error 2)"

pass
