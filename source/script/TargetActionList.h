// Names of action lists written in XML and resolved at run time. So far only the switch that
// lets plain names be looked up globally, which the configuration sets at start-up before
// any action list is parsed.
#pragma once

namespace quorl
{

class TargetActionList
{
public:
    // Plain list names may be looked up globally (sysconfig.xml, `actions`
    // `allow_default_global`); fixed into each name when it is parsed.
    static inline bool s_allowDefaultGlobal = false;
};

} // namespace quorl
