#pragma once
// The autoplayer (--autoplay): plays through the screens as a person would,
// for demos and whole-flow tests. It is not part of the game's rules.
//
// It taps the screens' buttons through the pointer, as a finger would (the
// EventSystem's click path): accept the terms, open the first level from the
// hub, press play, then plays the level with the leader through the gamepad
// stick (street money, capacity ranks, the banks, the rival barracks) until
// the win check decides it, and presses next or restart on the end screen.
//
// A level it cannot decide in play (it gives up after a while, sooner when
// there is no leader to drive) ends the run undecided, unless developer keys
// are on (--dev): then it ends that level by key (won and lost in turn). The
// run ends by itself back in the hub once every level of the build has been
// played once.
//
// What it looks for in a scene (buttons, the leader, barracks, banks) is found
// once per scene load and held; only street money, which comes and goes
// during play, is asked of the scene's index by type each frame.

// Installs the autoplayer's frame hook for this run. Call once, before the
// first scene loads. `devKeys`: it may end a level it cannot play by key.
// `idle`: it presses play but leaves the leader standing where he is, so the
// rivals decide the level (the check that a level can be lost).
void InstallAutoplay(bool devKeys = false, bool idle = false);

// Whether InstallAutoplay was called.
bool AutoplayInstalled();

// The run ended on a level the autoplayer could not decide in play (no --dev).
bool AutoplayUndecided();

// Some level was ended with the developer keys (--dev).
bool AutoplayEndedByKey();

// A replay of an autoplayed run: the recording feeds what the autoplayer fed,
// so it does not play; it only gives the summary (and the exit status) the
// verdict the recorded run ended with.
void ReplayAutoplayVerdict(bool undecided, bool endedByKey);

// Whether this run is an autoplayed one, played or replayed.
bool AutoplayRun();
