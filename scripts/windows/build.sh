#!/usr/bin/env bash
# Cross-builds the bridge for 64-bit Windows with mingw-w64 and assembles
# the folder that a Windows machine runs it from, and a zip of it:
#
#   build/windows/dist/alert-bridge/bin/alert-bridge.exe
#                                   bin/tcl86.dll tk86.dll zlib1.dll
#                                   lib/tcl8.6/ lib/tk8.6/ (script libraries)
#   build/windows/dist/alert-bridge.zip
#
# Tcl finds its script library at ..\lib\tcl8.6 from its DLL, so the DLLs
# and the program sit in bin\ beside lib\. With --tests the unit tests and
# the stand-in engine are built too (build/windows/bridge/tests/).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
tests=OFF
[[ "${1:-}" == --tests ]] && tests=ON

bash scripts/windows/build-deps.sh
prefix=$(readlink -f build/windows/prefix)
build=build/windows/bridge

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DBRIDGE_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBRIDGE_TESTS=$tests >/dev/null
cmake --build "$build" -j "$(nproc)"

dist=build/windows/dist/alert-bridge
rm -rf "$dist" build/windows/dist/alert-bridge.zip
mkdir -p "$dist/bin" "$dist/lib"
cp "$build/alert-bridge.exe" "$dist/bin/"
x86_64-w64-mingw32-strip "$dist/bin/alert-bridge.exe"
cp "$prefix/bin/tcl86.dll" "$prefix/bin/tk86.dll" "$prefix/bin/zlib1.dll" "$dist/bin/"
cp -r "$prefix/lib/tcl8.6" "$prefix/lib/tk8.6" "$dist/lib/"
if [[ -d $prefix/share/licenses ]]; then
  cp -r "$prefix/share/licenses" "$dist/licenses"
fi

# Every DLL the program and its DLLs load must be in the folder or be part
# of Windows itself.
windows_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|imm32|msvcrt|netapi32|userenv|ws2_32|uxtheme|shlwapi|version|winmm)\.dll$'
for module in "$dist"/bin/*.exe "$dist"/bin/*.dll; do
  while read -r dll; do
    lower=${dll,,}
    if [[ ! $lower =~ $windows_dlls && ! -f $dist/bin/$dll ]]; then
      echo "$module needs $dll, which is neither in the folder nor part of Windows" >&2
      exit 1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p')
done

(cd build/windows/dist && rm -f alert-bridge.zip && zip -qr alert-bridge.zip alert-bridge)
echo "Windows build: $dist ($(du -sh "$dist" | cut -f1)), build/windows/dist/alert-bridge.zip"
