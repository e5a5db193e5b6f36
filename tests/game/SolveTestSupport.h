// Helpers of the solve-model tests, on top of the screen tests' fixture (its `note` action
// journals "id@layer"):
//   t_item id= count= call=   a test-only solve item kind, registered after the production
//                             ones: each evaluation journals "item:id", calls the hook named by
//                             `call` (Probes::hooks) with the screen, and answers as the test
//                             set in RecordingItem::answers (solved when not set); it counts
//                             `count` (1 when absent), all solved when it answers true. Making
//                             one journals "make:id".
// A test profile section kind journals the solve-block hooks: "open:name:tag:layer" (the
// element's tag, "-" for none), "close:name", "activate:name", "finish:name".
#pragma once

#include "ScreenTestSupport.h"
#include "game/Profile.h"
#include "game/Screen.h"
#include "game/SolveItem.h"
#include "game/SolveState.h"
#include "game/profileSections/Flags.h"

#include <map>
#include <string>

namespace quorl::test
{

class RecordingItem : public SolveItem
{
public:
    static inline std::map<std::string, bool> answers;

    explicit RecordingItem(XmlNode const* node)
    {
        node->GetAttribute("id", m_id);
        node->GetAttribute("call", m_call);
        node->GetAttribute("count", m_count, 1u);
        ScreenJournal::notes.push_back("make:" + m_id);
    }
    bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) override
    {
        ScreenJournal::notes.push_back("item:" + m_id);
        auto const answer = answers.find(m_id);
        bool const isSolved = answer == answers.end() || answer->second;
        counted += m_count;
        if (isSolved)
            solved += m_count;
        auto const hook = Probes::hooks.find(m_call);
        if (hook != Probes::hooks.end())
        {
            auto const call = hook->second;
            call(screen, nullptr); // may delete the screen, and this item with it
        }
        return isSolved;
    }
    std::string const& GetId() const { return m_id; }

    static SolveItem* Make(XmlNode const* node, Screen*) { return new RecordingItem(node); }

private:
    std::string m_id;
    std::string m_call;
    unsigned m_count = 1;
};

class HookSection : public ProfileSection
{
public:
    static inline unsigned s_sectionId = Profile::kNoSection;
    static ProfileSection* Make() { return new HookSection; }

    void Load(XmlNode const*) override {}
    void Save(XmlWriter&) const override {}
    unsigned GetSectionId() const override { return s_sectionId; }
    void StartSolveBlock(std::string const& block, XmlNode const* element, Layer* layer) override
    {
        ScreenJournal::notes.push_back("open:" + block + ":" +
                                       (element ? element->GetName() : "-") + ":" +
                                       (layer ? layer->GetName() : "-"));
    }
    void EndSolveBlock(std::string const& block) override
    {
        ScreenJournal::notes.push_back("close:" + block);
    }
    void StartActivateSolveBlock(std::string const& block) override
    {
        ScreenJournal::notes.push_back("activate:" + block);
    }
    void FinishActivateSolveBlock(std::string const& block) override
    {
        ScreenJournal::notes.push_back("finish:" + block);
    }
};

class SolveFixture : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        static bool s_registered = false;
        if (!s_registered)
        {
            s_registered = true;
            SolveItem::RegisterSolveItemClass("t_item", &RecordingItem::Make);
            HookSection::s_sectionId =
                Profile::RegisterSectionFactory("t_hooks", &HookSection::Make, nullptr);
        }
        RecordingItem::answers.clear();
        Profile::Init();
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        Layer::s_solveActions.Reset();
        Layer::s_checkAllSolveStatesHook.Reset();
        Layer::s_solveDisplay.Reset();
        Profile::Shutdown();
        RecordingItem::answers.clear();
    }

    static void Raise(std::string const& flag, bool raised = true)
    {
        auto& flags = profileSections::Flags::GetActive()->m_flags;
        if (raised)
            flags.insert(flag);
        else
            flags.erase(flag);
    }

    // A screen of that name pushed on the stack and loaded at once from the children of the
    // logic file's root; one sprite, "s".
    Screen* AddScreen(std::string const& name, std::string const& logic)
    {
        WriteLayer(name, "<sprites><t_sprite name=\"s\"/></sprites>",
                   "<screen>" + logic + "</screen>");
        Screen::AddScreen(name);
        return static_cast<Screen*>(Layer::GetTopLayer());
    }
};

} // namespace quorl::test
