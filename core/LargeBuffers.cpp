/*
 * A huge-page hint for Linux; elsewhere and under Emscripten it does nothing.
 */
#include "core/LargeBuffers.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace hyetra {

void AdviseLargeBuffer(const void *data, std::size_t bytes)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down to 2 MiB, so only whole pages inside the block are
    // named: 5 MiB from 0x1000 yields just 2–4 MiB.
    const std::uintptr_t start = (first + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (first + bytes) & ~(hugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE); // refused: no harm
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace hyetra
