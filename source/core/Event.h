// Typed event channels and the two listener templates.
//
// Event<A, K> is the one channel of record type A; K is Dispatcher or SafeDispatcher and must
// be the kind that ChannelKind<A> names (checked at compile time, so no record gets two
// channels). A raiser dispatches a record at once (every listener has run when Dispatch
// returns) or queues it for the next frame's run of the EventQueue. Records that point into
// their raiser's frame cannot be queued: Queue does not exist for them.
//
// EventListener is a member of an owner object that binds the owner's OnEvent overload for
// the channel's record and removes it when destroyed. StaticEventListener is a static member
// of an owner class for its static OnStaticEvent overload: built at static initialisation
// (which builds the channel's dispatcher first, so the dispatcher outlives it at exit),
// registered by the explicit start-up registration, removed at exit. Neither can be copied.
// Main thread only.
#pragma once

#include "core/EventDispatcher.h"
#include "core/EventQueue.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>

#include <cstddef>
#include <new>
#include <type_traits>

namespace quorl
{

template <typename A, template <typename, typename> class K> class Event
{
public:
    using Args = A;
    using Function = boost::function<void(A const&)>;
    using DispatcherType = K<Function, A>;

    static_assert(KindOf<K>::kKind == ChannelKind<A>::kKind,
                  "a record's channel uses the dispatcher kind its ChannelKind names");

    // The channel's dispatcher, built on the first call and destroyed at process exit.
    static DispatcherType& GetDispatcher()
    {
        static DispatcherType dispatcher;
        return dispatcher;
    }

    // The listener's id, or 0 when a Dispatcher channel refuses it during a pass.
    static unsigned AddListener(Function function) { return GetDispatcher().AddListener(function); }
    static void RemoveListener(unsigned id) { GetDispatcher().RemoveListener(id); }

    // Every listener runs, in id order, before this returns.
    static void Dispatch(A const& args) { GetDispatcher().Dispatch(args); }

    // Copies the record into the event queue; it is dispatched during the next frame's run
    // and destroyed right after.
    template <typename R = A, typename = std::enable_if_t<ChannelKind<R>::kQueueable>>
    static void Queue(A const& args)
    {
        static_assert(alignof(Event) <= alignof(std::max_align_t), "over-aligned record");
        EventQueue* const queue = EventQueue::GetInstance();
        Event* const event = new (queue->Reserve(sizeof(Event), alignof(Event))) Event(args);
        event->QueueEvent();
    }

    // Hands the queue the bound call of this object's Dispatch().
    void QueueEvent()
    {
        EventQueue::GetInstance()->Push(
            boost::bind(static_cast<void (Event::*)()>(&Event::Dispatch), this));
    }

    // Dispatches the held record, then destroys this object in place (its bytes stay in the
    // queue's half until the half is reused).
    void Dispatch()
    {
        GetDispatcher().Dispatch(m_args);
        this->~Event();
    }

private:
    explicit Event(A const& args) : m_args(args) {}
    ~Event() = default;

    A m_args;
};

template <typename Owner, typename E> class EventListener
{
public:
    explicit EventListener(Owner* owner)
        : m_id(E::AddListener(
              boost::bind(static_cast<void (Owner::*)(typename E::Args const&)>(&Owner::OnEvent),
                          owner, boost::placeholders::_1)))
    {
    }
    ~EventListener() { E::RemoveListener(m_id); }
    EventListener(EventListener const&) = delete;
    EventListener& operator=(EventListener const&) = delete;

    unsigned GetId() const { return m_id; }

private:
    unsigned m_id;
};

template <typename Owner, typename E> class StaticEventListener
{
public:
    // Builds the channel's dispatcher now, so that it is destroyed after this object.
    StaticEventListener() { E::GetDispatcher(); }
    ~StaticEventListener() { E::RemoveListener(m_id); }
    StaticEventListener(StaticEventListener const&) = delete;
    StaticEventListener& operator=(StaticEventListener const&) = delete;

    // Adds Owner::OnStaticEvent to the channel; once registered, later calls do nothing.
    void Register()
    {
        if (m_id == 0)
            m_id = E::AddListener(
                static_cast<void (*)(typename E::Args const&)>(&Owner::OnStaticEvent));
    }

    unsigned GetId() const { return m_id; }

private:
    unsigned m_id = 0;
};

} // namespace quorl
