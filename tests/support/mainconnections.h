#pragma once
// The main window's three database connections, "dbIn" (PARAM.db),
// "dbRecord" (RECORD.db) and "dbT" (SN.db), opened on the files of the
// current program directory as the main window opens them, and removed again
// on destruction.

#include <QString>

class MainConnections {
public:
    MainConnections();
    ~MainConnections();
    MainConnections(const MainConnections&) = delete;
    MainConnections& operator=(const MainConnections&) = delete;

    // All three opened.
    bool isOpen() const;
    // The rows of a table as texts, columns joined by "|", in rowid order.
    static QStringList rows(const QString& connection, const QString& sql);
};
