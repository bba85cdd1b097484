# 64-bit big-endian build: Debian's s390x cross compiler with the target's
# libraries unpacked into a sysroot (tools/install-cross s390x). Programs run
# under the user-mode emulator (tools/in-emulation s390x): they name the
# cross toolchain's loader and carry the library paths, so neither the
# emulator nor the programs need an environment of their own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(ZOR_CROSS_SYSROOT /opt/zor-cross/s390x)
set(ZOR_CROSS_LIBC /usr/s390x-linux-gnu)

set(CMAKE_FIND_ROOT_PATH ${ZOR_CROSS_SYSROOT} ${ZOR_CROSS_LIBC})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${ZOR_CROSS_SYSROOT}/usr/lib/s390x-linux-gnu/pkgconfig:${ZOR_CROSS_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${ZOR_CROSS_SYSROOT})

# The module's processor keeps a back chain in every stack frame, which the
# crash handler walks; -mbackchain gives the same here.
set(zor_include "-mbackchain -isystem ${ZOR_CROSS_SYSROOT}/usr/include/s390x-linux-gnu -isystem ${ZOR_CROSS_SYSROOT}/usr/include")
set(CMAKE_C_FLAGS_INIT "${zor_include}")
set(CMAKE_CXX_FLAGS_INIT "${zor_include}")
set(zor_libs "${ZOR_CROSS_SYSROOT}/usr/lib/s390x-linux-gnu:${ZOR_CROSS_SYSROOT}/lib/s390x-linux-gnu:${ZOR_CROSS_LIBC}/lib")
# DT_RPATH rather than DT_RUNPATH: it also serves the libraries' own needs.
set(zor_link "-L${ZOR_CROSS_SYSROOT}/usr/lib/s390x-linux-gnu -L${ZOR_CROSS_SYSROOT}/lib/s390x-linux-gnu -Wl,-rpath-link,${zor_libs} -Wl,-rpath,${zor_libs} -Wl,--disable-new-dtags")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${zor_link} -Wl,--dynamic-linker=${ZOR_CROSS_LIBC}/lib/ld64.so.1")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${zor_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${zor_link}")
