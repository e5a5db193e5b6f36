// The engine's start-up registration: what registers by an explicit call rather than by a
// static initialiser, so that the order is the documented one (C++ leaves the order of
// static initialisers across files unspecified, and a static library drops objects that
// nothing references). The call order fixes the listener ids on each event channel, and so
// the order in which a channel's static listeners run.
//
// The shell calls RegisterAll once before Quorl::LoadConfig; tests that need the production
// wiring call it too. Later calls do nothing.
#pragma once

namespace quorl
{

void RegisterAll();

} // namespace quorl
