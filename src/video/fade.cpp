#include "video/fade.h"
