#include "platform/FreedMemory.h"

// A C library header first: it says whether the library is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void useFixedAllocatorLimits() {
#if defined(__GLIBC__)
    // Setting the threshold turns glibc's dynamic raising of it, and of the trim threshold,
    // off; the trim threshold stays at glibc's default (128 KB).
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
