# Shared by the scripts/windows-*.sh scripts (sourced, not run): where the Qt
# for Windows lives, and how a missing Debian package is installed.

ZP_QT_VERSION=6.4.2
ZP_CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/zeropoint"
ZP_QT_PREFIX="$ZP_CACHE_ROOT/qt-$ZP_QT_VERSION-mingw64"
ZP_MINGW_CXX=x86_64-w64-mingw32-g++-posix

# Installs the Debian packages given that are not installed yet, so a second
# run costs nothing.
zp_install_packages() {
  local missing=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  # Another installation running at the same time is waited for.
  local lock=(-o DPkg::Lock::Timeout=900)
  "${sudo_cmd[@]}" apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Prints seconds as "12m 34s".
zp_duration() {
  printf '%dm %02ds' $(($1 / 60)) $(($1 % 60))
}
