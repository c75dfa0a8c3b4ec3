#!/usr/bin/env bash
# debian11-root.sh <root folder> <amd64|i386>
# Makes, once, the smallest Debian 11 root the add-in needs to be loaded in:
# glibc 2.31, libgcc_s and SQLite (the driver module's database) of Debian 11,
# from the Debian archive through
# apt-get (a private configuration under the root folder; nothing of the
# system's apt state is touched). Prints the loader and the library folder
# of the root. Exits 77 with the reason when the root cannot be made (no
# apt-get, the archive out of reach), so the tests that need it are skipped.
set -euo pipefail
root=$1
arch=$2
case $arch in
  amd64) triplet=x86_64-linux-gnu ;;
  i386) triplet=i386-linux-gnu ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac
mkdir -p "$root"
exec 9>"$root/.lock"
flock 9
packages=(libc6 libgcc-s1 libsqlite3-0)
ready=$root/.ready-$arch-${#packages[@]}
if [ ! -f "$ready" ]; then
  skip() { echo "SKIP: no Debian 11 root ($1)"; exit 77; }
  command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null || skip "apt-get and dpkg-deb are needed"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [ -r "$keyring" ] || skip "the Debian archive keyring $keyring is missing"
  apt=$root/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$apt/prefs" "$apt/debs-$arch"
  : >"$apt/status"
  echo "deb [signed-by=$keyring] http://deb.debian.org/debian bullseye main" >"$apt/sources.list"
  opts=(-q -o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::Etc::PreferencesParts=$apt/prefs" -o "Dir::State::Lists=$apt/lists"
        -o "Dir::State::status=$apt/status" -o "Dir::Cache=$apt/cache" -o "Acquire::Languages=none"
        -o "APT::Architecture=amd64" -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386"
        -o "Acquire::Retries=1" -o "Acquire::http::Timeout=30" -o "Debug::NoLocking=1")
  if [ ! -f "$apt/.updated" ]; then
    apt-get "${opts[@]}" update >"$apt/update.log" 2>&1 || skip "the Debian archive cannot be reached, see $apt/update.log"
    grep -q "^W: Failed\|^E:" "$apt/update.log" && skip "the Debian archive answered with errors, see $apt/update.log"
    touch "$apt/.updated"
  fi
  (cd "$apt/debs-$arch" && apt-get "${opts[@]}" download "${packages[@]/%/:$arch}" >"$apt/download-$arch.log" 2>&1) ||
    skip "the Debian 11 packages could not be downloaded, see $apt/download-$arch.log"
  for deb in "$apt/debs-$arch"/*.deb; do dpkg-deb -x "$deb" "$root"; done
  touch "$ready"
fi
loader=$(ls "$root/lib/$triplet"/ld-2.*.so | head -n 1)
echo "$loader"
echo "$root/lib/$triplet:$root/usr/lib/$triplet"
