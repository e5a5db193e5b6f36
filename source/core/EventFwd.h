// Forward declarations of the event templates, for headers that only name a channel or hold
// a listener member (the definitions are in core/Event.h and core/EventDispatcher.h).
#pragma once

namespace quorl
{

template <typename F, typename A> class Dispatcher;
template <typename F, typename A> class SafeDispatcher;
template <typename A, template <typename, typename> class K> class Event;
template <typename Owner, typename E> class EventListener;
template <typename Owner, typename E> class StaticEventListener;

} // namespace quorl
