// Puts the menu manager's state on the screen: the background with a fade
// from black, and every frame the labels' highlights advanced and the labels
// that look different drawn again, each change queued for sdl_refresh. The
// display alone keeps what the screen shows of the labels (their pictures,
// their looks, the menu taken off).
#pragma once

#include "menu/menu.h"

// Paints the background (and logo) and shows it; flag != 0 sets the video mode first.
void MM_Shw(int flag);

// Marks the labels of menu to leave the screen: the next MM_Drw takes off
// those it does not draw again as they are, and a fade before it takes them
// all off first, so that a scene that leaves the menu fades out without them.
void MM_Hid(Menu *menu);

// Forgets what the screen shows of the labels and frees their pictures
// (MM_Ini and MM_Trm call it).
void MM_Clr();

// Another way of drawing the labels, to compare this one with or to measure
// it against: while one is set, MM_Hid and MM_Drw hand their menu to it.
struct MenuDrawing {
    void (*hide)(Menu *menu);
    void (*draw)(Menu *menu);
};

// Hands the labels to drawing from now on; null: the display's own way again.
void MM_UseDrawing(const MenuDrawing *drawing);

// The highlight level after ms milliseconds of fading at speed, capped at ME_LEVEL_NONE.
float MM_FadeLevel(float level, float speed, int ms);

// The opacity at which a highlight of the given level is laid over the text.
int MM_HighlightAlpha(float level);

// Advances the highlight fade of every entry of menu but the current one by ms milliseconds.
void MM_Upd(Menu *menu, int ms);
// Formats, draws and queues the labels of menu that changed since they were
// drawn, and takes off those of a menu that MM_Hid marked and this is not.
void MM_Drw(Menu *menu);
