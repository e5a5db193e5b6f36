// Counts heap allocations made through the global operator new while a counting scope is
// armed. The replaced operators (AllocationCounter.cpp) allocate with malloc and count
// nothing outside a scope, so linking them in changes nothing else. Main thread only.
#pragma once

namespace quorl::test
{

class AllocationCounter
{
public:
    // Arms counting from zero; scopes do not nest.
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(AllocationCounter const&) = delete;
    AllocationCounter& operator=(AllocationCounter const&) = delete;

    // Allocations since the scope began.
    unsigned long Count() const;
};

} // namespace quorl::test
