// The interface header a file of the bottom layer must not reach.
#pragma once
