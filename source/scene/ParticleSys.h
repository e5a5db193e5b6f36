// Particle systems: a template (ParticleSys) read from "./particlesystems/<name>.xml" and
// cached by name until Shutdown, and its running instances (ParticleSystemInstance), each a
// fixed pool of Particle records hung on a host sprite as an attached object. An instance
// ticks while its host ticks and draws in the host's layer units, just before or just after
// the host (its draw-above flag). It lives as long as its host, or until its record is
// detached; it uses the system time (Quorl::s_systemTime), not a clock.
//
// Once an instance exists its frames allocate nothing: emitting and dying move records
// between the free and the live list. Failures are quiet: a file that cannot be read gives
// no template (nothing cached, read again at the next use); a template without a drawable
// particle sprite simulates and draws nothing. Main thread only.
#pragma once

#include "core/QuorlPoint.h"
#include "core/QuorlRect.h"
#include "core/RandNum.h"
#include "scene/AttachedObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorl
{

class Sprite;

// One particle; every record is always on exactly one of its instance's two lists.
struct Particle
{
    Particle* next = nullptr;
    QuorlPoint<float> position; // host-layer units
    QuorlPoint<float> velocity; // units per tick once ticked (units per second at birth)
    float scale = 1.0f;
    float roll = 0.0f;            // degrees
    float fade = 1.0f;            // 0 to 1
    unsigned age = 0;             // ms
    unsigned remaining = 0;       // ms of life left
    unsigned color = 0xFFFFFFFFu; // ARGB
    bool colorChanges = false;
    bool moving = false;
};

class ParticleSys
{
public:
    enum eAttractorMode : int
    {
        kAttractorNone = 0,
        kAttractorModulate = 1,
        kAttractorFlipflop = 2,
        kAttractorRotate = 3,
    };

    // The largest pool an instance gets; larger `max` values are capped to it.
    static constexpr unsigned kMaxPoolSize = 16384;

    class ParticleSystemInstance
    {
    public:
        // Builds the pool (free list in pool order), registers under the name (replacing an
        // earlier entry) and appends the record to the host; starts active.
        ParticleSystemInstance(ParticleSys* system, std::string const& name, Sprite* host);
        ParticleSystemInstance(ParticleSystemInstance const&) = delete;
        ParticleSystemInstance& operator=(ParticleSystemInstance const&) = delete;

        // On: last tick = activation time = now, emitting. Off: activation time 0; the live
        // particles keep moving until they die.
        void SetActive(bool on);

        // The attached-object callbacks. Destroy deletes this instance (last thing it does).
        void Tick(Sprite* host, AttachedObject const* record);
        void PreDraw(Sprite* host, AttachedObject const* record);
        void PostDraw(Sprite* host, AttachedObject const* record);
        void Destroy(Sprite* host, AttachedObject const* record);

        // The live particles newest first, the first through Quorl::DrawSprite and the rest
        // through Quorl::DrawSpriteFast; nothing without a particle sprite with a texture.
        void Draw(Sprite* host);
        // Emits what the elapsed ms and the remainder ask for, at most the free records.
        void GenerateParticles(unsigned elapsed);
        // The directional attractor's pull for this tick; (0, 0) without weight.
        void UpdateDirectionalAttractor(float seconds, QuorlPoint<float>& out);

        // --- State, for the actions and tests ---------------------------------------------
        std::string const& GetName() const { return m_name; }
        bool IsActive() const { return m_active; }
        bool IsDrawAbove() const { return m_drawAbove; }
        void SetDrawAbove(bool above) { m_drawAbove = above; }
        QuorlRect<int> const& GetEmitterBounds() const { return m_emitterBounds; }
        void SetEmitterBounds(QuorlRect<int> const& bounds) { m_emitterBounds = bounds; }
        float GetEmissionRemainder() const { return m_emissionRemainder; }
        float GetAttractorAngle() const { return m_attractorAngle; }
        unsigned GetActivationTime() const { return m_activationTime; }
        Particle const* GetLiveParticles() const { return m_liveParticles; }
        unsigned GetNumLive() const { return m_poolSize - m_numFree; }
        unsigned GetNumFree() const { return m_numFree; }
        unsigned GetPoolSize() const { return m_poolSize; }
        Particle const* GetPool() const { return m_pool.get(); }
        ParticleSys const* GetTemplate() const { return m_system; }
        Sprite* GetHost() const { return m_host; }
        AttachedObject const* GetAttachedObject() const { return &m_attachedObject; }

    private:
        ~ParticleSystemInstance() = default;
        // The emitter bounds from the host's bounds and the template's emitter size.
        void UpdateEmitterBounds(Sprite* host);
        // Sets up the free list's first record and moves it to the live list.
        void EmitParticle();

        std::string m_name;
        QuorlRect<int> m_emitterBounds{0, -1, 0, 0};
        float m_emissionRemainder = 0.0f;
        float m_attractorAngle = 0.0f;
        unsigned m_lastTick = 0;
        unsigned m_activationTime = 0;
        bool m_active = true;
        bool m_drawAbove = false;
        Particle* m_liveParticles = nullptr;
        Particle* m_freeParticles = nullptr;
        unsigned m_poolSize = 0;
        unsigned m_numFree = 0;
        std::unique_ptr<Particle[]> m_pool;
        ParticleSys* m_system;
        Sprite* m_host;
        AttachedObject m_attachedObject;
    };

    ParticleSys(ParticleSys const&) = delete;
    ParticleSys& operator=(ParticleSys const&) = delete;

    // The cached template or a newly loaded one; with a non-empty instance name, a new
    // instance of it on the host (owned by the host's record). Nothing without a template
    // or a host.
    static void CreateParticleSystem(std::string const& templateName,
                                     std::string const& instanceName, Sprite* host);
    static ParticleSys* FindSystem(std::string const& name);
    static ParticleSystemInstance* FindInstance(std::string const& name);
    // Each does nothing for a name that is not registered.
    static void SetParticleSystemActive(std::string const& name, bool active);
    static void SetParticleSystemDrawOrder(std::string const& name, bool drawAbove);
    // Stored as the emitter bounds, which the instance's next tick replaces.
    static void SetParticleSystemBounds(std::string const& name, QuorlRect<int> const& bounds);
    // Reads the file into a new registered template; null (nothing cached) when the file is
    // missing, unreadable, not XML or outside the resource folder. A name already cached
    // keeps its template, which is returned.
    static ParticleSys* LoadSystem(std::string const& name);

    // A new instance under the name, replacing an earlier registry entry of that name (the
    // earlier instance runs on, unreachable by name). Null without a host.
    ParticleSystemInstance* CreateInstance(std::string const& name, Sprite* host);

    // Deletes every template with its particle sprite and forgets the instance names. The
    // instances must be gone already (their hosts destroyed).
    static void Shutdown();

    // The particle systems' own generator, built with seed 0 (from the time) on first use.
    static RandNum& GetRandNum();
    // Test seam: a new generator with that seed (0: from the time).
    static void SeedRandNum(unsigned seed);

    static std::map<std::string, ParticleSys*> s_templates;
    static std::map<std::string, ParticleSystemInstance*> s_activeSystems;
    static unsigned s_attachType; // taken by the start-up registration (4)
    static std::optional<RandNum> s_randNum;

    // --- The template's fields (times in ms, angles in degrees) ----------------------------
    std::string m_name;
    unsigned m_poolSize = 0;
    float m_emissionInterval = 0.0f; // ms per particle; 0: every free record each tick
    unsigned m_lifetime = 0;
    unsigned m_systemLifetime = 0; // 0: endless
    unsigned m_restartTime = 0;    // 0: no restart
    unsigned m_fadeInTime = 0;
    unsigned m_fadeOutTime = 0;
    float m_velocityDirection = 0.0f;
    float m_directionTolerance = 0.0f;
    float m_startSpeed = 0.0f; // units per second
    float m_endSpeed = 0.0f;
    float m_attractorDirection = 0.0f;
    float m_attractorWeight = 0.0f; // units per second
    eAttractorMode m_attractorBehavior = kAttractorNone;
    float m_attractorAmount = 0.0f;
    QuorlPoint<float> m_pointAttractor; // read, not used
    float m_pointAttractorWeight = 0.0f;
    eAttractorMode m_pointAttractorBehavior = kAttractorNone;
    float m_pointAttractorAmount = 0.0f;
    float m_startScale = 1.0f;
    float m_endScale = 1.0f;
    float m_rollRate = 0.0f;      // degrees per second
    float m_emitterWidth = 0.0f;  // or the ring's inner radius
    float m_emitterHeight = 0.0f; // or the ring's outer radius
    bool m_randomStartRoll = false;
    bool m_orientToVelocity = false;
    bool m_ring = false;
    // The variances are read and kept; only the lifetime's and the speed's (one draw) act.
    unsigned m_startScaleVariance = 0;
    unsigned m_endScaleVariance = 0;
    unsigned m_lifetimeVariance = 0; // percent
    unsigned m_startColorVariance = 0;
    unsigned m_endColorVariance = 0;
    unsigned m_fadeInVariance = 0;
    unsigned m_fadeOutVariance = 0;
    unsigned m_speedVariance = 0;
    unsigned m_startColor = 0xFFFFFFFFu;
    unsigned m_endColor = 0xFFFFFFFFu;
    std::unique_ptr<Sprite> m_sprite; // the particle sprite; null: nothing is drawn

    ~ParticleSys();

private:
    explicit ParticleSys(std::string const& name);
};

} // namespace quorl
