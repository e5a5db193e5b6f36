// The actions that drive flipbooks (scene/sprites/Flipbook.h) from scripts:
//   attach_flipbook     attaches a new flipbook (page set, mode) to a sprite under a name;
//   if_flipbook_mode    a conditional: the flipbook's mode has any of the listed bits;
//   play_flipbook       a sprite action: plays forward (or `reverse`) to the end;
//   play_to_page        a sprite action: plays to a page (relative with a leading sign, or a
//                       `percent` of the page count) and stops there;
//   set_flipbook        gives a flipbook a page set, then a mode when one is named;
//   set_flipbook_mode   sets the mode (a word that is no mode sets 0);
//   set_flipbook_page   shows a page (relative with a leading sign) and stops;
//   wait_flipbook_mode  holds its list until the mode has any of the listed bits;
//   wait_for_sprite     holds its list until every ticket taken on a sprite has been served.
// Flipbook names are typed: they find a flipbook, or the flipbook a marker shows. A name that
// finds nothing does nothing and gives 0 (no branch, no ticket, no side list). Page sets are
// FlipbookPages::Get of the resolved folder and object. On a flipbook without pages the page
// and play actions change nothing (a set named by `object` is still installed) and the plays
// are done as they start. Page arithmetic is done in 64 bits and clamped to the pages.
//
// The plays keep a record from their class's pool for a run; the two waits keep the sprite
// they resolved at their first call, by its lifeline, in a record in their slot, and end with
// 0 when it dies. The other actions keep nothing. Main thread only.
#pragma once

#include "core/Lifeline.h"
#include "script/Action.h"
#include "script/ActionVarName.h"
#include "script/RecordPool.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"
#include "script/actions/SpriteAction.h"

#include <string>

namespace quorl
{

namespace sprites
{
class Flipbook;
}

namespace actions
{

class AttachFlipbook : public Action
{
public:
    QUORL_ACTION_STATICS(AttachFlipbook);

    // `attach_to` (any sprite; empty: the acting sprite), `path` ("objects" when absent),
    // `object` (empty: no page set), `mode` (one word; loop when absent), `name` (required).
    explicit AttachFlipbook(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_attachTo;
    ActionVarName m_path;
    ActionVarName m_object;
    unsigned m_mode = 0;
    ActionVarName m_name;
};

class IfFlipbookMode : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfFlipbookMode);

    // `flipbook`, `mode` (words joined by '|'; none recognised: the false branch), branches.
    explicit IfFlipbookMode(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetSprite m_flipbook;
    unsigned m_mask = 0;
};

class PlayFlipbook : public SpriteAction
{
public:
    QUORL_ACTION_STATICS(PlayFlipbook);

    struct PlayData : SpriteActionData
    {
        PlayData(Sprite* target, std::string path, std::string object);
        std::string path;   // resolved; empty: "objects"
        std::string object; // resolved; empty: keep the page set
    };
    static RecordPool<PlayData> s_playDataPool;

    // `flipbook`, `path`, `object`, `reverse` (boolean, 0), besides the sprite actions'.
    explicit PlayFlipbook(XmlNode const* node);
    SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) override;
    void DestroyActionData(SpriteActionData* data) override;
    // Installs the set, then mode play (reverse); done at once without pages.
    bool StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;
    // Done once the mode is no longer the one the start set.
    bool StepAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;

private:
    TargetSprite m_flipbook;
    ActionVarName m_path;
    ActionVarName m_object;
    bool m_reverse = false;
};

class PlayToPage : public SpriteAction
{
public:
    QUORL_ACTION_STATICS(PlayToPage);

    struct PlayData : SpriteActionData
    {
        PlayData(Sprite* target, std::string path, std::string object, int page, bool relative,
                 bool percent);
        std::string path;
        std::string object;
        int page;
        bool relative;
        bool percent;
    };
    static RecordPool<PlayData> s_playDataPool;

    // `flipbook`, `path`, `object`, `page` (integer, required; a leading '+' or '-' makes
    // it relative; text that is no number reads as 0), `percent` (boolean, 0), besides the
    // sprite actions'.
    explicit PlayToPage(XmlNode const* node);
    SpriteActionData* CreateActionData(Layer* layer, Sprite* sprite) override;
    void DestroyActionData(SpriteActionData* data) override;
    // Installs the set, then plays towards the page (pingpong's direction); done at once
    // without pages.
    bool StartAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;
    // Done once the mode is no longer play-to-page.
    bool StepAction(Layer* layer, Sprite* sprite, SpriteActionData* data) override;

    // The page a run plays to on `count` (> 0) pages from `current`: a percentage of the
    // count (single precision, truncated), plus the current page when relative, in [0,
    // count - 1].
    static unsigned TargetPage(int page, bool relative, bool percent, unsigned current,
                               unsigned count);

private:
    TargetSprite m_flipbook;
    ActionVarName m_path;
    ActionVarName m_object;
    int m_page = 0;
    bool m_relative = false;
    bool m_percent = false;
};

class SetFlipbook : public Action
{
public:
    QUORL_ACTION_STATICS(SetFlipbook);

    // `flipbook`, `path` ("objects" when absent), `object` (required), `mode` (one word;
    // empty or no mode: the mode stays).
    explicit SetFlipbook(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_flipbook;
    ActionVarName m_path;
    ActionVarName m_object;
    unsigned m_mode = 0;
};

class SetFlipbookMode : public Action
{
public:
    QUORL_ACTION_STATICS(SetFlipbookMode);

    // `flipbook`, `mode` (one word, required; no mode: 0).
    explicit SetFlipbookMode(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_flipbook;
    unsigned m_mode = 0;
};

class SetFlipbookPage : public Action
{
public:
    QUORL_ACTION_STATICS(SetFlipbookPage);

    // `flipbook`, `page` (integer, required; a leading '+' or '-' makes it relative).
    explicit SetFlipbookPage(XmlNode const* node);
    // A page below 0 changes nothing; one past the last shows the last.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_flipbook;
    int m_page = 0;
    bool m_relative = false;
};

// The base of the two waits: the sprite its name finds at the first call is watched for the
// whole wait. Every call, the first included, gives 0 once the wait is over (or the sprite
// has died, or none was found), else 3.
class SpriteWait : public Action
{
public:
    struct WaitData
    {
        LivePtr<Sprite> sprite;
    };
    static RecordPool<WaitData> s_waitDataPool;

    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    // Gives the record back.
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

protected:
    // The sprite to watch, or null.
    virtual Sprite* Find(Layer* layer, Sprite* sprite) const = 0;
    virtual bool IsOver(Sprite* watched) const = 0;
};

class WaitFlipbookMode : public SpriteWait
{
public:
    QUORL_ACTION_STATICS(WaitFlipbookMode);

    // `flipbook`, `mode` (words joined by '|', required; none recognised: over at once).
    explicit WaitFlipbookMode(XmlNode const* node);

private:
    Sprite* Find(Layer* layer, Sprite* sprite) const override;
    bool IsOver(Sprite* watched) const override;

    TargetSprite m_flipbook;
    unsigned m_mask = 0;
};

class WaitForSprite : public SpriteWait
{
public:
    QUORL_ACTION_STATICS(WaitForSprite);

    // `sprite` (any sprite; empty: the acting sprite).
    explicit WaitForSprite(XmlNode const* node);

private:
    Sprite* Find(Layer* layer, Sprite* sprite) const override;
    // The serving ticket is past the last ticket taken.
    bool IsOver(Sprite* watched) const override;

    TargetSprite m_sprite;
};

} // namespace actions
} // namespace quorl
