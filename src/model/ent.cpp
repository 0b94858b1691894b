// ent: names of unit kinds and jobs, job targets and the text form of a job.
#include "model/ent.h"

#include <array>

namespace bm {

namespace {

// Holds the name and target tables for unit kinds and jobs, and the lookups over them. A kind's
// number is its index, so names and rows must keep the enum's order. Searching by name needs an
// exact match and gives nothing for an unknown one. The target column of the job table settles
// what a job's number means, and job equality, job_tile, job_id and job_text all go by it.
constexpr std::array<std::string_view, unit_kind_count> unit_kind_names = {
    "Worker", "Kobold", "Spider", "Mage", "Ogre", "Knight", "Archer", "Priest", "Dwarf", "Paladin",
    "Jailer", "Priestess", "Chainbreaker", "Bat", "Gargoyle", "Owl", "Wyrm", "Cogling", "Revenant", "Giant",
    "Fairy", "BattleMage", "Ram", "Catapult", "CaveBear", "Beetle", "Trader", "Thief", "Monk", "Ranger",
    "Inquisitor",
};

struct JobRow {
    std::string_view name;
    JobTarget target;
};

constexpr JobTarget N = JobTarget::Nothing;
constexpr JobTarget T = JobTarget::Tile;
constexpr JobTarget I = JobTarget::Id;

constexpr std::array<JobRow, job_kind_count> job_rows = {{
    {"None", N}, {"Dig", T}, {"Claim", T}, {"Deliver", N}, {"Wander", N},
    {"Sleep", T}, {"Eat", T}, {"Train", T}, {"Study", T}, {"Attack", I},
    {"AttackCore", N}, {"Leave", N}, {"Rally", N}, {"Reinforce", T}, {"Repair", I},
    {"AttackTower", I}, {"Carry", I}, {"Pray", T}, {"HealCore", N}, {"TearBridge", T},
    {"Rest", T}, {"Torment", I}, {"Register", N}, {"MakeBed", T}, {"FetchWage", T},
    {"Help", T}, {"Forge", T}, {"Install", I}, {"Brawl", I}, {"Guard", T},
    {"Spar", T}, {"MendBridge", T}, {"RaiseWall", T}, {"March", T},
}};

}  // namespace

// Indexes without a range check, so the caller must rule out no_unit_kind (255) first.
std::string_view unit_kind_name(UnitKind kind) { return unit_kind_names[static_cast<size_t>(kind)]; }

// The unnamed argument only picks the overload by its type; its value is not read.
std::span<const std::string_view> json_enum_names(UnitKind) { return unit_kind_names; }

std::optional<UnitKind> unit_kind_from_name(std::string_view name) {
    for (size_t i = 0; i < unit_kind_names.size(); ++i) {
        if (unit_kind_names[i] == name) return static_cast<UnitKind>(i);
    }
    return std::nullopt;
}

JobTarget job_target_kind(JobKind kind) { return job_rows[static_cast<size_t>(kind)].target; }

std::string_view job_kind_name(JobKind kind) { return job_rows[static_cast<size_t>(kind)].name; }

std::optional<JobKind> job_kind_from_name(std::string_view name) {
    for (size_t i = 0; i < job_rows.size(); ++i) {
        if (job_rows[i].name == name) return static_cast<JobKind>(i);
    }
    return std::nullopt;
}

bool operator==(const Job& a, const Job& b) {
    if (a.kind != b.kind) return false;
    // Two Rally jobs with targets 0 and 5 are equal, as Rally carries nothing, but Dig 5 and Dig 6
    // differ. Comparing whole Ent records relies on this too.
    return job_target_kind(a.kind) == JobTarget::Nothing || a.target == b.target;
}

std::optional<TileIndex> job_tile(const Job& job) {
    if (job_target_kind(job.kind) != JobTarget::Tile) return std::nullopt;
    return job.target;
}

std::optional<uint32_t> job_id(const Job& job) {
    if (job_target_kind(job.kind) != JobTarget::Id) return std::nullopt;
    // Ids are 32 bits wide and job_on widens them to 64, so narrowing here gives back the same id.
    return static_cast<uint32_t>(job.target);
}

std::string job_text(const Job& job) {
    std::string out(job_kind_name(job.kind));
    if (job_target_kind(job.kind) == JobTarget::Nothing) return out;
    out += '(';
    out += std::to_string(job.target);
    out += ')';
    return out;
}

}  // namespace bm
