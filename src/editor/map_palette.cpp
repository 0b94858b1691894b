// map_palette: the map painter's palette panel and top bar, and the Done step that stores the
// painted map in its mission.
#include "editor/map_palette.h"

#include "model/room_counts.h"
#include "save/game_json.h"
#include "world/fog.h"
#include "world/job_search.h"

namespace bm {

void finish_map(MapPainter& p, MissionDoc& mission) {
    Game& game = p.game;
    game.state = 0;
    game.time = 0.0f;
    game.log.clear();
    recount_rooms(game);
    refresh_torches(game);
    reset_fog(game);
    mission.size = {game.map.w, game.map.h};
    mission.map = MapDoc{MapKind::Fixed, game_to_json(game)};
}

}  // namespace bm
