#include "widgets/accesslevel.h"

int AccessLevelRow(AccessLevel level)
{
    switch (level) {
    case AccessMaster:
        return 154;
    case AccessUser:
        return 155;
    default:
        return 156;
    }
}
