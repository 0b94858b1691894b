// The file the climbing includes reach.
#pragma once
