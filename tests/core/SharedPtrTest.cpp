#include "core/SharedPtr.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using quorl::SharedPtr;

namespace
{

struct Counted
{
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() { ++*deaths; }
    int* deaths;
};

// A resource that erases its own weak cache entry when it dies, as textures and fonts do.
struct Cached
{
    static std::map<std::string, SharedPtr<Cached>> s_cache;
    static int s_deaths;
    explicit Cached(std::string n) : name(std::move(n)) {}
    ~Cached()
    {
        ++s_deaths;
        auto it = s_cache.find(name);
        // The weak entry was nulled before this destructor ran.
        EXPECT_TRUE(it != s_cache.end());
        if (it != s_cache.end())
        {
            EXPECT_EQ(nullptr, it->second.get());
            s_cache.erase(it);
        }
    }
    static SharedPtr<Cached> Get(std::string const& name)
    {
        auto it = s_cache.find(name);
        if (it != s_cache.end() && it->second)
            return it->second.StrongCopy();
        SharedPtr<Cached> p(new Cached(name));
        s_cache[name] = p.WeakCopy();
        return p;
    }
    std::string name;
};
std::map<std::string, SharedPtr<Cached>> Cached::s_cache;
int Cached::s_deaths = 0;

} // namespace

TEST(SharedPtrRing, SelfAssignmentKeepsTheObject)
{
    int deaths = 0;
    SharedPtr<Counted> p(new Counted(&deaths));
    SharedPtr<Counted>& alias = p;
    p = alias;
    EXPECT_EQ(0, deaths);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p.IsAlone());
    p.Reset();
    EXPECT_EQ(1, deaths);
}

TEST(SharedPtrRing, AssignmentWithinTheRing)
{
    struct Case
    {
        bool sourceStrong; // the member assigned from
        int deathsAfter;   // deaths once the assignment is done
    };
    // a is the only other strong member in the ring {a, b(strong), w(weak)}.
    for (Case c : {Case{true, 0}, Case{false, 0}})
    {
        int deaths = 0;
        SharedPtr<Counted> a(new Counted(&deaths));
        SharedPtr<Counted> b(a);
        SharedPtr<Counted> w = a.WeakCopy();
        if (c.sourceStrong)
            b = a;
        else
            b = w;
        EXPECT_EQ(c.deathsAfter, deaths);
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(c.sourceStrong, b.IsStrong());
        a.Reset();
        // With b weak, releasing a (the last strong member) deletes the object.
        EXPECT_EQ(c.sourceStrong ? 0 : 1, deaths);
        EXPECT_EQ(c.sourceStrong, bool(b));
        EXPECT_EQ(c.sourceStrong, bool(w));
    }
}

TEST(SharedPtrRing, LastStrongMemberNullsWeakMembersAndDeletesOnce)
{
    int deaths = 0;
    SharedPtr<Counted> s(new Counted(&deaths));
    SharedPtr<Counted> w1 = s.WeakCopy();
    SharedPtr<Counted> w2 = s.WeakCopy();
    w1.Reset(); // releasing a weak member never deletes
    EXPECT_EQ(0, deaths);
    w1 = w2;
    s.Reset();
    EXPECT_EQ(1, deaths);
    EXPECT_FALSE(w1);
    EXPECT_FALSE(w2);
}

TEST(SharedPtrRing, EmptyPointerReleasedAloneDeletesNothing)
{
    SharedPtr<Counted> empty;
    SharedPtr<Counted> copy(empty);
    copy.Reset();
    empty.Reset();
    EXPECT_FALSE(empty);
}

TEST(SharedPtrRing, CacheWhoseDestructorErasesItsEntry)
{
    Cached::s_deaths = 0;
    {
        SharedPtr<Cached> a = Cached::Get("x");
        SharedPtr<Cached> b = Cached::Get("x");
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(1u, Cached::s_cache.size());
    }
    EXPECT_EQ(1, Cached::s_deaths);
    EXPECT_TRUE(Cached::s_cache.empty());
    SharedPtr<Cached> again = Cached::Get("x"); // loads anew after the last release
    EXPECT_EQ(1u, Cached::s_cache.size());
    again.Reset();
    EXPECT_EQ(2, Cached::s_deaths);
}

TEST(SharedPtrRing, VectorReallocationKeepsTheRing)
{
    int deaths = 0;
    SharedPtr<Counted> origin(new Counted(&deaths));
    std::vector<SharedPtr<Counted>> v;
    for (int i = 0; i < 100; ++i)
        v.push_back(i % 3 == 0 ? origin.WeakCopy() : origin);
    v.erase(v.begin() + 10, v.begin() + 20);
    origin.Reset();
    EXPECT_EQ(0, deaths);
    for (auto& p : v)
        EXPECT_TRUE(p);
    // Release every strong member; the weak ones are nulled with the last.
    for (auto& p : v)
        if (p.IsStrong())
            p.Reset();
    EXPECT_EQ(1, deaths);
    for (auto& p : v)
        EXPECT_FALSE(p);
}

TEST(SharedPtrRing, MoveTakesTheMembership)
{
    int deaths = 0;
    SharedPtr<Counted> a(new Counted(&deaths));
    SharedPtr<Counted> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_TRUE(b.IsAlone());
    SharedPtr<Counted> c;
    c = std::move(b);
    EXPECT_EQ(0, deaths);
    c.Reset();
    EXPECT_EQ(1, deaths);
}

TEST(SharedPtrRing, AssigningFromAMemberThatTheOldObjectOwns)
{
    // p = p->next: the assignment must join the next node's ring before releasing the old
    // node, which owns the member assigned from.
    struct Node
    {
        explicit Node(int* d) : deaths(d) {}
        ~Node() { ++*deaths; }
        int* deaths;
        SharedPtr<Node> next;
    };
    int deaths = 0;
    SharedPtr<Node> p(new Node(&deaths));
    p->next = SharedPtr<Node>(new Node(&deaths));
    Node* const second = p->next.get();
    p = p->next;
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(second, p.get());
    EXPECT_TRUE(p.IsAlone());
    p.Reset();
    EXPECT_EQ(2, deaths);
}
