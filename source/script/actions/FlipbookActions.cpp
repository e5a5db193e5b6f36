/*
 * Drives flipbook sprites from scripts: attaches them, gives them page sets and modes, plays them,
 * tests their mode and waits on sprites. Constructors parse the XML node once, but names are
 * resolved when an action runs, against the calling layer and sprite. The two plays put their
 * resolved names in a pooled record, install pages and set a mode in StartAction, then poll in
 * StepAction until the flipbook has left that mode. The waits share one Execute that keeps the
 * watched sprite in the caller's data slot between calls.
 */
#include "script/actions/FlipbookActions.h"

#include "core/Truncate.h"
#include "core/XmlNode.h"
#include "scene/Sprite.h"
#include "scene/sprites/Flipbook.h"
#include "scene/sprites/FlipbookPages.h"
#include "script/actions/ActionText.h"

#include <cstdint>
#include <utility>

namespace quorl::actions
{

using sprites::Flipbook;

namespace
{

char const* const kDefaultFolder = "objects";

// A flipbook name: typed, so that a marker showing a flipbook stands for it.
TargetSprite FlipbookName(XmlNode const* node)
{
    return TargetSprite(AttributeText(node, "flipbook"), Flipbook::s_classID);
}

// The flipbook the typed name finds, or null.
Flipbook* FindFlipbook(TargetSprite const& name, Layer* layer, Sprite* sprite)
{
    Sprite* const found = name.GetTypedTarget(layer, sprite, nullptr);
    return found && found->GetType() == Flipbook::s_classID ? static_cast<Flipbook*>(found)
                                                             : nullptr;
}

// `path` as written, or the default folder when the attribute is absent.
std::string FolderAttribute(XmlNode const* node)
{
    std::string path;
    // Absence is what counts here: a `path` written as an empty string stays empty, whereas
    // InstallPages also replaces an empty folder.
    if (!node->GetAttribute("path", path))
        path = kDefaultFolder;
    return path;
}

// `page` as an integer; `relative` when its text starts with a sign.
void ReadPage(XmlNode const* node, int& page, bool& relative)
{
    char const* const text = node->GetAttribute("page");
    page = text ? XmlNode::TextToInt(text) : 0;
    relative = text && (text[0] == '+' || text[0] == '-');
}

// The page set of the record's object, when it names one, in its folder or the default.
template <typename Record> void InstallPages(Flipbook* flipbook, Record const* record)
{
    if (record->object.empty())
        return;
    flipbook->SetPages(
        FlipbookPages::Get(record->path.empty() ? kDefaultFolder : record->path, record->object));
}

// The cast holds because CreateActionData records nothing but what FindFlipbook returned. Callers
// use the result without a null test, so the target must still be alive.
Flipbook* TargetOf(SpriteAction::SpriteActionData const* data)
{
    return static_cast<Flipbook*>(data->GetTarget());
}

} // namespace

// --- attach_flipbook ------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(AttachFlipbook, "attach_flipbook")

AttachFlipbook::AttachFlipbook(XmlNode const* node)
    : m_attachTo(AttributeText(node, "attach_to")), m_path(FolderAttribute(node)),
      m_object(AttributeText(node, "object")), m_name(AttributeText(node, "name"))
{
    std::string mode;
    // Absent and unrecognised differ: no `mode` gives loop, while a word that ParseMode does not
    // know gives the fallback, 0.
    m_mode = node->GetAttribute("mode", mode) ? Flipbook::ParseMode(mode, 0) : Flipbook::kLoop;
}

int AttachFlipbook::Execute(Layer* layer, Sprite* sprite, void**)
{
    Sprite* const target = m_attachTo.GetTarget(layer, sprite, nullptr);
    if (!target)
        return kNext;
    std::string const name = ResolvedName(m_name, layer, sprite);
    auto* const flipbook = new Flipbook(target->GetClock());
    std::string const object = ResolvedName(m_object, layer, sprite);
    if (!object.empty())
        flipbook->SetPages(FlipbookPages::Get(ResolvedName(m_path, layer, sprite), object));
    flipbook->SetMode(m_mode);
    // Attached last, so that the target receives a flipbook whose pages and mode are already set.
    target->AttachSprite(flipbook, name, false);
    return kNext;
}

void AttachFlipbook::Terminate(Layer*, Sprite*, void**) {}

// --- if_flipbook_mode -----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(IfFlipbookMode, "if_flipbook_mode")

IfFlipbookMode::IfFlipbookMode(XmlNode const* node)
    : EvaluatedConditional(node), m_flipbook(FlipbookName(node)),
      m_mask(Flipbook::ParseModeSet(AttributeText(node, "mode")))
{
}

EvaluatedConditional::Answer IfFlipbookMode::Evaluate(Layer* layer, Sprite* sprite)
{
    Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite);
    if (!flipbook)
        return kUnresolved;
    // One shared bit is enough: with mask 6, mode 2 is true and mode 1 is false. A mask of 0
    // matches no mode and gives kFalse, whereas a missing flipbook gives kUnresolved and takes
    // neither branch.
    return (flipbook->GetMode() & m_mask) != 0 ? kTrue : kFalse;
}

// --- play_flipbook --------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(PlayFlipbook, "play_flipbook")
RecordPool<PlayFlipbook::PlayData> PlayFlipbook::s_playDataPool;

PlayFlipbook::PlayData::PlayData(Sprite* target, std::string path, std::string object)
    : SpriteActionData(target), path(std::move(path)), object(std::move(object))
{
}

PlayFlipbook::PlayFlipbook(XmlNode const* node)
    : SpriteAction(node), m_flipbook(FlipbookName(node)), m_path(AttributeText(node, "path")),
      m_object(AttributeText(node, "object"))
{
    node->GetBoolAttribute("reverse", m_reverse, false);
}

// Resolves the names once for the run, so a name that would resolve differently later does not
// affect a play already created.
SpriteAction::SpriteActionData* PlayFlipbook::CreateActionData(Layer* layer, Sprite* sprite)
{
    Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite);
    if (!flipbook)
        return nullptr;
    return s_playDataPool.Create(flipbook, ResolvedName(m_path, layer, sprite),
                                 ResolvedName(m_object, layer, sprite));
}

void PlayFlipbook::DestroyActionData(SpriteActionData* data)
{
    s_playDataPool.Destroy(static_cast<PlayData*>(data));
}

bool PlayFlipbook::StartAction(Layer*, Sprite*, SpriteActionData* data)
{
    Flipbook* const flipbook = TargetOf(data);
    InstallPages(flipbook, static_cast<PlayData*>(data));
    // Tested after InstallPages, since that call may have supplied the first pages. With none,
    // returning true ends the action without touching the mode.
    if (flipbook->GetNumPages() == 0)
        return true;
    flipbook->SetMode(m_reverse ? Flipbook::kReverse : Flipbook::kPlay);
    return false;
}

bool PlayFlipbook::StepAction(Layer*, Sprite*, SpriteActionData* data)
{
    // Any change of mode ends the action, whether the flipbook finished or another action set a
    // different mode. A second play in the same direction sets the same mode, so it keeps this one
    // waiting too.
    return TargetOf(data)->GetMode() != (m_reverse ? Flipbook::kReverse : Flipbook::kPlay);
}

// --- play_to_page ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(PlayToPage, "play_to_page")
RecordPool<PlayToPage::PlayData> PlayToPage::s_playDataPool;

PlayToPage::PlayData::PlayData(Sprite* target, std::string path, std::string object, int page,
                               bool relative, bool percent)
    : SpriteActionData(target), path(std::move(path)), object(std::move(object)), page(page),
      relative(relative), percent(percent)
{
}

PlayToPage::PlayToPage(XmlNode const* node)
    : SpriteAction(node), m_flipbook(FlipbookName(node)), m_path(AttributeText(node, "path")),
      m_object(AttributeText(node, "object"))
{
    ReadPage(node, m_page, m_relative);
    node->GetBoolAttribute("percent", m_percent, false);
}

// Page, sign and percent travel as written in the record, because the page count they depend on is
// settled only once StartAction has installed the set.
SpriteAction::SpriteActionData* PlayToPage::CreateActionData(Layer* layer, Sprite* sprite)
{
    Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite);
    if (!flipbook)
        return nullptr;
    return s_playDataPool.Create(flipbook, ResolvedName(m_path, layer, sprite),
                                 ResolvedName(m_object, layer, sprite), m_page, m_relative,
                                 m_percent);
}

void PlayToPage::DestroyActionData(SpriteActionData* data)
{
    s_playDataPool.Destroy(static_cast<PlayData*>(data));
}

// Takes the percentage first, then adds the current page, then clamps. 50 percent of 7 pages is
// 3.5, cut to 3; relative from page 5 that makes 8, which is clamped to the last page, 6.
unsigned PlayToPage::TargetPage(int page, bool relative, bool percent, unsigned current,
                                unsigned count)
{
    std::int64_t p = page;
    if (percent)
        p = TruncateToInt(double(float(page) / 100.0f * float(count)));
    if (relative)
        p += current;
    // A target before the first page becomes page 0, unlike set_flipbook_page, which then does
    // nothing.
    if (p < 0)
        return 0;
    return p >= std::int64_t(count) ? count - 1 : unsigned(p);
}

bool PlayToPage::StartAction(Layer*, Sprite*, SpriteActionData* data)
{
    auto* const record = static_cast<PlayData*>(data);
    Flipbook* const flipbook = TargetOf(data);
    InstallPages(flipbook, record);
    unsigned const count = flipbook->GetNumPages();
    // TargetPage needs at least one page: with a count of 0, its count - 1 would wrap to the
    // largest unsigned value.
    if (count == 0)
        return true;
    flipbook->PlayToPage(TargetPage(record->page, record->relative, record->percent,
                                    flipbook->GetPage(), count),
                         Flipbook::kPingPong);
    return false;
}

bool PlayToPage::StepAction(Layer*, Sprite*, SpriteActionData* data)
{
    return TargetOf(data)->GetMode() != Flipbook::kPlayToPage;
}

// --- set_flipbook ---------------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetFlipbook, "set_flipbook")

SetFlipbook::SetFlipbook(XmlNode const* node)
    : m_flipbook(FlipbookName(node)), m_path(FolderAttribute(node)),
      m_object(AttributeText(node, "object")),
      m_mode(Flipbook::ParseMode(AttributeText(node, "mode"), 0))
{
}

int SetFlipbook::Execute(Layer* layer, Sprite* sprite, void**)
{
    Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite);
    if (!flipbook)
        return kNext;
    flipbook->SetPages(FlipbookPages::Get(ResolvedName(m_path, layer, sprite),
                                          ResolvedName(m_object, layer, sprite)));
    // 0 stands for both an absent and an unrecognised mode and leaves the flipbook's mode alone;
    // set_flipbook_mode applies the 0 instead.
    if (m_mode != 0)
        flipbook->SetMode(m_mode);
    return kNext;
}

void SetFlipbook::Terminate(Layer*, Sprite*, void**) {}

// --- set_flipbook_mode ----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetFlipbookMode, "set_flipbook_mode")

SetFlipbookMode::SetFlipbookMode(XmlNode const* node)
    : m_flipbook(FlipbookName(node)), m_mode(Flipbook::ParseMode(AttributeText(node, "mode"), 0))
{
}

int SetFlipbookMode::Execute(Layer* layer, Sprite* sprite, void**)
{
    if (Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite))
        flipbook->SetMode(m_mode);
    return kNext;
}

void SetFlipbookMode::Terminate(Layer*, Sprite*, void**) {}

// --- set_flipbook_page ----------------------------------------------------------------------

QUORL_ACTION_DEFINITION(SetFlipbookPage, "set_flipbook_page")

SetFlipbookPage::SetFlipbookPage(XmlNode const* node) : m_flipbook(FlipbookName(node))
{
    ReadPage(node, m_page, m_relative);
}

int SetFlipbookPage::Execute(Layer* layer, Sprite* sprite, void**)
{
    Flipbook* const flipbook = FindFlipbook(m_flipbook, layer, sprite);
    if (!flipbook || flipbook->GetNumPages() == 0)
        return kNext;
    // Widened before the sum: an int added to an unsigned becomes unsigned, so -3 from page 2
    // would come out as 4294967295 and show the last page. In 64 bits it is -1, and the next test
    // drops it.
    std::int64_t const page = std::int64_t(m_page) + (m_relative ? flipbook->GetPage() : 0u);
    if (page < 0)
        return kNext;
    unsigned const last = flipbook->GetNumPages() - 1;
    flipbook->GotoPage(page > std::int64_t(last) ? last : unsigned(page));
    return kNext;
}

void SetFlipbookPage::Terminate(Layer*, Sprite*, void**) {}

// --- The waits ------------------------------------------------------------------------------

RecordPool<SpriteWait::WaitData> SpriteWait::s_waitDataPool;

int SpriteWait::Execute(Layer* layer, Sprite* sprite, void** data)
{
    auto* record = static_cast<WaitData*>(*data);
    // The name is looked up while the slot is empty; after that the record decides, so the wait
    // stays on the same sprite even if the name would now find another. A sprite that has died
    // reads as null and ends the wait.
    Sprite* const watched = record ? record->sprite.Get() : Find(layer, sprite);
    if (watched && !IsOver(watched))
    {
        if (!record)
            record = s_waitDataPool.Create(WaitData{watched});
        *data = record;
        // Without a record the next call could not know its sprite, so the wait is given up
        // instead of holding the list.
        return record ? kWait : kNext;
    }
    Terminate(layer, sprite, data);
    return kNext;
}

// Clearing the slot keeps a later call from giving the same record back twice, and lets a new
// Execute start from a fresh lookup.
void SpriteWait::Terminate(Layer*, Sprite*, void** data)
{
    s_waitDataPool.Destroy(static_cast<WaitData*>(*data));
    *data = nullptr;
}

QUORL_ACTION_DEFINITION(WaitFlipbookMode, "wait_flipbook_mode")

WaitFlipbookMode::WaitFlipbookMode(XmlNode const* node)
    : m_flipbook(FlipbookName(node)), m_mask(Flipbook::ParseModeSet(AttributeText(node, "mode")))
{
}

Sprite* WaitFlipbookMode::Find(Layer* layer, Sprite* sprite) const
{
    return FindFlipbook(m_flipbook, layer, sprite);
}

bool WaitFlipbookMode::IsOver(Sprite* watched) const
{
    // An empty mask could never match and would hold the list for good, so it counts as over. The
    // cast relies on Find, which supplies the watched sprite and returns flipbooks or null.
    return m_mask == 0 || (static_cast<Flipbook*>(watched)->GetMode() & m_mask) != 0;
}

QUORL_ACTION_DEFINITION(WaitForSprite, "wait_for_sprite")

WaitForSprite::WaitForSprite(XmlNode const* node) : m_sprite(AttributeText(node, "sprite")) {}

Sprite* WaitForSprite::Find(Layer* layer, Sprite* sprite) const
{
    return m_sprite.GetTarget(layer, sprite, nullptr);
}

bool WaitForSprite::IsOver(Sprite* watched) const
{
    // With last ticket 5, serving 5 still waits and serving 6 is over. Both numbers are read at
    // each call, so a ticket taken during the wait prolongs it.
    return watched->GetServingTicket() > watched->GetLastTicket();
}

} // namespace quorl::actions
