#include "detection/detectresult.h"

QList<param_roi> g_listParamROI;
