#include "app/title.h"
