# SPDX-License-Identifier: MIT
# Included by the top-level CMakeLists.txt before any target when GEOMARK_FUZZ
# is on: every library is built with libFuzzer's coverage counters and checked
# by AddressSanitizer and UndefinedBehaviorSanitizer, so that a finding in
# the units themselves stops the fuzzer.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GEOMARK_FUZZ needs clang (libFuzzer): configure with "
                        "-DCMAKE_CXX_COMPILER=clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
