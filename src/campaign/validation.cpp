// validation: a campaign's problems as fixed English sentences, and the script checks of one
// mission.
#include "campaign/validation.h"

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/goal_text.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <variant>

namespace bm {

namespace {

// Every mission's key as it stands, for the lookups of `next` (a set, so that a file of many
// missions is checked in reasonable time).
using KeySet = std::set<std::string_view, std::less<>>;

KeySet all_keys(const std::vector<MissionDoc>& missions) {
    KeySet keys;
    for (const MissionDoc& m : missions) keys.insert(m.key);
    return keys;
}

bool has_key(const KeySet& keys, std::string_view key) { return keys.count(key) > 0; }

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

}  // namespace

// The zone a zone-kind trigger names, or nullptr for the other kinds.
const std::string* trigger_zone(const TriggerKind& kind) {
    return std::visit(
        [](const auto& k) -> const std::string* {
            if constexpr (requires { k.zone; }) {
                return &k.zone;
            } else {
                return nullptr;
            }
        },
        kind.t);
}

bool is_valid_mission_key(std::string_view key) {
    if (key.empty() || key.size() > 48) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::string quote_text(std::string_view text) {
    std::string out = "\"";
    for (size_t pos = 0; pos < text.size();) {
        size_t at = pos;
        uint32_t c = next_code_point(text, pos);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\t': out += "\\t"; continue;
            case '\r': out += "\\r"; continue;
            case '\n': out += "\\n"; continue;
            case 0: out += "\\0"; continue;
            default: break;
        }
        if (c == bad_code_point) {
            // Bytes that are no character: shown as the replacement character would be.
            out += "\\u{fffd}";
            continue;
        }
        if (is_hidden_code_point(c)) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
            out += buf;
            continue;
        }
        out.append(text.substr(at, pos - at));
    }
    out += '"';
    return out;
}

std::vector<std::string> mission_script_vars(const MissionDoc& mission) {
    std::vector<std::string> names;
    const MissionScripts& s = mission.scripts;
    for (const auto* list : {&s.start, &s.victory, &s.defeat, &s.tick}) collect_set_vars(*list, names);
    for (const TriggerDoc& t : s.triggers) collect_set_vars(t.script, names);
    return names;
}

namespace {

CheckContext mission_context(const MissionDoc& mission) {
    CheckContext context;
    for (const ZoneDoc& z : mission.zones) context.zones.push_back(z.name);
    for (const TriggerDoc& t : mission.scripts.triggers) context.triggers.push_back(t.name);
    context.vars = mission_script_vars(mission);
    return context;
}

size_t count_problems(const std::vector<Block>& blocks, const CheckContext& context) {
    std::vector<BlockProblem> problems;
    BlockPath path;
    check_blocks(blocks, context, path, problems);
    return problems.size();
}

}  // namespace

std::vector<BlockProblem> check_mission_blocks(const MissionDoc& mission,
                                               const std::vector<Block>& blocks) {
    CheckContext context = mission_context(mission);
    std::vector<BlockProblem> problems;
    BlockPath path;
    check_blocks(blocks, context, path, problems);
    return problems;
}

std::vector<std::pair<std::string, uint64_t>> mission_script_problems(const MissionDoc& mission) {
    // One context serves every section: it depends on the mission only.
    const CheckContext context = mission_context(mission);
    const MissionScripts& s = mission.scripts;
    std::vector<std::pair<std::string, uint64_t>> out;
    const std::pair<const char*, const std::vector<Block>*> sections[] = {
        {"start", &s.start}, {"victory", &s.victory}, {"defeat", &s.defeat}, {"tick", &s.tick}};
    for (const auto& [label, blocks] : sections) {
        size_t n = count_problems(*blocks, context);
        if (n > 0) out.emplace_back(label, n);
    }
    for (const TriggerDoc& t : s.triggers) {
        size_t n = count_problems(t.script, context);
        if (const std::string* zone = trigger_zone(t.kind)) {
            bool found = std::any_of(mission.zones.begin(), mission.zones.end(),
                                     [&](const ZoneDoc& z) { return z.name == *zone; });
            if (!found) ++n;
        }
        if (n > 0) out.emplace_back("trigger " + t.name, n);
    }
    return out;
}

std::vector<std::string> validate_campaign(const std::vector<MissionDoc>& missions) {
    if (missions.empty()) return {"campaign has no missions"};
    std::vector<std::string> out;
    const KeySet existing = all_keys(missions);
    std::set<std::string, std::less<>> keys;
    for (const MissionDoc& m : missions) {
        const std::string& key = m.key;
        const std::string head = "mission " + key;
        if (!is_valid_mission_key(key)) {
            out.push_back("invalid mission key: " + quote_text(key));
        } else if (!keys.insert(key).second) {
            out.push_back("duplicate mission key: " + key);
        }
        if (is_blank(m.title)) out.push_back(head + " has no title");
        if (m.size.first < 32 || m.size.first > 512 || m.size.second < 32 || m.size.second > 512) {
            out.push_back(head + " has an out-of-range size: " + std::to_string(m.size.first) + "x" +
                          std::to_string(m.size.second));
        }
        for (const std::string& goal : m.goals) {
            if (!parse_goal(goal)) out.push_back(head + " has an unknown goal: " + goal);
        }
        if (m.next) {
            if (!is_valid_mission_key(*m.next)) {
                out.push_back(head + " has an invalid next mission: " + quote_text(*m.next));
            }
            if (!has_key(existing, *m.next)) {
                out.push_back(head + " has an unknown next mission: " + *m.next);
            }
        }
        std::set<std::string, std::less<>> zone_names;
        for (const ZoneDoc& z : m.zones) {
            if (is_blank(z.name) || !zone_names.insert(z.name).second) {
                out.push_back(head + " has an unnamed or duplicate zone: " + quote_text(z.name));
            }
        }
        std::set<std::string, std::less<>> trigger_names;
        for (const TriggerDoc& t : m.scripts.triggers) {
            if (is_blank(t.name) || !trigger_names.insert(t.name).second) {
                out.push_back(head + " has an unnamed or duplicate trigger: " + quote_text(t.name));
            }
        }
        for (const auto& [label, n] : mission_script_problems(m)) {
            out.push_back(head + " " + label + ": " + std::to_string(n) + " problem(s)");
        }
        for (const BranchDoc& b : m.branches) {
            if (!is_valid_mission_key(b.id)) {
                out.push_back(head + " has an invalid branch id: " + quote_text(b.id));
            }
            if (!parse_goal(b.goal)) {
                out.push_back(head + " branch " + b.id + " has an unknown goal: " + b.goal);
            }
            if (!is_valid_mission_key(b.next)) {
                out.push_back(head + " branch " + b.id + " has an invalid next mission: " +
                              quote_text(b.next));
            } else if (!has_key(existing, b.next)) {
                out.push_back(head + " branch " + b.id + " points to an unknown mission: " + b.next);
            }
        }
    }
    for (const MissionDoc& m : missions) {
        if (m.next && !has_key(existing, *m.next)) {
            out.push_back("mission " + m.key + " next mission does not exist: " + *m.next);
        }
    }
    return out;
}

std::string problems_line(const std::vector<std::string>& problems) {
    std::string out;
    for (size_t i = 0; i < problems.size() && i < problems_in_line; ++i) {
        if (i > 0) out += " | ";
        out += problems[i];
    }
    if (problems.size() > problems_in_line) out += " | \u2026";
    return out;
}

}  // namespace bm
