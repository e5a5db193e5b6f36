// What every action class declares and defines for the tag registration
// (script/ActionRegistration.cpp): its tag, the class id registration gives it, and its
// factory Make<Class>, which builds the action from its element.
//   in the class:  QUORL_ACTION_STATICS(SetAlpha);
//   in the source: QUORL_ACTION_DEFINITION(SetAlpha, "set_alpha")
#pragma once

#define QUORL_ACTION_STATICS(Class)                                                                \
    static char const* const s_qrlToken;                                                           \
    static unsigned s_classID;                                                                     \
    static ::quorl::Action* Make##Class(::quorl::XmlNode const* node)

#define QUORL_ACTION_DEFINITION(Class, tag)                                                        \
    char const* const Class::s_qrlToken = tag;                                                     \
    unsigned Class::s_classID = 0;                                                                 \
    ::quorl::Action* Class::Make##Class(::quorl::XmlNode const* node)                              \
    {                                                                                              \
        return new Class(node);                                                                    \
    }
