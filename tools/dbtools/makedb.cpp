// makedb DATABASE SCRIPT: makes an SQLite database from an SQL script.

#include "tools/dbtools/sqlscript.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedb DATABASE SCRIPT\n");
        return 2;
    }
    const QString error = MakeDatabase(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
