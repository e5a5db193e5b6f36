// The actions on string sprites and the string table. `string` names the sprite (empty: the
// acting sprite) and is typed: a string sprite, or a marker showing one.
//   set_string         `string`, `key` (name with tokens): the sprite's key; its selected
//                      letter index stays as it is;
//   set_string_letter  `string`, `index`: a text starting with "r" is one draw of the default
//                      random generator made when the list is parsed, absolute; "+n" and "-n"
//                      step the selected letter (wrapped into the text; only with a key and a
//                      letter selected); any other text selects letter n (counted from 1,
//                      wrapped into the text when the sprite has a key), 0 or empty the whole
//                      text;
//   if_string_letter   `string`, `key`, `index` (unsigned, 0 and absent read 1): without a
//                      `key` text, whether the sprite's own text has its selected letter at
//                      position index; with one, whether the selected letter equals the
//                      letter at position index of the key's table text (a key the table
//                      lacks is entered empty); a text shorter than index runs no branch;
//   if_string_exists   `key`: whether the table has the key (nothing is entered).
// A string sprite that does not resolve does nothing (no branch). Main thread only.
#pragma once

#include "script/ActionVarName.h"
#include "script/TargetSprite.h"
#include "script/actions/ActionDefinition.h"
#include "script/actions/Conditional.h"
#include "script/actions/SpriteTargetAction.h"

namespace quorl::actions
{

class SetString : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetString);
    explicit SetString(XmlNode const* node);

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    ActionVarName m_key;
};

class SetStringLetter : public SpriteTargetAction
{
public:
    QUORL_ACTION_STATICS(SetStringLetter);
    explicit SetStringLetter(XmlNode const* node);

    int GetValue() const { return m_value; }
    bool IsRelative() const { return m_relative; }

private:
    void Apply(Sprite* target, Layer* layer, Sprite* sprite) override;
    int m_value = 0;
    bool m_relative = false;
};

class IfStringLetter : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfStringLetter);
    explicit IfStringLetter(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    TargetSprite m_string;
    ActionVarName m_key;
    unsigned m_index = 1;
};

class IfStringExists : public EvaluatedConditional
{
public:
    QUORL_ACTION_STATICS(IfStringExists);
    explicit IfStringExists(XmlNode const* node);
    Answer Evaluate(Layer* layer, Sprite* sprite) override;

private:
    ActionVarName m_key;
};

} // namespace quorl::actions
