// Small multiplicative pseudo-random generator: each draw advances the state to
// ((state × 16807) taken to 32 bits) mod 2147483647 and derives its value from the new state.
// Not thread-safe; main thread only.
#pragma once

namespace quorl
{

class RandNum
{
public:
    // A seed of 0 takes its seed from the runtime library's generator seeded with the raw
    // time (1 when that gives 0).
    explicit RandNum(unsigned seed);

    // The process-wide generator, built with seed 0 on first use.
    static RandNum* GetDefault();

    // Advances the state and returns it.
    unsigned Next()
    {
        m_state = (m_state * 16807u) % 2147483647u;
        return m_state;
    }
    // Advances, then the new state mod n. n must not be 0.
    unsigned NextIndex(unsigned n);
    // Advances, then the new state × 2^−31 in single precision. Note that the highest
    // states round to exactly 1.0f.
    float NextFraction() { return float(Next()) * 4.656612873077393e-10f; }

    unsigned GetSeed() const { return m_seed; }
    unsigned GetState() const { return m_state; }
    void SetState(unsigned state) { m_state = state; }

private:
    unsigned m_seed;
    unsigned m_state;
};

} // namespace quorl
