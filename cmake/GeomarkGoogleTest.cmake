# SPDX-License-Identifier: MIT
# GoogleTest for the tests: the installed package on a native build; on a
# cross build the sources that Debian's googletest package keeps under
# /usr/src/googletest, compiled for the target like the rest of Geomark.
if(CMAKE_CROSSCOMPILING)
    set(GEOMARK_GOOGLETEST_SOURCE /usr/src/googletest
        CACHE PATH "GoogleTest sources built for a cross build")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${GEOMARK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest REQUIRED)
endif()
