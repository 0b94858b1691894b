// progress: the built-in campaign's progress and each co-operatively played campaign's progress,
// kept in the store.
#include "campaign/progress.h"

#include "base/numeric.h"
#include "base/store.h"
#include "save/save_file.h"

#include <cmath>

namespace bm {

namespace {

// The quoted names are the stored form. Renaming one cuts off progress already saved, while the
// C++ member can be renamed freely.
constexpr JsonField<Progress> progress_fields[] = {
    json_field<&Progress::done>("done"),
    json_field<&Progress::carry>("carry"),
};
constexpr JsonRecord<Progress> progress_record{"Progress", progress_fields};

// How strictly a field is read is set here, field by field. Anything added later must be weighed
// against stored texts that lack it, since one unreadable record loses the whole map.
constexpr JsonField<CampaignProgress> campaign_progress_fields[] = {
    json_field<&CampaignProgress::done>("done"),
    json_field<&CampaignProgress::completed_choice>("completed_choice", json_required),
    json_field<&CampaignProgress::run_seed>("run_seed", json_defaulted),
    json_field<&CampaignProgress::next>("next", json_defaulted),
    json_field<&CampaignProgress::carry>("carry", json_defaulted),
};
constexpr JsonRecord<CampaignProgress> campaign_progress_record{"CampaignProgress",
                                                                campaign_progress_fields};

}  // namespace

bool read_json(JsonReader& r, Progress& p) { return read_record(r, p, progress_record); }
void write_json(JsonWriter& w, const Progress& p) { write_record(w, p, progress_record); }
bool read_json(JsonReader& r, CampaignProgress& p) {
    return read_record(r, p, campaign_progress_record);
}
void write_json(JsonWriter& w, const CampaignProgress& p) {
    write_record(w, p, campaign_progress_record);
}

std::optional<Progress> read_progress_text(std::string_view text) {
    auto p = json_from_text<Progress>(text);
    if (!p) return std::nullopt;
    return std::move(*p);
}

std::optional<CoopProgressMap> read_coop_progress_text(std::string_view text) {
    auto m = json_from_text<CoopProgressMap>(text);
    if (!m) return std::nullopt;
    return std::move(*m);
}

std::string progress_text(const Progress& p) { return json_to_text(p); }
std::string coop_progress_text(const CoopProgressMap& map) { return json_to_text(map); }

// Absent and unreadable texts both end as empty lists, so a caller must check the sizes before it
// indexes; the lists get their full length in record_campaign_win.
Progress load_campaign_progress(KeyValueStore& store) {
    std::optional<std::string> text = store_get(store, campaign_progress_key);
    if (!text) return {};
    return read_progress_text(*text).value_or(Progress{});
}
Progress load_campaign_progress() { return load_campaign_progress(process_store()); }

void save_campaign_progress(KeyValueStore& store, const Progress& p) {
    // The check passed along is the loader's own reader, so a text counts as readable here exactly
    // when load_campaign_progress would accept it.
    store_replace(store, campaign_progress_key, progress_text(p),
                  [](std::string_view t) { return read_progress_text(t).has_value(); });
}
void save_campaign_progress(const Progress& p) { save_campaign_progress(process_store(), p); }

void record_campaign_win(Progress& p, size_t i, const Carry& carry) {
    // Both lists are sized before the index is tested, so they reach full length even when the
    // index is out of range. Earlier wins keep their places.
    p.done.resize(builtin_mission_count, false);
    p.carry.resize(builtin_mission_count);
    if (i >= builtin_mission_count) return;  // callers pass a built-in mission's index
    p.done[i] = true;
    // Winning a mission again replaces its earlier carry-over, even with a poorer one.
    p.carry[i] = carry;
}

CoopProgressMap load_coop_progress(KeyValueStore& store) {
    std::optional<std::string> text = store_get(store, coop_progress_key);
    if (!text) return {};
    return read_coop_progress_text(*text).value_or(CoopProgressMap{});
}
CoopProgressMap load_coop_progress() { return load_coop_progress(process_store()); }

void save_coop_progress(KeyValueStore& store, std::string_view key, const CampaignProgress& p) {
    // All campaigns share one stored text, so the map is read, one entry set and the whole written
    // back. Writing the entry alone would drop the other campaigns.
    CoopProgressMap map = load_coop_progress(store);
    map[std::string(key)] = p;
    store_replace(store, coop_progress_key, coop_progress_text(map),
                  [](std::string_view t) { return read_coop_progress_text(t).has_value(); });
}
void save_coop_progress(std::string_view key, const CampaignProgress& p) {
    save_coop_progress(process_store(), key, p);
}

// Growing adds missions not won and without a branch; shrinking cuts off the end for good. The
// seed, the next mission and the carry are not touched.
void resize_coop_progress(CampaignProgress& p, size_t n) {
    p.done.resize(n, false);
    p.completed_choice.resize(n);
}

CampaignProgress new_coop_progress(size_t n, double unix_seconds) {
    CampaignProgress p;
    resize_coop_progress(p, n);
    uint64_t ms = to_u64(unix_seconds * 1000.0);
    // Only the low 32 bits of the milliseconds are kept, and the lowest is set, so the seed is odd
    // and never zero: 1.5 seconds gives 1500 and then 1501.
    p.run_seed = static_cast<uint32_t>(ms | 1u);
    return p;
}

CampaignProgress new_coop_progress(size_t n) {
    CalendarTime now = calendar_now();
    // Joins whole seconds and nanoseconds: 10 and 500000000 give 10.5. Without the fraction, runs
    // begun within one second would share a seed.
    double seconds = static_cast<double>(now.seconds) + static_cast<double>(now.nanos) * 1e-9;
    return new_coop_progress(n, seconds);
}

void mark_coop_mission_done(CampaignProgress& p, size_t i, size_t n,
                            const std::optional<std::string>& branch) {
    // The lists are fitted to n first, so an index below n has its place even in a fresh record;
    // one at or past n marks nothing.
    resize_coop_progress(p, n);
    if (i < p.done.size()) p.done[i] = true;
    // An empty branch is stored too and clears the choice of an earlier win. Setting the next
    // mission and the carry is left to the caller.
    if (i < p.completed_choice.size()) p.completed_choice[i] = branch;
}

CampaignProgress clone_campaign_progress(const CampaignProgress& p) { return p; }

}  // namespace bm
