#!/usr/bin/env bash
# Builds the panel for Windows on this Debian machine and packs it in an NSIS installer.
#
#   scripts/build-windows.sh            everything: packages, Qt, libraries, project, folder, installer
#   scripts/build-windows.sh toolchain  only the packages, Qt, SQLiteCpp and GoogleTest (the cache)
#   scripts/build-windows.sh libs       only SQLiteCpp and GoogleTest
#   scripts/build-windows.sh project    the cache, then the project and its folder, no installer
#
# Qt for Windows is built once from Debian's qt6-base source into the cache folder
# (QUIV16E_WINDOWS_CACHE, default ~/.cache/quiv16e); SQLiteCpp with SQLite's amalgamation and
# GoogleTest are cross-built into the same cache. A second run reuses all three.
# BUILD_DIR_WIN (default build-windows) holds the project's cross build, the self-contained
# folder (dist/) and the installer.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${QUIV16E_WINDOWS_CACHE:-$HOME/.cache/quiv16e}
build=${BUILD_DIR_WIN:-$repo/build-windows}
[[ "$build" = /* ]] || build=$repo/$build
jobs=${JOBS:-2}
qt_version=6.4.2
triple=x86_64-w64-mingw32
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
qt_prefix=$cache/qt-$qt_version-mingw
deps_prefix=$cache/deps-mingw
src=$cache/src
work=$cache/work
mode=${1:-all}

step() { printf '\n==> %s\n' "$*"; }
info() { printf '    %s\n' "$*"; }
die() { printf 'ERRO: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"
    elif command -v sudo >/dev/null 2>&1; then sudo "$@"
    else die "é preciso ser root (ou ter sudo) para: $*"; fi
}

install_packages() {
    step "Pacotes Debian (scripts/packages-windows.txt)"
    local missing=() pkg status
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
    done <"$repo/scripts/packages-windows.txt"
    if [[ ${#missing[@]} -eq 0 ]]; then info "todos presentes"; return; fi
    info "instalando: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # 32-bit Wine (wine32:i386) runs the NSIS installer, a 32-bit program; Debian ships it only
    # once the i386 architecture is enabled, and the next update lists its packages.
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        info "habilitando a arquitetura i386 (para o wine32)"
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs a deb-src line; one is added, in a file of our own, only when none exists.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return
    fi
    step "Adicionando fontes deb-src (/etc/apt/sources.list.d/quiv16e-deb-src.sources)"
    local suite
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    as_root tee /etc/apt/sources.list.d/quiv16e-deb-src.sources >/dev/null <<SRC
# Added by the QUIV-16E Windows build: the source packages of Qt and SQLiteCpp.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    as_root apt-get update -qq
}

# Unpacks a Debian source package once into $src/<name>; prints its folder.
fetch_source() {
    local name=$1 dir
    dir=$(find "$src/$name" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
    if [[ -z "$dir" ]]; then
        ensure_deb_src >&2
        mkdir -p "$src/$name"
        (cd "$src/$name" && apt-get source -qq "$name" >&2)
        dir=$(find "$src/$name" -mindepth 1 -maxdepth 1 -type d | head -1)
    fi
    [[ -n "$dir" ]] || die "fonte de $name não encontrada"
    echo "$dir"
}

# Runs a long ninja build, showing one progress line that advances in place.
ninja_progress() {
    local dir=$1 log=$2
    shift 2
    if [[ -t 1 ]]; then
        NINJA_STATUS='[%f/%t %p] ' nice -n "${NICE:-10}" cmake --build "$dir" -j "$jobs" "$@" 2>&1 |
            tee "$log" | while IFS= read -r line; do
                [[ "$line" =~ ^\[([0-9]+/[0-9]+)\ +([0-9]+%)\] ]] &&
                    printf '\r    %s (%s)   ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
            done
        printf '\n'
    else
        # Not a terminal (a log file, CI): one line every 5 % is enough.
        NINJA_STATUS='[%f/%t %p] ' nice -n "${NICE:-10}" cmake --build "$dir" -j "$jobs" "$@" 2>&1 |
            tee "$log" | awk 'match($0, /^\[[0-9]+\/[0-9]+ +[0-9]+%\]/) {
                split(substr($0, 2, RLENGTH - 2), a, " "); p = a[2] + 0;
                if (p >= next_p) { print "    " a[1] " (" a[2] ")"; fflush(); next_p = p + 5 } }'
    fi
    [[ ${PIPESTATUS[0]} -eq 0 ]] || { tail -40 "$log"; die "falhou; registro completo em $log"; }
}

build_qt() {
    if [[ -f "$qt_prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" &&
        -f "$qt_prefix/plugins/platforms/qwindows.dll" ]]; then
        step "Qt $qt_version para Windows: já em $qt_prefix"
        return
    fi
    step "Qt $qt_version para Windows: compilando uma única vez em $qt_prefix"
    info "Isto demora (uns 15 a 40 minutos com 2 núcleos); as próximas execuções reusam o cache."
    local qtsrc started
    qtsrc=$(fetch_source qt6-base)
    local host_version
    host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/[+-].*//')
    [[ "$host_version" == "$qt_version" ]] ||
        die "o Qt do sistema é $host_version; as ferramentas (moc, rcc, uic) precisam ser $qt_version"
    info "fonte: $qtsrc"
    started=$(date +%s)
    rm -rf "$work/qt"
    mkdir -p "$work/qt"
    # Only Core, Gui, Widgets, Network and Test, the windows and offscreen platform plugins and
    # the vista style. Debian's source leaves out src/3rdparty/wintab, so tablet events are off;
    # the 6.4 platform plugin needs OpenGL, which is loaded at run time (dynamic). -O1 builds
    # in about half the time of Qt's -O2/-O3 and is plenty for a control panel.
    cmake -S "$qtsrc" -B "$work/qt" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON \
        -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_opengl=ON -DFEATURE_opengl_dynamic=ON \
        -DFEATURE_openglwidgets=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_sql_sqlite=OFF \
        -DFEATURE_imageformat_gif=OFF -DFEATURE_ico=ON -DFEATURE_jpeg=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_network_information=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
        -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF -DFEATURE_androiddeployqt=OFF \
        >"$work/qt-configure.log" 2>&1 ||
        { tail -40 "$work/qt-configure.log"; die "configuração do Qt falhou; veja $work/qt-configure.log"; }
    info "configurado; compilando (registro: $work/qt-build.log)"
    ninja_progress "$work/qt" "$work/qt-build.log"
    cmake --install "$work/qt" >"$work/qt-install.log" 2>&1 || die "instalação do Qt falhou"
    info "Qt pronto em $(( ($(date +%s) - started) / 60 )) min"
}

# SQLite's amalgamation (from SQLiteCpp's source package) as a static library, then SQLiteCpp
# on top of it, found by CMake's own FindSQLite3 both here and in the project.
build_sqlitecpp() {
    if [[ -f "$deps_prefix/lib/cmake/SQLiteCpp/SQLiteCppConfig.cmake" ]]; then
        step "SQLiteCpp e SQLite para Windows: já em $deps_prefix"
        return
    fi
    step "SQLiteCpp e SQLite para Windows: compilando em $deps_prefix"
    local s
    s=$(fetch_source sqlitecpp)
    mkdir -p "$deps_prefix/lib" "$deps_prefix/include" "$work/sqlite3"
    info "SQLite $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$s/sqlite3/sqlite3.h") (amálgama)"
    nice -n "${NICE:-10}" $triple-gcc-posix -O2 -c "$s/sqlite3/sqlite3.c" -o "$work/sqlite3/sqlite3.o" \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION
    $triple-ar rcs "$deps_prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
    cp "$s/sqlite3/sqlite3.h" "$s/sqlite3/sqlite3ext.h" "$deps_prefix/include/" 2>/dev/null ||
        cp "$s/sqlite3/sqlite3.h" "$deps_prefix/include/"
    info "SQLiteCpp $(basename "$s")"
    rm -rf "$work/sqlitecpp"
    cmake -S "$s" -B "$work/sqlitecpp" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQUIV16E_WINDOWS_PREFIX="$deps_prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps_prefix" -DSQLITECPP_INTERNAL_SQLITE=OFF \
        -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF -DSQLITECPP_BUILD_TESTS=OFF \
        -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITECPP_USE_STACK_PROTECTION=OFF \
        -DSQLITE_OMIT_LOAD_EXTENSION=ON \
        >"$work/sqlitecpp-configure.log" 2>&1 ||
        { tail -30 "$work/sqlitecpp-configure.log"; die "configuração do SQLiteCpp falhou"; }
    ninja_progress "$work/sqlitecpp" "$work/sqlitecpp-build.log"
    cmake --install "$work/sqlitecpp" >/dev/null
}

build_gtest() {
    if [[ -f "$deps_prefix/lib/cmake/GTest/GTestConfig.cmake" ]]; then
        step "GoogleTest para Windows: já em $deps_prefix"
        return
    fi
    step "GoogleTest para Windows: compilando /usr/src/googletest em $deps_prefix"
    [[ -f /usr/src/googletest/CMakeLists.txt ]] || die "/usr/src/googletest não encontrado (pacote googletest)"
    rm -rf "$work/gtest"
    cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps_prefix" \
        -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON \
        >"$work/gtest-configure.log" 2>&1 ||
        { tail -30 "$work/gtest-configure.log"; die "configuração do GoogleTest falhou"; }
    ninja_progress "$work/gtest" "$work/gtest-build.log"
    cmake --install "$work/gtest" >/dev/null
}

# The Qt and MinGW DLLs and the Qt plugins (platform, style, .ico reader) a program needs, next to the programs in $1.
# With "tests" the test library and the offscreen platform come along as well.
deploy_runtime() {
    local dir=$1 with_tests=${2:-} dll gccdir
    local qt_dlls=(Qt6Core Qt6Gui Qt6Widgets Qt6Network)
    [[ -n "$with_tests" ]] && qt_dlls+=(Qt6Test)
    for dll in "${qt_dlls[@]}"; do cp -u "$qt_prefix/bin/$dll.dll" "$dir/"; done
    mkdir -p "$dir/platforms" "$dir/styles" "$dir/imageformats"
    cp -u "$qt_prefix/plugins/platforms/qwindows.dll" "$dir/platforms/"
    [[ -n "$with_tests" ]] && cp -u "$qt_prefix/plugins/platforms/qoffscreen.dll" "$dir/platforms/"
    cp -u "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$dir/styles/"
    # The LED icons are .ico files read from disk.
    cp -u "$qt_prefix/plugins/imageformats/qico.dll" "$dir/imageformats/"
    # The MinGW runtime of the compiler that built everything (POSIX threads flavour).
    gccdir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp -u "$gccdir/$dll" "$dir/"; done
    cp -u "/usr/$triple/lib/libwinpthread-1.dll" "$dir/"
}

project_version() {
    sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt" | head -1
}

build_project() {
    step "Projeto para Windows: compilação cruzada em $build"
    # Paths under the tree are hashed relative to it, so a fresh clone reuses ccache's objects.
    export CCACHE_BASEDIR=$repo
    local first=
    [[ -f "$build/CMakeCache.txt" ]] || first=1
    if [[ -n "$first" ]]; then
        cmake -S "$repo" -B "$build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQUIV16E_WINDOWS_PREFIX="$qt_prefix;$deps_prefix" \
            -DCMAKE_PREFIX_PATH="$qt_prefix;$deps_prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache || true)" \
            -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" \
            -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-run.sh" \
            >"$build.configure.log" 2>&1 ||
            { tail -40 "$build.configure.log"; rm -f "$build/CMakeCache.txt";
              die "configuração do projeto falhou; veja $build.configure.log"; }
        info "configurado (registro: $build.configure.log)"
    fi
    ninja_progress "$build" "$build/build.log"
    deploy_runtime "$build/bin" tests
    info "programas e testes em $build/bin"
}

# The folder an operator can copy anywhere: the installed programs (the list that
# packaging/CMakeLists.txt keeps), their DLLs and plugins, the LED icons read from the working
# directory.
lay_out_folder() {
    local dist=$build/dist/quiv16e
    step "Pasta autossuficiente: $dist"
    rm -rf "$build/dist"
    mkdir -p "$dist"
    local exe
    while read -r exe; do
        [[ -n "$exe" ]] && cp "$build/bin/$exe.exe" "$dist/"
    done <"$build/installed-programs.txt"
    deploy_runtime "$dist"
    # Symbols are of no use to an operator; the MinGW runtime alone carries 20 MB of them.
    find "$dist" -name '*.exe' -o -name '*.dll' | xargs $triple-strip --strip-unneeded
    cp "$repo/resources/Ledliga.ico" "$repo/resources/Leddesl.ico" "$dist/"
    info "$(find "$dist" -type f | wc -l) arquivos, $(du -sh "$dist" | cut -f1)"
}

# What the uninstaller removes, made from the folder the installer packs: each file, then each
# folder (deepest first, removed only once empty).
write_file_list() {
    local dist=$1 path
    (cd "$dist" && find . -type f | sort) | while read -r path; do
        path=${path#./}
        printf '    Delete "$INSTDIR\\%s"\n' "${path//\//\\}"
    done
    (cd "$dist" && find . -mindepth 1 -type d | sort -r) | while read -r path; do
        path=${path#./}
        printf '    RMDir "$INSTDIR\\%s"\n' "${path//\//\\}"
    done
}

build_installer() {
    local version out list
    version=$(project_version)
    out=$build/quiv16e-setup-$version.exe
    list=$build/installed-files.nsh
    step "Instalador NSIS: $out"
    rm -f "$out"
    write_file_list "$build/dist/quiv16e" >"$list"
    makensis -V2 -INPUTCHARSET UTF8 \
        -DVERSION="$version" -DSOURCE_DIR="$build/dist/quiv16e" -DFILE_LIST="$list" -DOUT_FILE="$out" \
        -DICON_FILE="$repo/resources/Ledliga.ico" \
        "$repo/scripts/windows/quiv16e.nsi" >"$build/nsis.log" 2>&1 ||
        { tail -30 "$build/nsis.log"; die "makensis falhou; veja $build/nsis.log"; }
    printf '\nInstalador pronto: %s (%s)\n' "$out" "$(du -h "$out" | cut -f1)"
}

toolchain_cache() {
    install_packages
    build_qt
    build_sqlitecpp
    build_gtest
}

main() {
    local started=$(date +%s)
    case "$mode" in
        toolchain) toolchain_cache ;;
        libs) install_packages; build_sqlitecpp; build_gtest ;;
        project) toolchain_cache; build_project; lay_out_folder ;;
        all) toolchain_cache; build_project; lay_out_folder; build_installer ;;
        *) echo "Uso: $0 [all|toolchain|libs|project]" >&2; exit 2 ;;
    esac
    info "tempo total: $(( $(date +%s) - started )) s"
}

main
