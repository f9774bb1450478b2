# SPDX-License-Identifier: MIT
# The libraries as a package: install rules for geomark::platform and
# geomark::maths with their headers, the CMake package that
# find_package(Geomark) reads (targets Geomark::maths and Geomark::platform),
# and the pkg-config file geomark.pc. Every rule names its component:
# Development (headers, libraries, package files), or Runtime (a shared
# build's libraries, the licence).
#
# Installed headers go to include/geomark/ and include only each other and the
# standard library; a user includes <geomark/GeoRoute.h> and the like.
include(CMakePackageConfigHelpers)

# The shared libraries' ABI number, raised whenever an installed header
# changes a layout or a signature.
set(GEOMARK_SOVERSION 4)
set(geomark_libraries geomark_platform geomark_maths)
set_target_properties(${geomark_libraries} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VERSION ${PROJECT_VERSION}
    SOVERSION ${GEOMARK_SOVERSION})

install(TARGETS ${geomark_libraries} EXPORT GeomarkTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
        NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/geomark COMPONENT Development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# ---- CMake package ----------------------------------------------------------

set(geomark_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Geomark)
install(EXPORT GeomarkTargets NAMESPACE Geomark:: DESTINATION ${geomark_cmake_dir}
    COMPONENT Development)
configure_package_config_file(cmake/GeomarkConfig.cmake.in
    ${PROJECT_BINARY_DIR}/GeomarkConfig.cmake INSTALL_DESTINATION ${geomark_cmake_dir})
# 4.x satisfies find_package(Geomark 4.0); 5.0 will not.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/GeomarkConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/GeomarkConfig.cmake
    ${PROJECT_BINARY_DIR}/GeomarkConfigVersion.cmake
    DESTINATION ${geomark_cmake_dir} COMPONENT Development)

# ---- pkg-config -------------------------------------------------------------

# geomark.pc names the prefix it is installed under, which
# `cmake --install --prefix DIR` chooses after configuring: the file is
# written at install time.
foreach(dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(geomark_pc_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(geomark_pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()
set(geomark_pc ${PROJECT_BINARY_DIR}/geomark.pc)
install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(libdir [==[${geomark_pc_LIBDIR}]==])
    set(includedir [==[${geomark_pc_INCLUDEDIR}]==])
    set(version \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/geomark.pc.in\" \"${geomark_pc}\" @ONLY)"
    COMPONENT Development)
install(FILES ${geomark_pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

# ---- Licence ----------------------------------------------------------------

if(WIN32)
    # Beside the program's README.txt, with the line ends of Windows.
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
    install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION . COMPONENT Runtime)
else()
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/geomark COMPONENT Runtime)
endif()
