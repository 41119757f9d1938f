#!/usr/bin/env bash
# Prints, sorted, every file an install puts under its prefix: the program in
# BINDIR, the pattern library as the source tree has it, the desktop's files
# and the documents. Nothing else belongs there (no build or test files).
# The documents of an install are the README and LICENSE; the Debian
# package's the README, its copyright file and its changelog, and its lintian
# overrides.
#   expected_files.sh SOURCE_DIR BINDIR [install|debian]
set -euo pipefail
source_dir=$1
bindir=$2
docs=${3:-install}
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
  echo share/doc/tessarin/README.md.gz
  case $docs in
    install) echo share/doc/tessarin/LICENSE ;;
    debian) echo share/doc/tessarin/copyright; echo share/doc/tessarin/changelog.Debian.gz
            echo share/lintian/overrides/tessarin ;;
    *) echo "expected_files.sh: install or debian, not $docs" >&2; exit 2 ;;
  esac
  (cd "$source_dir" && find cells -type f) | sed 's|^|share/tessarin/|'
} | LC_ALL=C sort
