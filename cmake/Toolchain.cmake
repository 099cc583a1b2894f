# Compiler launcher, linker and warnings shared by every target.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Paths relative to the source root, and the options precompiled headers need,
  # so that clean clones in other folders hit the same cache; the headers
  # themselves are always precompiled here, and ccache hashes a checksum of
  # their inputs beside them instead of their bytes (cmake/ccache-launch).
  set(_launcher env
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      "CCACHE_NOHASHDIR=1"
      "CCACHE_PCH_EXTSUM=1"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "INTEGRADOR_CCACHE=${CCACHE_PROGRAM}"
      "${CMAKE_CURRENT_LIST_DIR}/ccache-launch")
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Thin archives: a library's archive names its objects instead of copying
# them, so making one costs next to nothing (the archives of a full build took
# a minute of two cores); the linker reads the objects where they are.
foreach(_lang C CXX)
  set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Keeps precompiled headers reproducible for ccache.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC collects its garbage from 128 MB of heap on; a batch of sources
  # peaks near 1 GB, and collecting on the way there cost a tenth of its
  # front end's time.
  add_compile_options(--param=ggc-min-heapsize=1048576)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

find_package(Threads REQUIRED)
