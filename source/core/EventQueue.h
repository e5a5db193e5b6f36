// The queue of deferred event dispatches, run once per frame by Quorl::Tick.
//
// Double-buffered: a 32 KB record area in two halves of 16 KB, each paired with a vector of
// bound dispatch calls. Records are built in the half being filled while the other half's
// calls run, so whatever a queued dispatch queues in turn waits for the next run. Each record
// starts at a multiple of max(4, its alignment) and takes its size raised to that multiple.
// When a half is full, further records of that half go to the heap (its overflow list), in
// queue order: nothing is ever refused or dropped. The calls of a run are made in the order
// in which they were queued, across all channels.
//
// Records still queued at process exit are neither dispatched nor destroyed. Main thread
// only.
#pragma once

#include <boost/function.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace quorl
{

class EventQueue
{
public:
    static constexpr std::size_t kAreaSize = 32768;
    static constexpr std::size_t kHalfSize = kAreaSize / 2;

    EventQueue(EventQueue const&) = delete;
    EventQueue& operator=(EventQueue const&) = delete;

    // Built on the first call, destroyed at process exit.
    static EventQueue* GetInstance();

    // Runs the calls queued since the last run, then frees their half. With nothing queued
    // it changes nothing, not even which half is being filled.
    void RunEvents();

    // Used by Event::Queue: room for one record object in the half being filled (or on the
    // heap once it is full), and the call that dispatches and destroys it.
    void* Reserve(std::size_t size, std::size_t alignment);
    void Push(boost::function<void()> const& call);

    // For tests: the half being filled (0 or 1), the bytes of it in use, and how many of its
    // records went to the heap.
    int FillingHalf() const { return m_half; }
    std::size_t BytesUsed() const { return std::size_t(m_bump - m_halfStart[m_half]); }
    std::size_t OverflowCount() const { return m_overflow[m_half].size(); }

private:
    EventQueue();

    using Calls = std::vector<boost::function<void()>>;

    Calls m_calls[2]; // the first goes with half A, the second with half B
    Calls* m_filling; // the vector being filled
    alignas(std::max_align_t) unsigned char m_area[kAreaSize];
    unsigned char* m_halfStart[2];
    int m_half = 0;        // the half being filled
    unsigned char* m_bump; // its next free byte
    std::vector<std::unique_ptr<unsigned char[]>> m_overflow[2];
};

} // namespace quorl
