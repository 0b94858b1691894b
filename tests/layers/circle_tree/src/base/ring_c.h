// ring_c: a room below the circle, standing outside it.
#pragma once
