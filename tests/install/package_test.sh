#!/usr/bin/env bash
# The Debian package as scripts/package.sh makes it: lintian finds no error
# or warning in it, its debug symbols and its source package (when made),
# the control fields are a real package's, and the package holds exactly what
# the install rules install (no build or test files), with the menu entry
# written for /usr.
#   package_test.sh DEB BUILD_DIR SOURCE_DIR
# BUILD_DIR is dh's build tree, e.g. build-pkg/tessarin-0.1.0/obj-x86_64-linux-gnu.
set -euo pipefail

deb=$(realpath "$1")
build=$(realpath "$2")
source_dir=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The upload dpkg-buildpackage describes: the source package when it was
# made, the package and its debug symbols.
changes=$(dirname "$deb")/$(basename "$deb" .deb).changes
lintian --allow-root --fail-on error,warning --pedantic "$changes" || fail "lintian"
note "lintian: no error or warning in $(sed -n 's/^Files:$//; /^ [0-9a-f]\{32\} /s/.* //p' "$changes" | tr '\n' ' ')"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(basename "$deb")" = "tessarin_$(field Version)_$(field Architecture).deb" ] || fail "file name $(basename "$deb")"
# The version is upstream's, project() in CMakeLists.txt, with a Debian
# revision (and a binNMU's +bN) after it.
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
upstream_version=$(field Version | sed 's/^[0-9]*://; s/-[^-]*$//')
[ -n "$project_version" ] && [ "$upstream_version" = "$project_version" ] ||
  fail "the package's version $(field Version) is not upstream's $project_version with a revision"
[ "$(field Version)" != "$upstream_version" ] || fail "version $(field Version) has no Debian revision"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g')
# From the binary (shlibdeps), and the two it cannot see.
for needed in libqt6widgets6 libc6 qt6-qpa-plugins fonts-wqy-microhei; do
  grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
# The step runs on threads of its own; OpenMP serves only the tests' reference form.
! grep -qx libgomp1 <<<"$names" || fail "Depends names OpenMP's runtime: $depends"
grep -qw qt6-wayland <<<"$(field Recommends)" || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description is a line or two"
note "control: $(field Package) $(field Version) $(field Architecture), section games, Depends: $depends; Recommends: $(field Recommends)"

# In the package: the files of an install of the same build tree under /usr,
# with the copyright, changelog and lintian overrides that dh installs, and
# those are the expected ones.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
installed=$( (cd "$work/stage/usr" && find . ! -type d | sed 's|^\./||'
             echo share/doc/tessarin/copyright; echo share/doc/tessarin/changelog.Debian.gz
             echo share/lintian/overrides/tessarin) | LC_ALL=C sort -u)
diff <(echo "$installed") <(echo "$packaged") || fail "the package (>) differs from an install (<)"
diff <("$here/expected_files.sh" "$source_dir" "$bindir" debian) <(echo "$packaged") ||
  fail "the package (>) differs from the expected files (<)"
[ "$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -vc -e '^\./usr/' -e '^\./$')" = 0 ] || fail "files outside /usr"
note "files: exactly what the install rules install, $(echo "$packaged" | wc -l) of them"

dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/org.tessarin.tessarin.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx "Exec=/usr/$bindir/tessarin" "$entry" || fail "Exec: $(grep ^Exec "$entry")"
grep -qx "Path=/usr/share/tessarin" "$entry" || fail "Path: $(grep ^Path "$entry")"
note "menu entry: runs /usr/$bindir/tessarin in /usr/share/tessarin"

# The licence: Debian's machine-readable copyright file, naming the MIT
# licence as Debian does (Expat), with the text of the source's LICENSE.
copyright=$work/root/usr/share/doc/tessarin/copyright
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat licence"
diff <(sed -n '5,$p' "$source_dir/LICENSE") \
  <(awk '/^License: Expat$/ { body = "" ; next } { body = body $0 "\n" } END { printf "%s", body }' "$copyright" |
    sed 's/^ //; s/^\.$//') || fail "the copyright file's licence text (>) differs from LICENSE (<)"
grep -q '<project_license>MIT</project_license>' "$work/root/usr/share/metainfo/org.tessarin.tessarin.metainfo.xml" ||
  fail "the metadata names no MIT project licence"
note "licence: MIT (Expat) in the copyright file and the metadata"

# The program is built for the architecture the package names.
case "$(field Architecture)" in
  amd64) machine="x86-64" ;;
  arm64) machine="ARM aarch64" ;;
  *) fail "no machine known for architecture $(field Architecture)" ;;
esac
file -b "$work/root/usr/$bindir/tessarin" | grep -q "ELF 64-bit LSB .*, $machine," ||
  fail "the program is not $machine: $(file -b "$work/root/usr/$bindir/tessarin")"
note "program: $machine, as the package's architecture says"
note "package checks passed: $deb, $(stat -c %s "$deb") bytes"
