# Compiles through ccache when it is installed (turn off with -DTSV_CCACHE=OFF).
# The cache lives in the user's cache folder, whoever runs the build (the
# scripts, a plain cmake, a package build that points HOME elsewhere), and
# paths below the source folder are taken relative to it, so another clone or
# build folder of the project reuses what this one compiled.
option(TSV_CCACHE "Compile through ccache when it is installed" ON)
get_filename_component(TSV_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(TSV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TSV_CCACHE_PROGRAM ccache)
endif()
if(TSV_CCACHE AND TSV_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  if(DEFINED ENV{CCACHE_DIR})
    set(TSV_CCACHE_DIR "$ENV{CCACHE_DIR}")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(TSV_CCACHE_DIR "$ENV{XDG_CACHE_HOME}/ccache")
  else()
    set(TSV_CCACHE_DIR "$ENV{HOME}/.cache/ccache")
  endif()
  # A size limit once, in the cache's own configuration, where the user can
  # change it; five builds of the project (plain, sanitizers, fuzz, package)
  # take about 1.5 GB.
  if(NOT EXISTS "${TSV_CCACHE_DIR}/ccache.conf")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "CCACHE_DIR=${TSV_CCACHE_DIR}"
                            ${TSV_CCACHE_PROGRAM} --max-size=5G
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  # No hash of the working folder: with debug information it would keep every
  # clone from hitting another's objects; their debug paths name the folder
  # that compiled first.
  set(TSV_LAUNCHER ${CMAKE_COMMAND} -E env "CCACHE_DIR=${TSV_CCACHE_DIR}"
                   "CCACHE_BASEDIR=${TSV_SOURCE_ROOT}" CCACHE_NOHASHDIR=true
                   ${TSV_CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TSV_LAUNCHER})
  set(CMAKE_C_COMPILER_LAUNCHER ${TSV_LAUNCHER})
endif()
