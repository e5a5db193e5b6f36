// Named clocks on the system time (milliseconds, Quorl::s_systemTime) that can be paused
// and resumed; pauses nest. Clocks are made on first use by name, owned by the registry,
// and deleted only by Clock::Shutdown. Main thread only.
#pragma once

#include <map>
#include <string>

namespace quorl
{

class Clock
{
public:
    // The clock of that name (the empty name is the default clock), created running.
    static Clock* Get(std::string const& name);
    // Deletes every registered clock; none may be used afterwards.
    static void Shutdown();

    // (pause start while paused, else the system time) − paused total.
    unsigned GetTime() const;
    void Pause();
    // Ends one pause, or all of them; nothing while running.
    void Resume(bool all);

    bool IsPaused() const { return m_pauseCount != 0; }

private:
    Clock() = default;

    unsigned m_pausedTotal = 0;
    unsigned m_pauseStart = 0;
    unsigned m_pauseCount = 0;

    static std::map<std::string, Clock*> s_clocks;
};

} // namespace quorl
