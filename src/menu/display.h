// Puts the menu manager's state on the screen: the background with a fade
// from black, and every frame the labels erased, their highlights advanced and
// drawn again, each change queued for sdl_refresh.
#pragma once

#include "menu/menu.h"

// Paints the background (and logo) and shows it; flag != 0 sets the video mode first.
void MM_Shw(int flag);

void MM_Hid(Menu *menu);

// The highlight level after ms milliseconds of fading at speed, capped at ME_LEVEL_NONE.
float MM_FadeLevel(float level, float speed, int ms);

// The opacity at which a highlight of the given level is laid over the text.
int MM_HighlightAlpha(float level);

void MM_Upd(Menu *menu, int ms);
void MM_Drw(Menu *menu);
