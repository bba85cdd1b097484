# What `cmake --install` puts under the prefix: the library, the public
# headers (the generated schema headers are added by schema/), zor.pc and
# the CMake package. The testbed, the tests and the benchmarks stay in the
# build tree.
install(TARGETS zor EXPORT zorTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
file(GLOB zor_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
install(FILES ${zor_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zor)

# zor.pc names the prefix given at install time (`--prefix` overrides the
# configured one), so it is written by the install step itself.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(ZOR_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(ZOR_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
set(ZOR_PC_LIBS_PRIVATE "-lcrypt ${CMAKE_THREAD_LIBS_INIT}")
string(STRIP "${ZOR_PC_LIBS_PRIVATE}" ZOR_PC_LIBS_PRIVATE)
set(ZOR_PC_PREFIX "@ZOR_PC_PREFIX@")  # kept for the install step
configure_file(${PROJECT_SOURCE_DIR}/cmake/zor.pc.in ${PROJECT_BINARY_DIR}/zor.pc.in @ONLY)
install(CODE "set(ZOR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
configure_file(\"${PROJECT_BINARY_DIR}/zor.pc.in\" \"${PROJECT_BINARY_DIR}/zor.pc\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/zor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

include(CMakePackageConfigHelpers)
set(zor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zor)
install(EXPORT zorTargets NAMESPACE zor:: DESTINATION ${zor_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zorConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zorConfig.cmake
                              INSTALL_DESTINATION ${zor_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zorConfig.cmake ${PROJECT_BINARY_DIR}/zorConfigVersion.cmake
        DESTINATION ${zor_cmake_dir})
