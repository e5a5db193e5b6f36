// The event queue: order across channels, the two halves, record placement and lifetime.
#include "core/EventQueue.h"
#include "core/Event.h"
#include "core/EventRecords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// A record that counts its live copies.
struct Counted
{
    // Goes up in both constructors and down in the destructor, so it reads 0 again only when each
    // record made has also been destroyed.
    static int s_live;
    int value = 0;
    Counted() { ++s_live; }
    // Declaring this copy constructor suppresses the implicit move constructor, so handing a
    // record on is counted as a copy too.
    Counted(Counted const& o) : value(o.value) { ++s_live; }
    ~Counted() { --s_live; }
};
int Counted::s_live = 0;

struct Other
{
    int value = 0;
};

} // namespace

namespace quorl
{
// Both specializations precede the Event aliases below, since a specialization must be declared
// before the first use that would instantiate the primary template. The two kinds differ, so the
// order test mixes safe and plain channels in one queue.
template <> struct ChannelKind<Counted> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};
template <> struct ChannelKind<Other> : ChannelTraits<DispatchKind::Dispatcher>
{
};
} // namespace quorl

namespace
{

using quorl::Dispatcher;
using quorl::Event;
using quorl::EventQueue;
using quorl::SafeDispatcher;
using CountedEvent = Event<Counted, SafeDispatcher>;
using OtherEvent = Event<Other, Dispatcher>;
using ScreenEvent = Event<quorl::EventSetScreenArgListType, SafeDispatcher>;
using TopmostEvent = Event<quorl::EventSetTopmostScreenArgListType, SafeDispatcher>;
using WordEvent = Event<quorl::EventRemoveTopLayerArgListType, SafeDispatcher>;
using BoolEvent = Event<quorl::EventInventoryPageArgListType, SafeDispatcher>;
using SizeEvent = Event<quorl::EventSetWindowedSizeArgListType, Dispatcher>;

EventQueue& Queue()
{
    return *EventQueue::GetInstance();
}

Counted MakeCounted(int value)
{
    Counted c;
    c.value = value;
    return c;
}

TEST(EventQueue, RunsInQueueOrderAcrossChannelsAndLaterQueuesWait)
{
    std::vector<std::string> log;
    CountedEvent::AddListener(
        [&](Counted const& c)
        {
            log.push_back("c" + std::to_string(c.value));
            // Counted 2 is fourth of five records. Its listener queues Other 9 in the middle of
            // the run, yet "o2" is still the last entry of the first log and "o9" appears only in
            // the second.
            if (c.value == 2) // queued while the queue runs: waits for the next run
                OtherEvent::Queue(Other{9});
        });
    OtherEvent::AddListener([&](Other const& o) { log.push_back("o" + std::to_string(o.value)); });
    ScreenEvent::AddListener([&](quorl::EventSetScreenArgListType const& e)
                             { log.push_back(e.screenName); });

    CountedEvent::Queue(MakeCounted(1));
    OtherEvent::Queue(Other{1});
    ScreenEvent::Queue(quorl::EventSetScreenArgListType("s1"));
    CountedEvent::Queue(MakeCounted(2));
    OtherEvent::Queue(Other{2});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, Queue().FillingHalf());

    Queue().RunEvents();
    EXPECT_EQ((std::vector<std::string>{"c1", "o1", "s1", "c2", "o2"}), log);
    // The run has switched filling to half 1, where Other 9 now waits. The next run switches back
    // to half 0, and the empty run after it switches nothing.
    EXPECT_EQ(1, Queue().FillingHalf());

    log.clear();
    Queue().RunEvents();
    EXPECT_EQ((std::vector<std::string>{"o9"}), log);
    EXPECT_EQ(0, Queue().FillingHalf());

    // Nothing queued: nothing runs and the half being filled stays.
    log.clear();
    Queue().RunEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, Queue().FillingHalf());
    EXPECT_EQ(0u, Queue().BytesUsed());
    EXPECT_EQ(0, Counted::s_live);
}

TEST(EventQueue, EachRecordIsDestroyedRightAfterItsDispatch)
{
    std::vector<int> liveSeen;
    CountedEvent::AddListener([&](Counted const&) { liveSeen.push_back(Counted::s_live); });
    for (int i = 0; i < 3; ++i)
        CountedEvent::Queue(MakeCounted(i));
    // The temporaries from MakeCounted died at the end of each Queue statement, so only the
    // queue's own three copies are counted.
    EXPECT_EQ(3, Counted::s_live); // the queued copies
    Queue().RunEvents();
    // The record being dispatched is still alive in its listener, hence 3 first. Destroying it
    // before the next dispatch gives 2 and then 1; destroying them all after the run would give 3,
    // 3, 3.
    EXPECT_EQ((std::vector<int>{3, 2, 1}), liveSeen);
    EXPECT_EQ(0, Counted::s_live);
}

TEST(EventQueue, StringRecordsArriveIntact)
{
    // Longer than any small-string buffer, so the text lives on the heap and a record that
    // was not copied, or freed too early or twice, shows in the sanitizer build.
    std::string const screen(100, 's');
    std::string const list = "list with a name well beyond the small-string size";
    std::vector<std::string> seen;
    TopmostEvent::AddListener(
        [&](quorl::EventSetTopmostScreenArgListType const& e)
        {
            seen.push_back(e.screenName);
            seen.push_back(e.actionListName);
        });
    {
        quorl::EventSetTopmostScreenArgListType record(screen, list);
        TopmostEvent::Queue(record);
        TopmostEvent::Queue(quorl::EventSetTopmostScreenArgListType("", ""));
    } // the raiser's record is gone before the queue runs
    Queue().RunEvents();
    EXPECT_EQ((std::vector<std::string>{screen, list, "", ""}), seen);
}

TEST(EventQueue, RecordsTakeTheirAlignedSize)
{
    struct Case
    {
        void (*queue)();
        std::size_t bytes;
    };
    Case const cases[] = {
        {[] { WordEvent::Queue(quorl::EventRemoveTopLayerArgListType()); }, 4},
        {[] { BoolEvent::Queue(quorl::EventInventoryPageArgListType()); }, 4},
        {[] { SizeEvent::Queue(quorl::EventSetWindowedSizeArgListType()); }, 8},
    };
    for (Case const& c : cases)
    {
        // Only the growth is compared, so a case does not depend on what was queued before it. The
        // three cases add 4 + 4 + 8 = 16 bytes, which leaves the offset's remainder modulo 8 as it
        // was for the check further down.
        std::size_t const before = Queue().BytesUsed();
        c.queue();
        EXPECT_EQ(c.bytes, Queue().BytesUsed() - before);
    }

    // A record holding a string starts at its own alignment after a 4-byte record.
    std::uintptr_t address = 0;
    ScreenEvent::AddListener([&](quorl::EventSetScreenArgListType const& e)
                             { address = reinterpret_cast<std::uintptr_t>(&e); });
    std::size_t const before = Queue().BytesUsed();
    ASSERT_EQ(0u, before % 8);
    WordEvent::Queue(quorl::EventRemoveTopLayerArgListType());
    ScreenEvent::Queue(quorl::EventSetScreenArgListType("name"));
    std::size_t const step = alignof(quorl::EventSetScreenArgListType);
    std::size_t const size = sizeof(quorl::EventSetScreenArgListType);
    // The word record takes 4 bytes and padding fills up to the string record's alignment, then
    // the string record takes its size rounded up to that alignment. With an alignment of 8 and a
    // size of 40 this is 8 + 40 = 48 bytes.
    EXPECT_EQ(before + step + (size + step - 1) / step * step, Queue().BytesUsed());
    Queue().RunEvents();
    EXPECT_EQ(0u, address % step);
}

TEST(EventQueue, OverflowPastOneHalfKeepsEveryRecordInOrder)
{
    // 16384 bytes hold 4096 word records; queue more, with string records among them.
    int const kRecords = 6000;
    std::vector<int> order;
    std::vector<std::string> names;
    CountedEvent::AddListener([&](Counted const& c) { order.push_back(c.value); });
    ScreenEvent::AddListener(
        [&](quorl::EventSetScreenArgListType const& e)
        {
            order.push_back(-1);
            names.push_back(e.screenName);
        });
    std::vector<int> expected;
    for (int i = 0; i < kRecords; ++i)
    {
        CountedEvent::Queue(MakeCounted(i));
        expected.push_back(i);
        // True at 999, 1999 and so on up to 5999, so six names are queued, filled with 'a' to 'f'.
        // The last has index 5 and the letter 'a' + 5.
        if (i % 1000 == 999)
        {
            ScreenEvent::Queue(quorl::EventSetScreenArgListType(std::string(40, 'a' + i / 1000)));
            expected.push_back(-1);
        }
    }
    // 6000 word records need 24000 bytes, more than a half holds. BytesUsed stays within the half,
    // and the rest shows in OverflowCount.
    EXPECT_LE(Queue().BytesUsed(), EventQueue::kHalfSize);
    EXPECT_GT(Queue().OverflowCount(), 0u);

    Queue().RunEvents();
    EXPECT_EQ(expected, order);
    ASSERT_EQ(6u, names.size());
    EXPECT_EQ(std::string(40, 'f'), names[5]);
    EXPECT_EQ(0, Counted::s_live);

    // The other half, then the first one again, serve as before.
    for (int round = 0; round < 2; ++round)
    {
        order.clear();
        CountedEvent::Queue(MakeCounted(7));
        // The long run must have emptied the overflow as well, or this single record would not
        // find the count at 0. Three runs in all, each with something queued, move filling from
        // half 0 to 1, 0 and 1.
        EXPECT_EQ(0u, Queue().OverflowCount());
        Queue().RunEvents();
        EXPECT_EQ(std::vector<int>{7}, order);
    }
    EXPECT_EQ(1, Queue().FillingHalf());
}

} // namespace
