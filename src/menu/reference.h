// The menu display's reference drawing (reference builds only): every frame
// erases each label of the shown menu and draws it again glyph by glyph.
#pragma once

#include "menu/menu.h"

#ifdef KOLUMO_REFERENCE
void MM_HidReference(Menu *menu);
void MM_DrwReference(Menu *menu);
#endif
