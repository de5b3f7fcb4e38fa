#pragma once
#include <cstddef>

namespace eng {

// Memory for the small objects that frames of play make and drop again (sequence frames,
// components such as tweens, their callbacks' state): a freed block is kept in a list for
// its size and handed out again, so that once the lists hold what play needs, making such
// an object no longer reaches the heap. Blocks are never given back; requests over kLargest
// bytes go to the heap as usual. The runtime's main thread only, like the rest of it.
// Under AddressSanitizer a kept block is poisoned past its first word (the list's link), so
// a use after free is still reported.
class BlockPool {
  public:
    static constexpr std::size_t kLargest = 1024;
    static constexpr std::size_t kGranule = 16;  // sizes are rounded up to this; the alignment

    static void* Allocate(std::size_t size);
    // `size` as it was asked for.
    static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace eng
