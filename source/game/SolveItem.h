// One condition of a screen's solve state (a flag set or cleared, a layer or sprite hidden or
// shown, a flipbook in a mode, ...), made from one logic-file element by the factory
// registered under the element's name. Items have no shared state; each is owned by the
// solve state or block that received it and dies with it. Targets are resolved when the item
// is evaluated, against the screen as current layer and with no acting sprite; a target that
// does not resolve makes the item solved without counting it. Main thread only.
#pragma once

#include <map>
#include <string>

namespace quorl
{

class Screen;
class XmlNode;

class SolveItem
{
public:
    using Factory = SolveItem* (*)(XmlNode const* element, Screen* screen);

    SolveItem() = default;
    SolveItem(SolveItem const&) = delete;
    SolveItem& operator=(SolveItem const&) = delete;
    virtual ~SolveItem();
    // Adds what the item counts to `counted` and what of that is solved to `solved`; true
    // when the item is solved.
    virtual bool IsSolved(Screen* screen, unsigned& counted, unsigned& solved) = 0;

    // The item the element's tag makes for the screen; null for a tag not registered or
    // registered without a factory.
    static SolveItem* CreateSolveItem(XmlNode const* element, Screen* screen);
    // Stores `make` under the tag (replacing an earlier entry; null registers the tag without
    // a factory), counts s_nextClassID up and returns its new value: the class number.
    static unsigned RegisterSolveItemClass(char const* tag, Factory make);
    // The last class number given out; the first registration receives 201.
    static unsigned s_nextClassID;

    // For the items' answers: counts one item, and one solved when `isSolved`; returns `isSolved`.
    static bool Tally(bool isSolved, unsigned& counted, unsigned& solved)
    {
        ++counted;
        if (isSolved)
            ++solved;
        return isSolved;
    }
};

// The tag registry: tag to factory. Made on its first use, kept until exit.
std::map<std::string, SolveItem::Factory>& GetSolveItemFactoryMap();

} // namespace quorl
