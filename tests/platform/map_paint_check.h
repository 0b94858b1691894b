// map_paint_check: the map painting mode clicked through in a real window.
#pragma once

int run_map_paint();
