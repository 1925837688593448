#pragma once
// The operation log as the tests read it back.

#include <QStringList>

// The remarks of table RECORD of the "dbRecord" connection, oldest first.
QStringList OperationLogRemarks();
