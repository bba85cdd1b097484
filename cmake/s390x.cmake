# 64-bit big-endian build: Debian's s390x cross compiler with the target's
# libraries unpacked into a sysroot (tools/install-cross s390x), through the
# wrapper cmake/s390x-cc. Programs run under the user-mode emulator
# (tools/in-emulation s390x).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/s390x-cc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/s390x-c++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

# Libraries and headers of the target only (and packages installed into a
# prefix of the build host's, such as the examples' libzor); programs
# (soapcpp2, python3) are the build host's.
set(CMAKE_FIND_ROOT_PATH /opt/zor-cross/s390x /usr/s390x-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /opt/zor-cross/s390x/usr/lib/s390x-linux-gnu/pkgconfig:/opt/zor-cross/s390x/usr/share/pkgconfig)
