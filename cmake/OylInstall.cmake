# What `cmake --install` puts under the prefix beside the libraries (which
# oyl_module installs): the console program, the headers of the
# programming interface (C and C++) with the common headers they include,
# the data files, a pkg-config file and a CMake package (find_package(Loomset)).
# Every path in the package files is relative to where they are installed,
# so a prefix can be moved or unpacked anywhere.

install(TARGETS OylCmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Source/RynInterface/include/RynInterface
                  ${PROJECT_SOURCE_DIR}/Source/KwCommon/include/KwCommon
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/Source/RynPdfData/NOTICE
        DESTINATION ${CMAKE_INSTALL_LIBDIR} RENAME RynPdfData60.NOTICE)

set(OYL_VERSION 6.0)
file(RELATIVE_PATH OYL_PC_TO_PREFIX
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/install/loomset.pc.in
               ${CMAKE_BINARY_DIR}/install/loomset.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/loomset.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

include(CMakePackageConfigHelpers)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Loomset)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/install/LoomsetConfig.cmake.in
  ${CMAKE_BINARY_DIR}/install/LoomsetConfig.cmake
  INSTALL_DESTINATION ${package_dir}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/LoomsetConfigVersion.cmake
  VERSION ${OYL_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/LoomsetConfig.cmake
              ${CMAKE_BINARY_DIR}/install/LoomsetConfigVersion.cmake
        DESTINATION ${package_dir})
