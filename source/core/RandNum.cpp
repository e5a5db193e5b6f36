/*
 * Picks a nonzero seed, which becomes the starting state that NextIndex advances and reduces.
 */
#include "core/RandNum.h"

#include "core/Quorl.h"

#include <cassert>
#include <cstdlib>

namespace quorl
{

RandNum::RandNum(unsigned seed) : m_seed(seed)
{
    if (m_seed == 0)
    {
        srand(Quorl::GetRawTime());
        m_seed = unsigned(rand());
        // State 0 would repeat forever, because multiplying it gives 0 again.
        if (m_seed == 0)
            m_seed = 1;
    }
    m_state = m_seed;
}

RandNum* RandNum::GetDefault()
{
    static RandNum s_default(0);
    return &s_default;
}

unsigned RandNum::NextIndex(unsigned n)
{
    assert(n != 0);
    unsigned const state = Next();
    return n ? state % n : 0;
}

} // namespace quorl
