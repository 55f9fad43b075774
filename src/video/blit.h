// The program-wide blit variables and the three operations that act on them.
// They are scratch shared by all drawing code: set every field an operation
// reads right before calling it. After a blit or fill SDL has replaced
// dst_rect by the area actually drawn.
#pragma once

#include <SDL/SDL.h>

extern SDL_Surface *src_surf;
extern SDL_Rect src_rect;
extern SDL_Surface *dst_surf;
extern SDL_Rect dst_rect;

// Fills all four variables for one blit: the w x h area at (sx, sy) of src
// onto dst at (dx, dy). Coordinates are narrowed to SDL_Rect's 16-bit fields.
void ssur_set_blit(SDL_Surface *src, int sx, int sy, int w, int h, SDL_Surface *dst, int dx,
                   int dy);

// Sets the four variables as ssur_set_blit does and runs ssur_blit: the w x h
// area at (sx, sy) of src onto dst at (dx, dy).
void ssur_copy(SDL_Surface *src, int sx, int sy, int w, int h, SDL_Surface *dst, int dx, int dy);

// src_rect of src_surf onto dst_surf at dst_rect's position (colour key and
// per-surface alpha of the source apply).
void ssur_blit();

// The same blit at the given opacity (low 8 bits; 255 opaque); leaves the
// source's per-surface alpha switched off afterwards.
void ssur_alpha_blit(int opacity);

// Fills dst_rect of dst_surf with 0xRRGGBB (bits 24 to 31 ignored).
void ssur_fill(Uint32 rgb);
