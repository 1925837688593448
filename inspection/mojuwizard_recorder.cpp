// The main window's part of the result-image recorder: the picture folders.

#include "inspection/mojuwizard.h"

void ZuZeWizard::MakeResultDirs(int cameras)
{
    const QString base = QStringLiteral("./alarmimage");
    for (int c = 1; c <= qMin(cameras, 8); ++c) {
        for (int d = 1; d <= 8; ++d) {
            const char* kinds[2] = { "NG", "OK" };
            for (int k = 0; k < 2; ++k) {
                const QString path = QStringLiteral("%1//camera%2//detect%3//%4")
                                         .arg(base)
                                         .arg(c)
                                         .arg(d)
                                         .arg(QLatin1String(kinds[k]));
                resultDir[c - 1][d - 1][k] = QDir(path);
                if (!resultDir[c - 1][d - 1][k].exists())
                    QDir().mkpath(path);
            }
        }
    }
}
