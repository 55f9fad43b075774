/*
 * Defines the shared record; static storage starts every setting at 0.
 */
#include "common/settings.h"

SettingsRecord Settings;
