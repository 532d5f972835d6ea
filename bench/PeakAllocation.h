#pragma once

// Counts the bytes the process holds in malloc blocks and the peak since the last reset, by taking the
// place of malloc and its relatives and passing every call on to the C library's own. Include it in
// exactly one file of a benchmark program: the program's own definitions replace the library's for
// every shared library, Qt's image buffers included.

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace wux::bench {

namespace detail {
inline std::atomic<long long> heldBytes {0};
inline std::atomic<long long> peakBytes {0};

inline void* counted(void* pointer)
{
    if (pointer) {
        const long long now = heldBytes.fetch_add(static_cast<long long>(malloc_usable_size(pointer))) +
            static_cast<long long>(malloc_usable_size(pointer));
        long long peak = peakBytes.load();
        while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) { }
    }
    return pointer;
}

inline void uncount(void* pointer)
{
    if (pointer)
        heldBytes.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)));
}
} // namespace detail

// Bytes held in malloc blocks now.
inline long long heldBytes()
{
    return detail::heldBytes.load();
}

// The largest number of bytes held since the last reset.
inline long long peakBytes()
{
    return detail::peakBytes.load();
}

// Starts a new peak from what is held now.
inline void resetPeak()
{
    detail::peakBytes.store(detail::heldBytes.load());
}

} // namespace wux::bench

extern "C" {

void* malloc(std::size_t size)
{
    return wux::bench::detail::counted(__libc_malloc(size));
}

void* calloc(std::size_t count, std::size_t size)
{
    return wux::bench::detail::counted(__libc_calloc(count, size));
}

void* realloc(void* pointer, std::size_t size)
{
    wux::bench::detail::uncount(pointer);
    void* moved = __libc_realloc(pointer, size);
    // A failed realloc keeps the old block.
    if (!moved && size != 0 && pointer)
        return wux::bench::detail::counted(pointer);
    return wux::bench::detail::counted(moved);
}

void free(void* pointer)
{
    wux::bench::detail::uncount(pointer);
    __libc_free(pointer);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return wux::bench::detail::counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return wux::bench::detail::counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    void* pointer = wux::bench::detail::counted(__libc_memalign(alignment, size));
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

} // extern "C"
