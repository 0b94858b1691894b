// progress: the built-in campaign's progress and each co-operatively played campaign's progress,
// kept in the store.
#pragma once

#include "base/store.h"
#include "campaign/carry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

inline constexpr std::string_view campaign_progress_key = "bm.campaign30";
inline constexpr std::string_view coop_progress_key = "bm.coop_editor_progress";

// The built-in campaign has this many missions.
inline constexpr size_t builtin_mission_count = 30;

// Per built-in mission: won, and the carry-over its win left.
struct Progress {
    std::vector<bool> done;
    std::vector<std::optional<Carry>> carry;
    bool operator==(const Progress&) const = default;
};

// One co-operatively played campaign, stored under its name.
struct CampaignProgress {
    std::vector<bool> done;
    std::vector<std::optional<std::string>> completed_choice;  // branch taken after each mission
    uint32_t run_seed = 0;
    std::optional<uint64_t> next;  // the mission where the run goes on
    std::vector<SideCarry> carry;
    bool operator==(const CampaignProgress&) const = default;
};

using CoopProgressMap = std::map<std::string, CampaignProgress>;

bool read_json(JsonReader& r, Progress& p);
void write_json(JsonWriter& w, const Progress& p);
bool read_json(JsonReader& r, CampaignProgress& p);
void write_json(JsonWriter& w, const CampaignProgress& p);

// The stored texts as read: none for anything unreadable (a whole map lost with one bad record).
std::optional<Progress> read_progress_text(std::string_view text);
std::optional<CoopProgressMap> read_coop_progress_text(std::string_view text);
std::string progress_text(const Progress& p);
std::string coop_progress_text(const CoopProgressMap& map);

// Reads `bm.campaign30` (once, at start-up); absent or unreadable gives empty lists.
Progress load_campaign_progress(KeyValueStore& store);
Progress load_campaign_progress();
void save_campaign_progress(KeyValueStore& store, const Progress& p);
void save_campaign_progress(const Progress& p);
// Brings both lists to the built-in mission count and records mission i's win and carry-over.
void record_campaign_win(Progress& p, size_t i, const Carry& carry);

CoopProgressMap load_coop_progress(KeyValueStore& store);
CoopProgressMap load_coop_progress();
void save_coop_progress(KeyValueStore& store, std::string_view key, const CampaignProgress& p);
void save_coop_progress(std::string_view key, const CampaignProgress& p);
void resize_coop_progress(CampaignProgress& p, size_t n);
// A fresh run of n missions, its odd seed from the clock (seconds since 1970, with fraction).
CampaignProgress new_coop_progress(size_t n, double unix_seconds);
CampaignProgress new_coop_progress(size_t n);
void mark_coop_mission_done(CampaignProgress& p, size_t i, size_t n,
                            const std::optional<std::string>& branch);

CampaignProgress clone_campaign_progress(const CampaignProgress& p);

}  // namespace bm
