// Shared pointer whose members form a ring instead of keeping a count.
//
// Every SharedPtr that refers to one object is linked into a circular doubly linked ring.
// Strong members own the object; weak members only observe it. When the last strong member
// lets go, every other member is nulled first and then the object is deleted, so an
// object's destructor that erases its own weak cache entry finds that entry already empty.
//
// Copy construction makes a strong copy. Assignment takes the other member's object and
// its strong flag (a cache stores weak entries with `map[name] = ptr.WeakCopy()`); use
// StrongCopy() when reading from a cache. Members link by address: copies and moves relink
// the ring, so SharedPtrs may live in vectors that reallocate. Main thread only.
#pragma once

#include <cstddef>

namespace quorl
{

template <typename T> class SharedPtr
{
public:
    // An empty pointer: a strong member alone, holding null.
    SharedPtr() noexcept : m_ptr(nullptr), m_next(this), m_prev(this), m_strong(true) {}

    // A ring of one strong member owning p.
    explicit SharedPtr(T* p) noexcept : m_ptr(p), m_next(this), m_prev(this), m_strong(true) {}

    // A strong copy, linked in right after other.
    SharedPtr(SharedPtr const& other) noexcept : SharedPtr() { LinkAfter(other, true); }

    // Takes other's place in its ring; other is left an empty strong member alone.
    SharedPtr(SharedPtr&& other) noexcept : SharedPtr() { TakePlaceOf(other); }

    ~SharedPtr() { DeRef(); }

    // Releases this member, then takes other's object and strong flag and links in after
    // other. Assigning a member to itself changes nothing.
    SharedPtr& operator=(SharedPtr const& other)
    {
        if (&other == this)
            return *this;
        // Join other's ring before the old membership is released, so that releasing it
        // can never delete an object that this assignment is about to share (other may
        // even be owned by the old object).
        T* const oldPtr = m_ptr;
        bool const oldStrong = m_strong;
        SharedPtr* const oldRing = m_next == this ? nullptr : m_next;
        Unlink();
        m_ptr = nullptr;
        LinkAfter(other, other.m_strong);
        Release(oldRing, oldPtr, oldStrong);
        return *this;
    }

    SharedPtr& operator=(SharedPtr&& other) noexcept
    {
        if (&other == this)
            return *this;
        DeRef();
        TakePlaceOf(other);
        return *this;
    }

    // A new strong or weak member of this ring.
    SharedPtr StrongCopy() const
    {
        SharedPtr p;
        p.LinkAfter(*this, true);
        return p;
    }
    SharedPtr WeakCopy() const
    {
        SharedPtr p;
        p.LinkAfter(*this, false);
        return p;
    }

    // Releases this member and leaves it an empty strong member alone.
    void Reset()
    {
        DeRef();
        m_strong = true;
    }

    // Releases this member (see the class comment for the order of events).
    void DeRef()
    {
        T* const p = m_ptr;
        bool const strong = m_strong;
        SharedPtr* const ring = m_next == this ? nullptr : m_next;
        Unlink();
        m_ptr = nullptr;
        Release(ring, p, strong);
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool IsStrong() const { return m_strong; }
    bool IsAlone() const { return m_next == this; }

    bool operator==(SharedPtr const& o) const { return m_ptr == o.m_ptr; }
    bool operator!=(SharedPtr const& o) const { return m_ptr != o.m_ptr; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_ptr != nullptr; }

private:
    // Precondition: this member is alone and empty.
    void LinkAfter(SharedPtr const& other, bool strong)
    {
        SharedPtr& o = const_cast<SharedPtr&>(other);
        m_ptr = o.m_ptr;
        m_strong = strong;
        m_prev = &o;
        m_next = o.m_next;
        o.m_next->m_prev = this;
        o.m_next = this;
    }

    // Precondition: this member is alone and empty. Afterwards other is alone and empty.
    void TakePlaceOf(SharedPtr& other) noexcept
    {
        m_ptr = other.m_ptr;
        m_strong = other.m_strong;
        if (other.m_next == &other)
        {
            m_next = m_prev = this;
        }
        else
        {
            m_next = other.m_next;
            m_prev = other.m_prev;
            m_next->m_prev = this;
            m_prev->m_next = this;
        }
        other.m_ptr = nullptr;
        other.m_strong = true;
        other.m_next = other.m_prev = &other;
    }

    // Ends a membership of p whose member has already left its ring. `ring` is any member
    // still in that ring, or null when the member was alone: then p is deleted. A weak
    // membership ends there. A strong one deletes p unless another strong member remains,
    // nulling every remaining member first.
    static void Release(SharedPtr* ring, T* p, bool strong)
    {
        if (!ring)
        {
            delete p;
            return;
        }
        if (!strong)
            return;
        SharedPtr* m = ring;
        do
        {
            if (m->m_strong)
                return;
            m = m->m_next;
        } while (m != ring);
        do
        {
            m->m_ptr = nullptr;
            m = m->m_next;
        } while (m != ring);
        delete p;
    }

    void Unlink()
    {
        m_prev->m_next = m_next;
        m_next->m_prev = m_prev;
        m_next = m_prev = this;
    }

    T* m_ptr;
    SharedPtr* m_next;
    SharedPtr* m_prev;
    bool m_strong;
};

} // namespace quorl
