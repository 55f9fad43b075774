#include "list/dynlist.h"
