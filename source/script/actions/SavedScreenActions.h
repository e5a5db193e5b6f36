// The actions on the screen a profile keeps (its current-screen section):
//   save_screen         the active profile keeps the name of the bottom layer of the stack
//                       (the empty text on an empty stack); the file is not written;
//   restore_screen      queues the change to the screen the active profile keeps, read at
//                       the visit (an empty name changes to a screen that cannot load, which
//                       leaves the stack empty);
//   set_current_screen  shows a profile's kept screen through a text sprite: its suffix key
//                       becomes the screen name (or `default_key` when none is kept), so the
//                       sprite shows the string-table entry named after the screen.
// Without any profile nothing is kept and the kept name reads empty. None keeps run state.
// Main thread only.
#pragma once

#include "script/Action.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"

#include <string>

namespace quorl::actions
{

class SaveScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SaveScreen);

    explicit SaveScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class RestoreScreen : public Action
{
public:
    QUORL_ACTION_STATICS(RestoreScreen);

    explicit RestoreScreen(XmlNode const* node);
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;
};

class SetCurrentScreen : public Action
{
public:
    QUORL_ACTION_STATICS(SetCurrentScreen);

    // What the text sprite is given: with no profile of the slot, the empty literal suffix
    // (literal true, suffixKey empty); otherwise the suffix key. Then the show-text flag.
    struct Choice
    {
        bool literal;
        std::string suffixKey;
        bool showText;
    };
    // The choice for a slot as written (0: the active profile; n: the profile of slot n − 1)
    // over the profiles as they are now: the kept screen name, or defaultKey when that is
    // empty; show-text when append is true or the chosen key is empty.
    static Choice Choose(unsigned slot, bool append, std::string const& defaultKey);

    // `string` (name of a text sprite, required: a missing one is the acting sprite),
    // `slot` (unsigned, 0), `append` (boolean, 0), `default_key` (text, empty).
    explicit SetCurrentScreen(XmlNode const* node);
    // Nothing when the text sprite does not resolve; always 0.
    int Execute(Layer* layer, Sprite* sprite, void** data) override;
    void Terminate(Layer* layer, Sprite* sprite, void** data) override;

private:
    TargetSprite m_string;
    unsigned m_slot = 0;
    bool m_append = false;
    std::string m_defaultKey;
};

} // namespace quorl::actions
