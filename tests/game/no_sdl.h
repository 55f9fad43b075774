// Forced ahead of every file of the rules' own build (rules_alone): an SDL
// header that any of them includes, directly or through another header,
// then fails to compile on these names it declares.
#pragma once

#pragma GCC poison SDL_Init SDL_Quit SDL_PollEvent SDL_GetTicks SDL_Delay SDL_SetVideoMode
#pragma GCC poison SDL_UpperBlit SDL_FreeSurface SDL_keysym SDL_MapRGB
