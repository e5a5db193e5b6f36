// The registration of the sprite types: one call registers the six sprite tags in their
// documented order, so their class ids come out 301 to 306 whatever the link order. Tags
// whose type is not built register without a factory (their elements make nothing).
#pragma once

namespace quorl
{

// Called once by the start-up registration; later calls do nothing.
void RegisterSpriteClasses();

} // namespace quorl
