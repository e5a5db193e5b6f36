// The registration of the attach types: one call takes the six numbers in their documented
// order (game cursor 1, in-layer filter 2, game-time display 3, particle systems 4, attached
// sprite 5, bound sprite 6) and stores each where its owner reads it. The owners that are
// not built yet find theirs in AttachTypes.
#pragma once

namespace quorl
{

// The attach type of the game-time display, which the start-up registration hands over to
// GameTimeDisplay::s_attachType.
struct AttachTypes
{
    static unsigned s_gameTimeDisplay;
};

// Called once by the start-up registration; later calls do nothing.
void RegisterAttachTypes();

} // namespace quorl
