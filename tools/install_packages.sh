#!/usr/bin/env bash
# Installs the packages of the named groups of tools/packages.txt that this Debian or Ubuntu
# machine lacks: with apt-get as root, otherwise it prints the apt-get line to run and fails.
#   tools/install_packages.sh GROUP...
set -euo pipefail
list="$(dirname "$0")/packages.txt"

wanted=()
for group in "$@"; do
  line=$(grep -E "^$group:" "$list") || { echo "no group '$group' in $list" >&2; exit 2; }
  read -r -a names <<<"${line#*:}"
  wanted+=("${names[@]}")
done

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "note: not a Debian or Ubuntu system; make sure these are installed: ${wanted[*]}" >&2
  exit 0
fi

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" = 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "These packages are missing; install them with" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  echo "and run make again." >&2
  exit 1
fi
