// validation: a campaign's problems, told in the player's language, and the script checks of one
// mission.
#include "campaign/validation.h"

#include "base/lang.h"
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

// The set holds views into the missions' own key strings, so it is good only while `missions`
// lives unchanged. Invalid and repeated keys go in too; the callers test validity before they look
// a key up.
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
            // The choice is made at compile time by the presence of a `zone` field, so a new
            // trigger kind with such a field is picked up here without a change. The pointer leads
            // into `kind` and must not outlive it.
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
    // The ranges are spelled out so that the locale has no say; bytes of non-ASCII characters fall
    // outside them and fail the key.
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

std::string quote_text(std::string_view text) {
    std::string out = "\"";
    // next_code_point moves `pos` on, so the loop has no step of its own, and `at` keeps where the
    // character began. Each `continue` in the switch goes on with the next character.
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
        // This has to come before the copy at the end of the loop, which would otherwise pass the
        // malformed bytes on.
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
        // The character's original bytes are copied, not encoded anew.
        out.append(text.substr(at, pos - at));
    }
    out += '"';
    return out;
}

std::vector<std::string> mission_script_vars(const MissionDoc& mission) {
    std::vector<std::string> names;
    const MissionScripts& s = mission.scripts;
    // All lists add to the same `names`, the fixed sections first and the triggers after them in
    // document order, which settles the order of first appearance.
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

// `blocks` need not be part of the mission, but the known variables come from the mission's own
// scripts alone: one set only in `blocks` is not in the context.
std::vector<BlockProblem> check_mission_blocks(const MissionDoc& mission,
                                               const std::vector<Block>& blocks) {
    CheckContext context = mission_context(mission);
    std::vector<BlockProblem> problems;
    BlockPath path;
    check_blocks(blocks, context, path, problems);
    return problems;
}

namespace {

// The problems of one script section: the four fixed sections by name, a trigger's by its name.
struct SectionProblems {
    std::string_view section;      // "start", "victory", "defeat", "tick" or "trigger"
    std::string_view section_key;  // the key of the problem's sentence
    // Null for the four fixed sections; readers tell a trigger's entry by this pointer. It leads
    // into the mission checked, which must outlive the entry.
    const std::string* trigger = nullptr;
    uint64_t count = 0;
};

std::vector<SectionProblems> section_problems(const MissionDoc& mission) {
    // One context serves every section: it depends on the mission only.
    const CheckContext context = mission_context(mission);
    const MissionScripts& s = mission.scripts;
    std::vector<SectionProblems> out;
    // The table's order is the order in which the sections are reported, ahead of the triggers.
    const struct {
        std::string_view label;
        std::string_view key;
        const std::vector<Block>* blocks;
    } sections[] = {{"start", "campaign.check.start", &s.start},
                    {"victory", "campaign.check.victory", &s.victory},
                    {"defeat", "campaign.check.defeat", &s.defeat},
                    {"tick", "campaign.check.tick", &s.tick}};
    for (const auto& section : sections) {
        const size_t n = count_problems(*section.blocks, context);
        // Sections without problems are left out, so a count in the result is at least 1.
        if (n > 0) out.push_back({section.label, section.key, nullptr, n});
    }
    for (const TriggerDoc& t : s.triggers) {
        size_t n = count_problems(t.script, context);
        // A zone that is not found joins the script's count: two block problems and a missing zone
        // give 3, and a faultless script with a missing zone still gives an entry with 1.
        if (const std::string* zone = trigger_zone(t.kind)) {
            bool found = std::any_of(mission.zones.begin(), mission.zones.end(),
                                     [&](const ZoneDoc& z) { return z.name == *zone; });
            if (!found) ++n;
        }
        if (n > 0) out.push_back({"trigger", "campaign.check.trigger_script", &t.name, n});
    }
    return out;
}

// Fills {0}..{n-1} of `text` with `args` exactly as written, in one pass: a file's keys and names
// are shown as they stand, never looked up as texts of their own.
std::string fill_as_written(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t open = text.find('{', pos);
        // A placeholder takes three characters, so a brace with fewer than two after it is plain
        // text: in "a{0" the brace is at 1, 1 + 2 reaches the size 3, and the rest is copied.
        if (open == std::string::npos || open + 2 >= text.size()) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        const char digit = text[open + 1];
        // For a character below '0' this wraps to a huge number, which the digit test rejects.
        // Only one digit is read, so "{12}" stays as text.
        const size_t index = static_cast<size_t>(digit - '0');
        if (digit >= '0' && digit <= '9' && text[open + 2] == '}' && index < args.size()) {
            // The search resumes behind the placeholder in `text`, so braces inside an argument
            // are not filled: "{0}: {1}" with "{1}" and "x" gives "{1}: x".
            out += args[index];
            pos = open + 3;
        } else {
            // Only the brace is passed over, as a placeholder may start right after it: "{{0}"
            // gives a brace and then the first argument.
            out += '{';
            pos = open + 1;
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, uint64_t>> mission_script_problems(const MissionDoc& mission) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const SectionProblems& p : section_problems(mission))
        out.emplace_back(p.trigger ? "trigger " + *p.trigger : std::string(p.section), p.count);
    return out;
}

std::vector<CampaignProblem> campaign_problems(const std::vector<MissionDoc>& missions) {
    if (missions.empty()) return {CampaignProblem{"campaign.check.no_missions", {}, std::nullopt}};
    std::vector<CampaignProblem> out;
    // Gathered from all missions before the loop, so a mission may lead to one that stands later
    // in the list.
    const KeySet existing = all_keys(missions);
    // This set grows as the loop goes: with two missions of the same key, the first passes and the
    // second is reported.
    std::set<std::string, std::less<>> keys;
    for (size_t i = 0; i < missions.size(); ++i) {
        const MissionDoc& m = missions[i];
        const std::string& key = m.key;
        const auto add = [&](std::string_view text_key, std::vector<std::string> args) {
            out.push_back(CampaignProblem{text_key, std::move(args), i});
        };
        // An invalid key is never inserted, so two missions with the same invalid key are each
        // told as invalid and not as duplicates.
        if (!is_valid_mission_key(key)) {
            add("campaign.check.invalid_key", {quote_text(key)});
        } else if (!keys.insert(key).second) {
            add("campaign.check.duplicate_key", {key});
        }
        if (is_blank(m.title)) add("campaign.check.no_title", {key});
        // Both bounds are allowed, 32 and 512 included, and a mission with both sides out of range
        // gets one problem.
        if (m.size.first < 32 || m.size.first > 512 || m.size.second < 32 || m.size.second > 512)
            add("campaign.check.size", {key, std::to_string(m.size.first), std::to_string(m.size.second)});
        for (const std::string& goal : m.goals)
            if (!parse_goal(goal)) add("campaign.check.unknown_goal", {key, goal});
        // A next mission that cannot be a key names no mission either: it is told once.
        if (m.next) {
            if (!is_valid_mission_key(*m.next)) {
                add("campaign.check.invalid_next", {key, quote_text(*m.next)});
            } else if (!has_key(existing, *m.next)) {
                add("campaign.check.unknown_next", {key, *m.next});
            }
        }
        // Names need to be unique only within their mission, and a zone may share its name with a
        // trigger. A blank name is reported each time without being inserted.
        std::set<std::string, std::less<>> zone_names;
        for (const ZoneDoc& z : m.zones)
            if (is_blank(z.name) || !zone_names.insert(z.name).second)
                add("campaign.check.zone", {key, quote_text(z.name)});
        std::set<std::string, std::less<>> trigger_names;
        for (const TriggerDoc& t : m.scripts.triggers)
            if (is_blank(t.name) || !trigger_names.insert(t.name).second)
                add("campaign.check.trigger", {key, quote_text(t.name)});
        // Each section gives one problem that carries its count, however many of its blocks are at
        // fault.
        for (const SectionProblems& p : section_problems(m)) {
            if (p.trigger)
                add("campaign.check.trigger_script", {key, *p.trigger, std::to_string(p.count)});
            else
                add(p.section_key, {key, std::to_string(p.count)});
        }
        // The three checks are independent, so one branch can add up to three problems. Unlike the
        // mission's own `next`, a branch's is not optional: an empty one is invalid.
        for (const BranchDoc& b : m.branches) {
            if (!is_valid_mission_key(b.id)) add("campaign.check.invalid_branch", {key, quote_text(b.id)});
            if (!parse_goal(b.goal)) add("campaign.check.branch_goal", {key, b.id, b.goal});
            if (!is_valid_mission_key(b.next)) {
                add("campaign.check.branch_invalid_next", {key, b.id, quote_text(b.next)});
            } else if (!has_key(existing, b.next)) {
                add("campaign.check.branch_unknown", {key, b.id, b.next});
            }
        }
    }
    return out;
}

// The sentence is looked up only here, so a kept list of problems can be told again after a change
// of language.
std::string problem_text(const CampaignProblem& problem) { return fill_as_written(tr(problem.key), problem.args); }

std::vector<std::string> problem_texts(const std::vector<CampaignProblem>& problems) {
    std::vector<std::string> out;
    out.reserve(problems.size());
    for (const CampaignProblem& p : problems) out.push_back(problem_text(p));
    return out;
}

std::vector<std::string> validate_campaign(const std::vector<MissionDoc>& missions) {
    return problem_texts(campaign_problems(missions));
}

std::vector<size_t> problems_per_mission(const std::vector<CampaignProblem>& problems, size_t missions) {
    std::vector<size_t> counts(missions, 0);
    // Problems of the campaign itself have no mission and are not counted, and indices past
    // `missions` are skipped, so the sum may be less than the number of problems.
    for (const CampaignProblem& p : problems)
        if (p.mission && *p.mission < missions) ++counts[*p.mission];
    return counts;
}

std::string problems_line(const std::vector<std::string>& problems) {
    std::string out;
    for (size_t i = 0; i < problems.size() && i < problems_in_line; ++i) {
        if (i > 0) out += " | ";
        out += problems[i];
    }
    // Exactly ten problems end without the mark; with twelve, ten are shown and the mark stands
    // for the other two.
    if (problems.size() > problems_in_line) out += " | \u2026";
    return out;
}

}  // namespace bm
