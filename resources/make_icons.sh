#!/bin/sh
# Draws the panel's artwork with ImageMagick: the two LED icon files the panel reads from the
# working directory (several sizes each, so every screen scaling finds a sharp one), and the
# pictures compiled into the program (grey LED shown before the first update, the pulse-output
# check mark, the four button icons of the configuration bar). Run from anywhere; the results
# are committed, so the build does not need ImageMagick.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A round LED at 96 px: radial gradient from a bright centre to the rim colour, a dark ring, a
# small highlight, transparent outside the disc.
led() { # centre rim ring output
    convert -size 96x96 "radial-gradient:$1-$2" \
        \( -size 96x96 xc:black -fill white -draw "circle 48,48 48,3" \) \
        -alpha off -compose CopyOpacity -composite \
        -fill none -stroke "$3" -strokewidth 5 -draw "circle 48,48 48,6" \
        -stroke none -fill 'rgba(255,255,255,0.55)' -draw "ellipse 36,32 14,9 0,360" \
        -strip "$4"
}

led '#d9ffd9' '#16a316' '#0b4d0b' "$work/lit.png"
led '#6f8f6f' '#1f3f1f' '#102010' "$work/unlit.png"
led '#f2f2f2' '#8c8c8c' '#555555' "$work/grey.png"

convert "$work/lit.png" -define icon:auto-resize=48,32,25,24,16 "$here/Ledliga.ico"
convert "$work/unlit.png" -define icon:auto-resize=48,32,25,24,16 "$here/Leddesl.ico"
convert "$work/grey.png" -resize 50x50 -strip "$here/icons/led_cinza.png"

# Check mark of pulse outputs, steel blue on transparent.
convert -size 40x40 xc:none -fill none -stroke '#4682B4' -strokewidth 6 \
    -draw "polyline 7,21 16,31 33,9" -strip "$here/icons/marca.png"

# Button icons, 72 px drawn and shown at 36: a steel-blue disc with a white sign.
button() { # draw-commands output
    convert -size 72x72 xc:none -fill '#4682B4' -draw "circle 36,36 36,3" \
        -fill none -stroke white -strokewidth 8 -draw "$1" -strip "$2"
}
button "line 22,22 50,50 line 50,22 22,50" "$here/icons/bt_apagar.png"
button "line 36,18 36,54 line 18,36 54,36" "$here/icons/bt_inserir.png"
convert -size 72x72 xc:none -fill '#4682B4' -draw "roundrectangle 6,6 66,66 8,8" \
    -fill white -draw "rectangle 18,10 54,30" -fill none -stroke white -strokewidth 6 \
    -draw "line 36,38 36,60 line 25,49 47,49" -strip "$here/icons/bt_gravar_novo.png"
button "polyline 20,37 32,49 53,24" "$here/icons/bt_gravar_valor.png"

# The application icon (menu entry, window frames): drawn by hand as SVG, rendered to the PNG
# sizes of the hicolor theme, which the program also carries for its windows.
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/app-icon/quiv16e.svg" -o "$here/app-icon/quiv16e-$size.png"
done
