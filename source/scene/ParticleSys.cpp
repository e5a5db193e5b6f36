/*
 * Loads particle templates from XML, caches them by name, and runs instances of them attached to
 * host sprites. A template holds the settings and one sprite shared by its instances; an instance
 * holds a fixed pool of particles threaded on a free list and a live list. The host's callbacks
 * drive it: Tick retires and moves live particles and then emits new ones, PreDraw or PostDraw
 * draws them, and Destroy unregisters and deletes the instance. Instances point at their template
 * without owning it, so templates must outlive them. Random values come from one generator shared
 * by all systems.
 */
#include "scene/ParticleSys.h"

#include "core/Clock.h"
#include "core/Quorl.h"
#include "core/SpriteDrawData.h"
#include "core/Truncate.h"
#include "core/Utilities.h"
#include "core/XmlNode.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace quorl
{

// Owns the templates through raw pointers; Shutdown deletes them.
std::map<std::string, ParticleSys*> ParticleSys::s_templates;
// Lookup only, not ownership: the constructor enters an instance and Destroy takes it out.
std::map<std::string, ParticleSys::ParticleSystemInstance*> ParticleSys::s_activeSystems;
unsigned ParticleSys::s_attachType = 0;
std::optional<RandNum> ParticleSys::s_randNum;

namespace
{

// A float attribute; absent, NaN or infinite gives `def`.
float ReadFloat(XmlNode const* node, char const* name, float def)
{
    float value = def;
    node->GetAttribute(name, value, def);
    return std::isfinite(value) ? value : def;
}

// `behavior` compared exactly; `behavior_amount` is read only for a recognised behaviour.
void ReadBehavior(XmlNode const* node, ParticleSys::eAttractorMode& mode, float& amount)
{
    // An unrecognised or absent behaviour leaves both mode and amount as the caller had them.
    std::wstring text;
    node->GetAttribute("behavior", text);
    if (text == L"modulate")
        mode = ParticleSys::kAttractorModulate;
    else if (text == L"flipflop")
        mode = ParticleSys::kAttractorFlipflop;
    else if (text == L"rotate")
        mode = ParticleSys::kAttractorRotate;
    else
        return;
    amount = ReadFloat(node, "behavior_amount", 0.0f);
}

// The integer centre of an edge pair, computed without overflow.
int Centre(int a, int b)
{
    // Division rounds toward zero: edges 3 and 6 give 4, and -3 and 0 give -1.
    return int((std::int64_t(a) + b) / 2);
}

// One step of the generator as a fraction in [0, 1].
float NextDraw()
{
    return ParticleSys::GetRandNum().NextFraction();
}

// Splits from the top byte down, so index 0 is the byte that Draw later fills with alpha:
// 0x80FF4000 gives 128, 255, 64, 0.
void Unpack(unsigned argb, float channels[4])
{
    for (int i = 0; i < 4; ++i)
        channels[i] = float((argb >> (24 - 8 * i)) & 0xFFu);
}

} // namespace

// --- The template -------------------------------------------------------------------------

ParticleSys::ParticleSys(std::string const& name) : m_name(name) {}

ParticleSys::~ParticleSys() = default;

// Builds the generator with seed 0 if nothing has seeded it yet.
RandNum& ParticleSys::GetRandNum()
{
    if (!s_randNum)
        s_randNum.emplace(0u);
    return *s_randNum;
}

// Replaces the shared generator, so the sequence restarts for every system, including those
// already running.
void ParticleSys::SeedRandNum(unsigned seed)
{
    s_randNum.emplace(seed);
}

ParticleSys* ParticleSys::FindSystem(std::string const& name)
{
    auto const it = s_templates.find(name);
    return it == s_templates.end() ? nullptr : it->second;
}

ParticleSys::ParticleSystemInstance* ParticleSys::FindInstance(std::string const& name)
{
    auto const it = s_activeSystems.find(name);
    return it == s_activeSystems.end() ? nullptr : it->second;
}

// Loads the template on first use and takes it from the cache afterwards. With an empty instance
// name it only does that, which serves to preload a template; with a null host no instance is made
// either.
void ParticleSys::CreateParticleSystem(std::string const& templateName,
                                       std::string const& instanceName, Sprite* host)
{
    ParticleSys* system = FindSystem(templateName);
    if (!system)
        system = LoadSystem(templateName);
    if (system && !instanceName.empty())
        system->CreateInstance(instanceName, host);
}

// Like the two setters below, does nothing when no instance is registered under the name.
void ParticleSys::SetParticleSystemActive(std::string const& name, bool active)
{
    if (ParticleSystemInstance* const instance = FindInstance(name))
        instance->SetActive(active);
}

void ParticleSys::SetParticleSystemDrawOrder(std::string const& name, bool drawAbove)
{
    if (ParticleSystemInstance* const instance = FindInstance(name))
        instance->SetDrawAbove(drawAbove);
}

void ParticleSys::SetParticleSystemBounds(std::string const& name, QuorlRect<int> const& bounds)
{
    if (ParticleSystemInstance* const instance = FindInstance(name))
        instance->SetEmitterBounds(bounds);
}

// Reads the file into a new template and caches it. A missing section leaves its members at their
// defaults. Returns null if the file can't be read.
ParticleSys* ParticleSys::LoadSystem(std::string const& name)
{
    std::string path = "./particlesystems/" + name + ".xml";
    Utilities::FixFilePath(path);
    XmlDocument const file = XmlDocument::ReadResource(path, true);
    if (!file)
        return nullptr;
    XmlNode const* const root = file.Get();
    std::unique_ptr<ParticleSys> system(new ParticleSys(name));
    ParticleSys& s = *system;

    if (XmlNode const* const n = root->GetChild("particles"))
    {
        n->GetTimeAttribute("lifetime", s.m_lifetime, 0);
        n->GetAttribute("variance", s.m_lifetimeVariance, 0u);
        n->GetAttribute("max", s.m_poolSize, 0u);
        // The pool is allocated whole for each instance, so the cap bounds the memory that a data
        // file can ask for.
        s.m_poolSize = std::min(s.m_poolSize, kMaxPoolSize);
        // The rate is in particles per second and is stored as milliseconds per particle: 40
        // becomes 25. A rate of 0 reaching the division gives an infinite interval, which emits
        // nothing, unlike an interval of 0, which fills the pool at once.
        float rate = 0.0f;
        if (n->GetAttribute("generate_rate", rate, 0.0f))
            s.m_emissionInterval = 1000.0f / rate;
        n->GetBoolAttribute("orient_to_velocity", s.m_orientToVelocity, false);
    }
    if (XmlNode const* const n = root->GetChild("restart"))
        n->GetTimeAttribute("time", s.m_restartTime, 0);
    root->GetTimeAttribute("system_lifetime", s.m_systemLifetime, 0);
    if (XmlNode const* const n = root->GetChild("fade_in"))
    {
        n->GetTimeAttribute("time", s.m_fadeInTime, 0);
        n->GetAttribute("variance", s.m_fadeInVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("fade_out"))
    {
        n->GetTimeAttribute("time", s.m_fadeOutTime, 0);
        n->GetAttribute("variance", s.m_fadeOutVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("attractor"))
    {
        s.m_attractorDirection = ReadFloat(n, "direction", 0.0f);
        s.m_attractorWeight = ReadFloat(n, "weight", 0.0f);
        ReadBehavior(n, s.m_attractorBehavior, s.m_attractorAmount);
    }
    if (XmlNode const* const n = root->GetChild("attractor_point"))
    {
        s.m_pointAttractor = QuorlPoint<float>(ReadFloat(n, "x", 0.0f), ReadFloat(n, "y", 0.0f));
        s.m_pointAttractorWeight = ReadFloat(n, "weight", 0.0f);
        ReadBehavior(n, s.m_pointAttractorBehavior, s.m_pointAttractorAmount);
    }
    if (XmlNode const* const n = root->GetChild("velocity"))
    {
        s.m_velocityDirection = ReadFloat(n, "direction", 0.0f);
        s.m_startSpeed = ReadFloat(n, "start_speed", 0.0f);
        s.m_endSpeed = ReadFloat(n, "end_speed", 0.0f);
        s.m_directionTolerance = ReadFloat(n, "random_tolerance", 0.0f);
        n->GetAttribute("speed_variance", s.m_speedVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("start_color"))
    {
        s.m_startColor = Utilities::ParseColor(n, nullptr, nullptr, 0);
        n->GetAttribute("variance", s.m_startColorVariance, 0u);
    }
    // Must come after start_color and before end_color: without an end colour the two are then
    // equal, and particles skip the colour blend.
    s.m_endColor = s.m_startColor;
    if (XmlNode const* const n = root->GetChild("end_color"))
    {
        s.m_endColor = Utilities::ParseColor(n, nullptr, nullptr, 0);
        n->GetAttribute("variance", s.m_endColorVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("start_scale"))
    {
        s.m_startScale = ReadFloat(n, "amount", 1.0f);
        n->GetAttribute("variance", s.m_startScaleVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("end_scale"))
    {
        s.m_endScale = ReadFloat(n, "amount", 1.0f);
        n->GetAttribute("variance", s.m_endScaleVariance, 0u);
    }
    if (XmlNode const* const n = root->GetChild("roll"))
    {
        s.m_rollRate = ReadFloat(n, "rate", 0.0f);
        n->GetBoolAttribute("random_start", s.m_randomStartRoll, false);
    }
    if (XmlNode const* const n = root->GetChild("emitter_size"))
    {
        s.m_emitterWidth = ReadFloat(n, "width", 0.0f);
        s.m_emitterHeight = ReadFloat(n, "height", 0.0f);
    }
    // A ring reuses the width and height members for its inner and outer radius, so it overrides
    // emitter_size when both are present.
    if (XmlNode const* const n = root->GetChild("emitter_ring"))
    {
        s.m_emitterWidth = ReadFloat(n, "inner", 0.0f);
        s.m_emitterHeight = ReadFloat(n, "outer", 0.0f);
        s.m_ring = true;
    }
    if (XmlNode const* const n = root->GetChild("sprite"))
        s.m_sprite.reset(Sprite::CreateSprite(nullptr, "particlesystems", n->begin(), std::string(),
                                              Clock::Get(std::string())));

    // The template is released from the unique_ptr only once the map holds it. If the name is
    // already cached, the new copy is destroyed on return and the cached one is kept.
    auto const inserted = s_templates.emplace(name, system.get());
    if (!inserted.second)
        return inserted.first->second; // already cached: instances may point at it
    return system.release();
}

ParticleSys::ParticleSystemInstance* ParticleSys::CreateInstance(std::string const& name,
                                                                 Sprite* host)
{
    if (!host)
        return nullptr;
    return new ParticleSystemInstance(this, name, host);
}

// Instances are not deleted here, only forgotten. They still hold a pointer to their template, so
// none may tick or draw afterwards.
void ParticleSys::Shutdown()
{
    s_activeSystems.clear();
    for (auto& entry : s_templates)
        delete entry.second;
    s_templates.clear();
}

// --- The instance -------------------------------------------------------------------------

ParticleSys::ParticleSystemInstance::ParticleSystemInstance(ParticleSys* system,
                                                            std::string const& name, Sprite* host)
    : m_name(name), m_poolSize(system->m_poolSize), m_numFree(system->m_poolSize),
      m_pool(system->m_poolSize ? new Particle[system->m_poolSize] : nullptr), m_system(system),
      m_host(host), m_attachedObject(
                        s_attachType, std::string(), nullptr,
                        [this](Sprite* h, AttachedObject const* r) { Tick(h, r); },
                        [this](Sprite* h, AttachedObject const* r) { PreDraw(h, r); },
                        [this](Sprite* h, AttachedObject const* r) { PostDraw(h, r); },
                        [this](Sprite* h, AttachedObject const* r) { Destroy(h, r); })
{
    // Chains the whole pool into the free list. The test is written as i + 1 < m_poolSize because
    // m_poolSize - 1 would wrap for an empty pool.
    for (unsigned i = 0; i + 1 < m_poolSize; ++i)
        m_pool[i].next = &m_pool[i + 1];
    m_freeParticles = m_pool.get();
    // The generator is built now, so that no frame builds it.
    GetRandNum();
    // A later instance with the same name takes over this entry, and lookups by name then reach
    // the newer one. The callbacks above capture this, so an instance must stay at its address for
    // life.
    s_activeSystems[name] = this;
    host->AttachObject(&m_attachedObject);
    SetActive(true);
}

// Switches emission only; live particles play out either way. Activating also resets m_lastTick so
// the idle time isn't counted as elapsed. Deactivating zeroes m_activationTime, which Tick reads
// as "restart wait not yet begun".
void ParticleSys::ParticleSystemInstance::SetActive(bool on)
{
    if (on)
    {
        m_lastTick = m_activationTime = Quorl::s_systemTime;
        m_active = true;
    }
    else
    {
        m_activationTime = 0;
        m_active = false;
    }
}

void ParticleSys::ParticleSystemInstance::Tick(Sprite* host, AttachedObject const*)
{
    ParticleSys const& s = *m_system;
    unsigned const now = Quorl::s_systemTime;
    // The unsigned difference stays right when the clock wraps.
    unsigned const elapsed = now - m_lastTick;
    m_lastTick = now;
    float const seconds = float(elapsed) * 0.001f;

    if (m_active && s.m_systemLifetime != 0 && now - m_activationTime >= s.m_systemLifetime)
        SetActive(false);
    // The restart wait starts only after the last live particle is gone. With a system lifetime of
    // 3000, a restart time of 1000 and particles lasting 500 past the end, emission resumes about
    // 4500 after activation.
    if (!m_active && !m_liveParticles)
    {
        if (s.m_restartTime == 0)
            return;
        if (m_activationTime == 0)
            m_activationTime = now; // the restart wait begins
        else if (now - m_activationTime >= s.m_restartTime)
            SetActive(true);
        return;
    }

    QuorlPoint<float> attractor;
    UpdateDirectionalAttractor(seconds, attractor);
    UpdateEmitterBounds(host);

    float const speedChange = s.m_endSpeed - s.m_startSpeed;
    float const scaleChange = s.m_endScale - s.m_startScale;
    float start[4];
    float end[4];
    Unpack(s.m_startColor, start);
    Unpack(s.m_endColor, end);

    // link points at whichever pointer leads to the current particle, the list head or the
    // previous one's next, so unlinking needs no special case for the head.
    Particle** link = &m_liveParticles;
    while (Particle* const p = *link)
    {
        // Retiring here also keeps the unsigned subtraction below from wrapping. A particle whose
        // remaining time equals elapsed gets one last frame at 0.
        if (elapsed > p->remaining)
        {
            *link = p->next;
            p->next = m_freeParticles;
            m_freeParticles = p;
            ++m_numFree;
            continue;
        }
        link = &p->next;

        unsigned const a = p->age;
        p->remaining -= elapsed;
        p->age += elapsed;
        // Old age plus new remaining time makes t run from 0 on the first tick to exactly 1 when
        // nothing remains. For a life of 1000 in steps of 100 the total is 900, and the last step
        // has age 900, so t is 1.
        float const total = float(a) + float(p->remaining);
        float const t = total > 0.0f ? float(a) / total : 1.0f;

        if (s.m_fadeInTime != 0 && a < s.m_fadeInTime)
            p->fade = float(a) / float(s.m_fadeInTime);
        else if (s.m_fadeOutTime != 0 && p->remaining < s.m_fadeOutTime)
            p->fade = float(p->remaining) / float(s.m_fadeOutTime);
        else
            p->fade = 1.0f;

        // Colour follows t linearly, while speed and scale use the eased value. The alpha computed
        // here is replaced by the fade in Draw.
        if (p->colorChanges)
        {
            unsigned color = 0;
            for (int i = 0; i < 4; ++i)
            {
                float const c = std::max(0.0f, start[i] + (end[i] - start[i]) * t);
                color = (color << 8) | (unsigned(c) & 0xFFu);
            }
            p->color = color;
        }

        // Smoothstep: slow at both ends, so t of 0.25 gives about 0.156 and 0.5 gives 0.5.
        float const ease = t * t * (3.0f - 2.0f * t);
        // A tick with no elapsed time must be skipped, since scaling by zero seconds would wipe
        // out the direction kept in the velocity.
        if (p->moving && seconds > 0.0f)
        {
            // A particle at rest has no direction to keep: it takes the attractor's first.
            float const length = p->velocity.Lengthf();
            if (length > 0.0f && std::isfinite(length))
            {
                // After this the velocity is the displacement for this tick, not a speed: speed
                // 100 over 0.02 seconds gives length 2. Dividing by the old length keeps only the
                // direction, so the attractor's earlier pull bends the path without building up
                // speed.
                float const f = (s.m_startSpeed + ease * speedChange) * seconds / length;
                p->velocity.x *= f;
                p->velocity.y *= f;
            }
            if (s.m_attractorWeight > 0.0f)
                p->velocity += attractor;
            p->position += p->velocity;
        }
        if (!s.m_orientToVelocity && s.m_rollRate != 0.0f)
            p->roll += s.m_rollRate * seconds;
        if (s.m_startScale != s.m_endScale)
            p->scale = s.m_startScale + ease * scaleChange;
    }

    // Emission comes after the loop, so new particles are first aged on the next tick.
    if (m_active)
        GenerateParticles(elapsed);
}

// Gives the pull to add to each velocity this tick: the heading vector scaled by weight and
// seconds. In rotate mode the angle advances by a fixed amount per call, whatever the elapsed
// time.
void ParticleSys::ParticleSystemInstance::UpdateDirectionalAttractor(float seconds,
                                                                     QuorlPoint<float>& out)
{
    ParticleSys const& s = *m_system;
    if (!(s.m_attractorWeight > 0.0f))
    {
        out = QuorlPoint<float>();
        return;
    }
    float heading = s.m_attractorDirection;
    if (s.m_attractorBehavior == kAttractorRotate)
    {
        m_attractorAngle += s.m_attractorAmount;
        // Crossing the limit jumps to the other end and drops the excess: 179 plus 5 becomes
        // -179.999, not -176.
        if (m_attractorAngle > 180.0f)
            m_attractorAngle = -179.999f;
        else if (m_attractorAngle < -180.0f)
            m_attractorAngle = 179.999f;
        heading = s.m_attractorDirection + m_attractorAngle;
    }
    else if (s.m_attractorBehavior == kAttractorFlipflop)
    {
        heading = s.m_attractorDirection * m_attractorAngle;
    }
    SetVecToHeading(out, heading);
    float const length = seconds * s.m_attractorWeight;
    out.x *= length;
    out.y *= length;
}

// Recomputed on each tick that updates particles, so the emitter follows a moving host. A ring
// needs only the centre of these bounds; without an emitter size the host's whole area is used.
void ParticleSys::ParticleSystemInstance::UpdateEmitterBounds(Sprite* host)
{
    ParticleSys const& s = *m_system;
    QuorlRect<int> const& b = host->GetBounds();
    if (s.m_ring || !(s.m_emitterWidth > 0.0f || s.m_emitterHeight > 0.0f))
    {
        m_emitterBounds = b;
        return;
    }
    // Integers held exactly in double precision; the edges saturate at the int range.
    double const cx = Centre(b.left, b.right);
    double const cy = Centre(b.top, b.bottom);
    // Half sizes are truncated: a centre of 150 and a width of 51 give edges 125 and 175.
    double const hw = std::trunc(double(s.m_emitterWidth) * 0.5);
    double const hh = std::trunc(double(s.m_emitterHeight) * 0.5);
    m_emitterBounds = QuorlRect<int>(TruncateToInt(cx - hw), TruncateToInt(cx + hw),
                                     TruncateToInt(cy - hh), TruncateToInt(cy + hh));
}

// Turns elapsed time into a whole number of particles and carries the fraction over. At an
// interval of 25, 60 ms wants 2.4: two are emitted and 0.4 is kept, so the next 60 ms wants 2.8.
// An interval of 0 emits every free particle at once.
void ParticleSys::ParticleSystemInstance::GenerateParticles(unsigned elapsed)
{
    float const interval = m_system->m_emissionInterval;
    float wanted = 0.0f;
    unsigned n = m_numFree;
    if (interval != 0.0f)
    {
        wanted = float(elapsed) / interval + m_emissionRemainder;
        // Clamped before any conversion: a NaN gives 0, infinity the free count.
        float const clamped = wanted >= 0.0f ? std::min(wanted, float(m_numFree)) : 0.0f;
        // The second limit covers a free count that rounded up when converted to float.
        n = std::min(unsigned(clamped), m_numFree);
    }
    for (unsigned i = 0; i < n && m_freeParticles; ++i)
        EmitParticle();
    // The remainder is dropped when the pool is exhausted; otherwise the unmet demand would pile
    // up and burst out once particles came free.
    if (interval != 0.0f && m_freeParticles && std::isfinite(wanted))
        m_emissionRemainder = wanted - float(n);
    else
        m_emissionRemainder = 0.0f;
}

// Needs a non-empty free list, which GenerateParticles checks. The random draws are taken in the
// order lifetime, position, heading, speed, roll; adding, removing or reordering one changes
// everything that follows for a given seed.
void ParticleSys::ParticleSystemInstance::EmitParticle()
{
    ParticleSys const& s = *m_system;
    Particle* const p = m_freeParticles;

    double const v =
        s.m_lifetimeVariance != 0 ? double(NextDraw()) * s.m_lifetimeVariance * 0.01 : 0.0;
    // Variance is a percentage and only lengthens life: 2000 with variance 25 and a draw of 0.5
    // gives 2250. The cap below keeps the conversion to unsigned in range.
    double const life = double(s.m_lifetime) + std::floor(v * double(s.m_lifetime));
    p->age = 0;
    p->remaining = unsigned(std::min(life, 4294967295.0));

    QuorlRect<int> const& e = m_emitterBounds;
    if (s.m_ring)
    {
        float const angle = NextDraw() * 360.0f * 0.017453292f;
        // The radius is spread evenly between inner and outer, so particles lie denser toward the
        // inner edge.
        float const radius = s.m_emitterWidth + NextDraw() * (s.m_emitterHeight - s.m_emitterWidth);
        p->position = QuorlPoint<float>(float(Centre(e.left, e.right)) + cosf(angle) * radius,
                                        float(Centre(e.top, e.bottom)) + sinf(angle) * radius);
    }
    else
    {
        std::int64_t x = e.left;
        // The width is taken in 64 bits because the difference of two ints can overflow. Equal
        // edges take no draw.
        if (e.left < e.right)
            x += TruncateToInt(double(NextDraw()) * double(std::int64_t(e.right) - e.left));
        std::int64_t y = e.top;
        if (e.top < e.bottom)
            y += TruncateToInt(double(NextDraw()) * double(std::int64_t(e.bottom) - e.top));
        p->position = QuorlPoint<float>(float(x), float(y));
    }

    p->fade = s.m_fadeInTime != 0 ? 0.0f : 1.0f;
    p->color = s.m_startColor;
    p->colorChanges = s.m_startColor != s.m_endColor;
    p->scale = s.m_startScale;

    p->moving = s.m_startSpeed > 0.0f || s.m_endSpeed > 0.0f || s.m_attractorWeight > 0.0f ||
                s.m_pointAttractorWeight > 0.0f;
    p->velocity = QuorlPoint<float>();
    if (p->moving)
    {
        // The tolerance spreads to one side only: direction 90 with tolerance 30 gives headings
        // from 90 to 120.
        float heading = s.m_velocityDirection;
        if (s.m_directionTolerance != 0.0f)
            heading += NextDraw() * s.m_directionTolerance;
        if (s.m_speedVariance != 0)
            NextDraw(); // the speed variance takes its draw and changes nothing
        // Starts as a full speed per second; the first tick that moves the particle rescales it to
        // that tick's displacement.
        SetVecToHeading(p->velocity, heading);
        p->velocity.x *= s.m_startSpeed;
        p->velocity.y *= s.m_startSpeed;
    }

    p->roll = 0.0f;
    if (!s.m_orientToVelocity && s.m_randomStartRoll)
        p->roll = 180.0f - NextDraw() * 360.0f;

    // The free list must advance before next is overwritten. New particles go to the head of the
    // live list, so they are drawn first and lie under older ones.
    m_freeParticles = p->next;
    --m_numFree;
    p->next = m_liveParticles;
    m_liveParticles = p;
}

void ParticleSys::ParticleSystemInstance::Draw(Sprite*)
{
    Sprite* const sprite = m_system->m_sprite.get();
    if (!m_liveParticles || !sprite)
        return;
    // Filled once from the shared sprite; the loop then overwrites only rotation, colour and
    // position for each particle.
    SpriteDrawData data;
    if (!sprite->GetDrawData(data))
        return;
    // Without a texture the first draw binds nothing, and the fast ones would use whatever
    // texture was bound last.
    if (data.renderMode <= SpriteDrawData::kNoBlend && !data.texture)
        return;
    bool first = true;
    for (Particle* p = m_liveParticles; p; p = p->next)
    {
        QuorlPoint<float> turn;
        if (m_system->m_orientToVelocity)
            turn = p->velocity;
        else
            SetVecToHeading(turn, p->roll);
        float const length = turn.Lengthf();
        // A particle without a usable direction, such as one at rest under orient_to_velocity, is
        // drawn at heading 0 instead of dividing by zero.
        if (!(length > 0.0f) || !std::isfinite(length))
        {
            SetVecToHeading(turn, 0.0f);
            data.sine = turn.x * p->scale;
            data.cosine = turn.y * p->scale;
        }
        else
        {
            // Sine and cosine carry the scale as well as the rotation, hence the division by
            // length to normalise the direction first.
            data.sine = turn.x * (p->scale / length);
            data.cosine = turn.y * (p->scale / length);
        }
        unsigned const alpha = unsigned(TruncateToInt(p->fade * 255.0f)) & 0xFFu;
        p->color = (p->color & 0x00FFFFFFu) | (alpha << 24);
        data.color = p->color;
        data.position = p->position;
        // The first draw sets up the state that the fast draws rely on, so nothing else may be
        // drawn between them.
        if (first)
            Quorl::DrawSprite(data);
        else
            Quorl::DrawSpriteFast(data);
        first = false;
    }
}

void ParticleSys::ParticleSystemInstance::PreDraw(Sprite* host, AttachedObject const*)
{
    if (!m_drawAbove)
        Draw(host);
}

void ParticleSys::ParticleSystemInstance::PostDraw(Sprite* host, AttachedObject const*)
{
    if (m_drawAbove)
        Draw(host);
}

void ParticleSys::ParticleSystemInstance::Destroy(Sprite*, AttachedObject const*)
{
    s_activeSystems.erase(m_name);
    // Nothing may touch the instance after this, including the attached object and its callbacks,
    // which are its members.
    delete this;
}

} // namespace quorl
