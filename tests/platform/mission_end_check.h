// mission_end_check: a won built-in mission leads through the end screen to the next briefing.
#pragma once

int run_mission_end();
