// The switch of the reference builds (KOLUMO_REFERENCE, for the tests and the
// benchmark alone): when set, the menus and the game draw every frame in full,
// the straightforward way, instead of leaving out what did not change. Both
// ways must put the same pixels on the screen after every frame.
#pragma once

#ifdef KOLUMO_REFERENCE
extern bool reference_drawing;
#endif
