#!/usr/bin/env bash
# The run command as a user meets it, in a copy of the checkout's outline
# with cmake stood in for: a failed build shows its errors, a good one shows
# progress, the device is kept between runs, --fresh makes a new one but
# never under a running handheld, and the screenshots are listed.
#   run_command_test.sh SOURCE_DIR HANDHELD
set -uo pipefail
source_dir=$1
handheld=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_in() { grep -qF -- "$2" "$1" || fail "$3: expected \"$2\" in $(cat "$1")"; }

tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/normal/handheld" "$tree/handheld/scripts" "$work/bin"
cp "$source_dir/run" "$tree/run"
cp "$source_dir/handheld/scripts/demo.script" "$tree/handheld/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps"
ln -s "$handheld" "$tree/build/normal/handheld/handheld"
# cmake: configuring is fine; building does what FAKE_BUILD says.
cat >"$work/bin/cmake" <<'FAKE'
#!/bin/sh
case "$1" in --build) ;; *) exit 0 ;; esac
echo "[1/3] Building CXX object handheld/app/main.cpp.o"
if [ "$FAKE_BUILD" = fail ]; then
    echo "FAILED: handheld/app/main.cpp.o"
    echo "handheld/app/main.cpp:7:1: error: expected ';' before '}' token"
    exit 1
fi
echo "[2/3] Building CXX object handheld/app/session.cpp.o"
echo "[3/3] Linking CXX executable handheld/handheld"
FAKE
chmod +x "$tree/scripts/install-deps" "$work/bin/cmake"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u HANDHELD_DEVICE PATH="$work/bin:$PATH" SDL_AUDIODRIVER=dummy \
        FAKE_BUILD="$1" "$tree/run" "${@:2}" >"$work/out" 2>"$work/err"; }

# A failed build: its error, status 1, no handheld started.
run fail; status=$?
[ $status -eq 1 ] || fail "failed build: status $status"
expect_in "$work/err" "main.cpp:7:1: error: expected ';'" "failed build"
[ ! -e "$tree/device" ] || fail "failed build: a device was made"

# The first run: progress, a new device, the demo's screenshots listed.
run ok; status=$?
[ $status -eq 0 ] || fail "first run: status $status: $(cat "$work/err")"
expect_in "$work/err" "run: building the handheld (3 steps" "first run"
expect_in "$work/err" "(new)" "first run"
expect_in "$work/out" "screenshot: $tree/device/screenshots/" "first run"
mkdir -p "$tree/device/fs/My Documents" && echo mine >"$tree/device/fs/My Documents/mine.txt"

# The second run keeps the device and what the user left on it.
run ok; status=$?
[ $status -eq 0 ] || fail "second run: status $status"
grep -qF "(new)" "$work/err" && fail "second run: the device was made again"
[ -e "$tree/device/fs/My Documents/mine.txt" ] || fail "second run: the user's file is gone"

# --fresh under a running handheld (its lock held): refused, nothing removed.
(flock -x 9 && echo 4242 >&9 && sleep 30) 9>"$tree/device/run/handheld.lock" &
holder=$!
for _ in $(seq 100); do flock -n "$tree/device/run/handheld.lock" true || break; sleep 0.05; done
run ok --fresh; status=$?
kill $holder 2>/dev/null; wait $holder 2>/dev/null
[ $status -eq 2 ] || fail "fresh in use: status $status"
expect_in "$work/err" "is in use by the handheld with process id 4242" "fresh in use"
[ -e "$tree/device/fs/My Documents/mine.txt" ] || fail "fresh in use: the device was emptied"

# --fresh with nobody on it: a new device.
run ok --fresh; status=$?
[ $status -eq 0 ] || fail "fresh: status $status"
expect_in "$work/err" "(new)" "fresh"
[ ! -e "$tree/device/fs/My Documents/mine.txt" ] || fail "fresh: the old device is still there"

[ $failures -eq 0 ] && echo "run command: every case held"
exit $((failures > 0))
