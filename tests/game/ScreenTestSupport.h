// Helpers of the screen and resource-layer tests: beside the action tests' probes (t_call
// calls a hook of Probes::hooks), a test action that writes which layer it ran on, a sprite
// type whose elements cost fake raw time, and a fixture with a temporary resources folder
// that writes a layer's enciphered files and checks that every document it opened was
// closed again.
//   note id=         appends "id@layer" ("id@-" without a layer; "+sprite" with a sprite)
//   t_sprite cost=   a sprite element that advances the fake clock by cost ms
#pragma once

#include "core/XmlNode.h"
#include "game/ElementVocabulary.h"
#include "scene/Layer.h"
#include "scene/SceneTestSupport.h"
#include "script/Action.h"
#include "script/ActionList.h"
#include "script/ActionTestSupport.h"
#include "support/DocumentMark.h"
#include "support/FakeTime.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorl::test
{

struct ScreenJournal
{
    static inline std::vector<std::string> notes;
    static inline FakeTime* time = nullptr;

    static std::string Text()
    {
        std::string text;
        for (std::string const& note : notes)
            text += (text.empty() ? "" : " ") + note;
        return text;
    }
};

class NoteAction : public Action
{
public:
    explicit NoteAction(XmlNode const* node) { node->GetAttribute("id", m_id); }
    int Execute(Layer* layer, Sprite* sprite, void**) override
    {
        ScreenJournal::notes.push_back(m_id + "@" + (layer ? layer->GetName() : "-") +
                                       (sprite ? "+sprite" : ""));
        return kNext;
    }
    void Terminate(Layer*, Sprite*, void**) override {}

private:
    std::string m_id;
};

template <typename T> Action* MakeTestAction(XmlNode const* node)
{
    return new T(node);
}

inline Sprite* MakeCostlySprite(Layer*, char const*, XmlNode const* node, Clock const* clock)
{
    unsigned cost = 0;
    node->GetAttribute("cost", cost, 0u);
    if (ScreenJournal::time)
        ScreenJournal::time->Advance(cost);
    std::string name;
    node->GetAttribute("name", name);
    TestSprite* const sprite = new TestSprite(clock);
    sprite->SetName(name);
    return sprite;
}

// An element registered in a vocabulary for one scope; the handler it replaced, if any,
// comes back afterwards.
template <typename Owner> class ScopedElement
{
public:
    using Vocabulary = ElementVocabulary<Owner>;
    ScopedElement(Vocabulary& vocabulary, char const* tag, typename Vocabulary::Handler handler)
        : m_vocabulary(vocabulary), m_tag(tag), m_previous(vocabulary.Find(tag))
    {
        m_vocabulary.Register(tag, handler);
    }
    ~ScopedElement() { m_vocabulary.Register(m_tag, m_previous); }
    ScopedElement(ScopedElement const&) = delete;
    ScopedElement& operator=(ScopedElement const&) = delete;

private:
    Vocabulary& m_vocabulary;
    char const* m_tag;
    typename Vocabulary::Handler m_previous;
};

class ScreenFixture : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RegisterProbes();
        Action::RegisterActionClass("note", &MakeTestAction<NoteAction>);
        Sprite::RegisterSpriteClass("t_sprite", &MakeCostlySprite);
        ScreenJournal::notes.clear();
        Probes::hooks.clear();
        ScreenJournal::time = &m_time;
        m_documents.Reset();
    }
    void TearDown() override
    {
        ActionList::TerminateAll();
        SceneTest::TearDown();
        Probes::hooks.clear();
        ScreenJournal::time = nullptr;
        EXPECT_EQ(0u, ActionList::GetNumLiveRecords()) << "action records left behind";
    }

    // The layer's sprite file and logic file in its own folder, enciphered; an empty text
    // writes no file.
    void WriteLayer(std::string const& name, std::string const& qrl, std::string const& xml)
    {
        if (!qrl.empty())
            m_folders.WriteEncipheredResource(name + "/" + name + ".qrl", qrl);
        if (!xml.empty())
            m_folders.WriteEncipheredResource(name + "/" + name + ".xml", xml);
    }

    // The names of the stack's layers, bottom first.
    static std::vector<std::string> StackNames()
    {
        std::vector<std::string> names;
        for (Layer const* layer : Layer::s_layers)
            names.push_back(layer->GetName());
        return names;
    }

    ::testing::AssertionResult DocumentsBalanced() const { return m_documents.Balanced(); }

    TempFolders m_folders;
    FakeTime m_time;
    test::DocumentMark m_documents;
};

} // namespace quorl::test
