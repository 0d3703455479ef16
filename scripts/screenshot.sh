#!/usr/bin/env bash
# Builds, then takes docs/screenshot.png on a headless display: the program's
# main window after three clicks on "动态生成组件", with the box of an added
# "动态按钮" up. bench/screenshot_driver.cpp gives the real input and closes
# everything afterwards. Usage: bash scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out="${1:-docs/screenshot.png}"

bash scripts/build.sh --target zorvane_screenshot_driver

for tool in xwd convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "screenshot.sh: $tool is not installed (run scripts/deps.sh)" >&2; exit 1; }
done

# shellcheck source=scripts/wine-env.sh
source scripts/wine-env.sh
driver="$(zor_built_exe zorvane_screenshot_driver.exe)"

work_dir="$(mktemp -d)"
cleanup() {
  zor_wine_stop
  rm -rf -- "$work_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

zor_wine_start

# The driver gets its hand-shake files as Wine sees them (drive Z: is /).
to_windows_path() { printf 'Z:%s' "${1//\//\\}"; }
ready="$work_dir/ready"
done_file="$work_dir/done"

wine "$driver" "$(to_windows_path "$ready")" "$(to_windows_path "$done_file")" &
ZOR_CHILD_PID=$!   # zor_wine_stop ends it if this script is cut short

for ((i = 0; i < 600; i++)); do
  [[ -f "$ready" ]] && break
  _zor_alive "$ZOR_CHILD_PID" || break
  sleep 0.1
done
if [[ ! -f "$ready" ]]; then
  echo "screenshot.sh: the program did not reach the state to show" >&2
  exit 1
fi

{
  read -r x y w h
  read -r box_x box_y box_w box_h box_xid
} <"$ready"
shot="$work_dir/screen.png"
xwd -root -silent | convert xwd:- "$shot"
# Without a window manager, the root image of this Wine stays black where a
# popup (the box) lies over another window of the same program, while the
# popup's own X window holds its pixels: take the box from there.
if [[ "${box_xid:-0}" != 0 ]]; then
  if xwd -id "$box_xid" -silent | convert xwd:- "$work_dir/box.png"; then
    convert "$shot" "$work_dir/box.png" -geometry "${box_w}x${box_h}+${box_x}+${box_y}" -composite "$shot"
  else
    echo "screenshot.sh: could not read the box's own window; the box may show black" >&2
  fi
fi
mkdir -p "$(dirname "$out")"
# No time stamps in the file: an unchanged picture gives the same bytes.
convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -strip -define png:exclude-chunk=date,time "$out"
touch "$done_file"

# The driver closes the box and the main window, then ends (bounded).
rc=1
for ((i = 0; i < 300; i++)); do
  _zor_alive "$ZOR_CHILD_PID" || break
  sleep 0.1
done
if _zor_alive "$ZOR_CHILD_PID"; then
  echo "screenshot.sh: the driver did not end" >&2
else
  rc=0
  wait "$ZOR_CHILD_PID" || rc=$?
fi
ZOR_CHILD_PID=""
if [[ "$rc" -ne 0 ]]; then
  echo "screenshot.sh: the driver reported a problem (status $rc)" >&2
  exit "$rc"
fi
echo "screenshot.sh: wrote $out (${w}x${h})"
