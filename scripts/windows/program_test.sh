#!/usr/bin/env bash
# The shipped Windows program (build/windows/dist) under Wine, driven as a
# user would drive it: the capture frame, a scan with a stand-in engine at
# the fixed engine path, the folder choice of a Vietnamese folder, the
# connect step, the engine gone, the frame closed.
#
# Run by scripts/windows/test.sh, which sets WINEPREFIX and DISPLAY.
#   program_test.sh DIST_BIN_FOLDER TEST_PROGRAMS_FOLDER
set -uo pipefail
dist_bin=$(readlink -f "$1")
programs=$(readlink -f "$2")
: "${WINEPREFIX:?}" "${DISPLAY:?}"
drive_c="$WINEPREFIX/drive_c"
work="$drive_c/bridge-program-test"
probe() { wine "$programs/window_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

passed=0
failed=0
check() { # description, then a command that must succeed
  local description=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok - $description"
  else
    failed=$((failed + 1))
    echo "not ok - $description"
  fi
}
# Waits up to $1 seconds for a command to succeed.
within() {
  local limit=$1
  shift
  local until=$((SECONDS + limit))
  while ((SECONDS < until)); do
    "$@" && return 0
    sleep 0.5
  done
  "$@"
}
contains() { grep -qF -- "$2" "$1" 2>/dev/null; }
count_of() { grep -cF -- "$2" "$1" 2>/dev/null || true; }

frame_title="Khung đọc cảnh báo"
setup_title="Bắt đầu đọc"
engine_folder="$drive_c/Program Files/Tesseract-OCR"
mql_folder="$drive_c/MT5 Thư mục/MQL5/Files"
mql_folder_windows='C:\MT5 Thư mục\MQL5\Files'
result="$work/result.txt"

rm -rf "$work" "$drive_c/MT5 Thư mục"
mkdir -p "$work" "$mql_folder" "$engine_folder"
cp "$programs/stand_in_engine.exe" "$engine_folder/tesseract.exe"
printf 'buy,0.01\nsell,2\nno trade here\n\f' > "$result"
out="$work/out.txt"
err="$work/err.txt"

# The engine gets this process's environment: where its result comes from.
export STAND_IN_ENGINE_RESULT='C:\bridge-program-test\result.txt'
export STAND_IN_ENGINE_LOG='C:\bridge-program-test\engine.log'
(cd "$work" && exec wine "$dist_bin/alert-bridge.exe" >"$out" 2>"$err") &
bridge_pid=$!
trap 'kill $bridge_pid 2>/dev/null; wait $bridge_pid 2>/dev/null' EXIT

# --- The capture frame ------------------------------------------------------
frame=$(probe frame "$frame_title")
# The opacity comes a moment after the frame first shows; on a busy machine
# the first look can fall in between.
for _ in $(seq 20); do
  grep -qx 'layered yes' <<<"$frame" && break
  sleep 0.5
  frame=$(probe frame "$frame_title")
done
check "the frame shows with its title" grep -q '^client ' <<<"$frame"
check "the frame's inside is 300x150" grep -qx 'client 300x150' <<<"$frame"
check "the frame is a layered window" grep -qx 'layered yes' <<<"$frame"
alpha=$(sed -n 's/^alpha //p' <<<"$frame")
check "the frame is 30 % opaque (alpha $alpha of 255)" test "$alpha" -ge 76 -a "$alpha" -le 77
x_window=$(xdotool search --name "^$frame_title\$" 2>/dev/null | head -1)
check "the X window carries the title in UTF-8" \
  sh -c "xprop -id '$x_window' _NET_WM_NAME | grep -qF '\"$frame_title\"'"
# Wine hands the alpha on to X as alpha * 0x01010101.
check "the X window carries the opacity" \
  sh -c "xprop -id '$x_window' _NET_WM_WINDOW_OPACITY | grep -qE '= $((alpha * 16843009))\$'"

# --- A scan before a folder is chosen -----------------------------------------
check "the first scan asks to move the frame, as no folder is chosen" \
  within 20 contains "$out" "EA không đọc được lệnh, nếu quá nhiều lần không đọc được hãy chuyển khung đọc tín hiệu đến vị trí thích hợp hơn."
check "the engine ran hidden, at the fixed path, on a PNG file" \
  sh -c "grep -qx 'show state: 0' '$work/engine.log' && grep -qx 'input is png: yes' '$work/engine.log' \
    && grep -qF 'argument 0: C:\\Program Files\\Tesseract-OCR\\tesseract.exe' '$work/engine.log' \
    && grep -qx 'standard input: closed' '$work/engine.log'"

# --- The folder choice and a scan that writes ---------------------------------
probe click "$frame_title" 1 >/dev/null
check "Start opens the setup window" within 10 sh -c "test \"\$(wine '$programs/window_probe.exe' count '$setup_title' 2>/dev/null | tr -d '\r')\" = 1"
probe click "$setup_title" 3 >/dev/null
check "the folder chooser takes the Vietnamese folder" sh -c "wine '$programs/window_probe.exe' choose-folder '$mql_folder_windows' >/dev/null 2>&1"
confirmation="EA đã thực hiện lệnh ['buy,0.01', 'sell,2'], lệnh sẽ không bị lặp lại"
check "a scan prints the confirmation line in Vietnamese" within 20 contains "$out" "$confirmation"
check "the command file holds the trade lines with CR LF" \
  cmp -s "$mql_folder/1_commands.txt" <(printf 'buy,0.01\r\nsell,2\r\n')

# --- The connect step ---------------------------------------------------------
# Blank text from now on: no scan rewrites the command file.
: > "$result"
sleep 7
probe click "$setup_title" 4 >/dev/null
check "the connect step prints its two lines" within 10 sh -c "grep -qF 'EA đã được kết nối' '$out' && grep -qF 'Đã kết nối MT5' '$out'"
check "the folder holds the command file and 42 extra files" test "$(ls "$mql_folder" | wc -l)" -eq 43
check "the command file is empty" test ! -s "$mql_folder/1_commands.txt"
sizes=$(cd "$mql_folder" && for f in *; do [[ $f == 1_commands.txt ]] || stat -c %s "$f"; done | sort -u)
check "each extra file holds 100 bytes" test "$sizes" = 100
check "the extra files are the fixed names" test -f "$mql_folder/System_Configuration.txt" -a -f "$mql_folder/Device_Manager_Settings.txt"

# --- A folder named beyond the basic plane ---------------------------------------
# U+1F4C8 is a surrogate pair in UTF-16 and in the toolkit's own text; the
# folder must be reached by that name, not refused nor made anew.
plane_folder="$drive_c/Files 📈 Người/MQL5/Files"
plane_folder_windows='C:\Files 📈 Người\MQL5\Files'
rm -rf "$drive_c/Files 📈 Người"
mkdir -p "$plane_folder"
holds() { cmp -s "$1" <(printf '%b' "$2"); } # file, expected bytes with \r \n escapes
engine_runs() { grep -c '^command line: ' "$work/engine.log" 2>/dev/null || true; }
printf 'buy,3\n' > "$result"
probe click "$setup_title" 3 >/dev/null
check "the folder chooser takes a folder named with U+1F4C8" \
  sh -c "wine '$programs/window_probe.exe' choose-folder '$plane_folder_windows' >/dev/null 2>&1"
check "a scan writes the command file into that folder" within 20 holds "$plane_folder/1_commands.txt" 'buy,3\r\n'
# Blank text again, and one whole engine run on it, before the connect step.
: > "$result"
runs=$(engine_runs)
engine_ran_twice() { (($(engine_runs) >= runs + 2)); }
within 30 engine_ran_twice || echo "# the engine did not run twice within 30 s"
probe click "$setup_title" 4 >/dev/null
check "the connect step writes the 42 extra files into that folder" \
  within 10 sh -c "test \"\$(ls '$plane_folder' | wc -l)\" -eq 43"
check "the command file in that folder is empty" test -f "$plane_folder/1_commands.txt" -a ! -s "$plane_folder/1_commands.txt"

# --- Console lines ------------------------------------------------------------
check "the size reset prints Refresh" within 15 contains "$out" "Refresh"
every_line_ends_in_crlf() { test -s "$1" && ! grep -qv $'\r$' "$1"; }
check "console lines end in CR LF" every_line_ends_in_crlf "$out"

# --- The engine missing -------------------------------------------------------
rm -f "$engine_folder/tesseract.exe"
printf 'buy,1\n' > "$result"
check "a scan without the engine reports TesseractNotFoundError" within 20 contains "$err" \
  "TesseractNotFoundError: C:\\Program Files\\Tesseract-OCR\\tesseract.exe is not installed or it's not in your PATH. See README file for more information."
check "the error report names the failed callback" contains "$err" "scan_for_alert"
no_engine_files() { ! ls "$drive_c"/users/*/AppData/Local/Temp "$drive_c"/users/*/Temp 2>/dev/null | grep -q '^tess_'; }
check "the temporary folder keeps no engine files" no_engine_files

# --- Closing the frame --------------------------------------------------------
probe close "$frame_title" >/dev/null
status=timeout
for _ in $(seq 40); do
  if ! kill -0 $bridge_pid 2>/dev/null; then
    wait $bridge_pid
    status=$?
    break
  fi
  sleep 0.5
done
trap - EXIT
check "closing the frame ends the program with status 0 (got $status)" test "$status" = 0

echo "wine: $passed passed, $failed failed"
((failed == 0))
