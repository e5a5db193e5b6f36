/*
 * Builds actions from XML elements through a tag-to-factory map, which must hold a tag before its
 * element is parsed, and hands nested runs to ActionList.
 */
#include "script/Action.h"

#include "core/XmlNode.h"
#include "script/ActionList.h"

namespace quorl
{

unsigned Action::s_nextClassID = 100;

std::map<std::string, Action::Factory>& GetFactoryMap()
{
    // Being function-local, the map is constructed even for a registration made during static
    // initialisation.
    static std::map<std::string, Action::Factory> s_map;
    return s_map;
}

Action* Action::CreateAction(XmlNode const* node)
{
    if (!node)
        return nullptr;
    auto const& map = GetFactoryMap();
    auto const it = map.find(node->GetName());
    if (it == map.end() || !it->second)
        return nullptr;
    return it->second(node);
}

unsigned Action::RegisterActionClass(char const* tag, Factory make)
{
    GetFactoryMap()[tag] = make;
    // Registering a tag again also uses up a new id.
    return ++s_nextClassID;
}

int Action::Recurse(SharedPtr<ActionList> list, Layer* layer, Sprite* sprite, void** data)
{
    return ActionList::Recurse(list, layer, sprite, data);
}

} // namespace quorl
