// Every font family the screens name is the face it is pinned to, on any
// machine set up by scripts/install-deps.sh, whatever else is installed
// there: texts are measured for that face, and fontconfig's own choice for
// a missing family (a wider serif for "times", say) cuts them.

#include <QFontInfo>
#include <QTest>

#include "support/testmain.h"
#include "widgets/toolkitstyle.h"

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void familyIsItsPinnedFace_data();
    void familyIsItsPinnedFace();
};

void TestFonts::familyIsItsPinnedFace_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("package");
    const auto pin = [](const char* family) {
        for (const PinnedFont& p : kPinnedFonts) {
            if (qstrcmp(p.family, family) == 0)
                return p;
        }
        return PinnedFont { family, "(not pinned)", "(none)" };
    };
    const struct {
        const char* name;
        QFont font;
        const char* family;
    } rows[] = {
        { "UiFont", UiFont(28), kUiFontFamily },
        { "EditorFont", EditorFont(28), kEditorFontFamily },
        { "TimesFont", TimesFont(32), kTimesFontFamily },
    };
    for (const auto& row : rows) {
        const PinnedFont p = pin(row.family);
        QTest::newRow(row.name) << row.font << QString::fromLatin1(p.face) << QString::fromLatin1(p.package);
    }
}

void TestFonts::familyIsItsPinnedFace()
{
    QFETCH(QFont, font);
    QFETCH(QString, face);
    QFETCH(QString, package);
    const QString given = QFontInfo(font).family();
    QVERIFY2(given == face,
        qPrintable(QStringLiteral("\"%1\" is drawn in %2, not in %3: install the Debian package %4 "
                                  "(scripts/install-deps.sh)")
                .arg(font.family(), given, face, package)));
}

MONITOR_TEST_MAIN(TestFonts)
#include "tst_fonts.moc"
