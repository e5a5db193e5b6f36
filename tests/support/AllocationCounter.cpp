/*
 * Replaces the global new and delete operators with malloc and free, and tallies requests while a
 * counter object lives. The constructor zeroes the shared tally and arms it, the destructor
 * disarms it, and the operators reach the tally through Allocate. Throwing array new forwards to
 * the scalar form, so one request still counts once.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{

bool s_armed = false;
unsigned long s_count = 0;

void* Allocate(std::size_t size)
{
    if (s_armed)
        ++s_count;
    // A zero size becomes one, since malloc(0) may return null, which throwing new would take for
    // exhausted memory.
    return std::malloc(size ? size : 1);
}

} // namespace

namespace quorl::test
{

AllocationCounter::AllocationCounter()
{
    s_count = 0;
    s_armed = true;
}

AllocationCounter::~AllocationCounter()
{
    s_armed = false;
}

unsigned long AllocationCounter::Count() const
{
    return s_count;
}

} // namespace quorl::test

// The plain and nothrow forms, with their matching deletes; the aligned forms keep the
// library's own pair.
void* operator new(std::size_t size)
{
    if (void* const p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}
