/*
 * Defines the drawing switch, which starts off, so unchanged parts are skipped.
 */
#include "common/reference.h"

bool reference_drawing = false;
