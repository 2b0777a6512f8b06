// VEK_HAS_ASAN: this build runs under the address sanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VEK_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_HAS_ASAN 1
#endif
#endif
