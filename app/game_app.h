#pragma once
#include "app/options.h"

// Runs the game (or --validate) with parsed options; returns the exit status.
int RunGame(const GameOptions& options);
