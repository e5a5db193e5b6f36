/*
 * Builds sprites from XML elements by looking the element's name up in a map from tag to factory.
 * RegisterSpriteClasses fills that map and stores each returned id in the matching sprite class.
 * CreateSprite then finds the factory, calls it, and finishes the new sprite with its name and
 * mask filter. Registration has to come first, since a tag that is not in the map yields null.
 */
#include "scene/SpriteFactory.h"

#include "core/XmlNode.h"
#include "scene/Sprite.h"
#include "scene/sprites/Background.h"
#include "scene/sprites/Button.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/Marker.h"
#include "scene/sprites/Static.h"
#include "scene/sprites/String.h"

#include <cstring>
#include <map>
#include <string>

namespace quorl
{

unsigned Sprite::s_nextClassID = 300;

namespace
{

// Built on first use, so that a registration can never find it missing.
std::map<std::string, Sprite::Factory>& GetFactoryMap()
{
    static std::map<std::string, Sprite::Factory> s_factories;
    return s_factories;
}

} // namespace

unsigned Sprite::RegisterSpriteClass(char const* tag, Factory factory)
{
    GetFactoryMap()[tag ? tag : ""] = factory;
    // Incremented before it is returned, so the first registration gets 301. Registering a tag
    // again replaces its factory but still uses up a new id.
    return ++s_nextClassID;
}

Sprite* Sprite::CreateSprite(Layer* layer, char const* folder, XmlNode const* node,
                             std::string name, Clock const* clock)
{
    if (!node)
        return nullptr;
    auto const it = GetFactoryMap().find(node->GetName());
    if (it == GetFactoryMap().end() || !it->second)
        return nullptr;
    Sprite* const sprite = it->second(layer, folder, node, clock);
    if (!sprite)
        return nullptr;
    // The factory is not given the name, so a sprite's constructor cannot rely on it.
    sprite->SetName(name);
    // Applied after the factory returns, because constructors such as Button's build the masks to
    // be filtered. Any other value leaves them as built.
    char const* const filter = node->GetAttribute("filter_click_mask");
    if (filter && (std::strcmp(filter, "1") == 0 || std::strcmp(filter, "smooth") == 0))
        sprite->FilterAllMasks(kFilterSmooth);
    else if (filter && std::strcmp(filter, "grow") == 0)
        sprite->FilterAllMasks(kFilterGrow);
    return sprite;
}

void RegisterSpriteClasses()
{
    static bool s_registered = false;
    // A second pass would hand out 307 to 312 and change the class ids that existing sprites
    // report.
    if (s_registered)
        return;
    s_registered = true;
    // Each sprite type supplies its factory here when it is built.
    sprites::Background::s_classID =
        Sprite::RegisterSpriteClass("background", &sprites::Background::MakeBackground);
    sprites::Button::s_classID =
        Sprite::RegisterSpriteClass("button", &sprites::Button::MakeButton);
    sprites::Flipbook::s_classID =
        Sprite::RegisterSpriteClass("flipbook", &sprites::Flipbook::MakeFlipbook);
    sprites::Marker::s_classID =
        Sprite::RegisterSpriteClass("marker", &sprites::Marker::MakeMarker);
    sprites::Static::s_classID =
        Sprite::RegisterSpriteClass("static", &sprites::Static::MakeStatic);
    sprites::String::s_classID =
        Sprite::RegisterSpriteClass("string", &sprites::String::MakeString);
}

} // namespace quorl
