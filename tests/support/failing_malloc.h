// Makes one malloc fail on request, for the tests of allocation failures. A
// test program that uses it is linked with -Wl,--wrap=malloc, so that every
// malloc of the program's own code passes through the wrapper.
#pragma once

// The malloc after the next `skipped` ones returns null; later ones succeed.
void fail_malloc_after(int skipped);
