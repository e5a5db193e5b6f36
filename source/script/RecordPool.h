// A pool of run records of one type over boost::pool: one record per chunk, a first block
// of 32 records, further blocks from the heap as needed. Records are built in place and
// destroyed explicitly (records may hold SharedPtr ring members, which must never be
// assigned into raw memory). Destroy is O(1). Live() counts the records given out and not
// yet given back; Owns() tells whether a pointer came from this pool. The memory goes when
// the pool does (at exit for the static pools). Main thread only.
#pragma once

#include <boost/pool/pool.hpp>

#include <cstddef>
#include <new>
#include <utility>

namespace quorl
{

template <typename T> class RecordPool
{
    // The chunks of boost::pool are aligned to the size of a pointer.
    static_assert(alignof(T) <= alignof(void*),
                  "a record must not need more than pointer alignment");

public:
    RecordPool() : m_pool(sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T), 32) {}
    RecordPool(RecordPool const&) = delete;
    RecordPool& operator=(RecordPool const&) = delete;

    // A new record built from args; null when no memory is left.
    template <typename... Args> T* Create(Args&&... args)
    {
        void* const memory = m_pool.malloc();
        if (!memory)
            return nullptr;
        T* const record = new (memory) T(std::forward<Args>(args)...);
        ++m_live;
        return record;
    }

    // Destroys the record and gives its memory back; null does nothing.
    void Destroy(T* record)
    {
        if (!record)
            return;
        record->~T();
        m_pool.free(record);
        --m_live;
    }

    std::size_t Live() const { return m_live; }
    bool Owns(void const* p) const { return p && m_pool.is_from(const_cast<void*>(p)); }

private:
    boost::pool<> m_pool;
    std::size_t m_live = 0;
};

} // namespace quorl
