#!/usr/bin/env bash
# make-art.sh OUTDIR: writes the runtime's own small art, drawn here from code:
#   blank.cur   32 x 32 monochrome cursor, fully transparent
#   arrow.cur   32 x 32 monochrome arrow, white with a black outline, hot spot (1, 1)
#   preview.bmp 96 x 112, 8 bits per pixel: a screen on a stand, for the preview area
#   showsaver.ico the application icon: a screen showing a sunset over hills, 48, 32 and 16 pixels
set -euo pipefail
out=${1:?usage: make-art.sh OUTDIR}
mkdir -p "$out"

hex=(); for ((i = 0; i < 256; i++)); do printf -v "hex[i]" '\\x%02x' $i; done
u8() { printf "${hex[$1 & 255]}"; }
u16() { u8 $1; u8 $(($1 >> 8)); }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16)); }
be32() { u8 $(($1 >> 24)); u8 $(($1 >> 16)); u8 $(($1 >> 8)); u8 $1; }

# One cursor: hot spot, then 32 XOR rows and 32 AND rows as 32-bit words (bit 31 = column 0),
# given top row first; the file stores rows bottom-up.
cursor() {
  local hx=$1 hy=$2; shift 2
  local -a xor=("${@:1:32}") and=("${@:33:32}")
  u16 0; u16 2; u16 1                                    # ICONDIR: a cursor file with one image
  u8 32; u8 32; u8 2; u8 0; u16 $hx; u16 $hy; u32 304; u32 22
  u32 40; u32 32; u32 64; u16 1; u16 1; u32 0; u32 256; u32 0; u32 0; u32 0; u32 0
  u32 0; u32 0x00ffffff                                  # palette: black, white
  local r; for ((r = 31; r >= 0; r--)); do be32 ${xor[r]}; done
  for ((r = 31; r >= 0; r--)); do be32 ${and[r]}; done
}

# The blank cursor: every pixel transparent (AND 1, XOR 0).
xs=(); as=(); for ((r = 0; r < 32; r++)); do xs+=(0); as+=(0xffffffff); done
cursor 0 0 "${xs[@]}" "${as[@]}" > "$out/blank.cur"

# The arrow: a triangle from (1, 1) down to row 16, then a short tail; outline black, inside white.
xs=(); as=()
for ((r = 0; r < 32; r++)); do
  x=0; a=0xffffffff
  if ((r >= 1 && r <= 16)); then
    if ((r <= 12)); then w=$r; else w=5; fi   # the head widens to 12 pixels, the tail is 5 wide
    for ((c = 1; c < 1 + w; c++)); do
      bit=$((1 << (31 - c)))
      a=$((a & ~bit))
      # inside pixels are white; the first and last of a row, row 12 beyond the tail and row 16 are outline
      if ((c > 1 && c < w && r < 16 && (r != 12 || c < 5))); then x=$((x | bit)); fi
    done
  fi
  xs+=($((x & 0xffffffff))); as+=($((a & 0xffffffff)))
done
cursor 1 1 "${xs[@]}" "${as[@]}" > "$out/arrow.cur"

# The preview picture: a dark frame, a blue gradient screen, a grey stand.
{
  w=96; h=112; size=$((54 + 1024 + w * h))
  printf 'BM'; u32 $size; u32 0; u32 $((54 + 1024))
  u32 40; u32 $w; u32 $h; u16 1; u16 8; u32 0; u32 $((w * h)); u32 2835; u32 2835; u32 256; u32 0
  for ((i = 0; i < 256; i++)); do                         # 0..127 blues, 128..255 greys (B, G, R, 0)
    if ((i < 128)); then u8 $((128 + i)); u8 $((i * 3 / 2)); u8 $((i / 2)); u8 0
    else g=$(((i - 128) * 2)); u8 $g; u8 $g; u8 $g; u8 0; fi
  done
  for ((y = h - 1; y >= 0; y--)); do                      # bottom-up rows
    row=""
    for ((x = 0; x < w; x++)); do
      if ((y >= 8 && y < 80 && x >= 4 && x < 92)); then
        if ((y < 12 || y >= 76 || x < 8 || x >= 88)); then v=140
        else v=$(((y - 12) * 127 / 64)); fi
      elif ((y >= 80 && y < 96 && x >= 40 && x < 56)); then v=200
      elif ((y >= 96 && y < 102 && x >= 24 && x < 72)); then v=220
      else v=255; fi
      row+=${hex[v]}
    done
    printf "$row"
  done
} > "$out/preview.bmp"

# The application icon, drawn at 192 pixels and reduced to each size, so that the small ones stay
# clean: a dark frame on a stand, a sunset sky, a sun and two hills on the screen.
convert -size 192x192 xc:none \
  -fill '#39404a' -draw 'roundrectangle 8,20 184,150 14,14' \
  \( -size 152x106 gradient:'#2a3a8c'-'#ff9a4a' \) -geometry +20+32 -composite \
  -fill '#ffe27a' -draw 'circle 120,100 120,80' \
  -fill '#2f6b3a' -draw 'ellipse 60,146 70,36 180,360' -fill '#1f4a28' -draw 'ellipse 150,146 60,28 180,360' \
  -fill '#39404a' -draw 'rectangle 20,138 172,150' \
  -fill '#5a626e' -draw 'rectangle 84,150 108,170' -draw 'roundrectangle 52,168 140,180 5,5' \
  "$out/icon-192.png"
for s in 48 32 16; do convert "$out/icon-192.png" -resize ${s}x$s -depth 8 "PNG32:$out/icon-$s.png"; done
convert "$out/icon-48.png" "$out/icon-32.png" "$out/icon-16.png" -define icon:format=bmp "$out/showsaver.ico"
rm -f "$out"/icon-*.png
