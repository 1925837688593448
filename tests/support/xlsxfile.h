#pragma once
// Reads back an .xlsx workbook for a test: the zip container is unpacked by
// a small reader of its own (stored and deflated entries), the sheets are
// read from their XML with the shared strings resolved.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The entries of a zip file by name; empty, with error set, when the file
// cannot be read or an entry does not unpack to its stated size.
QMap<QString, QByteArray> ReadZip(const QString& path, QString* error);

struct XlsxSheet {
    QString name;
    // Row by row, column by column: a text cell as QString, a number as
    // double, an empty cell as an invalid QVariant.
    QList<QList<QVariant>> cells;
    // The XML of the sheet as stored.
    QByteArray xml;
};

// The sheets of a workbook in their order; empty, with error set, when it
// cannot be read.
QList<XlsxSheet> ReadXlsx(const QString& path, QString* error);
