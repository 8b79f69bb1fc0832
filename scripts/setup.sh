#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tossway needs.
# Idempotent: when everything is present it prints nothing and exits 0.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libmsgpack-cxx-dev libboost-dev
  libcurl4-openssl-dev
  nlohmann-json3-dev
  libsqlite3-dev sqlite3
  postgresql libpq-dev
  libcli11-dev
  libcpp-httplib-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libimgui-dev libstb-dev
  fonts-ipafont-gothic fonts-wqy-microhei
  xvfb xauth libx11-dev
  wrk nginx-light hyperfine
  gnuplot-nox
  chromium python3-fonttools
)

# The browser tests' driver: playwright-core, pinned by tests/web/package-lock.json (no browser download; the
# tests use Debian's chromium).
install_node_packages() {
  local web
  web="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/web" && pwd)"
  if [ ! -f "$web/node_modules/.package-lock.json" ] || ! cmp -s "$web/package-lock.json" "$web/node_modules/.lock-installed"; then
    echo "setup: npm ci in tests/web"
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null && cp package-lock.json node_modules/.lock-installed)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  install_node_packages
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# nginx is only a benchmark peer; keep the packaged service from holding port 80.
if command -v systemctl >/dev/null 2>&1; then $SUDO systemctl disable --now nginx >/dev/null 2>&1 || true; fi
install_node_packages
