// The registration of the solve-item tags, in the documented order, which gives the class
// numbers 201 to 208: flag_cleared, flag_set, flipbook_mode, hidden, item_list, light_puzzle,
// rotate_block_puzzle, shown. A tag whose class does not exist yet is registered without a
// factory, so its elements make nothing, like unregistered ones. Called once by the start-up
// registration (game/Registration.cpp); later calls do nothing.
#pragma once

#include <string>

namespace quorl
{

void RegisterSolveItemClasses();
// The number the registration gave the tag; 0 for a tag not in the table, or before the
// registration ran.
unsigned GetSolveItemClassId(std::string const& tag);

} // namespace quorl
