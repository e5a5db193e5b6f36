// Emptying containers of owned raw pointers.
#pragma once

namespace quorl
{

// Deletes every non-null element in order, then clears the sequence.
template <typename Container> void EmptyPointerContainer(Container& c)
{
    for (auto* p : c)
        delete p;
    c.clear();
}

// Deletes every non-null mapped value in key order, then clears the map.
template <typename Map> void EmptyPointerMap(Map& m)
{
    for (auto& entry : m)
        delete entry.second;
    m.clear();
}

} // namespace quorl
