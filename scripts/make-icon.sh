#!/usr/bin/env bash
# Draws the application icon (a window holding stacked buttons) into
# project/zorvane_app.ico at 16, 32 and 48 pixels. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in 16 32 48; do
  k=$(( s / 16 ))
  convert -size "${s}x${s}" xc:none \
    -fill '#1f5fae' -draw "roundrectangle 0,0 $((s-1)),$((s-1)) $((2*k)),$((2*k))" \
    -fill '#ffffff' -draw "rectangle $((2*k)),$((4*k)) $((s-1-2*k)),$((s-1-2*k))" \
    -fill '#f2a900' -draw "rectangle $((3*k)),$((6*k)) $((9*k)),$((9*k))" \
    -fill '#f2a900' -draw "rectangle $((3*k)),$((10*k)) $((9*k)),$((13*k))" \
    -fill '#1f5fae' -draw "rectangle $((10*k)),$((11*k)) $((13*k)),$((13*k))" \
    "$tmp/icon$s.png"
done
convert "$tmp/icon16.png" "$tmp/icon32.png" "$tmp/icon48.png" project/zorvane_app.ico
