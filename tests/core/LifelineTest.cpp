/*
 * Checks that a LivePtr reads null once its object's Lifeline has ended. Node ends its lifeline
 * first thing in its destructor, then calls an optional hook, so a test can look at the pointer in
 * mid-destruction. The pointers do not own their nodes; the tests delete them.
 */
#include "core/Lifeline.h"

#include <gtest/gtest.h>

#include <vector>

using quorl::Lifeline;
using quorl::LivePtr;

namespace
{

struct Node
{
    ~Node()
    {
        m_lifeline.End();
        // Code running during the destruction already sees the node as gone.
        if (onDestroy)
            onDestroy(this);
    }
    Lifeline const& GetLifeline() const { return m_lifeline; }
    void (*onDestroy)(Node*) = nullptr;
    Lifeline m_lifeline;
};

LivePtr<Node> s_seen;
// Starts true so that the test also fails if the hook does not run.
bool s_seenAlive = true;

} // namespace

TEST(Lifeline, PointerReadsNullOnceTheObjectIsDeleted)
{
    Node* n = new Node();
    LivePtr<Node> p(n);
    LivePtr<Node> copy = p;
    EXPECT_EQ(n, p.Get());
    EXPECT_EQ(n, p.Raw());
    EXPECT_TRUE(copy);
    delete n;
    EXPECT_EQ(nullptr, p.Get());
    EXPECT_FALSE(copy);
    EXPECT_EQ(nullptr, LivePtr<Node>().Get());
}

TEST(Lifeline, DeadDuringItsOwnDestruction)
{
    Node* n = new Node();
    s_seen = LivePtr<Node>(n);
    n->onDestroy = [](Node*) { s_seenAlive = s_seen.IsAlive(); };
    delete n;
    EXPECT_FALSE(s_seenAlive);
}

TEST(Lifeline, WalkSurvivesDeletionOfLaterElements)
{
    // A walk over live pointers where visiting one element deletes all the others.
    std::vector<Node*> owned{new Node(), new Node(), new Node()};
    std::vector<LivePtr<Node>> walk(owned.begin(), owned.end());
    int visited = 0;
    // The first visit deletes all three nodes, its own included, so the other two pointers test
    // false.
    for (LivePtr<Node> const& p : walk)
    {
        if (!p)
            continue;
        ++visited;
        for (Node*& other : owned)
        {
            delete other;
            other = nullptr;
        }
    }
    EXPECT_EQ(1, visited);
}
