// start_up: the first resumption's work.
#include "shell/start_up.h"

#include <chrono>

#include "base/lang.h"
#include "base/leftover_clean_up.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "campaign/skirmish.h"
#include "gfx/cursor_strip.h"
#include "gfx/glyph_atlas.h"
#include "gfx/materials.h"
#include "gfx/sprite_atlas.h"
#include "menu/cloud_client.h"
#include "menu/settings.h"
#include "scene/lights.h"
#include "scene/scene_cache.h"
#include "scene/world_atlas.h"
#include "shell/match_start.h"
#include "shell/profile_upkeep.h"
#include "shell/saved_games.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Painted once; the image is dropped as soon as the texture holds it.
TextureId make_world_atlas_texture(Gfx& gfx) {
    TextureId texture = gfx.make_texture(build_world_atlas());
    gfx.set_texture_filter(texture, Filter::Nearest);
    return texture;
}

// Where a kept text of another program's is now, found by the start-up's clean-up.
std::string kept_text_notice(const KeptText& kept) {
    if (kept.path != kept.was) return tr_args("kept.named", {kept.was.string(), kept.path.string()});
    return tr_args("kept.still", {kept.path.string()});
}

uint64_t calendar_milliseconds() {
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

}  // namespace

Status build_text_assets(AppState& state, Gfx& gfx) {
    Result<BitmapFont> font = build_embedded_font(gfx);
    if (!font) return font.take_error();
    state.font = std::move(*font);
    state.cursor_strip = gfx.make_texture(paint_cursor_strip());
    gfx.set_texture_filter(state.cursor_strip, Filter::Nearest);
    return ok_status();
}

uint32_t start_up_seed(uint64_t unix_milliseconds) {
    return static_cast<uint32_t>(unix_milliseconds & 0xffffffffu) | 1u;
}

void start_up_settings(AppState& state, KeyValueStore& store) {
    StartSettings start = start_settings(store);
    state.settings = std::move(start.settings);
    state.first_run = start.first_run;
    // No language was ever chosen: the language grid comes before anything else.
    state.hud.language_select = start.first_run;
    state.hints = state.settings.hints;
    state.debug_command_markers = state.settings.debug_command_markers;
    apply_settings(state.settings, state.scene, state.ui, state.audio);
}

Status run_start_up(AppState& state, Gfx& gfx) {
    state.world_atlas = make_world_atlas_texture(gfx);
    state.sprite_atlas = gfx.make_texture(build_sprite_atlas());
    gfx.set_texture_filter(state.sprite_atlas, Filter::Nearest);
    if (Status built = build_text_assets(state, gfx); !built) return built;
    build_badge_texture(state, gfx);

    Result<Materials> materials = build_materials(gfx);
    if (!materials) return materials.take_error();
    state.materials = *materials;
    state.scene = new_scene_cache(state.materials);
    // The light steps the screens before a match draw with, compiled before the title's first
    // frame: none of its frames waits for a compiler.
    if (Status built = build_light_steps(gfx, state.scene, LightStepSet::Coarse); !built) return built;
    state.ui.present_material = state.materials.opaque;
    // Before anything is read or written: the temporary files of writes a crash or a kill cut
    // short (an export's name changes every minute, so no later write would replace its own),
    // and none of the player's files beside them. Another program's text a save had to keep
    // under a temporary's name is given a name of its own where a place takes one now.
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    // The health request is formed and left pending; the first frame's account step ends it.
    state.cloud = new_cloud_client(read_session(store_get(process_store(), session_key)));
    load_stored_profile(state);
    start_up_settings(state, process_store());
    // Any stored autosave, even an empty one, lets the title offer to continue.
    state.menu.has_autosave = store_has(process_store(), autosave_key);

    state.new_game_seed = start_up_seed(calendar_milliseconds());
    state.snow_rng = XorShift32{state.new_game_seed ^ 0x5bd1e995u};
    if (state.snow_rng.state == 0) state.snow_rng.state = 1;
    install_demo_world(state);
    // The built-in campaign's progress, read once; a record that cannot be read counts as none.
    state.menu.progress = load_campaign_progress();
    state.toasts.text.reset();
    state.file_text.reset();
    // Told in the language just set, until the player closes it.
    for (const KeptText& kept : cleaned.kept) show_toast(state.toasts, state.now, kept_text_notice(kept), ToastKind::Left);
    if (state.hooks.start_audio_output) state.audio_output = state.hooks.start_audio_output();
    // No track yet: the first frame's music choice asks for the first title track.
    state.sound_pacing = SoundPacing{};
    state.music = MusicChoice{};
    if (state.audio_output) ensure_audio_engine(state.audio, state.audio_output->rate);
    return ok_status();
}

}  // namespace bm
