// Liveness handles for objects that scripts can delete at any moment (layers, sprites).
//
// The object holds a Lifeline; anything that keeps a pointer to it across a tick, or across
// a call that can run a script, keeps a LivePtr instead and asks it before every use. The
// owner calls Lifeline::End() at the very start of its destructor, so code running during
// the destruction (events, callbacks) already sees the object as gone. A LivePtr outliving
// its object reads as null. Main thread only.
#pragma once

#include <memory>

namespace quorl
{

class Lifeline
{
public:
    Lifeline() : m_alive(std::make_shared<bool>(true)) {}
    ~Lifeline() { End(); }
    Lifeline(Lifeline const&) = delete;
    Lifeline& operator=(Lifeline const&) = delete;

    void End() { *m_alive = false; }
    bool IsAlive() const { return *m_alive; }

    std::shared_ptr<bool const> Token() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

template <typename T> class LivePtr
{
public:
    LivePtr() = default;
    // The object must expose its Lifeline through GetLifeline().
    LivePtr(T* object)
        : m_object(object), m_alive(object ? object->GetLifeline().Token() : nullptr)
    {
    }

    // The object, or null once it has been deleted (or when none was given).
    T* Get() const { return m_alive && *m_alive ? m_object : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return Get(); }

    // The pointer as it was given, alive or not: only for comparisons by address.
    T* Raw() const { return m_object; }

    void Reset()
    {
        m_object = nullptr;
        m_alive.reset();
    }

private:
    T* m_object = nullptr;
    std::shared_ptr<bool const> m_alive;
};

} // namespace quorl
