#!/usr/bin/env bash
# Cross-builds the Windows dependencies of the bridge with mingw-w64, from
# Debian's source packages: zlib, libpng, utf8proc, Tcl/Tk 8.6 (their win/
# build) and GoogleTest. Nothing is downloaded as a binary.
#
# The result is a prefix (bin/ lib/ include/ lib/pkgconfig/) in a cache
# folder keyed by the source versions, the compiler's version and this
# script's own text, so a second run only checks the versions. Its path is
# linked as build/windows/prefix.
#
#   BRIDGE_WINDOWS_CACHE  where the prefixes and the source files are kept
#                         (default /var/cache/alert-bridge-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
script="$root/scripts/windows/build-deps.sh"
cache=${BRIDGE_WINDOWS_CACHE:-/var/cache/alert-bridge-windows}
work="$root/build/windows/deps"
jobs=$(nproc)
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib

say() { printf '[windows deps] %s\n' "$*" >&2; }

# --- Host packages ---------------------------------------------------------
bash "$root/scripts/deps.sh" windows

# --- Source entries ---------------------------------------------------------
# When the machine's apt sources have no deb-src entries, add them: the same
# archives and suites of this release as the deb entries, with type deb-src.
source_list=/etc/apt/sources.list.d/alert-bridge-deb-src.sources
if ! apt-cache showsrc tcl8.6 2>/dev/null | grep -q '^Package: tcl8.6'; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  say "adding deb-src entries for $codename to $source_list"
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [[ -f $file && $file != "$source_list" ]] || continue
      awk -v codename="$codename" '
        function flush() {
          if (n && types ~ /(^| )deb( |$)/ && suite_ok && enabled) {
            print "Types: deb-src"
            for (i = 1; i <= n; i++) if (lines[i] !~ /^Types:/) print lines[i]
            print ""
          }
          n = 0; types = ""; suite_ok = 0; enabled = 1
        }
        BEGIN { n = 0; enabled = 1 }
        /^[ \t]*$/ { flush(); next }
        { lines[++n] = $0 }
        /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
        /^Suites:/ {
          s = $0; sub(/^Suites:[ \t]*/, "", s); k = split(s, suites, /[ \t]+/)
          for (i = 1; i <= k; i++) if (suites[i] == codename || index(suites[i], codename "-") == 1) suite_ok = 1
        }
        /^Enabled:[ \t]*no/ { enabled = 0 }
        END { flush() }' "$file"
    done
    # One-line entries become deb822 stanzas too.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f $file ]] || continue
      awk -v codename="$codename" '
        $1 == "deb" {
          i = 2; options = ""
          if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options " " $i; i++ } options = options " " $i; i++ }
          uri = $i; suite = $(i + 1); components = ""
          for (j = i + 2; j <= NF && $j !~ /^#/; j++) components = components (components == "" ? "" : " ") $j
          if (suite != codename && index(suite, codename "-") != 1) next
          print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite; print "Components: " components
          if (options ~ /signed-by=/) { o = options; sub(/.*signed-by=/, "", o); sub(/[ \]].*/, "", o); print "Signed-By: " o }
          print ""
        }' "$file"
    done
  } > "$source_list"
  apt-get update -qq
fi

# --- Versions ---------------------------------------------------------------
# For each source package the newest version whose files the archive can
# hand out; the files are kept in the cache, so a version fetched once is
# never fetched again. (A suite whose mirror lacks its source files, as a
# security suite can, falls back to the next version.)
sources="$cache/sources"
mkdir -p "$sources"
declare -A version dsc
for package in zlib libpng1.6 utf8proc tcl8.6 tk8.6 googletest; do
  mapfile -t candidates < <(apt-cache showsrc --only-source "$package" | awk '/^Version:/ { print $2 }' | sort -u -V -r)
  ((${#candidates[@]})) || { say "no source package $package"; exit 1; }
  for candidate in "${candidates[@]}"; do
    upstream=${candidate#*:} # file names carry no epoch
    file="$sources/${package}_${upstream}.dsc"
    if [[ ! -f $file.complete ]]; then
      if ! (cd "$sources" && apt-get source --download-only -qq "$package=$candidate" >/dev/null 2>"$sources/$package.log"); then
        say "$package $candidate: its source files cannot be fetched; trying an older version"
        continue
      fi
      touch "$file.complete"
    fi
    version[$package]=$candidate
    dsc[$package]=$file
    break
  done
  [[ -n ${version[$package]:-} ]] || { say "no version of $package could be fetched"; cat "$sources/$package.log" >&2; exit 1; }
done

compiler=$($CXX -dumpfullversion)-$($CXX -dumpmachine)
recipe=$(sha256sum "$script" | cut -c1-12)
key_text="zlib ${version[zlib]}; libpng1.6 ${version[libpng1.6]}; utf8proc ${version[utf8proc]}; tcl8.6 ${version[tcl8.6]}; tk8.6 ${version[tk8.6]}; googletest ${version[googletest]}; $CXX $compiler; recipe $recipe"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix="$cache/$key/prefix"
mkdir -p "$root/build/windows"

if [[ -f $cache/$key/complete ]]; then
  say "cached: $key_text"
  ln -sfn "$prefix" "$root/build/windows/prefix"
  exit 0
fi

say "building: $key_text"
started=$SECONDS
rm -rf "$work" "$cache/$key"
mkdir -p "$work" "$prefix"/{bin,lib/pkgconfig,include}

unpack() { # package [licence file] -> prints the unpacked folder
  local target="$work/src/$1"
  mkdir -p "$work/src"
  dpkg-source --no-check -x "${dsc[$1]}" "$target" >/dev/null 2>&1
  # The licences of what the Windows folder ships go along with it.
  if [[ -n ${2:-} ]]; then
    mkdir -p "$prefix/share/licenses/$1"
    cp "$target/$2" "$prefix/share/licenses/$1/"
  fi
  echo "$target"
}

# --- zlib: zlib1.dll for Tcl, libz.a for the bridge -------------------------
src=$(unpack zlib LICENSE)
(
  cd "$src"
  objects=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $CC -O2 -D_LARGEFILE64_SOURCE=1 -c "$c.c" -o "$c.o"
    objects+=("$c.o")
  done
  $AR rcs libz.a "${objects[@]}"
  $CC -shared -static-libgcc -o zlib1.dll "${objects[@]}" -Wl,--out-implib,libz.dll.a
  cp zlib.h zconf.h "$prefix/include/"
  cp libz.a libz.dll.a "$prefix/lib/"
  cp zlib1.dll "$prefix/bin/"
)
zlib_version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$prefix/include/zlib.h")
cat > "$prefix/lib/pkgconfig/zlib.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $zlib_version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
say "zlib $zlib_version done"

# --- libpng, static ---------------------------------------------------------
src=$(unpack libpng1.6 LICENSE)
(
  cd "$src"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  objects=()
  for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    $CC -O2 -I"$prefix/include" -c "$c.c" -o "$c.o" &
    objects+=("$c.o")
  done
  wait
  $AR rcs libpng16.a "${objects[@]}"
  cp libpng16.a "$prefix/lib/"
  mkdir -p "$prefix/include/libpng16"
  cp png.h pngconf.h pnglibconf.h "$prefix/include/libpng16/"
)
png_version=$(sed -n 's/^#define PNG_LIBPNG_VER_STRING "\(.*\)"/\1/p' "$prefix/include/libpng16/png.h")
cat > "$prefix/lib/pkgconfig/libpng.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/libpng16
Name: libpng
Description: Loads and saves PNG files
Version: $png_version
Libs: -L\${libdir} -lpng16 -lz
Cflags: -I\${includedir}
EOF
say "libpng $png_version done"

# --- utf8proc, static -------------------------------------------------------
src=$(unpack utf8proc LICENSE.md)
(
  cd "$src"
  $CC -O2 -DUTF8PROC_STATIC -c utf8proc.c -o utf8proc.o
  $AR rcs libutf8proc.a utf8proc.o
  cp libutf8proc.a "$prefix/lib/"
  cp utf8proc.h "$prefix/include/"
)
cat > "$prefix/lib/pkgconfig/libutf8proc.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: libutf8proc
Description: UTF8 processing
Version: ${version[utf8proc]%-*}
Libs: -L\${libdir} -lutf8proc
Cflags: -I\${includedir} -DUTF8PROC_STATIC
EOF
say "utf8proc done"

# --- Tcl 8.6, its win/ build ------------------------------------------------
tcl_src=$(unpack tcl8.6 license.terms)
(
  cd "$tcl_src"
  # The tarball carries a prebuilt zlib1.dll for Windows: put the one built
  # above in its place, so that Tcl links and installs ours.
  find compat/zlib -name '*.dll' -delete -o -name '*.lib' -delete -o -name '*.dll.a' -delete
  cp "$prefix/lib/libz.dll.a" "$prefix/bin/zlib1.dll" compat/zlib/win64/
  cd win
  ./configure --host=$host --prefix="$prefix" --enable-64bit --enable-shared --enable-threads \
    LDFLAGS=-static-libgcc >"$work/tcl-configure.log" 2>&1 || { cat "$work/tcl-configure.log" >&2; exit 1; }
  make -j"$jobs" >"$work/tcl-make.log" 2>&1 || { tail -40 "$work/tcl-make.log" >&2; exit 1; }
  make install-binaries install-libraries >"$work/tcl-install.log" 2>&1 || { tail -40 "$work/tcl-install.log" >&2; exit 1; }
)
tcl_version=$(sed -n 's/^#define TCL_PATCH_LEVEL[[:space:]]*"\(.*\)"/\1/p' "$prefix/include/tcl.h")
say "Tcl $tcl_version done"

# --- Tk 8.6, its win/ build -------------------------------------------------
tk_src=$(unpack tk8.6 license.terms)
(
  cd "$tk_src/win"
  ./configure --host=$host --prefix="$prefix" --enable-64bit --enable-shared --enable-threads \
    --with-tcl="$tcl_src/win" LDFLAGS=-static-libgcc >"$work/tk-configure.log" 2>&1 || { cat "$work/tk-configure.log" >&2; exit 1; }
  make -j"$jobs" >"$work/tk-make.log" 2>&1 || { tail -40 "$work/tk-make.log" >&2; exit 1; }
  make install-binaries install-libraries >"$work/tk-install.log" 2>&1 || { tail -40 "$work/tk-install.log" >&2; exit 1; }
)
say "Tk done"
for name in tcl tk; do
  cat > "$prefix/lib/pkgconfig/${name}8.6.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: ${name}8.6
Description: ${name^} 8.6 for Windows
Version: $tcl_version
Libs: -L\${libdir} -l${name}86
Cflags: -I\${includedir}
EOF
done

# --- GoogleTest -------------------------------------------------------------
src=$(unpack googletest)
cmake -S "$src" -B "$work/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
  >"$work/gtest-configure.log" 2>&1 || { cat "$work/gtest-configure.log" >&2; exit 1; }
cmake --build "$work/gtest" -j "$jobs" >"$work/gtest-build.log" 2>&1 || { tail -40 "$work/gtest-build.log" >&2; exit 1; }
cmake --install "$work/gtest" >/dev/null
say "GoogleTest done"

printf '%s\n' "$key_text" > "$cache/$key/key.txt"
touch "$cache/$key/complete"
ln -sfn "$prefix" "$root/build/windows/prefix"
rm -rf "$work"
say "built in $((SECONDS - started)) s into $prefix"
