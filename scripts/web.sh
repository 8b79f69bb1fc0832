#!/usr/bin/env bash
# Builds the game for the web: installs the toolchain (Debian's emscripten, chromium, nodejs and npm, fonttools),
# builds the libraries the client needs for WebAssembly from Debian's source packages (SDL2, Bullet, the SQLite
# amalgamation, Dear ImGui), then builds build-web/ from this tree with emcmake and writes the site folder
# build-web/site (page, .js, .wasm, data). Nothing is downloaded but Debian packages.
#   TOSSWAY_WEB_CACHE   where the toolchain's cache and the built libraries are kept between runs, outside the
#                       clone (default ~/.cache/tossway-web), so a clean clone reuses them
#   TOSSWAY_JOBS        parallel build jobs (default: every core)
#   TOSSWAY_BUILD_ROOT  the folder that holds build-web/ (default: this tree)
#   scripts/web.sh --deps-only   stops after the toolchain and the libraries
set -euo pipefail
caller="$PWD"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${TOSSWAY_BUILD_ROOT:-$src}"
case "$root" in /*) ;; *) root="$caller/$root" ;; esac
cache="${TOSSWAY_WEB_CACHE:-$HOME/.cache/tossway-web}"
case "$cache" in /*) ;; *) cache="$caller/$cache" ;; esac
jobs="${TOSSWAY_JOBS:-$(nproc)}"
mkdir -p "$cache" "$root"
say() { echo "web: $*" >&2; }

# --- the toolchain (Debian packages) ---
packages=(emscripten chromium fonttools python3-fonttools python3-brotli dpkg-dev tcl cmake ninja-build)
# A Node.js of another origin (with its own npm) serves as well as Debian's.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian's emscripten freezes its cache in /usr/share: ours is a writable copy with a config of our own.
export EM_CONFIG="$cache/emscripten.config"
export EM_CACHE="$cache/em-cache"
export NODE_PATH=/usr/share/nodejs # emcc's JavaScript tools (acorn, terser) live there
if [ ! -f "$EM_CACHE/.copied" ]; then
  say "copying the emscripten cache"
  rm -rf "$EM_CACHE"
  cp -a /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.copied"
fi
sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$EM_CONFIG.new"
printf "\nCACHE = '%s'\n" "$EM_CACHE" >>"$EM_CONFIG.new"
mv "$EM_CONFIG.new" "$EM_CONFIG"

# --- the libraries, from Debian's source packages ---
# A private apt folder carries the deb-src entries (the system's own sources, with deb-src), its lists and its
# archives, so the system's apt state is never touched.
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/none.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
prefix="$cache/prefix"
sources="$cache/sources"
mkdir -p "$prefix/include" "$prefix/lib" "$sources"

fetch_source() { # fetch_source PACKAGE: unpacks Debian's source of PACKAGE below $sources, prints its folder
  local pkg="$1"
  local dir
  dir="$(find "$sources/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)"
  if [ -z "$dir" ]; then
    if [ ! -d "$apt_dir/lists/partial" ]; then
      mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
      : >"$apt_dir/none.list"
      for f in /etc/apt/sources.list.d/*.sources; do
        grep -q 'deb.debian.org\|debian-security\|snapshot.debian.org' "$f" || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
      done
      if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$apt_dir/sources.list.d/debian-src.list" || true
      fi
      say "reading Debian's source lists"
      apt-get "${apt_opts[@]}" update -qq
    fi
    mkdir -p "$sources/$pkg.tmp"
    (cd "$sources/$pkg.tmp" && apt-get "${apt_opts[@]}" source -qq "$pkg" >/dev/null 2>&1 ||
      apt-get "${apt_opts[@]}" source -qq "$pkg" >&2)
    rm -rf "$sources/$pkg"
    mv "$sources/$pkg.tmp" "$sources/$pkg"
    dir="$(find "$sources/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)"
  fi
  echo "$dir"
}

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  say "building SDL2"
  d="$(fetch_source libsdl2)"
  rm -rf "$cache/build-sdl2"
  emcmake cmake -S "$d" -B "$cache/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
  cmake --build "$cache/build-sdl2" -j "$jobs" >/dev/null
  cmake --install "$cache/build-sdl2" >/dev/null
fi

if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
  say "building Bullet"
  d="$(fetch_source bullet)"
  rm -rf "$cache/build-bullet"
  emcmake cmake -S "$d" -B "$cache/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
  cmake --build "$cache/build-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$(find "$cache/build-bullet" -name "lib$lib.a" | head -n1)" "$prefix/lib/"
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$d/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
fi

if [ ! -f "$prefix/lib/libsqlite3.a" ]; then
  say "building SQLite"
  d="$(fetch_source sqlite3)"
  # Debian ships no amalgamation; its source makes one.
  rm -rf "$cache/build-sqlite"
  mkdir -p "$cache/build-sqlite"
  (cd "$cache/build-sqlite" && "$d/configure" >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >/dev/null)
  emcc -O2 -c "$cache/build-sqlite/sqlite3.c" -o "$cache/build-sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build-sqlite/sqlite3.o"
  cp "$cache/build-sqlite/sqlite3.h" "$d/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$cache/build-sqlite/sqlite3.h" "$prefix/include/"
fi

if [ ! -f "$prefix/src/imgui/imgui.cpp" ]; then
  say "unpacking Dear ImGui"
  d="$(fetch_source imgui)"
  mkdir -p "$prefix/src/imgui/backends"
  cp "$d"/*.cpp "$d"/*.h "$prefix/src/imgui/"
  cp "$d"/backends/imgui_impl_sdl.* "$d"/backends/imgui_impl_opengl3* "$prefix/src/imgui/backends/"
fi

# Header-only libraries come from the system's Debian packages as they are.
for h in nlohmann msgpack.hpp msgpack CLI stb_image_write.h; do
  for base in /usr/include /usr/include/stb; do
    [ -e "$base/$h" ] && { rm -rf "${prefix:?}/include/$h"; cp -a "$base/$h" "$prefix/include/$h"; }
  done
done
[ "${1:-}" = "--deps-only" ] && exit 0

# --- the game ---
say "building build-web"
# A unity build (eight sources a unit, cmake/UnityBuild.cmake): a third less compile time on a small machine.
emcmake cmake -S "$src" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOSSWAY_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
  -DTOSSWAY_WEB_PREFIX="$prefix" -DTOSSWAY_TESTS=OFF -DTOSSWAY_BENCH=OFF >/dev/null
cmake --build "$root/build-web" -j "$jobs" --target tossway-site
say "site: $root/build-web/site"
