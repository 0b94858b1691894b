// script_records: the records of the mission-script language and of the interpreter's saved
// state, kept here because every Game holds them.
#pragma once

#include "base/rng.h"
#include "model/compare.h"
#include "model/ent.h"
#include "model/map.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bm {

// An owned child node with value semantics: copying copies the subtree. Only a moved-from box
// is empty; it copies and compares as empty.
template <typename T>
class Boxed {
public:
    Boxed() : p_(std::make_unique<T>()) {}
    Boxed(T value) : p_(std::make_unique<T>(std::move(value))) {}
    Boxed(const Boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    Boxed(Boxed&& o) noexcept : p_(std::move(o.p_)) {}
    Boxed& operator=(const Boxed& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&& o) noexcept {
        p_ = std::move(o.p_);
        return *this;
    }
    ~Boxed() = default;

    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    friend bool operator==(const Boxed& a, const Boxed& b) {
        if (!a.p_ || !b.p_) return a.p_ == b.p_;
        return *a.p_ == *b.p_;
    }

private:
    std::unique_ptr<T> p_;
};

// ---- expressions (Val), 16 variants ----------------------------------------------------

struct Val;

namespace val {
struct Num { double n = 0.0; bool operator==(const Num&) const = default; };
struct Bool { bool b = false; bool operator==(const Bool&) const = default; };
struct Var { std::string name; bool operator==(const Var&) const = default; };
struct Gold { bool operator==(const Gold&) const = default; };
struct Mana { bool operator==(const Mana&) const = default; };
struct Time { bool operator==(const Time&) const = default; };
struct Creatures { int32_t side = 0; std::string kind; bool operator==(const Creatures&) const = default; };
struct InZone {
    std::string zone;
    int32_t side = 0;
    std::string kind;
    bool operator==(const InZone&) const = default;
};
struct Random { Boxed<Val> a; Boxed<Val> b; bool operator==(const Random&) const = default; };
struct Math { std::string op; Boxed<Val> a; Boxed<Val> b; bool operator==(const Math&) const = default; };
struct Cmp { std::string op; Boxed<Val> a; Boxed<Val> b; bool operator==(const Cmp&) const = default; };
struct And { Boxed<Val> a; Boxed<Val> b; bool operator==(const And&) const = default; };
struct Or { Boxed<Val> a; Boxed<Val> b; bool operator==(const Or&) const = default; };
struct Not { Boxed<Val> a; bool operator==(const Not&) const = default; };
struct EventKind { std::string kind; bool operator==(const EventKind&) const = default; };
struct WeatherIs { std::string kind; bool operator==(const WeatherIs&) const = default; };
}  // namespace val

// The variant index is the expression's number in the format.
struct Val {
    std::variant<val::Num, val::Bool, val::Var, val::Gold, val::Mana, val::Time, val::Creatures, val::InZone,
                 val::Random, val::Math, val::Cmp, val::And, val::Or, val::Not, val::EventKind, val::WeatherIs>
        v;
    bool operator==(const Val&) const = default;
};

// ---- where Spawn puts its units ----------------------------------------------------------

namespace place {
struct Zone { std::string zone; bool operator==(const Zone&) const = default; };
struct Event { bool operator==(const Event&) const = default; };
struct Core { bool operator==(const Core&) const = default; };
}  // namespace place

struct Place {
    std::variant<place::Zone, place::Event, place::Core> p;
    bool operator==(const Place&) const = default;
};

// ---- trigger kinds, 14 variants --------------------------------------------------------------

namespace trigger {
struct ZoneEnter { std::string zone; int32_t side = 0; std::string kind; bool operator==(const ZoneEnter&) const = default; };
struct ZoneLeave { std::string zone; int32_t side = 0; std::string kind; bool operator==(const ZoneLeave&) const = default; };
struct LineCross { std::string zone; int32_t side = 0; std::string kind; bool operator==(const LineCross&) const = default; };
struct ZoneClaimed { std::string zone; bool operator==(const ZoneClaimed&) const = default; };
struct ZoneDug { std::string zone; bool operator==(const ZoneDug&) const = default; };
struct ZoneCount {
    std::string zone;
    int32_t side = 0;
    std::string kind;
    std::string op;
    double n = 0.0;
    bool operator==(const ZoneCount&) const = default;
};
struct Timer { double secs = 0.0; bool every = false; bool operator==(const Timer&) const = default; };
struct UnitDies { int32_t side = 0; std::string kind; std::string name; bool operator==(const UnitDies&) const = default; };
struct TowerFalls { int32_t side = 0; bool operator==(const TowerFalls&) const = default; };
struct Value {
    std::string what;
    std::string var;
    std::string op;
    double n = 0.0;
    bool operator==(const Value&) const = default;
};
struct RoomBuilt { std::string room; bool operator==(const RoomBuilt&) const = default; };
struct SpellCast { std::string spell; bool operator==(const SpellCast&) const = default; };
struct Slap { bool operator==(const Slap&) const = default; };
struct Research { bool operator==(const Research&) const = default; };
}  // namespace trigger

struct TriggerKind {
    std::variant<trigger::ZoneEnter, trigger::ZoneLeave, trigger::LineCross, trigger::ZoneClaimed,
                 trigger::ZoneDug, trigger::ZoneCount, trigger::Timer, trigger::UnitDies, trigger::TowerFalls,
                 trigger::Value, trigger::RoomBuilt, trigger::SpellCast, trigger::Slap, trigger::Research>
        t;
    bool operator==(const TriggerKind&) const = default;
};

// ---- statements (Block), 23 variants ------------------------------------------------------------

struct Block;

namespace block {
struct Message { std::string text; bool operator==(const Message&) const = default; };
struct Objective { std::string text; bool operator==(const Objective&) const = default; };
struct Hint { std::string text; bool operator==(const Hint&) const = default; };
struct Spawn {
    int32_t side = 0;
    std::string kind;
    Val count;
    Val level;
    Place place;
    std::string name;
    bool operator==(const Spawn&) const = default;
};
struct Wave { Val count; bool operator==(const Wave&) const = default; };
struct Gold { Val amount; bool operator==(const Gold&) const = default; };
struct Mana { Val amount; bool operator==(const Mana&) const = default; };
struct SetVar { std::string name; Val value; bool operator==(const SetVar&) const = default; };
struct AddVar { std::string name; Val value; bool operator==(const AddVar&) const = default; };
struct If {
    Val cond;
    std::vector<Block> then;
    std::vector<Block> els;
    bool operator==(const If&) const;
};
struct Repeat { Val times; std::vector<Block> body; bool operator==(const Repeat&) const; };
struct Until { Val cond; std::vector<Block> body; bool operator==(const Until&) const; };
struct DoUntil { Val cond; std::vector<Block> body; bool operator==(const DoUntil&) const; };
struct Wait { Val secs; bool operator==(const Wait&) const = default; };
struct Win { bool operator==(const Win&) const = default; };
struct Lose { bool operator==(const Lose&) const = default; };
struct Reveal { std::string zone; bool operator==(const Reveal&) const = default; };
struct Camera { std::string zone; bool operator==(const Camera&) const = default; };
struct Terrain { std::string zone; std::string kind; bool operator==(const Terrain&) const = default; };
struct Kill { std::string zone; int32_t side = 0; bool operator==(const Kill&) const = default; };
struct Trigger { std::string name; bool on = false; bool operator==(const Trigger&) const = default; };
struct Weather { std::string kind; Val secs; bool operator==(const Weather&) const = default; };
struct TalentXp { Val amount; bool operator==(const TalentXp&) const = default; };
}  // namespace block

struct Block {
    std::variant<block::Message, block::Objective, block::Hint, block::Spawn, block::Wave, block::Gold,
                 block::Mana, block::SetVar, block::AddVar, block::If, block::Repeat, block::Until,
                 block::DoUntil, block::Wait, block::Win, block::Lose, block::Reveal, block::Camera,
                 block::Terrain, block::Kill, block::Trigger, block::Weather, block::TalentXp>
        b;
    bool operator==(const Block&) const = default;
};

namespace block {
inline bool If::operator==(const If& o) const { return cond == o.cond && then == o.then && els == o.els; }
inline bool Repeat::operator==(const Repeat& o) const { return times == o.times && body == o.body; }
inline bool Until::operator==(const Until& o) const { return cond == o.cond && body == o.body; }
inline bool DoUntil::operator==(const DoUntil& o) const { return cond == o.cond && body == o.body; }
}  // namespace block

// ---- script documents ----------------------------------------------------------------------------

struct TriggerDoc {
    std::string name;
    TriggerKind kind;
    bool once = true;
    bool enabled = true;
    std::vector<Block> script;
    bool operator==(const TriggerDoc&) const = default;
};

struct MissionScripts {
    std::vector<Block> start;
    std::vector<Block> victory;
    std::vector<Block> defeat;
    std::vector<Block> tick;
    std::vector<TriggerDoc> triggers;
    bool operator==(const MissionScripts&) const = default;
};

// A text script a mission may carry beside its block scripts; nothing runs it, it is kept and
// written back with its mission.
inline constexpr std::string_view script_doc_default_language = "rune";

struct ScriptDoc {
    std::string language = std::string(script_doc_default_language);
    std::string source;
    bool operator==(const ScriptDoc&) const = default;
};

// A named area of a mission's map; the shape decides which fields carry it.
struct ZoneDoc {
    std::string name;
    std::string shape = "circle";     // "rect", "circle", "tiles", "line", or any text kept as given
    std::optional<MapPoint> at;
    std::optional<float> radius;
    std::optional<std::vector<TilePoint>> tiles;
    std::optional<MapPoint> from;
    std::optional<MapPoint> to;
    std::optional<float> width;
    bool operator==(const ZoneDoc&) const = default;
};

// ---- interpreter state ----------------------------------------------------------------------------

// A living unit as a run recorded it; heroes are recorded with side 1.
struct Seen {
    uint32_t id = 0;
    UnitKind kind = UnitKind::Worker;
    uint8_t side = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Seen&) const = default;
};

// One level of a thread's position.
struct Frame {
    std::vector<uint64_t> lp;         // pairs: compound statement index, nested list index
    uint64_t idx = 0;
    int64_t left = -1;                // passes still to come of a Repeat; -1 elsewhere
    uint8_t loop_kind = 0;            // 0 once, 1 Repeat, 2 Until, 3 DoUntil
    bool operator==(const Frame&) const = default;
};

enum class ThreadSrcKind : uint8_t { Start, Victory, Defeat, Tick, Trigger };

// The statement list a thread runs; `trigger` is the trigger's position for Trigger.
struct ThreadSrc {
    ThreadSrcKind kind = ThreadSrcKind::Start;
    uint64_t trigger = 0;
    bool operator==(const ThreadSrc&) const = default;
};

// The unit event behind a firing.
struct EventInfo {
    std::optional<UnitKind> kind;
    std::optional<MapPoint> pos;
    bool operator==(const EventInfo&) const = default;
};

struct Thread {
    ThreadSrc src;
    std::vector<Frame> frames;        // innermost last
    float wake = 0.0f;
    EventInfo ev;
    bool operator==(const Thread&) const = default;
};

enum class ScriptEventKind : uint8_t { Spell, Slap };

// A spell cast (with the spell's name) or a slap reported to the interpreter.
struct ScriptEvent {
    ScriptEventKind kind = ScriptEventKind::Slap;
    std::string spell;
    bool operator==(const ScriptEvent&) const = default;
};

// A unit on the line of a line-cross trigger, with the side of the line it stood on (-1 or +1).
struct LineSide {
    uint32_t id = 0;
    int8_t side = 0;
    bool operator==(const LineSide&) const = default;
};

struct SeenTower {
    uint32_t id = 0;
    bool hero = false;
    bool operator==(const SeenTower&) const = default;
};

struct SpawnedName {
    std::string name;
    uint32_t id = 0;
    bool operator==(const SpawnedName&) const = default;
};

struct ScriptLogEntry {
    float time = 0.0f;
    std::string text;
    bool operator==(const ScriptLogEntry&) const = default;
};

// Everything the mission-script interpreter keeps about one match.
struct ScriptState {
    MissionScripts scripts;
    std::vector<ZoneDoc> zones;
    std::map<std::string, double> vars;       // ordered by byte-wise name
    std::vector<bool> enabled;                // one per trigger
    std::vector<bool> done;
    std::vector<std::vector<uint32_t>> inside;
    std::vector<std::vector<LineSide>> sides;
    std::vector<double> last;
    std::vector<Seen> alive;
    std::vector<SeenTower> towers;
    std::vector<uint64_t> rooms;              // empty or 14 room counts
    uint64_t known = 0;
    std::vector<ScriptEvent> events;
    std::vector<SpawnedName> names;
    std::vector<ScriptLogEntry> log;          // at most 60
    bool started = false;
    float next_second = 0.0f;
    XorShift32 rng;
    std::optional<std::string> error;
    std::vector<Thread> threads;
    std::optional<MapPoint> camera_request;   // presentation: taken once by the frame loop
    bool operator==(const ScriptState&) const = default;
};

}  // namespace bm
