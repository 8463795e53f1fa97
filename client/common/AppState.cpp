/*
 * Defines the two program-wide globals: no access level yet, and the work window.
 */
#include "AppState.h"

int CurrentAccessLevel = lvlNone;
int MnemoMode = 0;
