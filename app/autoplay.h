#pragma once
// The autoplayer (--autoplay): plays through the screens as a person would,
// for demos and whole-flow tests. It is not part of the game's rules.
//
// It taps the screens' buttons through the pointer, as a finger would (the
// EventSystem's click path): accept the terms, open the first level from the
// hub, press play; since a level cannot yet be won in play, it ends each level
// with the developer keys after a while (won and lost in turn), then presses
// next or restart on the end screen.

// Installs the autoplayer's frame hook for this run. Call once, before the
// first scene loads.
void InstallAutoplay();

// Whether InstallAutoplay was called.
bool AutoplayInstalled();
