#!/usr/bin/env bash
# The one release command: from a clean tree, builds the Linux program and the Windows program
# for release and makes the release files in dist/:
#   dist/Orvak-ss.zip                            the Windows download
#   dist/Orvak-ss-setup.exe                      the Windows installer of the same program
#   dist/orvak-screensaver_<version>-1_amd64.deb  the Debian package
# With a code-signing certificate (ORVAK_SIGN_PKCS12, ORVAK_SIGN_PASSWORD_FILE, optionally
# ORVAK_SIGN_TIMESTAMP_URL; see scripts/sign.sh) the Windows files are signed; without one it
# says they are unsigned.
# Installs what it needs first (scripts/install-deps.sh release). The release builds live in
# build/release/ beside the other builds; the tests are not built (scripts/test-all.sh is
# where they run).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh release

# Debian's hardening flags for the Linux program (as a Debian package build would use).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
linux_flags=$(dpkg-buildflags --get CXXFLAGS) linux_cpp=$(dpkg-buildflags --get CPPFLAGS)
linux_ld=$(dpkg-buildflags --get LDFLAGS)

echo "== Linux program"
cmake -S . -B build/release/linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVAK_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_CXX_FLAGS=$linux_flags $linux_cpp" "-DCMAKE_EXE_LINKER_FLAGS=$linux_ld" >/dev/null
cmake --build build/release/linux -j "$jobs"

echo "== Windows program"
cmake -S . -B build/release/windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVAK_TESTS=OFF \
  "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64.cmake" >/dev/null
cmake --build build/release/windows -j "$jobs"

echo "== Release files"
bash scripts/package.sh build/release/linux build/release/windows dist
ls -l dist
