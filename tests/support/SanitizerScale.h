// SPDX-License-Identifier: MIT
// Test support: loop counts for builds under AddressSanitizer or
// ThreadSanitizer, which run some ten times slower. GCC announces them with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang with __has_feature;
// the normal build keeps every count as it is.
#pragma once

namespace TestSupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool UnderSanitizer = true;
#else
inline constexpr bool UnderSanitizer = false;
#endif
#else
inline constexpr bool UnderSanitizer = false;
#endif

// count in the normal build, count / divisor + 1 under the sanitizer.
constexpr int Scaled(int count, int divisor = 8) {
    return UnderSanitizer ? count / divisor + 1 : count;
}

} // namespace TestSupport
