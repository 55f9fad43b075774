#include "video/blit.h"
