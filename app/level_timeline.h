#pragma once
// The level timeline in the summary ("timeline"): for each level a run
// played, what every side held at a 5-game-second step (money earned so far,
// money in hand, soldiers), what each side bought and when, and how the level
// ended. The balance report (tools/balance) is drawn from it alone.
//
// Money earned is what came into a side's wallets (pick-ups, bank payments,
// rewards), counted frame by frame; what a purchase or the exchange takes out
// does not lower it.

// Switches the timeline on for this run (autoplayed runs and their replays).
void EnableLevelTimeline();
