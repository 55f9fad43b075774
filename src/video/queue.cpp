#include "video/queue.h"
