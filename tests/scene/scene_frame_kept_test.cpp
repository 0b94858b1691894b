// Tests that what the 3D view keeps from frame to frame (chunk meshes, kept props and their keys)
// always draws the picture a fresh view would: one long-lived scene is kept across a played
// match, across single changes of everything the kept things are drawn from, and across new
// maps, and after each its triangles are compared with those of a scene made anew.
#include "scene/scene_frame.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/headless_match.h"
#include "gfx/counting_gfx.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "tests/scene/scene_test_support.h"

namespace bm {
namespace {

constexpr SceneTextures textures{TextureId{901}, TextureId{902}};

// A drawing layer that turns everything drawn, streamed or kept, into triangles: each with its
// corners' positions, texture coordinates and colours, its texture and the material current.
class TriangleGfx : public CountingGfx {
public:
    std::vector<uint64_t> triangles;  // one hash of each drawn triangle
    uint64_t uploads = 0;             // kept meshes made

    void use_material(MaterialId material) override {
        CountingGfx::use_material(material);
        material_ = material.id;
    }
    KeptMeshId upload_mesh(const MeshData& mesh) override {
        const KeptMeshId id = CountingGfx::upload_mesh(mesh);
        if (id.id != 0) kept_[id.id] = mesh;
        ++uploads;
        return id;
    }
    void draw_kept_mesh_range(KeptMeshId mesh, uint32_t first_index, uint32_t index_count) override {
        CountingGfx::draw_kept_mesh_range(mesh, first_index, index_count);
        const auto found = kept_.find(mesh.id);
        if (found == kept_.end()) return;
        const MeshData& m = found->second;
        const size_t first = std::min<size_t>(first_index, m.indices.size());
        const size_t count = std::min<size_t>(index_count, m.indices.size() - first);
        record(m.vertices, std::span<const uint16_t>(m.indices).subspan(first, count), m.texture);
    }
    void update_mesh_indices(KeptMeshId mesh, std::span<const uint16_t> indices) override {
        CountingGfx::update_mesh_indices(mesh, indices);
        const auto found = kept_.find(mesh.id);
        if (found != kept_.end()) found->second.indices.assign(indices.begin(), indices.end());
    }
    void free_mesh(KeptMeshId mesh) override {
        CountingGfx::free_mesh(mesh);
        kept_.erase(mesh.id);
    }
    size_t kept_meshes() const { return kept_.size(); }

protected:
    void submit(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture,
                BatchMode mode) override {
        if (mode == BatchMode::Triangles) record(vertices, indices, texture);
    }

private:
    uint32_t material_ = 0;
    std::map<uint32_t, MeshData> kept_;

    void record(std::span<const MeshVertex> vertices, std::span<const uint16_t> indices, TextureId texture) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            uint64_t h = 0xcbf29ce484222325ull;
            const auto mix = [&h](const void* data, size_t size) {
                const auto* bytes = static_cast<const unsigned char*>(data);
                for (size_t k = 0; k < size; ++k) h = (h ^ bytes[k]) * 0x100000001b3ull;
            };
            for (size_t k = 0; k < 3; ++k) {
                const MeshVertex& v = vertices[indices[i + k]];
                mix(&v.position, sizeof v.position);
                mix(&v.uv, sizeof v.uv);
                mix(v.color.data(), v.color.size());
            }
            mix(&texture.id, sizeof texture.id);
            mix(&material_, sizeof material_);
            triangles.push_back(h);
        }
    }
};

// The thread's view state as the tests found it, given back when they end.
struct ThreadView {
    ScopedViewAxis axis{0.0f, 1.0f, 0.0f};
    ScopedViewSide side{0};
};

// One scene kept for the whole test and drawn like the shell draws it, straight onto a
// 1280 x 800 window; a fresh one made for each comparison.
struct Viewer {
    TriangleGfx gfx;
    SceneCache scene = new_scene_cache(Materials{{1}, {2}, {3}});
    BitmapFont font;
    InterfaceCells ui;

    Viewer() {
        gfx.screen = {1280.0f, 800.0f};
        font.ink.assign(main_sheet_cells, 1);
        font.ink437.assign(code_page_cells, 1);
        font.atlas = TextureId{903};
        ui.window_size = ui.screen_size = {1280.0f, 800.0f};
        ui.dpi_scale = 1.0f;
        ui.virtual_rows = 0;
    }
    std::vector<uint64_t> draw(const Game& game, const Cam& cam, double time) {
        gfx.triangles.clear();
        gfx.uploads = 0;
        ui.target_begun = false;
        draw_world_3d(gfx, scene, game, font, textures, cam, start_anchor(cam), {}, time, ui);
        gfx.flush();
        std::vector<uint64_t> out = std::move(gfx.triangles);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// How the long-lived scene's triangles differ from a fresh scene's: how many it lacks and how
// many it has beyond them (0 and 0 when the pictures are the same).
struct Difference {
    size_t missing = 0;
    size_t extra = 0;
    size_t drawn = 0;
};

Difference compare_with_fresh(Viewer& kept, const Game& game, const Cam& cam, double time) {
    const std::vector<uint64_t> have = kept.draw(game, cam, time);
    Viewer fresh;
    const std::vector<uint64_t> want = fresh.draw(game, cam, time);
    std::vector<uint64_t> missing, extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    return {missing.size(), extra.size(), want.size()};
}

#define EXPECT_SAME_AS_FRESH(d)                 \
    do {                                        \
        const Difference diff_ = (d);           \
        EXPECT_GT(diff_.drawn, 1000u);          \
        EXPECT_EQ(diff_.missing, 0u);           \
        EXPECT_EQ(diff_.extra, 0u);             \
    } while (0)

// A free game and built-in missions played by the rules' step, the view on the player's core
// and now and then elsewhere, turning between frames now and then.
TEST(SceneFrameKept, APlayedMatchDrawsWhatAFreshSceneDraws) {
    const ThreadView thread;
    for (const std::optional<uint64_t> mission : {std::optional<uint64_t>{}, std::optional<uint64_t>{1}, std::optional<uint64_t>{4}}) {
        SCOPED_TRACE(mission ? "mission " + std::to_string(*mission) : std::string("free game"));
        HeadlessMatchSetup setup;
        setup.seed = 7;
        setup.mission = mission;
        setup.claim_first_portal = true;
        HeadlessMatch match = start_headless_match(setup);
        Cam cam;
        Viewer kept;
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(round);
            run_headless_steps(match, 400);
            // The view wanders between the player's core and the rest of the map.
            cam = start_camera(match.game.map.core);
            cam.zoom = 30.0f;
            if (round % 3 == 2) {
                cam.tx = static_cast<float>(match.game.map.w) * (0.25f + 0.1f * static_cast<float>(round % 5));
                cam.tz = static_cast<float>(match.game.map.h) * 0.5f;
            }
            EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, match.game, cam, match.game.time));
            // Then the view turns a little, frame by frame, as the match goes on.
            for (int turn = 0; turn < 2; ++turn) {
                run_headless_steps(match, 3);
                cam.yaw += 0.4f + 0.3f * static_cast<float>(round % 4);
                EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, match.game, cam, match.game.time));
            }
        }
    }
}

// A 64 x 64 dungeon without fog, looked at from above its middle: the furnished rooms, torches,
// memorials, snares, towers and graves of the kept-props tests, with texture variants, walls,
// farms, mushrooms, trees, lava, a drawbridge, traps of every kind and stage, creatures asleep
// in their beds, one creature standing, and the Hero Gate east of the rooms.
struct Dungeon {
    static constexpr uint64_t side = 64;
    Game game;
    Cam cam;

    Dungeon() {
        game.map.w = game.map.h = side;
        game.map.t.assign(side * side, Tile{TileKind::Floor, Side::Player});
        game.map.core = {29, 29};
        game.map.sky.assign(side * side, false);
        cam = start_camera({30, 30});
        cam.zoom = 18.0f;
        scene_test::furnish_dungeon(game);
        for (uint64_t y = 21; y < 39; ++y)
            for (uint64_t x = 18; x < 42; ++x) tile(x, y).v = static_cast<uint8_t>((x + y) % 4);
        for (uint64_t x = 18; x < 42; ++x) {
            tile(x, 18).k = TileKind::Earth;
            tile(x, 17).k = x % 3 == 0 ? TileKind::Farm : x % 3 == 1 ? TileKind::Mushroom : TileKind::Tree;
            tile(x, 17).f = static_cast<float>(x % 4) * 0.7f;
            tile(x, 43).k = x < 24 ? TileKind::Lava : x < 26 ? TileKind::Drawbridge : TileKind::Rock;
        }
        for (uint32_t i = 0; i < 10; ++i) {
            Trap trap;
            trap.id = 200 + i;
            trap.kind = static_cast<TrapKind>(i);
            trap.stage = static_cast<uint8_t>(i < 7 ? 3 : i - 7);
            trap.tile = 16 * side + 20 + 2 * i;
            trap.progress = 10.0f;
            game.traps.push_back(trap);
        }
        // Creatures asleep in beds on every Lair and Aerie tile of the first block rows.
        for (uint64_t y = 21; y < 24; ++y)
            for (uint64_t x = 18; x < 42; ++x) {
                Tile& t = tile(x, y);
                if (t.k != TileKind::Lair && t.k != TileKind::Aerie) continue;
                const uint32_t id = spawn_unit(game, x % 2 == 0 ? UnitKind::Kobold : UnitKind::Ogre, false, 1,
                                               static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                Ent& e = game.ents[*unit_index(game, id)];
                e.settled = true;
                t.b = id + 1;
            }
        standing = spawn_unit(game, UnitKind::Ogre, false, 1, 36.5f, 40.5f);
        game.map.gate = {45, 30};
        for (uint64_t y = 30; y < 33; ++y)
            for (uint64_t x = 45; x < 48; ++x) tile(x, y) = Tile{TileKind::Gate, Side::Hero};
    }
    uint32_t standing = 0;
    Ent& unit(uint32_t id) { return game.ents[*unit_index(game, id)]; }
    Tile& tile(uint64_t x, uint64_t y) { return game.map.t[y * side + x]; }
    // The first tile of a kind in the furnished block where the predicate holds.
    Tile& first(TileKind kind, const std::function<bool(uint64_t, uint64_t)>& where = nullptr) {
        for (uint64_t y = 16; y < 44; ++y)
            for (uint64_t x = 16; x < 44; ++x)
                if (tile(x, y).k == kind && (!where || where(x, y))) return tile(x, y);
        ADD_FAILURE() << "no tile of kind " << static_cast<int>(kind);
        return tile(0, 0);
    }
    // A Treasury tile that shows a heap rather than a chest.
    Tile& heap_tile() { return first(TileKind::Treasury, [](uint64_t x, uint64_t y) { return (13 * y + 7 * x) % 3 != 0; }); }
};

struct Change {
    std::string what;
    std::function<void(Dungeon&)> apply;
    bool unseen = false;  // nothing drawn reads it: nothing may be built again
};

std::vector<Change> single_changes() {
    std::vector<Change> rows;
    const auto add = [&rows](std::string what, std::function<void(Dungeon&)> apply) {
        rows.push_back({std::move(what), std::move(apply)});
    };
    const auto unseen = [&rows](std::string what, std::function<void(Dungeon&)> apply) {
        rows.push_back({std::move(what), std::move(apply), true});
    };
    // Every field of a tile.
    add("tile kind", [](Dungeon& d) { d.tile(30, 30).k = TileKind::Water; });
    add("tile owner", [](Dungeon& d) { d.first(TileKind::Library).o = Side::Rival1; });
    unseen("tile dig hits", [](Dungeon& d) { d.tile(30, 18).h = 2.0f; });
    add("tile marked for digging", [](Dungeon& d) { d.tile(31, 18).m = true; });
    add("tile marked by", [](Dungeon& d) { d.tile(31, 18).mb = 2; });
    unseen("tile reserved", [](Dungeon& d) { d.tile(32, 30).r = 9; });
    add("farm growth", [](Dungeon& d) { d.first(TileKind::Farm).f += 1.2f; });
    add("mushroom growth", [](Dungeon& d) { d.first(TileKind::Mushroom).f = 0.0f; });
    add("bed owner", [](Dungeon& d) { d.first(TileKind::Lair, [&](uint64_t x, uint64_t y) { return d.tile(x, y).b != 0; }).b = 0; });
    add("texture variant of a floor", [](Dungeon& d) { d.tile(10, 30).v = 2; });
    add("texture variant of a wall", [](Dungeon& d) { d.tile(20, 18).v = 3; });
    add("reinforced", [](Dungeon& d) { d.tile(33, 18).rf = true; });
    add("treasure colour", [](Dungeon& d) { d.heap_tile().rs = 3; });
    add("drawbridge raised", [](Dungeon& d) { d.tile(24, 43).rs ^= 1; });
    add("mushroom lit", [](Dungeon& d) { d.first(TileKind::Mushroom).rs = 1; });
    add("explored", [](Dungeon& d) {
        d.game.map.explored.assign(Dungeon::side * Dungeon::side, true);
        d.game.map.explored[Dungeon::side * 25 + 25] = false;
    });
    add("seen now", [](Dungeon& d) { d.game.map.visible.assign(Dungeon::side * Dungeon::side, false); });
    add("open sky", [](Dungeon& d) { d.game.map.sky[Dungeon::side * 30 + 12] = true; });
    add("room upgrade", [](Dungeon& d) { d.game.map.upgrades.push_back(RoomUpgrade{0, 3, 3}); });
    // Gold on a treasure heap, across the heap's edges.
    for (int32_t gold : {10, 11, 49, 50, 51, 99, 100, 5, 499, 500, 501, 1000, 12})
        add("heap gold " + std::to_string(gold), [gold](Dungeon& d) { d.heap_tile().g = gold; });
    add("chest gold", [](Dungeon& d) { d.first(TileKind::Treasury, [](uint64_t x, uint64_t y) { return (13 * y + 7 * x) % 3 == 0; }).g = 351; });
    // Torches, memorials, graves, beds.
    add("torch moves", [](Dungeon& d) { d.game.torches[3].wall += 1; });
    add("torch turns", [](Dungeon& d) { d.game.torches[4].dir = (d.game.torches[4].dir + 1) % 4; });
    add("torch stands", [](Dungeon& d) { d.game.torches[5].stand = !d.game.torches[5].stand; });
    add("torch added", [](Dungeon& d) { d.game.torches.push_back(Torch{30 * Dungeon::side + 15, 1, false}); });
    add("memorial moves", [](Dungeon& d) { d.game.memorials[2].tile += Dungeon::side; });
    add("memorial name", [](Dungeon& d) { d.game.memorials[3].name += 9; });
    add("memorial level", [](Dungeon& d) { d.game.memorials[4].level = 9; });
    unseen("memorial kind", [](Dungeon& d) { d.game.memorials[5].kind = UnitKind::Ogre; });
    add("snare laid", [](Dungeon& d) { d.game.snares.push_back(44 * Dungeon::side + 30); });
    add("grave moves", [](Dungeon& d) { d.game.graves[1].tile += 1; });
    unseen("grave ages", [](Dungeon& d) { d.game.graves[2].t += 3.0f; });
    unseen("grave tried", [](Dungeon& d) { d.game.graves[3].tried = true; });
    add("bed being made", [](Dungeon& d) {
        for (Ent& e : d.game.ents) {
            if (!e.alive) continue;
            e.settled = false;
            e.job = {JobKind::MakeBed, 0};
            e.path.clear();
            e.timer = 2.0f;
            return;
        }
    });
    add("sleeper of another kind", [](Dungeon& d) { d.game.ents.back().kind = UnitKind::Worker; });
    // Every field of a tower.
    add("tower aims", [](Dungeon& d) { d.game.towers[1].aim += 0.7f; });
    add("tower flashes", [](Dungeon& d) { d.game.towers[2].flash = 0.15f; });
    add("tower flash fades", [](Dungeon& d) { d.game.towers[2].flash = 0.05f; });
    add("tower flash gone", [](Dungeon& d) { d.game.towers[2].flash = 0.0f; });
    unseen("tower reloads", [](Dungeon& d) { d.game.towers[3].cd = 1.0f; });
    add("tower levels", [](Dungeon& d) { d.game.towers[4].level = 3; });
    add("tower kind", [](Dungeon& d) { d.game.towers[0].kind = TowerKind::Cannon; });
    add("tower heroes'", [](Dungeon& d) { d.game.towers[6].hero = true; });
    add("tower moves", [](Dungeon& d) { d.game.towers[7].tile += 1; });
    unseen("tower hurt", [](Dungeon& d) { d.game.towers[1].hp -= 10.0f; });
    unseen("tower id", [](Dungeon& d) { d.game.towers[2].id = 77; });
    unseen("tower final rune", [](Dungeon& d) { d.game.towers[3].rune_final = true; });
    // Every field of a trap.
    add("trap kind", [](Dungeon& d) { d.game.traps[0].kind = TrapKind::Frost; });
    add("trap moves", [](Dungeon& d) { d.game.traps[1].tile += Dungeon::side; });
    add("trap stage", [](Dungeon& d) { d.game.traps[8].stage = 3; });
    add("trap progress", [](Dungeon& d) { d.game.traps[7].progress = 30.0f; });
    add("trap fired", [](Dungeon& d) { d.game.traps[2].fired = 0.3f; });
    add("trap aim", [](Dungeon& d) { d.game.traps[2].aim = 1.0f; });
    add("trap revealed", [](Dungeon& d) { d.game.traps[1].revealed = true; });
    add("trap sprung", [](Dungeon& d) { d.game.traps[4].sprung = true; });
    add("trap locked", [](Dungeon& d) { d.game.traps[8].locked = true; });
    add("trap crate", [](Dungeon& d) { d.game.traps[9].crate_tile = 30 * Dungeon::side + 30; });
    unseen("trap hurt", [](Dungeon& d) { d.game.traps[3].hp = 5.0f; });
    // The whole view's inputs.
    add("weather", [](Dungeon& d) {
        d.game.weather.shown = 3;
        d.game.weather.level = 0.8f;
    });
    add("weather clears", [](Dungeon& d) { d.game.weather.level = 0.0f; });
    add("side viewed", [](Dungeon& d) { d.game.cur_owner = Side::Rival1; });
    // What the map painter changes: a unit's drawn place set where it stands, a unit taken away
    // (as Undo takes back a unit placed), the gate out of play (ruins) and taken off the map.
    add("unit drawn where it stands", [](Dungeon& d) {
        Ent& e = d.unit(d.standing);
        e.draw_x = e.x + 0.75f;
        e.draw_y = e.y - 0.5f;
    });
    add("unit taken away", [](Dungeon& d) {
        std::erase_if(d.game.ents, [&](const Ent& e) { return e.id == d.standing; });
    });
    add("gate out of play", [](Dungeon& d) {
        d.game.gate_on = false;
        d.game.gate_hp = 0.0f;
    });
    add("gate taken off the map", [](Dungeon& d) {
        for (uint64_t y = 30; y < 33; ++y)
            for (uint64_t x = 45; x < 48; ++x) d.tile(x, y).k = TileKind::Floor;
    });
    add("gate placed again", [](Dungeon& d) {
        for (uint64_t y = 30; y < 33; ++y)
            for (uint64_t x = 45; x < 48; ++x) d.tile(x, y).k = TileKind::Gate;
        d.game.gate_on = true;
        d.game.gate_hp = 3000.0f;
    });
    return rows;
}

TEST(SceneFrameKept, EverySingleChangeDrawsWhatAFreshSceneDraws) {
    const ThreadView thread;
    Dungeon d;
    Viewer kept;
    double time = 12.5;
    EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, d.game, d.cam, time));
    for (const Change& row : single_changes()) {
        SCOPED_TRACE(row.what);
        row.apply(d);
        time += 0.25;  // the time moves on with every row
        EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, d.game, d.cam, time));
        if (row.unseen) {
            EXPECT_EQ(kept.gfx.uploads, 0u);
        }
    }
}

// The towers shoot and reload, and wait again, while the view looks at the dungeon from every
// side, turns and moves: what the kept props draw apart meanwhile (a tower on the move, a chunk's
// props while the view turns) is left out exactly where a fresh scene leaves out the group it
// belongs to, so every triangle is the same, on the screen and off it.
TEST(SceneFrameKept, WhileTowersShootAndTheViewTurnsAndMovesItDrawsWhatAFreshSceneDraws) {
    const ThreadView thread;
    Dungeon d;
    Viewer kept;
    double time = 12.5;
    EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, d.game, d.cam, time));
    // Each leg: where the view starts, how it moves and turns every frame, and whether the towers
    // shoot. The view stands around the dungeon, so that the towers' chunks lie at its edges.
    struct Leg {
        const char* what;
        float tx, tz;
        float dx, dz, dyaw;
        bool shoot;
        int frames;
    };
    const Leg legs[] = {
        {"shooting, the view still in the middle", 30.0f, 30.0f, 0.0f, 0.0f, 0.0f, true, 3},
        {"shooting, the view moving past the towers", 30.0f, 2.0f, 0.0f, 4.0f, 0.0f, true, 10},
        {"shooting, the view moving along the towers", -6.0f, 10.0f, 7.0f, 0.0f, 0.0f, true, 10},
        {"waiting, the view still", 30.0f, 42.0f, 0.0f, 0.0f, 0.0f, false, 2},
        {"waiting, the view turning in the middle", 30.0f, 30.0f, 0.0f, 0.0f, 0.3f, false, 21},
        {"shooting, the view turning in the middle", 30.0f, 30.0f, 0.0f, 0.0f, 0.3f, true, 21},
        {"shooting, the view turning beside the towers", 30.0f, 4.0f, 0.0f, 0.0f, 0.3f, true, 21},
        {"waiting, the view turning and moving", 4.0f, 4.0f, 3.0f, 3.0f, 0.25f, false, 18},
        {"shooting, the view turning and moving", 60.0f, 4.0f, -3.0f, 3.0f, -0.25f, true, 18},
        {"waiting, the view still again", 30.0f, 30.0f, 0.0f, 0.0f, 0.0f, false, 2},
    };
    Cam cam = d.cam;
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        cam.tx = leg.tx;
        cam.tz = leg.tz;
        for (int frame = 0; frame < leg.frames; ++frame) {
            SCOPED_TRACE(frame);
            for (Tower& tower : d.game.towers) {
                if (leg.shoot) {
                    // A shot every other frame: a new aim and a fresh flash, fading meanwhile.
                    if (frame % 2 == 0) tower.aim += 0.4f;
                    tower.flash = frame % 2 == 0 ? 0.15f : 0.05f;
                    tower.cd = 1.0f;
                } else {
                    tower.flash = 0.0f;
                    tower.cd = -0.02f;
                }
            }
            time += 1.0 / 60.0;
            EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, d.game, cam, time));
            cam.tx += leg.dx;
            cam.tz += leg.dz;
            cam.yaw += leg.dyaw;
        }
    }
}

// Two maps of the same chunk grid and different widths, one after the other in the same scene:
// the second shows nothing kept for the first, even where its props stand at the same tile
// numbers.
TEST(SceneFrameKept, ANewMapOfTheSameChunkGridDrawsWhatAFreshSceneDraws) {
    const ThreadView thread;
    struct Sizes {
        uint64_t w0, h0, w1, h1;
    };
    for (const Sizes s : {Sizes{72, 64, 80, 64}, Sizes{96, 80, 88, 80}}) {
        SCOPED_TRACE(std::to_string(s.w0) + " then " + std::to_string(s.w1));
        Viewer kept;
        FreeGameSettings first;
        first.map_w = s.w0;
        first.map_h = s.h0;
        Game a = start_skirmish(3, first).game;
        FreeGameSettings second = first;
        second.map_w = s.w1;
        second.map_h = s.h1;
        Game b = start_skirmish(3, second).game;
        // Both maps' props at the same tile numbers, which on the second map stand further left
        // or right on the same row, in the same chunk.
        const uint64_t base = s.w1 > s.w0 ? 24 : 16;
        a.torches.clear();
        a.memorials.clear();
        a.graves.clear();
        a.snares.clear();
        a.towers.clear();
        for (uint64_t i = 0; i < 8; ++i) {
            const uint64_t tile = s.w0 + base + i;
            if (i % 2 == 0) a.torches.push_back(Torch{tile, i % 4, i % 4 == 0});
            if (i % 2 == 1) a.memorials.push_back(Memorial{tile, UnitKind::Worker, static_cast<uint32_t>(i), 3});
            if (i % 3 == 0) a.graves.push_back(Grave{tile});
            if (i % 4 == 1) a.snares.push_back(tile);
            if (i == 5) {
                Tower tower;
                tower.tile = tile;
                tower.kind = TowerKind::Cannon;
                a.towers.push_back(tower);
            }
        }
        b.torches = a.torches;
        b.memorials = a.memorials;
        b.graves = a.graves;
        b.snares = a.snares;
        b.towers = a.towers;
        for (Game* g : {&a, &b}) {
            g->map.explored.clear();
            g->map.visible.clear();
        }
        Cam cam = start_camera({24, 4});
        cam.zoom = 20.0f;
        EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, a, cam, 20.0));
        EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, b, cam, 20.0));
        // The same two maps again, as a game read from a save would install them.
        EXPECT_SAME_AS_FRESH(compare_with_fresh(kept, a, cam, 20.0));
    }
}

}  // namespace
}  // namespace bm
