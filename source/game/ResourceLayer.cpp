/*
 * Loads layers that are kept for their definitions: LoadResources appends the layer to the
 * resource list, then Init reads its files, and ProcessNode passes elements to the shared
 * vocabulary. RegisterVocabulary has to run before the first load, or the inventory and level
 * elements find no handler.
 */
#include "game/ResourceLayer.h"

#include "core/Lifeline.h"
#include "core/XmlNode.h"
#include "game/InventoryDisplay.h"
#include "game/profileSections/Levels.h"

namespace quorl
{

StaticEventListener<ResourceLayer, Event<EventLoadResourcesArgListType, SafeDispatcher>>
    ResourceLayer::s_loadResourcesListener;

ResourceLayer::ResourceLayer(std::string const& name) : Layer(name) {}

ResourceLayer::~ResourceLayer() = default;

ResourceLayer::Vocabulary& ResourceLayer::GetVocabulary()
{
    // Built on first use, so tags can be registered whatever the order of static initialisers.
    static Vocabulary s_vocabulary;
    return s_vocabulary;
}

void ResourceLayer::RegisterVocabulary()
{
    Vocabulary& vocabulary = GetVocabulary();
    vocabulary.Register("inventory_item", [](ResourceLayer& layer, XmlNode const* node, char const*)
                        { InventoryDisplay::AddDisplayData(&layer, node); });
    vocabulary.Register("inventory_default", [](ResourceLayer&, XmlNode const* node, char const*)
                        { InventoryDisplay::SetDefaultDisplayData(node); });
    vocabulary.Register("level_data", [](ResourceLayer&, XmlNode const* node, char const*)
                        { profileSections::Levels::LoadLevelData(node); });
}

bool ResourceLayer::ProcessNode(XmlNode const* node, char const* folder)
{
    return node && GetVocabulary().Handle(*this, node->GetName(), node, folder);
}

bool ResourceLayer::Init()
{
    LivePtr<Layer> const self(this);
    // The answer is dropped because the sprite file is optional; only the deletion of this layer
    // during the read stops the load here.
    LoadQrl(nullptr);
    if (!self)
        return false;
    std::string const folder = GetName();
    return LoadXml(folder.c_str(), false, false, false);
}

bool ResourceLayer::LoadResources(std::string const& name)
{
    ResourceLayer* const layer = new ResourceLayer(name);
    Layer::AddResourceLayer(layer);
    return layer->Init();
}

void ResourceLayer::OnStaticEvent(EventLoadResourcesArgListType const& e)
{
    LoadResources(e.resourceLayerName);
}

} // namespace quorl
