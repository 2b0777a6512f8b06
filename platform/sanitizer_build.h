// Whether this build runs under the address sanitizer, whose leak check at the
// end of the process wants every block freed.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VEK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_HAS_ASAN 1
#endif
#endif

#ifdef VEK_HAS_ASAN
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif
