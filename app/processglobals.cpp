#include "app/processglobals.h"

int gfLED = -1;
