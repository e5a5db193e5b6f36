/*
 * Keeps one table of solve-item tags with their factories, and passes each row to
 * SolveItem::RegisterSolveItemClass in table order. The number that comes back is stored twice, in
 * s_numbers at the row's index and in the class's own s_classID, so a search by tag and a check by
 * class give the same answer. Moving a row changes the order of the registration calls.
 */
#include "game/solveItems/SolveItemRegistration.h"

#include "game/SolveItem.h"
#include "game/solveItems/FlagItems.h"
#include "game/solveItems/FlipbookMode.h"
#include "game/solveItems/ItemList.h"
#include "game/solveItems/LightPuzzle.h"
#include "game/solveItems/RotateBlockPuzzle.h"
#include "game/solveItems/VisibilityItems.h"

namespace quorl
{

namespace
{

struct Entry
{
    char const* tag;
    SolveItem::Factory make; // null until the class exists
    unsigned* classId;       // the class's own number, when it exists
};

// One row per tag, in registration order; the comment is the number it receives.
// clang-format off
Entry const kSolveItemClasses[] = {
    {"flag_cleared", &solveItems::FlagCleared::MakeFlagCleared, &solveItems::FlagCleared::s_classID}, // 201
    {"flag_set", &solveItems::FlagSet::MakeFlagSet, &solveItems::FlagSet::s_classID}, // 202
    {"flipbook_mode", &solveItems::FlipbookMode::MakeFlipbookMode, &solveItems::FlipbookMode::s_classID}, // 203
    {"hidden", &solveItems::Hidden::MakeHidden, &solveItems::Hidden::s_classID}, // 204
    {"item_list", &solveItems::ItemList::MakeItemList, &solveItems::ItemList::s_classID}, // 205
    {"light_puzzle", &solveItems::LightPuzzle::MakeLightPuzzle, &solveItems::LightPuzzle::s_classID}, // 206
    {"rotate_block_puzzle", &solveItems::RotateBlockPuzzle::MakeRotateBlockPuzzle, &solveItems::RotateBlockPuzzle::s_classID}, // 207
    {"shown", &solveItems::Shown::MakeShown, &solveItems::Shown::s_classID}, // 208
};
// clang-format on

constexpr unsigned kNumSolveItemClasses = sizeof(kSolveItemClasses) / sizeof(kSolveItemClasses[0]);

// Parallel to kSolveItemClasses: element i belongs to row i. Zero-initialised, so a lookup before
// registration gives 0.
unsigned s_numbers[kNumSolveItemClasses] = {};

} // namespace

void RegisterSolveItemClasses()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before the loop, so a repeated call returns at once and no tag is registered twice.
    s_registered = true;
    for (unsigned i = 0; i < kNumSolveItemClasses; ++i)
    {
        Entry const& entry = kSolveItemClasses[i];
        s_numbers[i] = SolveItem::RegisterSolveItemClass(entry.tag, entry.make);
        // A row without a number slot still gets its entry in s_numbers.
        if (entry.classId)
            *entry.classId = s_numbers[i];
    }
}

// Linear, exact and case-sensitive: "shown" matches the row at index 7 and returns s_numbers[7].
unsigned GetSolveItemClassId(std::string const& tag)
{
    for (unsigned i = 0; i < kNumSolveItemClasses; ++i)
        if (tag == kSolveItemClasses[i].tag)
            return s_numbers[i];
    return 0;
}

} // namespace quorl
