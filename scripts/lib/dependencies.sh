# Cross-builds the libraries from Debian's source packages into build/deps/prefix. Sourced, not run.
# A stamp is written only when a library is installed, so an interrupted run starts that one afresh.

deps=$build/deps

# Gives apt a private list of source entries derived from the machine's own, which stays untouched.
update_source_index() {
    local file
    rm -rf "$deps/apt"
    mkdir -p "$deps/apt/parts" "$deps/apt/lists/partial"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
        [[ -f $file ]] || continue
        sed -E -e '/^deb-src /d' -e 's/^deb /deb-src /' -e 's/^Types:.*/Types: deb-src/' \
            "$file" >"$deps/apt/parts/${file##*/}"
    done
    # Third-party sources may have no source index; the download says so if Debian's is missing.
    source_apt update >"$deps/apt/update.log" 2>&1 || true
}

source_apt() {
    apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$deps/apt/parts" \
        -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= "$@"
}

# unpack_source PACKAGE FOLDER
unpack_source() {
    [[ ${source_index_is_fresh:-} ]] || update_source_index
    source_index_is_fresh=yes
    mkdir -p "$2" "$deps/downloads"
    (cd "$deps/downloads" && step "$1-download" source_apt source --download-only "$1")
    step "$1-unpack" tar -xf "$deps/downloads/$1"_*.orig.tar.?z -C "$2" --strip-components=1 --no-same-owner
}

# dependency PACKAGE CMAKE_OPTION...
dependency() {
    local name=$1 work=$deps/work/$1 stamp=$deps/$1.built
    shift
    [[ -f $stamp && $(<"$stamp") == "$*" ]] && return

    say "Building $name (once)"
    rm -rf "$work" "$stamp"
    local source=$work/source
    if [[ $name == googletest ]]; then source=/usr/src/googletest; else unpack_source "$name" "$source"; fi
    step "$name-configure" cmake -S "$source" -B "$work/build" -G Ninja \
        --toolchain "$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_STANDARD=20 \
        -DCMAKE_INSTALL_PREFIX="$deps/prefix" -DCMAKE_INSTALL_LIBDIR=lib "$@"
    step "$name-build" cmake --build "$work/build" --target install
    rm -rf "$work"
    printf '%s' "$*" >"$stamp"
}

build_dependencies() {
    dependency boost1.81 -DBUILD_SHARED_LIBS=OFF -DBOOST_INSTALL_LAYOUT=system \
        '-DBOOST_INCLUDE_LIBRARIES=algorithm;asio;chrono;crc;date_time;filesystem;format;interprocess;serialization;thread'
    dependency libjsoncpp -DBUILD_SHARED_LIBS=OFF -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_TESTS=OFF \
        -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF
    # Without the define, log4cplus cannot open a file under a non-ASCII folder.
    dependency log4cplus -DBUILD_SHARED_LIBS=ON -DUNICODE=ON -DLOG4CPLUS_ENABLE_THREAD_POOL=OFF \
        -DLOG4CPLUS_BUILD_TESTING=OFF -DLOG4CPLUS_BUILD_LOGGINGSERVER=OFF -DWITH_UNIT_TESTS=OFF \
        -DCMAKE_CXX_FLAGS=-DLOG4CPLUS_FSTREAM_ACCEPTS_WCHAR_T
    dependency googletest
}
