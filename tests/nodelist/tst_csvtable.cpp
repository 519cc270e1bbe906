/*
 * Checks csvRecord, which joins a list of fields into one CSV record ending in CR LF. A field is
 * wrapped in quotes only when it holds a comma, a quote, CR or LF, and each quote inside it is
 * doubled. Blanks, semicolons, colons, brackets and letters beyond ASCII pass through unquoted
 * unless one of those characters is also present.
 */
#include "common/CsvRecord.h"
#include "nodelist/search/CsvTable.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Records as CSV writes them: which fields go between quotes, and how.
class TestCsvTable : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void quoting_data();
    void quoting();
};

void TestCsvTable::quoting_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("record");

    // clang-format off
    QTest::newRow("plain fields") << QStringList{u"2:250/13"_s, u"Lyon Hub"_s} << "2:250/13,Lyon Hub\r\n";
    // Empty fields keep their separators, so three fields, two of them empty, still give two
    // commas.
    QTest::newRow("empty fields") << QStringList{u""_s, u"x"_s, u""_s} << ",x,\r\n";
    // A single empty field and an empty list both give only the line end, so the output cannot
    // tell them apart.
    QTest::newRow("one empty field") << QStringList{u""_s} << "\r\n";
    QTest::newRow("no fields") << QStringList{} << "\r\n";
    QTest::newRow("comma") << QStringList{u"CM, IBN"_s, u"a"_s} << "\"CM, IBN\",a\r\n";
    QTest::newRow("quote doubled") << QStringList{u"say \"hi\""_s} << "\"say \"\"hi\"\"\"\r\n";
    // The lone quote is doubled to two quotes and then wrapped in a pair, four quotes in all.
    QTest::newRow("only a quote") << QStringList{u"\""_s} << "\"\"\"\"\r\n";
    QTest::newRow("CR") << QStringList{u"a\rb"_s} << "\"a\rb\"\r\n";
    QTest::newRow("LF") << QStringList{u"a\nb"_s} << "\"a\nb\"\r\n";
    QTest::newRow("blanks and semicolons stay") << QStringList{u" a ;b "_s} << " a ;b \r\n";
    QTest::newRow("IPv6 host") << QStringList{u"[2001:db8::7]:24555"_s} << "[2001:db8::7]:24555\r\n";
    QTest::newRow("beyond ASCII") << QStringList{u"Jörg, Zürich"_s} << "\"Jörg, Zürich\"\r\n";
    // clang-format on
}

void TestCsvTable::quoting()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, record);
    QCOMPARE(csvRecord(fields), record);
}

VELMORA_TEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
