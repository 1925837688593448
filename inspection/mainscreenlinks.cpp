#include "inspection/mainscreenlinks.h"

MainScreenLinks gMainScreenLinks;
