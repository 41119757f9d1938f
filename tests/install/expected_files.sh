#!/usr/bin/env bash
# Prints, sorted, every file an install puts under its prefix: the program in
# BINDIR, the pattern library as the source tree has it, and the desktop's
# files. Nothing else belongs there (no build or test files).
#   expected_files.sh SOURCE_DIR BINDIR
set -euo pipefail
source_dir=$1
bindir=$2
id=org.tessarin.tessarin

{
  echo "$bindir/tessarin"
  echo "share/applications/$id.desktop"
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 22 24 32 48 64 128 256 512; do
    echo "share/icons/hicolor/${size}x$size/apps/$id.png"
  done
  echo share/man/man6/tessarin.6.gz
  echo share/doc/tessarin/copyright
  echo share/doc/tessarin/changelog.gz
  (cd "$source_dir" && find cells -type f) | sed 's|^|share/tessarin/|'
} | LC_ALL=C sort
