// The two dispatcher kinds under re-entrant listeners, and the listener templates.
#include "core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

struct Rec
{
    int value = 0;
};

struct PlainRec
{
    int value = 0;
};
struct SafeRec
{
    int value = 0;
};

} // namespace

namespace quorl
{
template <> struct ChannelKind<Rec> : ChannelTraits<DispatchKind::Dispatcher>
{
};
template <> struct ChannelKind<PlainRec> : ChannelTraits<DispatchKind::Dispatcher>
{
};
template <> struct ChannelKind<SafeRec> : ChannelTraits<DispatchKind::SafeDispatcher>
{
};
} // namespace quorl

namespace
{

using F = boost::function<void(Rec const&)>;
using Plain = quorl::Dispatcher<F, Rec>;
using Safe = quorl::SafeDispatcher<F, Rec>;

// What listener 2 does on its first call of the first pass.
enum class Does
{
    Nothing,
    Adds,
    RemovesLater,
    RemovesItself,
    RemovesEarlier,
    Nests,              // dispatches the same channel again
    NestsRemovesAndAdds // nests; the inner call removes 3 and adds; the outer adds after it
};

struct Outcome
{
    std::string calls; // the listeners called, pass by pass, separated by '/'
    std::vector<unsigned> ids;
    unsigned nextId;
};

// Listeners 1, 2, 3 on a fresh dispatcher; two passes; then one more addition.
template <typename D> Outcome RunCase(Does what)
{
    D d;
    Outcome out;
    int pass = 0;
    int twoCalls = 0;
    F const four = [&](Rec const&) { out.calls += '4'; };
    F const five = [&](Rec const&) { out.calls += '5'; };
    d.AddListener([&](Rec const&) { out.calls += '1'; });
    d.AddListener(
        [&](Rec const& r)
        {
            out.calls += '2';
            if (pass != 0)
                return;
            ++twoCalls;
            switch (what)
            {
            case Does::Nothing:
                break;
            case Does::Adds:
                out.ids.push_back(d.AddListener(four));
                break;
            case Does::RemovesLater:
                d.RemoveListener(3);
                break;
            case Does::RemovesItself:
                d.RemoveListener(2);
                break;
            case Does::RemovesEarlier:
                d.RemoveListener(1);
                break;
            case Does::Nests:
                if (twoCalls == 1)
                    d.Dispatch(r);
                break;
            case Does::NestsRemovesAndAdds:
                if (twoCalls == 1)
                {
                    d.Dispatch(r);
                    out.ids.push_back(d.AddListener(five)); // still inside the outer pass
                }
                else
                {
                    d.RemoveListener(3);
                    out.ids.push_back(d.AddListener(four));
                }
                break;
            }
        });
    d.AddListener([&](Rec const&) { out.calls += '3'; });
    d.Dispatch(Rec());
    out.calls += '/';
    pass = 1;
    d.Dispatch(Rec());
    out.nextId = d.AddListener([](Rec const&) {});
    return out;
}

TEST(EventDispatcher, ReentrantListenersTable)
{
    struct Case
    {
        bool safe;
        Does what;
        char const* calls;
        std::vector<unsigned> ids;
        unsigned nextId;
    };
    Case const cases[] = {
        {false, Does::Nothing, "123/123", {}, 4},
        {true, Does::Nothing, "123/123", {}, 4},
        // Refused during the pass, and no id is used up by the refusal.
        {false, Does::Adds, "123/123", {0}, 4},
        // Accepted, and called from the next pass on.
        {true, Does::Adds, "123/1234", {4}, 5},
        {false, Does::RemovesLater, "12/12", {}, 4},
        {true, Does::RemovesLater, "12/12", {}, 4},
        {false, Does::RemovesItself, "123/13", {}, 4},
        {true, Does::RemovesItself, "123/13", {}, 4},
        {false, Does::RemovesEarlier, "123/23", {}, 4},
        {true, Does::RemovesEarlier, "123/23", {}, 4},
        // The outer walk goes on after the inner pass.
        {false, Does::Nests, "121233/123", {}, 4},
        {true, Does::Nests, "121233/123", {}, 4},
        // The channel counts as dispatching until the outermost pass ends, and 3, removed
        // inside the inner pass, is called by neither pass.
        {false, Does::NestsRemovesAndAdds, "1212/12", {0, 0}, 4},
        {true, Does::NestsRemovesAndAdds, "1212/1245", {4, 5}, 6},
    };
    for (Case const& c : cases)
    {
        Outcome const out = c.safe ? RunCase<Safe>(c.what) : RunCase<Plain>(c.what);
        SCOPED_TRACE(::testing::Message()
                     << (c.safe ? "safe" : "plain") << " case " << int(c.what));
        EXPECT_EQ(c.calls, out.calls);
        EXPECT_EQ(c.ids, out.ids);
        EXPECT_EQ(c.nextId, out.nextId);
    }
}

template <typename D> void CheckIdSequence()
{
    D d;
    std::string calls;
    EXPECT_EQ(1u, d.AddListener([&](Rec const&) { calls += 'a'; }));
    EXPECT_EQ(2u, d.AddListener([&](Rec const&) { calls += 'b'; }));
    d.RemoveListener(1);
    EXPECT_EQ(3u, d.AddListener([&](Rec const&) { calls += 'c'; }));
    // Ids that are not there, 0 included, change nothing.
    d.RemoveListener(0);
    d.RemoveListener(1);
    d.RemoveListener(99);
    d.Dispatch(Rec());
    EXPECT_EQ("bc", calls);
    EXPECT_EQ(2u, d.Count());
}

TEST(EventDispatcher, IdsCountFromOneAndAreNeverReused)
{
    CheckIdSequence<Plain>();
    CheckIdSequence<Safe>();
}

struct CopyCounter
{
    static int s_copies;
    CopyCounter() = default;
    CopyCounter(CopyCounter const&) { ++s_copies; }
    void operator()(Rec const&) const {}
};
int CopyCounter::s_copies = 0;

TEST(EventDispatcher, SafePassWalksACopyAndAnEmptyOneCopiesNothing)
{
    Safe d;
    unsigned const id = d.AddListener(CopyCounter());
    CopyCounter::s_copies = 0;
    d.Dispatch(Rec());
    EXPECT_EQ(1, CopyCounter::s_copies);
    d.RemoveListener(id);
    CopyCounter::s_copies = 0;
    d.Dispatch(Rec());
    EXPECT_EQ(0, CopyCounter::s_copies);
}

// An owner with a member listener; the first one to be called deletes the others, as a
// screen change run from one listener deletes the displays that listen to the same channel.
template <typename E> struct Owner
{
    using Args = typename E::Args;

    Owner(std::vector<std::unique_ptr<Owner>>& all, std::string& log, char name)
        : m_all(all), m_log(log), m_name(name), m_listener(this)
    {
    }

    void OnEvent(Args const&)
    {
        m_log += m_name;
        if (m_name == 'a')
        {
            for (auto& other : m_all)
                if (other.get() != this)
                    other.reset();
        }
    }

    std::vector<std::unique_ptr<Owner>>& m_all;
    std::string& m_log;
    char m_name;
    quorl::EventListener<Owner, E> m_listener;
};

template <typename E> void CheckOwnerDeletedMidPass()
{
    std::string log;
    std::vector<std::unique_ptr<Owner<E>>> all;
    for (char name : {'a', 'b', 'c'})
        all.push_back(std::make_unique<Owner<E>>(all, log, name));
    EXPECT_EQ(1u, all[0]->m_listener.GetId());
    EXPECT_EQ(3u, all[2]->m_listener.GetId());
    E::Dispatch(typename E::Args());
    EXPECT_EQ("a", log);
    E::Dispatch(typename E::Args());
    EXPECT_EQ("aa", log);
    all.clear();
    EXPECT_EQ(0u, E::GetDispatcher().Count());
    E::Dispatch(typename E::Args());
    EXPECT_EQ("aa", log);
}

TEST(EventListener, OwnerDeletedDuringAPassIsNotCalledAgain)
{
    CheckOwnerDeletedMidPass<quorl::Event<PlainRec, quorl::Dispatcher>>();
    CheckOwnerDeletedMidPass<quorl::Event<SafeRec, quorl::SafeDispatcher>>();
}

struct StaticOwner
{
    static int s_calls;
    static void OnStaticEvent(SafeRec const&) { ++s_calls; }
    static quorl::StaticEventListener<StaticOwner, quorl::Event<SafeRec, quorl::SafeDispatcher>>
        s_listener;
};
int StaticOwner::s_calls = 0;
quorl::StaticEventListener<StaticOwner, quorl::Event<SafeRec, quorl::SafeDispatcher>>
    StaticOwner::s_listener;

TEST(StaticEventListener, RegistersOnceOnRequestAndIsRemovedAtExit)
{
    using E = quorl::Event<SafeRec, quorl::SafeDispatcher>;
    E::Dispatch(SafeRec());
    EXPECT_EQ(0, StaticOwner::s_calls); // built at static initialisation, not yet registered
    StaticOwner::s_listener.Register();
    StaticOwner::s_listener.Register();
    EXPECT_EQ(1u, StaticOwner::s_listener.GetId());
    E::Dispatch(SafeRec());
    EXPECT_EQ(1, StaticOwner::s_calls);
    // The process exits with the listener registered: its exit-time removal must find the
    // channel's dispatcher alive (the sanitizer build checks).
}

static_assert(!std::is_copy_constructible<
              quorl::EventListener<Owner<quorl::Event<PlainRec, quorl::Dispatcher>>,
                                   quorl::Event<PlainRec, quorl::Dispatcher>>>::value);
static_assert(!std::is_copy_assignable<quorl::StaticEventListener<
                  StaticOwner, quorl::Event<SafeRec, quorl::SafeDispatcher>>>::value);

} // namespace
