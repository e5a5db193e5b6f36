/*
 * Shows the game clock on up to three sprites of a layer and starts action lists when its times
 * are reached. The constructor resolves sprites and lists and attaches one common record; from
 * then on the hosts' callbacks drive the work, Tick for the lists and PreDraw for text and angles.
 * The record lives in a heap block, Shared, whose display pointer turns null when the display
 * dies. Its holder count keeps the block until the last host or running callback has let go.
 */
#include "game/GameTimeDisplay.h"

#include "core/Quorl.h"
#include "core/XmlNode.h"
#include "game/GameClock.h"
#include "scene/AttachedObject.h"
#include "scene/Sprite.h"
#include "scene/sprites/String.h"
#include "script/ActionList.h"
#include "script/TargetActionList.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionText.h"

#include <algorithm>
#include <string>

namespace quorl
{

using actions::AttributeText;

unsigned GameTimeDisplay::s_attachType = 0;

// The record and what keeps it: the display while it lives, and one count per host that
// holds it (plus one for every callback under way).
struct GameTimeDisplay::Shared
{
    // Reads s_attachType on construction, so the type number has to be set before the first
    // display is made. The block passes itself as user data, which is how the static callbacks
    // find it again.
    explicit Shared(GameTimeDisplay* owner)
        : record(s_attachType, "game_time_display", this, &GameTimeDisplay::OnTick,
                 &GameTimeDisplay::OnPreDraw, AttachedObject::Callback(),
                 &GameTimeDisplay::OnDestroy),
          display(owner)
    {
    }

    AttachedObject record;
    GameTimeDisplay* display;
    unsigned holders = 0;
};

namespace
{

Sprite* FindSprite(Layer* layer, XmlNode const* element, char const* name, unsigned classId)
{
    TargetSprite const target(AttributeText(element, name), classId);
    if (target.IsEmpty())
        return nullptr;
    Sprite* const sprite = target.GetTypedTarget(layer, nullptr, nullptr);
    // The type is asked again: a target made before the sprite classes were registered
    // would accept any sprite.
    if (sprite && classId != 0 && sprite->GetType() != classId)
        return nullptr;
    return sprite;
}

SharedPtr<ActionList> FindList(Layer* layer, XmlNode const* element, char const* name)
{
    TargetActionList const target(AttributeText(element, name), false);
    if (target.IsEmpty())
        return SharedPtr<ActionList>();
    return target.GetTarget(layer, static_cast<Sprite*>(nullptr), nullptr);
}

} // namespace

GameTimeDisplay::GameTimeDisplay(Layer* layer, XmlNode const* element)
    : m_layer(layer), m_shared(new Shared(this)), m_destroyListener(this)
{
    unsigned const stringClass = sprites::String::s_classID;
    // An id of 0 would make FindSprite accept a sprite of any type, and the cast below needs a
    // real String.
    if (stringClass != 0)
        m_digital =
            static_cast<sprites::String*>(FindSprite(layer, element, "digital", stringClass));
    m_analog = FindSprite(layer, element, "analog", 0);
    m_fastTime = FindSprite(layer, element, "fast_time", 0);
    m_timeExpiredActions = FindList(layer, element, "time_expired_actions");
    m_fastTimeExpiredActions = FindList(layer, element, "fast_time_expired_actions");
    for (Sprite* const sprite : {static_cast<Sprite*>(m_digital), m_analog, m_fastTime})
        if (sprite)
        {
            // Counted per role, matching the one Release that OnDestroy makes for each attached
            // record.
            ++m_shared->holders;
            sprite->AttachObject(&m_shared->record);
        }
}

GameTimeDisplay::~GameTimeDisplay()
{
    Shared* const shared = m_shared;
    // Cleared first, so destroy callbacks caused by the detaching skip Forget and touch only the
    // block.
    shared->display = nullptr;
    ++shared->holders; // the destroy callbacks below must not free it under this loop
    // One record per role: a sprite of two roles holds it twice.
    for (Sprite* const sprite : {static_cast<Sprite*>(m_digital), m_analog, m_fastTime})
        if (sprite)
            sprite->DetachObject(&shared->record);
    // With two sprites the count goes from 2 to 3, the two destroy callbacks bring it to 1, and
    // this call frees the block. If a host still owes its callback, that later OnDestroy frees it
    // instead.
    Release(shared);
}

void GameTimeDisplay::Release(Shared* shared)
{
    // A count of 0 is not enough: a living display whose sprites are all gone still uses the
    // block, and its destructor then frees it.
    if (--shared->holders == 0 && !shared->display)
        delete shared;
}

void GameTimeDisplay::OnTick(Sprite*, AttachedObject const* record)
{
    auto* const shared = static_cast<Shared*>(record->GetData());
    if (!shared->display)
        return;
    // A list run by Tick can delete the display and its hosts; this extra count keeps the block
    // readable until the call returns.
    ++shared->holders;
    shared->display->Tick(shared);
    Release(shared);
}

void GameTimeDisplay::OnPreDraw(Sprite* host, AttachedObject const* record)
{
    auto* const shared = static_cast<Shared*>(record->GetData());
    if (shared->display)
        shared->display->PreDraw(host);
}

void GameTimeDisplay::OnDestroy(Sprite* host, AttachedObject const* record)
{
    auto* const shared = static_cast<Shared*>(record->GetData());
    // Forget comes before Release, which may free the block.
    if (shared->display)
        shared->display->Forget(host);
    Release(shared);
}

void GameTimeDisplay::OnEvent(EventDestroyingLayerArgListType const& e)
{
    if (e.layer == m_layer)
        delete this;
}

// Called through the record of each host, so several times when there are several sprites; the
// emptied list fields keep the later calls from running a list again.
void GameTimeDisplay::Tick(Shared* shared)
{
    GameClock const* const clock = Quorl::s_gameClock;
    if (!clock)
        return;
    // Each list leaves its field before it runs, and only a display that survived the
    // run goes on.
    if (m_fastTimeExpiredActions && clock->GetFastTime() != 0 &&
        clock->GetTime() >= clock->GetFastTime())
    {
        SharedPtr<ActionList> const list = std::move(m_fastTimeExpiredActions);
        m_fastTimeExpiredActions = SharedPtr<ActionList>();
        // The list gets the hand as its sprite, else the digital one, which is null when only the
        // fast-time mark was found.
        ActionList::Execute(list, m_layer, m_analog ? m_analog : m_digital);
        // The display's members may be gone by now, so only the block, held by OnTick, may be
        // read.
        if (!shared->display)
            return;
    }
    // GetTime is capped at the limit, so the test has to include equality; a plain greater-than
    // would never hold.
    if (m_timeExpiredActions && clock->GetTotalTime() != 0 &&
        clock->GetTime() >= clock->GetTotalTime())
    {
        SharedPtr<ActionList> const list = std::move(m_timeExpiredActions);
        m_timeExpiredActions = SharedPtr<ActionList>();
        ActionList::Execute(list, m_layer, m_analog ? m_analog : m_digital);
    }
}

void GameTimeDisplay::FormatTime(unsigned t, std::wstring& minutes, std::wstring& seconds)
{
    float const value = std::max(static_cast<float>(t) * 0.001f, 0.0f);
    // The fraction is cut off, not rounded: 125400 ms gives 125 whole seconds, shown as "2" and
    // "05".
    auto const whole = static_cast<unsigned>(value);
    minutes = std::to_wstring(whole / 60);
    unsigned const rest = whole % 60;
    seconds = (rest < 10 ? L"0" : L"") + std::to_wstring(rest);
}

float GameTimeDisplay::HandAngle(unsigned t, unsigned limit)
{
    if (limit == 0)
        return 0.0f;
    // Capping t at the limit stops the hand after one full turn. 15000 ms of 60000 is a quarter
    // turn, about 1.571 radians.
    return (static_cast<float>(std::min(t, limit)) * 0.001f) * 6.2831855f /
           (static_cast<float>(limit) * 0.001f);
}

float GameTimeDisplay::MarkAngle(unsigned fast, unsigned limit)
{
    if (fast == 0 || limit == 0)
        return 0.0f;
    // Depends only on the two settings, not on elapsed time: 45000 of 60000 gives about 4.712
    // radians.
    return (static_cast<float>(fast) * 0.001f) * 6.2831855f / (static_cast<float>(limit) * 0.001f);
}

void GameTimeDisplay::PreDraw(Sprite* host)
{
    GameClock const* const clock = Quorl::s_gameClock;
    unsigned const t = clock ? clock->GetTime() : 0;
    unsigned const limit = clock ? clock->GetTotalTime() : 0;
    unsigned const fast = clock ? clock->GetFastTime() : 0;
    // Separate tests, because one sprite can fill several roles. If it is both hand and mark, the
    // mark's angle is set last and stays.
    if (host == m_digital)
    {
        std::wstring minutes;
        std::wstring seconds;
        FormatTime(t, minutes, seconds);
        m_digital->SetPrefix(minutes);
        m_digital->SetSuffix(seconds);
    }
    if (host == m_analog)
        m_analog->SetAngle(HandAngle(t, limit));
    if (host == m_fastTime)
        m_fastTime->SetAngle(MarkAngle(fast, limit));
}

void GameTimeDisplay::Forget(Sprite* host)
{
    // Clears all roles of the host at once, so the destructor no longer detaches from it; a second
    // callback from the same host finds nothing left to clear.
    if (host == m_digital)
        m_digital = nullptr;
    if (host == m_analog)
        m_analog = nullptr;
    if (host == m_fastTime)
        m_fastTime = nullptr;
}

} // namespace quorl
