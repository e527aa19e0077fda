#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks it as a desktop
# would: the desktop entry and the AppStream metainfo under their validators,
# the icon, the manual page and the program answering --version without a
# display. With --deb also builds the Debian package, reads its dependencies
# and runs the program unpacked from it.
# Use: scripts/check-install.sh BUILD_DIR [--deb]
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
ID=org.example.Lexivo

fail() { echo "check-install: $*" >&2; exit 1; }

run_version() { # executable
  local shown
  shown="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version)"
  [ "$shown" = "lexivo 2.0" ] || fail "$1 --version printed '$shown'"
}

PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for file in bin/lexivo bin/lexivo-takes bin/lexivo-window libexec/lexivo/lexivo-sox-worker \
  share/lexivo/Lexivo.html share/man/man1/lexivo.1.gz \
  "share/applications/$ID.desktop" "share/metainfo/$ID.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$ID.svg"; do
  [ -f "$PREFIX/$file" ] || fail "missing $file"
done
for size in 16 32 48 64 128 256; do
  png="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ -f "$png" ] || fail "missing $png"
  # Width and height from the PNG header (bytes 16 to 23).
  dimensions="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [ "$dimensions" = "${size}x${size}" ] || fail "$png is $dimensions"
done
desktop-file-validate "$PREFIX/share/applications/$ID.desktop"
appstreamcli validate --no-net "$PREFIX/share/metainfo/$ID.metainfo.xml"
zcat "$PREFIX/share/man/man1/lexivo.1.gz" | grep -q '^\.TH LEXIVO 1' || fail "no manual page header"
# The page is the help texts: Russian, with every command.
for heading in 'ИСПОЛЬЗОВАНИЕ' 'LEXIVO EXPORT DATASET' 'LEXIVO CHECK'; do
  zcat "$PREFIX/share/man/man1/lexivo.1.gz" | grep -q "^\.SH $heading" ||
    fail "no manual page section $heading"
done
zcat "$PREFIX/share/man/man1/lexivo.1.gz" | grep -q -- '--manifest' ||
  fail "the manual page misses the dataset options"
for program in lexivo lexivo-takes lexivo-window; do
  run_version "$PREFIX/bin/$program"
done

if [ "${2:-}" = "--deb" ]; then
  (cd "$WORK" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" >/dev/null)
  DEB="$(ls "$WORK"/*.deb)"
  depends="$(dpkg-deb -f "$DEB" Depends)"
  for needed in sox libsox3 libqt6core6 libqt6widgets6 libqt6multimedia6 libqt6charts6 libqt6sql6-sqlite \
    libsndfile1 qt6-translations-l10n; do
    case "$depends" in *"$needed"*) ;; *) fail "the package does not depend on $needed: $depends" ;; esac
  done
  dpkg-deb -x "$DEB" "$WORK/unpacked"
  run_version "$WORK/unpacked/usr/bin/lexivo"
  echo "check-install: $(basename "$DEB"): $depends"
fi
echo "check-install: ok"
