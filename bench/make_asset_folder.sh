#!/usr/bin/env bash
# Writes a web application build folder of the shape the host ships into the
# folder given: about 21 MB of files that pack to about 15 MB (a 7.3 MB video,
# a 3.7 MB sprite sheet, JPEG backgrounds, fonts and weights that hardly
# compress; scripts and stylesheets that do), and 134 hidden companions.
set -euo pipefail
out=$1
mkdir -p "$out"/static/{js,css,media} "$out"/meeting/assets \
  "$out"/meeting/resources/{images,fonts,video,face-detector-models,icons}

noise() { head -c "$2" /dev/urandom >"$1"; }
# Text that compresses about as well as minified code: system headers.
corpus=$(mktemp)
trap 'rm -f "$corpus"' EXIT
find /usr/include -name '*.h' -print0 | LC_ALL=C sort -z | xargs -0 cat >"$corpus"
text() { head -c "$2" "$corpus" >"$1"; }

{ printf '\x00\x00\x00\x18ftypmp42\x00\x00\x00\x00mp42isom'; head -c 7300000 /dev/urandom; } \
  >"$out/meeting/resources/video/test.mp4"
{ printf '\x89PNG\r\n\x1a\n'; head -c 3700000 /dev/urandom; } >"$out/static/media/emoji.png"
for i in 1 2 3 4 5 6 7; do
  { printf '\xff\xd8\xff\xe0'; head -c 330000 /dev/urandom; } >"$out/meeting/resources/images/background-$i.jpg"
done
for i in 1 2 3 4; do
  { printf '\x89PNG\r\n\x1a\n'; head -c 40000 /dev/urandom; } >"$out/meeting/resources/images/picture-$i.png"
done
{ printf '\x00\x01\x00\x00\x00'; head -c 300000 /dev/urandom; } >"$out/static/media/inter.ttf"
{ printf '\x00\x01\x00\x00\x00'; head -c 200000 /dev/urandom; } >"$out/meeting/resources/fonts/Montserrat-Regular.ttf"
{ printf '\xff\xfb\x90\x64'; head -c 60000 /dev/urandom; } >"$out/static/media/ring.mp3"
noise "$out/meeting/resources/face-detector-models/tiny_face_detector_model-shard1" 193000
printf '[{"paths":["tiny_face_detector_model-shard1"]}]' \
  >"$out/meeting/resources/face-detector-models/tiny_face_detector_model-weights_manifest.json"

printf '<!DOCTYPE html><html><head><script defer src="/static/js/main.js"></script></head><body></body></html>' \
  >"$out/index.html"
printf '<!DOCTYPE html><html><head><script type="module" src="/meeting/assets/index.js"></script></head></html>' \
  >"$out/meeting/index.html"
noise "$out/favicon.ico" 15000
text "$out/firebase-messaging-sw.js" 2000
text "$out/static/js/main.js" 1900000
for i in $(seq 1 28); do text "$out/static/js/$i.chunk.js" $((20000 + i * 3000)); done
for i in 1 2 3 4 5; do text "$out/static/js/$i.LICENSE.txt" 3000; done
text "$out/static/css/main.css" 620533
for i in $(seq 1 15); do text "$out/static/css/$i.chunk.css" $((4000 + i * 500)); done
for i in $(seq 1 33); do printf '<svg xmlns="http://www.w3.org/2000/svg"><circle r="%d"/></svg>' "$i" \
  >"$out/static/media/icon-$i.svg"; done
for i in $(seq 1 17); do printf '<svg xmlns="http://www.w3.org/2000/svg"><rect width="%d"/></svg>' "$i" \
  >"$out/meeting/resources/icons/icon-$i.svg"; done
text "$out/meeting/assets/index.js" 900000
text "$out/meeting/assets/lazy.js" 150000
text "$out/meeting/assets/index.css" 60000
text "$out/meeting/resources/e2ee-worker.js" 30000

# One AppleDouble companion per file or folder name, all alike.
companion=$(mktemp)
{ printf '\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        '; head -c 4072 /dev/zero; } >"$companion"
find "$out" -mindepth 1 ! -name '._*' >"$companion.list"
head -n 132 "$companion.list" | while read -r path; do
  cp "$companion" "$(dirname "$path")/._$(basename "$path")"
done
rm -f "$companion.list"
rm -f "$companion"
head -c 6148 /dev/zero >"$out/meeting/resources/.DS_Store"
head -c 6148 /dev/zero >"$out/meeting/resources/images/.DS_Store"
