#!/bin/sh
# Installs the Debian or Ubuntu packages that a build needs and this machine lacks; installs
# nothing that is already there. Used by the README's commands and by CI alike.
#
#   scripts/install-deps.sh tool     CMake, make and a C++ compiler: build and run the tool
#   scripts/install-deps.sh test     the above and GoogleTest: build and pass every test
#   scripts/install-deps.sh windows  MinGW-w64, Wine, GoogleTest's sources and NSIS: the Windows
#                                    build and its installer
#   scripts/install-deps.sh fuzz     clang 14 and its runtime: the libFuzzer targets
#   scripts/install-deps.sh ci       all of these, and what CI checks the output with (Icarus
#                                    Verilog, GHDL, a C compiler, Python for JSON, srec_cat,
#                                    xmllint, rsvg-convert), the .deb's dependencies
#                                    (dpkg-shlibdeps, which needs file), its man page (man,
#                                    groff) and lintian
set -eu

packages=""
for what in "$@"; do
  case "$what" in
    tool) packages="$packages cmake make g++" ;;
    test) packages="$packages cmake make g++ libgtest-dev" ;;
    windows) packages="$packages cmake make g++-mingw-w64-x86-64 wine wine64 googletest nsis" ;;
    fuzz) packages="$packages cmake make clang-14 libclang-rt-14-dev" ;;
    ci) packages="$packages cmake make g++ libgtest-dev g++-mingw-w64-x86-64 wine wine64"
        packages="$packages googletest clang-14 libclang-rt-14-dev iverilog util-linux"
        packages="$packages libxml2-utils librsvg2-bin dpkg-dev file man-db groff-base"
        packages="$packages ghdl gcc python3 srecord lintian nsis binutils" ;;
    *) echo "install-deps: unknown set '$what' (tool, test, windows, fuzz, ci)" >&2; exit 2 ;;
  esac
done

if ! command -v dpkg-query > /dev/null 2>&1; then
  echo "install-deps: not a Debian or Ubuntu system; make sure these are installed:$packages" >&2
  exit 0
fi

missing=""
for pkg in $packages; do
  case " $missing " in *" $pkg "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$pkg" 2> /dev/null | grep -q "install ok installed"; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo > /dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps: run as root, or install sudo, to install:$missing" >&2
  exit 1
fi
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086 # the list is meant to split into words
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
