// SPDX-License-Identifier: MIT
// Symbol visibility of the Geomark libraries (geomark::platform and
// geomark::maths), the one header that every installed header includes.
//
// The libraries are compiled with hidden visibility (-fvisibility=hidden), so
// that a shared build exports its public interface and nothing else: each
// installed header encloses its namespace in GEOMARK_API_BEGIN and
// GEOMARK_API_END, which make every declaration between them, with the type
// information of its classes, visible from outside the library. What only a
// source file declares stays hidden. A static build is compiled the same way.
//
// On Windows the pair expands to nothing: the MinGW linker exports every
// symbol of a DLL that marks none for export.
#pragma once

#if defined(__GNUC__) && !defined(_WIN32)
#define GEOMARK_API_BEGIN _Pragma("GCC visibility push(default)")
#define GEOMARK_API_END _Pragma("GCC visibility pop")
#else
#define GEOMARK_API_BEGIN
#define GEOMARK_API_END
#endif
