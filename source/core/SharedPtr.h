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
        // Join other's ring first, so that releasing the old membership can never delete
        // an object that this assignment is about to share.
        SharedPtr joined;
        joined.LinkAfter(other, other.m_strong);
        DeRef();
        TakePlaceOf(joined);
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
        if (m_next == this)
        {
            T* const p = m_ptr;
            m_ptr = nullptr;
            delete p;
            return;
        }
        if (!m_strong)
        {
            Unlink();
            m_ptr = nullptr;
            return;
        }
        for (SharedPtr* m = m_next; m != this; m = m->m_next)
        {
            if (m->m_strong)
            {
                Unlink();
                m_ptr = nullptr;
                return;
            }
        }
        for (SharedPtr* m = m_next; m != this; m = m->m_next)
            m->m_ptr = nullptr;
        T* const p = m_ptr;
        Unlink();
        m_ptr = nullptr;
        delete p;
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
