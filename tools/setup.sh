# shellcheck shell=bash
# Shared set-up for ./run and ./test: installs the Debian packages listed in tools/packages.txt
# and configures and builds the project with CMake. Source it from the repository root's
# scripts; it defines functions only and changes nothing when sourced.
#
#   install_packages GROUP...           install whatever the named groups of tools/packages.txt
#                                       (run, test) list that is missing
#   configure_build DIR [CMAKE_ARG...]  configure the build directory DIR
#   build_targets DIR [TARGET...]       build DIR (every target when none are named)
#   configure_and_build DIR [CMAKE_ARG...]
#   enable_compiler_cache               compile through ccache from now on, where it is installed
#
# LUMORAPLAY_JOBS sets the number of parallel build jobs (default: the number of cores).

LUMORAPLAY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUMORAPLAY_PACKAGE_LIST="$LUMORAPLAY_ROOT/tools/packages.txt"

# lumoraplay_packages GROUP...: prints the package names of the named groups of
# tools/packages.txt (a line "[run]" or "[test]" starts a group), one a line, without comments
# or blank lines.
lumoraplay_packages() {
    awk -v groups=" $* " '
        { sub(/#.*/, ""); gsub(/[[:space:]]/, "") }
        /^$/ { next }
        /^\[.*\]$/ { group = substr($0, 2, length($0) - 2); next }
        index(groups, " " group " ") { print }
    ' "$LUMORAPLAY_PACKAGE_LIST"
}

# missing_packages GROUP...: prints the packages of the groups that dpkg does not report as
# installed.
missing_packages() {
    local package status
    while IFS= read -r package; do
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != "install ok installed" ]]; then
            printf '%s\n' "$package"
        fi
    done < <(lumoraplay_packages "$@")
}

# install_packages GROUP...: installs the packages of the groups that are missing, with apt-get,
# as root or through sudo. Does not touch apt at all when everything is already installed.
# apt-get's own output goes to a log file, shown in part when it fails.
install_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: dpkg-query not found; this set-up needs Debian or a system derived from it" >&2
        return 1
    fi

    local -a listed missing
    mapfile -t listed < <(lumoraplay_packages "$@")
    if ((${#listed[@]} == 0)); then
        echo "setup: tools/packages.txt lists no package in the group(s) $*" >&2
        return 1
    fi
    mapfile -t missing < <(missing_packages "$@")
    if ((${#missing[@]} == 0)); then
        echo "setup: all ${#listed[@]} packages are installed"
        return 0
    fi

    local -a as_root=()
    if [[ "$(id -u)" -ne 0 ]]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "setup: missing packages (${missing[*]}), and neither root nor sudo is available to install them" >&2
            return 1
        fi
    fi

    local log
    log="$(mktemp "${TMPDIR:-/tmp}/lumoraplay-apt.XXXXXX")"
    local -a apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get
        -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0)
    echo "setup: installing ${#missing[@]} packages with apt-get: ${missing[*]}"
    echo "setup: reading the package lists"
    if ! "${apt[@]}" update -q >>"$log" 2>&1; then
        tail -n 20 "$log" >&2
        echo "setup: apt-get update failed; its output is in $log" >&2
        return 1
    fi
    # What apt-get will install: the packages and everything they depend on that is missing.
    local with_dependencies
    with_dependencies="$("${apt[@]}" install -s --no-install-recommends "${missing[@]}" 2>>"$log" | grep -c '^Inst ' || true)"
    echo "setup: downloading and installing them, $with_dependencies packages with what they depend on"
    if ! "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
        tail -n 20 "$log" >&2
        echo "setup: apt-get install failed; its output is in $log" >&2
        return 1
    fi

    mapfile -t missing < <(missing_packages "$@")
    if ((${#missing[@]} != 0)); then
        echo "setup: still missing after apt-get: ${missing[*]}; apt-get's output is in $log" >&2
        return 1
    fi
    rm -f "$log"
}

# enable_compiler_cache: where ccache is installed (./test installs it), every compile that CMake
# configures from now on goes through it, the package's build too: the same sources built again,
# in this clone or another one, cost no compiler time. Paths are taken relative to the clone and
# the working directory is left out of the hash, so that clones in other folders share the cache.
# (The build then skips precompiled headers, which ccache cannot share between clones.)
enable_compiler_cache() {
    command -v ccache >/dev/null 2>&1 || return 0
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$LUMORAPLAY_ROOT" CCACHE_NOHASHDIR=true
}

# configure_build DIR [CMAKE_ARG...]: configures DIR (relative to the repository root) with
# Ninja when available. An existing build directory keeps the generator it was made with, but is
# configured afresh when the arguments name another compiler than the one it was made with:
# CMake would otherwise drop its cache by itself and forget the options given with the change.
configure_build() {
    local dir="$1"
    shift
    enable_compiler_cache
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
