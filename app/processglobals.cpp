#include "app/processglobals.h"

int gfLED = -1;

int gisUseStatistics = 0;
int gTempNum = 10;
int gPicNumNG = 0;
int gPicNumOK = 0;
int gisCOM = 0;
int gisGrayHue = 0;
int gisCut = 1;
int gisColor = 0;
