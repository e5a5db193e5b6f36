// Names of action sets written in XML and resolved at run time. So far only the switch that
// lets plain names be looked up globally, which the configuration sets at start-up before
// any action set is parsed.
#pragma once

namespace quorl
{

class TargetActionSet
{
public:
    // Plain set names may be looked up globally (sysconfig.xml, `actions`
    // `allow_default_global`); fixed into each name when it is parsed.
    static inline bool s_allowDefaultGlobal = false;
};

} // namespace quorl
