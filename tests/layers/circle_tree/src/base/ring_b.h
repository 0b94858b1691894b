// ring_b: a room whose header needs nothing of the game's.
#pragma once
