#include "support/xlsxfile.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cstdint>

namespace {

// --- Raw DEFLATE (RFC 1951), decoded the plain canonical-Huffman way ---

struct BitReader {
    const uint8_t* data;
    qsizetype size;
    qsizetype pos = 0;
    uint32_t buffer = 0;
    int count = 0;
    bool error = false;

    int bits(int need)
    {
        uint32_t value = buffer;
        while (count < need) {
            if (pos >= size) {
                error = true;
                return 0;
            }
            value |= uint32_t(data[pos++]) << count;
            count += 8;
        }
        buffer = value >> need;
        count -= need;
        return int(value & ((1u << need) - 1));
    }
};

struct Huffman {
    short counts[16] = {};
    QList<short> symbols;
};

void Build(Huffman& h, const short* lengths, int n)
{
    std::fill(std::begin(h.counts), std::end(h.counts), short(0));
    for (int i = 0; i < n; ++i)
        h.counts[lengths[i]]++;
    h.counts[0] = 0;
    short offsets[16] = {};
    for (int len = 1; len < 15; ++len)
        offsets[len + 1] = short(offsets[len] + h.counts[len]);
    h.symbols = QList<short>(n, 0);
    for (int i = 0; i < n; ++i) {
        if (lengths[i] != 0)
            h.symbols[offsets[lengths[i]]++] = short(i);
    }
}

int Decode(BitReader& in, const Huffman& h)
{
    int code = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len < 16; ++len) {
        code |= in.bits(1);
        if (in.error)
            return -1;
        const int count = h.counts[len];
        if (code - count < first)
            return h.symbols.value(index + (code - first), -1);
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

bool Codes(BitReader& in, QByteArray& out, const Huffman& lengths, const Huffman& distances)
{
    static const short kLengthBase[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43,
        51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
    static const short kLengthExtra[29]
        = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
    static const int kDistanceBase[30] = { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257,
        385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
    static const short kDistanceExtra[30] = { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9,
        9, 10, 10, 11, 11, 12, 12, 13, 13 };
    for (;;) {
        int symbol = Decode(in, lengths);
        if (symbol < 0)
            return false;
        if (symbol < 256) {
            out.append(char(symbol));
            continue;
        }
        if (symbol == 256)
            return true;
        symbol -= 257;
        if (symbol >= 29)
            return false;
        const int length = kLengthBase[symbol] + in.bits(kLengthExtra[symbol]);
        const int d = Decode(in, distances);
        if (d < 0 || d >= 30)
            return false;
        const int distance = kDistanceBase[d] + in.bits(kDistanceExtra[d]);
        if (in.error || distance > out.size())
            return false;
        for (int i = 0; i < length; ++i)
            out.append(out.at(out.size() - distance));
    }
}

bool Inflate(const QByteArray& compressed, QByteArray& out)
{
    BitReader in { reinterpret_cast<const uint8_t*>(compressed.constData()), compressed.size() };
    int last = 0;
    do {
        last = in.bits(1);
        const int type = in.bits(2);
        if (in.error)
            return false;
        if (type == 0) {
            in.buffer = 0;
            in.count = 0;
            if (in.pos + 4 > in.size)
                return false;
            const auto* p = in.data + in.pos;
            const int len = p[0] | (p[1] << 8);
            const int nlen = p[2] | (p[3] << 8);
            in.pos += 4;
            if (len != (~nlen & 0xffff) || in.pos + len > in.size)
                return false;
            out.append(reinterpret_cast<const char*>(in.data + in.pos), len);
            in.pos += len;
        } else if (type == 1) {
            short lengths[288 + 30];
            for (int i = 0; i < 144; ++i)
                lengths[i] = 8;
            for (int i = 144; i < 256; ++i)
                lengths[i] = 9;
            for (int i = 256; i < 280; ++i)
                lengths[i] = 7;
            for (int i = 280; i < 288; ++i)
                lengths[i] = 8;
            for (int i = 288; i < 318; ++i)
                lengths[i] = 5;
            Huffman literal;
            Huffman distance;
            Build(literal, lengths, 288);
            Build(distance, lengths + 288, 30);
            if (!Codes(in, out, literal, distance))
                return false;
        } else if (type == 2) {
            static const short kOrder[19]
                = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
            const int nlen = in.bits(5) + 257;
            const int ndist = in.bits(5) + 1;
            const int ncode = in.bits(4) + 4;
            if (nlen > 286 || ndist > 30)
                return false;
            short lengths[320] = {};
            for (int i = 0; i < ncode; ++i)
                lengths[kOrder[i]] = short(in.bits(3));
            Huffman lencode;
            Build(lencode, lengths, 19);
            int index = 0;
            while (index < nlen + ndist) {
                int symbol = Decode(in, lencode);
                if (symbol < 0)
                    return false;
                if (symbol < 16) {
                    lengths[index++] = short(symbol);
                    continue;
                }
                short value = 0;
                int repeat = 0;
                if (symbol == 16) {
                    if (index == 0)
                        return false;
                    value = lengths[index - 1];
                    repeat = 3 + in.bits(2);
                } else if (symbol == 17) {
                    repeat = 3 + in.bits(3);
                } else {
                    repeat = 11 + in.bits(7);
                }
                if (index + repeat > nlen + ndist)
                    return false;
                while (repeat-- > 0)
                    lengths[index++] = value;
            }
            Huffman literal;
            Huffman distance;
            Build(literal, lengths, nlen);
            Build(distance, lengths + nlen, ndist);
            if (!Codes(in, out, literal, distance))
                return false;
        } else {
            return false;
        }
        if (in.error)
            return false;
    } while (!last);
    return true;
}

// --- The zip container ---

quint32 Le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b.at(at + i));
    return v;
}

// --- The workbook ---

int ColumnOf(const QString& reference)
{
    int column = 0;
    for (const QChar ch : reference) {
        if (!ch.isLetter())
            break;
        column = column * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return column - 1;
}

int RowOf(const QString& reference)
{
    qsizetype i = 0;
    while (i < reference.size() && reference.at(i).isLetter())
        ++i;
    return reference.mid(i).toInt() - 1;
}

QStringList SharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("t") && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

QList<QList<QVariant>> Cells(const QByteArray& xml, const QStringList& strings)
{
    QList<QList<QVariant>> rows;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("c"))
            continue;
        const QString reference = reader.attributes().value(QLatin1String("r")).toString();
        const QString type = reader.attributes().value(QLatin1String("t")).toString();
        QString value;
        while (!(reader.isEndElement() && reader.name() == QLatin1String("c")) && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("v"))
                value = reader.readElementText();
        }
        const int row = RowOf(reference);
        const int column = ColumnOf(reference);
        if (row < 0 || column < 0)
            continue;
        while (rows.size() <= row)
            rows.append(QList<QVariant>());
        while (rows[row].size() <= column)
            rows[row].append(QVariant());
        if (type == QLatin1String("s"))
            rows[row][column] = strings.value(value.toInt());
        else
            rows[row][column] = value.toDouble();
    }
    return rows;
}

} // namespace

QMap<QString, QByteArray> ReadZip(const QString& path, QString* error)
{
    QMap<QString, QByteArray> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return {};
    }
    const QByteArray zip = file.readAll();
    qsizetype end = zip.size() - 22;
    while (end >= 0 && Le(zip, end, 4) != 0x06054b50)
        --end;
    if (end < 0) {
        *error = QStringLiteral("no end of central directory");
        return {};
    }
    const int count = int(Le(zip, end + 10, 2));
    qsizetype at = Le(zip, end + 16, 4);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || Le(zip, at, 4) != 0x02014b50) {
            *error = QStringLiteral("bad central directory entry %1").arg(i);
            return {};
        }
        const int method = int(Le(zip, at + 10, 2));
        const qsizetype packed = Le(zip, at + 20, 4);
        const qsizetype size = Le(zip, at + 24, 4);
        const int nameLength = int(Le(zip, at + 28, 2));
        const int extra = int(Le(zip, at + 30, 2));
        const int comment = int(Le(zip, at + 32, 2));
        const qsizetype local = Le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;

        if (local + 30 > zip.size() || Le(zip, local, 4) != 0x04034b50) {
            *error = QStringLiteral("bad local header of %1").arg(name);
            return {};
        }
        const qsizetype data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
        const QByteArray stored = zip.mid(data, packed);
        QByteArray content;
        if (method == 0)
            content = stored;
        else if (method != 8 || !Inflate(stored, content))
            content.clear();
        if (content.size() != size) {
            *error = QStringLiteral("%1 does not unpack").arg(name);
            return {};
        }
        entries.insert(name, content);
    }
    return entries;
}

QList<XlsxSheet> ReadXlsx(const QString& path, QString* error)
{
    const QMap<QString, QByteArray> zip = ReadZip(path, error);
    if (zip.isEmpty())
        return {};

    // The relations of the workbook: relation id to the sheet's part.
    QMap<QString, QString> targets;
    QXmlStreamReader rels(zip.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                QStringLiteral("xl/") + rels.attributes().value(QLatin1String("Target")).toString());
        }
    }
    const QStringList strings = SharedStrings(zip.value(QStringLiteral("xl/sharedStrings.xml")));

    QList<XlsxSheet> sheets;
    QXmlStreamReader workbook(zip.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (!workbook.isStartElement() || workbook.name() != QLatin1String("sheet"))
            continue;
        XlsxSheet sheet;
        sheet.name = workbook.attributes().value(QLatin1String("name")).toString();
        QString id;
        for (const QXmlStreamAttribute& a : workbook.attributes()) {
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        }
        const QString part = targets.value(id);
        if (!zip.contains(part)) {
            *error = QStringLiteral("sheet %1 has no part").arg(sheet.name);
            return {};
        }
        sheet.xml = zip.value(part);
        sheet.cells = Cells(sheet.xml, strings);
        sheets << sheet;
    }
    if (sheets.isEmpty())
        *error = QStringLiteral("no sheets");
    return sheets;
}
