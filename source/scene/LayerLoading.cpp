// The layer loader: a layer's sprite file and logic file, read at once or a few top-level
// elements per call within a budget of raw time.
#include "core/Audio.h"
#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "game/profileSections/Flags.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "script/ActionList.h"
#include "script/ActionSet.h"
#include "script/ActionVarName.h"
#include "script/TargetSprite.h"

#include <cstring>
#include <string>

namespace quorl
{

namespace
{

// How deeply `if` elements are followed inside one another: a deeper one is skipped with
// its children, so a hostile file cannot exhaust the stack. Valid data never nests so deep.
constexpr unsigned kMaxIfNesting = 64;
// The `if` elements now being followed, outermost first.
unsigned s_ifNesting = 0;

struct IfNestingScope
{
    IfNestingScope() { ++s_ifNesting; }
    ~IfNestingScope() { --s_ifNesting; }
    IfNestingScope(IfNestingScope const&) = delete;
    IfNestingScope& operator=(IfNestingScope const&) = delete;
};

// Whether the `flag` of an `if` element is raised: the text, a run-time name resolved
// against the loading layer and no sprite, names a raised flag of the active profile.
// Without the attribute, or without any profile, the flag reads clear.
bool IsProfileFlagRaised(Layer* layer, char const* flag)
{
    if (!flag)
        return false;
    std::string name;
    ActionVarName(flag).GetVarName(layer, nullptr, name);
    // Asked after the name is resolved: no section pointer is held across other work.
    profileSections::Flags const* const flags = profileSections::Flags::GetActive();
    return flags && flags->GetFlag(name);
}

} // namespace

bool Layer::StartLoading(std::string const& path)
{
    CloseLoadFile();
    m_loadRoot = XmlNode::ReadResourceFile(path, true);
    if (!m_loadRoot)
        return false;
    m_nextNode = m_loadRoot->begin();
    ClearLoadTime();
    return true;
}

void Layer::CloseLoadFile()
{
    if (m_loadRoot)
        XmlNode::CloseDocument(m_loadRoot);
    m_loadRoot = nullptr;
    m_nextNode = nullptr;
}

bool Layer::ContinueLoading(unsigned ms, void (Layer::*handle)(XmlNode const*))
{
    LivePtr<Layer> const self(this);
    while (m_nextNode && CheckLoadTime(ms))
    {
        XmlNode const* const node = m_nextNode;
        (this->*handle)(node);
        if (!self)
            return true; // deleted by a script; its destructor closed the file
        m_nextNode = node->GetNextSibling();
    }
    // Every call measures its own window from its first element.
    ClearLoadTime();
    if (m_nextNode)
        return false;
    CloseLoadFile();
    return true;
}

// --- The sprite file --------------------------------------------------------------------

bool Layer::StartLoadingQrl(char const*)
{
    if (!StartLoading("./" + m_name + "/" + m_name + ".qrl"))
        return false;
    char const* const clock = m_loadRoot->GetAttribute("clock");
    m_clock = Clock::Get(clock ? clock : "");
    m_sprites.reserve(m_sprites.size() + m_loadRoot->GetNumChildren());
    return true;
}

bool Layer::ContinueLoadingQrl(unsigned ms)
{
    return ContinueLoading(ms, &Layer::LoadSpriteNode);
}

bool Layer::LoadQrl(char const* unused)
{
    if (!StartLoadingQrl(unused))
        return false;
    ContinueLoadingQrl(0);
    return true;
}

void Layer::LoadSpriteNode(XmlNode const* node)
{
    std::string clockName;
    node->GetAttribute("clock", clockName);
    Clock const* const clock = clockName.empty() ? m_clock : Clock::Get(clockName);
    std::string name;
    node->GetAttribute("name", name);
    // An element whose tag is not a sprite type makes nothing.
    AddSprite(Sprite::CreateSprite(this, m_name.c_str(), node, name, clock));
}

// --- The logic file ---------------------------------------------------------------------

bool Layer::StartLoadingXml(char const* folder, bool, bool readSize, bool readClock)
{
    if (!StartLoading("./" + std::string(folder ? folder : "") + "/" + m_name + ".xml"))
        return false;
    XmlNode const* const root = m_loadRoot;
    if (readSize)
    {
        unsigned width = 0;
        unsigned height = 0;
        root->GetAttribute("width", width, 0u);
        root->GetAttribute("height", height, 0u);
        SetSize(width, height);
    }
    if (readClock)
    {
        if (char const* const clock = root->GetAttribute("clock"))
            m_clock = Clock::Get(clock);
    }
    root->GetBoolAttribute("block_mouse", m_blockMouse, false);
    m_backgroundColor = Utilities::ParseColor(root, nullptr, nullptr, 0);
    return true;
}

bool Layer::ContinueLoadingXml(unsigned ms)
{
    return ContinueLoading(ms, &Layer::LoadLogicNode);
}

bool Layer::LoadXml(char const* folder, bool required, bool readSize, bool readClock)
{
    if (!StartLoadingXml(folder, required, readSize, readClock))
        return false;
    ContinueLoadingXml(0);
    return true;
}

void Layer::LoadLogicNode(XmlNode const* node)
{
    // A copy: the name goes with the layer if a script deletes it.
    std::string const folder = m_name;
    LoadXmlNode(node, folder.c_str());
}

void Layer::LoadXmlNode(XmlNode const* node, char const* folder)
{
    if (!node)
        return;
    char const* const tag = node->GetName();
    if (std::strcmp(tag, "if") == 0)
    {
        if (s_ifNesting >= kMaxIfNesting)
            return;
        IfNestingScope const scope;
        bool const raised = IsProfileFlagRaised(this, node->GetAttribute("flag"));
        if (XmlNode const* const branch = node->GetChild(raised ? "true" : "false"))
            LoadXmlSubNodes(branch, folder);
    }
    else if (std::strcmp(tag, "sprite") == 0)
        LoadSpriteActionSet(node);
    else if (std::strcmp(tag, "action_list") == 0)
    {
        std::string name;
        node->GetAttribute("name", name);
        SetActionList(name, ActionList::Create(node, true));
    }
    else if (std::strcmp(tag, "action_set") == 0)
    {
        std::string name;
        node->GetAttribute("name", name);
        SetActionSet(name, ActionSet::Create(node));
    }
    else if (std::strcmp(tag, "stream") == 0)
        Audio::LoadStream(node, this);
    else if (std::strcmp(tag, "wave") == 0)
        Audio::LoadWave(node, this);
    else
        ProcessNode(node, folder);
}

void Layer::LoadSpriteActionSet(XmlNode const* node)
{
    std::string name;
    node->GetAttribute("name", name);
    Sprite* const sprite =
        TargetSprite(name).GetTarget(this, static_cast<Sprite*>(nullptr), nullptr);
    if (!sprite)
        return;
    std::string setName;
    node->GetAttribute("action_set", setName);
    SharedPtr<ActionSet> set;
    if (!setName.empty())
        set = FindActionSet(setName, this, nullptr);
    // A set found elsewhere is shared; otherwise the element's children are the entries.
    sprite->SetActionSet(set ? set : ActionSet::Create(node));
}

void Layer::LoadXmlSubNodes(XmlNode const* node, char const* folder)
{
    if (!node)
        return;
    LivePtr<Layer> const self(this);
    for (XmlNode const* child = node->begin(); child; child = child->GetNextSibling())
    {
        LoadXmlNode(child, folder);
        if (!self)
            return;
    }
}

// --- The budget -------------------------------------------------------------------------

bool Layer::CheckLoadTime(unsigned ms)
{
    if (ms == 0)
        return true;
    unsigned const now = Quorl::GetRawTime();
    if (!m_loadWindowOpen)
    {
        m_loadWindowOpen = true;
        m_loadStart = now;
        return true;
    }
    // Unsigned difference: right across the 32-bit wrap of the raw time.
    return now - m_loadStart < ms;
}

void Layer::ClearLoadTime()
{
    m_loadWindowOpen = false;
    m_loadStart = 0;
}

} // namespace quorl
