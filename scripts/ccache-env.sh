# Sourced by the build scripts (with $root set): the compiler cache for every build tree,
# when ccache is installed (scripts/packages.d/base.txt lists it). Objects are keyed on
# their content, not on the clone's path, so a second checkout or a rerun of the same
# commit compiles little. Sets mrvd_launcher to the CMake options that turn it on.
mrvd_launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  mrvd_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
