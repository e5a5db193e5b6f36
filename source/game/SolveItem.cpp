/*
 * Keeps the map from element tags to factories and makes solve items through it, so a tag must be
 * registered before an element bearing it is read.
 */
#include "game/SolveItem.h"

#include "core/XmlNode.h"

namespace quorl
{

unsigned SolveItem::s_nextClassID = 200;

SolveItem::~SolveItem() = default;

std::map<std::string, SolveItem::Factory>& GetSolveItemFactoryMap()
{
    static std::map<std::string, SolveItem::Factory> s_factories;
    return s_factories;
}

SolveItem* SolveItem::CreateSolveItem(XmlNode const* element, Screen* screen)
{
    if (!element)
        return nullptr;
    auto const& factories = GetSolveItemFactoryMap();
    auto const it = factories.find(element->GetName());
    // Looked up with find, so an unknown tag adds no empty entry.
    if (it == factories.end() || !it->second)
        return nullptr;
    return it->second(element, screen);
}

unsigned SolveItem::RegisterSolveItemClass(char const* tag, Factory make)
{
    // Registering a tag again still uses up a new number.
    GetSolveItemFactoryMap()[tag] = make;
    return ++s_nextClassID;
}

} // namespace quorl
