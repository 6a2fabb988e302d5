# Sourced by the scripts: installs the Debian packages the build needs, only
# those that are missing.
sorvel_packages="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libspeexdsp-dev libasound2-dev libasound2-plugins nlohmann-json3-dev libarmnn-dev libarmnntfliteparser-dev libflatbuffers-dev libarmnn22 libarmnntfliteparser22 libarmnn-cpuref-backend22"

# Installs the given Debian packages that are missing (as root, or through sudo).
sorvel_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=sudo; else
      echo "error: missing packages (${missing[*]}) and not root; install them with apt-get." >&2
      return 1
    fi
  fi
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"; }; then
    echo "error: could not install ${missing[*]}; install them with apt-get and run again." >&2
    return 1
  fi
}

sorvel_install_deps() {
  # shellcheck disable=SC2086
  sorvel_install_packages $sorvel_packages
}
