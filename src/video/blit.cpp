/*
 * Keeps one source and one destination, each a surface with its rectangle, that the blits and
 * fills here work from. Callers either set them through ssur_set_blit and then pick an operation,
 * or let ssur_copy do both.
 */
#include "video/blit.h"

SDL_Surface *src_surf = nullptr;
SDL_Rect src_rect{};
SDL_Surface *dst_surf = nullptr;
SDL_Rect dst_rect{};

namespace {

// Values beyond 16 bits wrap: x = 40000 becomes -25536 and a width of 65536 becomes 0.
SDL_Rect narrow_rect(int x, int y, int w, int h) {
    return {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
            static_cast<Uint16>(h)};
}

} // namespace

void ssur_set_blit(SDL_Surface *src, int sx, int sy, int w, int h, SDL_Surface *dst, int dx,
                   int dy) {
    src_surf = src;
    src_rect = narrow_rect(sx, sy, w, h);
    dst_surf = dst;
    dst_rect = narrow_rect(dx, dy, w, h);
}

void ssur_blit() {
    SDL_UpperBlit(src_surf, &src_rect, dst_surf, &dst_rect);
}

void ssur_alpha_blit(int opacity) {
    SDL_SetAlpha(src_surf, SDL_SRCALPHA, static_cast<Uint8>(opacity & 0xFF));
    ssur_blit();
    // Opacity belongs to the surface, so left on it would also fade later plain blits from it.
    SDL_SetAlpha(src_surf, 0, 0);
}

void ssur_fill(Uint32 rgb) {
    const Uint8 red = (rgb >> 16) & 0xFF;
    const Uint8 green = (rgb >> 8) & 0xFF;
    const Uint8 blue = rgb & 0xFF;
    SDL_FillRect(dst_surf, &dst_rect, SDL_MapRGB(dst_surf->format, red, green, blue));
}

void ssur_copy(SDL_Surface *src, int sx, int sy, int w, int h, SDL_Surface *dst, int dx, int dy) {
    ssur_set_blit(src, sx, sy, w, h, dst, dx, dy);
    ssur_blit();
}
