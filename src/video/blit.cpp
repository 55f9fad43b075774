#include "video/blit.h"

SDL_Surface *src_surf = nullptr;
SDL_Rect src_rect{};
SDL_Surface *dst_surf = nullptr;
SDL_Rect dst_rect{};

void ssur_blit() {
    SDL_UpperBlit(src_surf, &src_rect, dst_surf, &dst_rect);
}

void ssur_alpha_blit(int opacity) {
    SDL_SetAlpha(src_surf, SDL_SRCALPHA, static_cast<Uint8>(opacity & 0xFF));
    ssur_blit();
    SDL_SetAlpha(src_surf, 0, 0);
}

void ssur_fill(Uint32 rgb) {
    const Uint8 red = (rgb >> 16) & 0xFF;
    const Uint8 green = (rgb >> 8) & 0xFF;
    const Uint8 blue = rgb & 0xFF;
    SDL_FillRect(dst_surf, &dst_rect, SDL_MapRGB(dst_surf->format, red, green, blue));
}
