#pragma once

// How the memory the program frees goes back to the system (with glibc's allocator; elsewhere
// these do nothing).
//
// By default glibc raises the size from which a block is mapped on its own (and so unmapped
// when freed) to that of the largest such block freed so far, up to 32 MB, and the free space
// it keeps at the top of a heap with it, up to 64 MB: the size of one heap of a worker
// thread's own arena. A long note read on a worker is built of blocks of up to tens of MB in
// that worker's arena; once the note is deleted, each worker that has read one keeps about
// 48 MB of freed pages that neither a later free nor malloc_trim gives back (a trim frees the
// pages of free blocks, not the top of a worker's heap), and the process grew by that much
// whenever a reading went to a worker that had not read one before: opening and closing the
// Tab View on a 20 MB note ten times left 300 MB more than the first close.
namespace platform {

// The size from which a block is mapped on its own and unmapped when freed.
inline constexpr int kLargeBlockBytes = 4 << 20;

// Fixes the allocator's limits at glibc's own fixed rule, with large blocks from
// kLargeBlockBytes (the dynamic raising above is off): a large block goes back to the system
// when freed, and a heap keeps little free space at its top. Called once, as the application
// object is made.
void useFixedAllocatorLimits();

// Gives the system back the pages of freed blocks inside the heaps (after a window that held a
// long text or many rows has gone).
void returnFreedMemory();

} // namespace platform
