#include "app/lanstr.h"

LanStrRow gaLanStr[kLanStrRows];
int gLan = 0;

namespace {

struct LanStrSource {
    int row;
    const char* english;
    const char* zhCN;
    const char* zhTW;
};

// The rows live in lanstr.def, one row per line, so that each can be checked
// against the wording agreed with the customers.
#define LANSTR(row, english, zhCN, zhTW) {row, english, zhCN, zhTW},
const LanStrSource kRows[] = {
#include "app/lanstr.def"
};
#undef LANSTR

}  // namespace

void InitLanStr()
{
    for (const LanStrSource& s : kRows) {
        LanStrRow& r = gaLanStr[s.row];
        r[LanZhCN] = QString::fromUtf8(s.zhCN);
        r[LanEnglish] = QString::fromUtf8(s.english);
        r[LanZhTW] = QString::fromUtf8(s.zhTW);
    }
}

QString LanStr(int row, int column)
{
    if (row < 0 || row >= kLanStrRows || column < 0 || column >= kLanStrColumns)
        return QString();
    return gaLanStr[row][column];
}

QString LanStr(int row)
{
    return LanStr(row, gLan);
}
