# Cross-compiling toolchain: 64-bit Windows executables with Debian's mingw-w64
# (posix thread model), run under Wine by ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOR_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${ZOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZOR_MINGW_PREFIX}-windres)

# Search headers and libraries only in the target tree, programs only on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest (and add_custom_command with a target as command) run the .exe through Wine.
# CMAKE_SOURCE_DIR is the top-level source dir while the toolchain file is read;
# fall back to this file's location if it is ever read elsewhere (try_compile).
get_filename_component(_zor_repo_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_zor_repo_root}/scripts/wine-exec.sh")
