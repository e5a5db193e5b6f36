// The registration of every action tag, in the documented order, which gives the class ids
// 101 to 254. Called once by the start-up registration (game/Registration.cpp) before the
// configuration is read and before any list is parsed. A tag whose class does not exist yet
// is registered without a factory, so its elements are skipped like unregistered ones; each
// action class takes its place in the one table in ActionRegistration.cpp.
#pragma once

#include <string>

namespace quorl
{

// Registers the table; later calls do nothing.
void RegisterActionClasses();
// The class id the registration gave the tag; 0 for a tag not in the table, or before the
// registration ran.
unsigned GetActionClassId(std::string const& tag);
// The number of tags in the table.
unsigned GetNumActionClasses();

} // namespace quorl
