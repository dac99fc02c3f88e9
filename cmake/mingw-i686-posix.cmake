# Cross toolchain for showpack.exe alone: MinGW-w64 i686 with the posix thread model, whose C++
# run-time has std::thread and std::mutex (the studio's HTTP server needs them). The runtime and
# the Windows tests keep the win32 model (mingw-i686.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
