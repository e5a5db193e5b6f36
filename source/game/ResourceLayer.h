// A resource layer: a layer loaded only for what it defines (named action lists and action
// sets, sprites that other layers copy, inventory display data, level data). It lives in the
// layer stack's resource list until shutdown, is searched for names after the stack (newest
// first), and is never ticked or drawn. Its sprite file and logic file
// ("./<name>/<name>.qrl", "./<name>/<name>.xml") are both optional and read at once.
//
// The logic file's elements that the layer loader does not know are read through the
// resource vocabulary (tag to handler, filled at start-up by each subsystem that adds one);
// unknown elements are skipped. Names that leave the resource folder read as missing files.
// Main thread only.
#pragma once

#include "core/Event.h"
#include "core/EventRecords.h"
#include "game/ElementVocabulary.h"
#include "scene/Layer.h"

#include <string>

namespace quorl
{

class ResourceLayer : public Layer
{
public:
    explicit ResourceLayer(std::string const& name);
    ~ResourceLayer() override;

    // The element through the resource vocabulary; false when none handles it.
    bool ProcessNode(XmlNode const* node, char const* folder) override;

    // The sprite file if it exists, then the logic file; whether the logic file was read.
    bool Init();

    // Appends a new resource layer of that name to the resource list (before anything is
    // read, so it stays even when its files are missing; a second one of a name is searched
    // first), then Init's answer.
    static bool LoadResources(std::string const& name);

    // The load-resources listener: LoadResources.
    static void OnStaticEvent(EventLoadResourcesArgListType const& e);
    static StaticEventListener<ResourceLayer, Event<EventLoadResourcesArgListType, SafeDispatcher>>
        s_loadResourcesListener;

    using Vocabulary = ElementVocabulary<ResourceLayer>;
    static Vocabulary& GetVocabulary();
    // Fills the vocabulary with the elements that exist so far; called by the start-up
    // registration.
    static void RegisterVocabulary();
};

} // namespace quorl
