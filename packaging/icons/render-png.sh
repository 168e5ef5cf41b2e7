#!/bin/sh
# Redraws the PNG sizes of the icon with ImageMagick (which has no SVG reader on a plain Debian
# machine), from the same shapes as zul.svg: change both together.
set -eu
cd "$(dirname "$0")"
shapes='scale 8,8
fill #1f5497 roundrectangle 8,8 120,120 20,20
fill #f2b705 roundrectangle 8,8 120,48 20,20
fill #1f5497 rectangle 8,28 120,48
fill #163d6e roundrectangle 18,14 32,22 2,2
fill-opacity 0.6 roundrectangle 36,14 50,22 2,2
fill-opacity 1 fill #ffffff polygon 34,40 94,40 94,54 54,92 94,92 94,106 34,106 34,92 74,54 34,54'
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 1024x1024 xc:none -draw "$shapes" "$big"
for size in 48 256; do
  mkdir -p "$size"
  convert "$big" -filter Lanczos -resize "${size}x${size}" -depth 8 -strip "$size/zul.png"
done
