# shellcheck shell=bash
# Shared set-up for ./run and ./test: installs the Debian packages listed in tools/packages.txt
# and configures and builds the project with CMake. Source it from the repository root's
# scripts; it defines functions only and changes nothing when sourced.
#
#   install_packages                    install whatever in tools/packages.txt is missing
#   configure_build DIR [CMAKE_ARG...]  configure the build directory DIR
#   build_targets DIR [TARGET...]       build DIR (every target when none are named)
#   configure_and_build DIR [CMAKE_ARG...]
#
# LUMORAPLAY_JOBS sets the number of parallel build jobs (default: the number of cores).

LUMORAPLAY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMORAPLAY_PACKAGE_LIST="$LUMORAPLAY_ROOT/tools/packages.txt"

# Prints the package names of tools/packages.txt, one a line, without comments or blank lines.
lumoraplay_packages() {
    sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$LUMORAPLAY_PACKAGE_LIST"
}

# Prints the listed packages that dpkg does not report as installed.
missing_packages() {
    local package status
    while IFS= read -r package; do
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != "install ok installed" ]]; then
            printf '%s\n' "$package"
        fi
    done < <(lumoraplay_packages)
}

# Installs the listed packages that are missing, with apt-get, as root or through sudo.
# Does not touch apt at all when everything is already installed.
install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: dpkg-query not found; this set-up needs Debian or a system derived from it" >&2
        return 1
    fi

    local -a missing
    mapfile -t missing < <(missing_packages)
    if ((${#missing[@]} == 0)); then
        echo "setup: all $(lumoraplay_packages | wc -l) packages are installed"
        return 0
    fi
    echo "setup: installing ${missing[*]}"

    local -a as_root=()
    if [[ "$(id -u)" -ne 0 ]]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "setup: missing packages (${missing[*]}), and neither root nor sudo is available to install them" >&2
            return 1
        fi
    fi

    local -a apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get
        -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
    "${apt[@]}" update -q
    "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"

    mapfile -t missing < <(missing_packages)
    if ((${#missing[@]} != 0)); then
        echo "setup: still missing after apt-get: ${missing[*]}" >&2
        return 1
    fi
}

# configure_build DIR [CMAKE_ARG...]: configures DIR (relative to the repository root) with
# Ninja when available. An existing build directory keeps the generator it was made with, but is
# configured afresh when the arguments name another compiler than the one it was made with:
# CMake would otherwise drop its cache by itself and forget the options given with the change.
configure_build() {
    local dir="$1"
    shift
    local cache="$LUMORAPLAY_ROOT/$dir/CMakeCache.txt"
    local -a generator=()
    if [[ ! -f "$cache" ]] && command -v ninja >/dev/null 2>&1; then
        generator=(-G Ninja)
    fi
    local arg compiler="" cached
    for arg in "$@"; do
        [[ "$arg" == -DCMAKE_CXX_COMPILER=* ]] && compiler="${arg#*=}"
    done
    if [[ -n "$compiler" && -f "$cache" ]]; then
        cached="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")"
        if [[ "${cached##*/}" != "${compiler##*/}" ]]; then
            generator=(--fresh)
            if command -v ninja >/dev/null 2>&1 && grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
                generator+=(-G Ninja)
            fi
        fi
    fi
    cmake -S "$LUMORAPLAY_ROOT" -B "$LUMORAPLAY_ROOT/$dir" "${generator[@]}" "$@"
}

# build_targets DIR [TARGET...]: builds the named targets of DIR, or all of them.
build_targets() {
    local dir="$1"
    shift
    local -a targets=()
    if (($# > 0)); then
        targets=(--target "$@")
    fi
    cmake --build "$LUMORAPLAY_ROOT/$dir" --parallel "${LUMORAPLAY_JOBS:-$(nproc)}" "${targets[@]}"
}

# configure_and_build DIR [CMAKE_ARG...]: configures DIR and builds every target.
configure_and_build() {
    configure_build "$@"
    build_targets "$1"
}
