# The image libraries built for this machine (Linux) from the very sources the product is
# built from: Debian's, with our patches (scripts/build-deps lists them in
# $KESTRUNE_CACHE/sources). The native tests and benchmarks link the plain build, the fuzz
# targets the instrumented one, so that what ships is what is tested. Each flavour is
# cached under $KESTRUNE_CACHE/native-deps-FLAVOUR-KEY, KEY hashing the trees and flags.
# Needs common.sh (kestrune_step).

# kestrune_native_deps FLAVOUR: builds the libraries unless built (FLAVOUR: plain or fuzz)
# and sets KESTRUNE_NATIVE_DEPS to their prefix.
kestrune_native_deps() {
  local flavour=$1 sources=$KESTRUNE_CACHE/sources recipe=1 flags cc cxx key prefix work
  [ -f "$sources" ] || { echo "no $sources: run scripts/setup first" >&2; return 1; }
  case "$flavour" in
    plain) cc=gcc cxx=g++ flags="-O2 -g" ;;
    fuzz) cc=clang cxx=clang++ flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -g -O2" ;;
    *) echo "unknown flavour $flavour" >&2; return 1 ;;
  esac
  key=$( { cat "$sources"; echo "recipe $recipe; $cc $cxx; flags $flags"; "$cc" --version | sed -n 1p; } \
    | sha256sum | cut -c1-12)
  prefix=$KESTRUNE_CACHE/native-deps-$flavour-$key
  KESTRUNE_NATIVE_DEPS=$prefix
  [ -f "$prefix/.built" ] && return 0
  tree_of() { awk -v p="$1" '$1 == p {print $2}' "$sources"; }
  work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-native-deps.XXXXXX")
  rm -rf "$prefix"
  rm -rf "$KESTRUNE_CACHE"/native-deps-"$flavour"-*
  echo "[deps] native ($flavour): building the product's image libraries for this machine into $prefix (once)"
  native_cmake_lib() {  # native_cmake_lib NAME SOURCE [OPTIONS...]
    local name=$1 source=$2; shift 2
    kestrune_step "configure $name ($flavour, native)" env CC=$cc CXX=$cxx cmake -S "$source" -B "$work/$name" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO= -DCMAKE_CXX_FLAGS_RELWITHDEBINFO= \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@"
    kestrune_step "build $name ($flavour, native)" cmake --build "$work/$name" -j "$(nproc)"
    kestrune_step "install $name ($flavour, native)" cmake --install "$work/$name"
  }
  native_cmake_lib jpeg "$(tree_of libjpeg-turbo)" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON
  native_cmake_lib png "$(tree_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  native_cmake_lib webp "$(tree_of libwebp)" -DBUILD_SHARED_LIBS=OFF -DWEBP_ENABLE_SIMD=ON \
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF
  kestrune_step "configure dav1d ($flavour, native)" env CC=$cc meson setup "$work/dav1d" "$(tree_of dav1d)" \
    --prefix "$prefix" --libdir lib --buildtype plain -Ddefault_library=static -Db_lundef=false \
    -Dc_args="$flags" -Denable_asm=true -Denable_tools=false -Denable_tests=false \
    -Denable_examples=false -Denable_docs=false -Dlogging=false -Dbitdepths=8,16
  kestrune_step "build dav1d ($flavour, native)" ninja -C "$work/dav1d"
  kestrune_step "install dav1d ($flavour, native)" meson install -C "$work/dav1d" --no-rebuild
  native_cmake_lib heif "$(tree_of libheif)" -DBUILD_SHARED_LIBS=OFF -DENABLE_PLUGIN_LOADING=OFF -DWITH_EXAMPLES=OFF \
    -DWITH_LIBDE265=OFF -DWITH_X265=OFF -DWITH_AOM_DECODER=OFF -DWITH_AOM_ENCODER=OFF -DWITH_RAV1E=OFF \
    -DWITH_SvtEnc=OFF -DWITH_DAV1D=ON -DWITH_DAV1D_PLUGIN=OFF -DWITH_GDK_PIXBUF=OFF \
    -DDAV1D_INCLUDE_DIR="$prefix/include" -DDAV1D_LIBRARY="$prefix/lib/libdav1d.a"
  rm -rf "$work"
  # The versions, named as in the cross builds' stamps.
  awk '{ sub(/^libpng1.6$/, "libpng", $1); print $1 "=" $3 }' "$sources" > "$prefix/.built"
}
