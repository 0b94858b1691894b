// save_file: any bytes through the saved-game reader and the check, as a text and as a dropped
// file's bytes; a text that loads must write back to the same text and play 50 steps. The campaign
// a save names is read and checked as the shell does, and one that reads must write back to the
// same campaign.
#include "fuzz/harness.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/data_folder.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/saved_campaign.h"
#include "rules/step.h"
#include "save/save_file.h"

namespace {

std::string campaign_text(const bm::SavedCampaign& run) {
    switch (run.kind) {
        case bm::SavedCampaignKind::Builtin: return bm::builtin_campaign_text();
        case bm::SavedCampaignKind::Tutorial: return bm::tutorial_campaign_text(*run.progress);
        case bm::SavedCampaignKind::Document: return bm::document_campaign_text(*run.doc, *run.progress);
    }
    return {};
}

// The campaign's text, when it reads against the game, goes through a whole save and back.
void check_campaign(const bm::LoadedSave& save) {
    if (!save.campaign) return;
    bm::Result<bm::SavedCampaign> run = bm::read_saved_campaign(*save.campaign, save.game);
    // What a dropped save's worker reads must be what the frame would have read.
    bm::Result<bm::SavedCampaign> anywhere = bm::read_saved_campaign_anywhere(*save.campaign, save.game);
    if (anywhere.ok() != run.ok()) abort();
    if (anywhere) {
        bm::complete_saved_campaign(*anywhere);
        if (anywhere->kind != run->kind || anywhere->doc != run->doc || anywhere->progress != run->progress) abort();
    }
    if (!run) return;
    const std::string text = campaign_text(*run);
    bm::SaveRead again = bm::read_save(bm::write_save(save.game, text));
    if (!again.save || again.save->campaign != text) abort();
    bm::Result<bm::SavedCampaign> back = bm::read_saved_campaign(text, again.save->game);
    if (!back || back->kind != run->kind || back->doc != run->doc || back->progress != run->progress) abort();
}

int run(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bm::SaveRead read = bm::read_save(text);
    // A dropped file's reader refuses bytes that are no UTF-8 and reads the rest as the text.
    const bm::SaveRead dropped = bm::read_save_bytes(text);
    if (!bm::is_valid_utf8(text) ? dropped.save.has_value()
                                 : dropped.save.has_value() != read.save.has_value() || dropped.fault != read.fault)
        abort();
    if (!read.save) {
        // The player is told in the game's words, never the reader's.
        const std::string told = bm::save_fault_text(read);
        if (told.empty() || (read.json && told.find(read.detail) != std::string::npos)) abort();
        return 0;
    }
    check_campaign(*read.save);
    // A hostile text may hold numbers beyond f32 that the first write turns into null, which
    // reads back as the field's default; from the game's own text on, the bytes must hold.
    const std::string first = bm::write_save(read.save->game);
    bm::SaveRead normal = bm::read_save(first);
    if (!normal.save) abort();
    const std::string once = bm::write_save(normal.save->game);
    bm::SaveRead again = bm::read_save(once);
    if (!again.save || bm::write_save(again.save->game) != once) abort();
    bm::step_simulation(read.save->game, {}, 50);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(save_file, run)
