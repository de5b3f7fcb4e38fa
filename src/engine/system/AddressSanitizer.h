#pragma once
// ZINDLE_ASAN is defined when AddressSanitizer instruments this build (gcc says so with
// __SANITIZE_ADDRESS__, clang through __has_feature), and then its interface is included:
// pooled memory is poisoned while it waits, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define ZINDLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZINDLE_ASAN 1
#endif
#endif
#if defined(ZINDLE_ASAN)
#include <sanitizer/asan_interface.h>
#endif
