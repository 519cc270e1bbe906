/*
 * Runs the vmr diff command in process against fixture nodelists and checks its rows, JSON
 * objects, summary counts, exit status and stderr messages. initTestCase writes an older and a
 * newer week into one temporary folder, along with the NODEDIFF between them and ZIP archives
 * holding each, and every later test reads those files through path(). A list given directly,
 * inside a ZIP, or rebuilt from a NODEDIFF must all give the same output. Status 3 means the lists
 * differ, 0 means they hold the same records, 1 is a refused file and 2 a usage error.
 */
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/NodelistInfo.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/TwoWeeks.h"
#include "tests/support/VmrRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using namespace TwoWeeks;

// The expected rows, in address order. Each row is a change mark (~ changed, + added, - removed)
// and the address. A changed row then has the name of the field that differs, followed by the old
// and new records. An added or removed row has only its one record. A tab inside a record is
// written as a backslash and t, so every row keeps its tab-separated columns.
const QString RowsOfTheWeek = u"~\t2:250/1\tphone\t,1,First,London,One,44-20-555-0101,9600,CM,XA\t"
                              ",1,First,London,One,44-20-555-0199,9600,CM,XA\n"
                              "+\t2:250/2\t,2,Second,London,Two,44-20-555-0102,9600,CM\n"
                              "~\t2:250/4\tflags\t,4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34\t"
                              ",4,Fourth,London,Four,44-20-555-0104,9600,CM,V34,IBN\n"
                              "-\t2:250/8\t,8,Gone,London,Gone_Sysop,-Unpublished-,300\n"
                              "~\t2:250/9\tblanks\t,9,Tab\\tIn,London,Nine,-Unpublished-,300,CM\t"
                              ",9,Tab\\tIn,London,Nine,-Unpublished-,300,CM,\n"_s;

} // namespace

// vmr diff: what changed between two lists, as rows, JSON or counts.
class TestVmrDiff : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void newerListFirst();
    void json();
    void summary();
    void sameRecords_data();
    void sameRecords();
    void refused_data();
    void refused();
    void generatedWeekAgainstItsNodediff();

private:
    // Joins a bare file name to the temporary folder, whether or not that file exists.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Shared by all tests: the fixtures written in initTestCase stay here for the whole run, and
    // sameRecords and the generated-week test add their own files.
    TemporaryFolder m_dir;
};

void TestVmrDiff::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QByteArray after = newWeek();
    m_dir.write(u"NODELIST.002"_s, OldWeek);
    m_dir.write(u"NODELIST.009"_s, after);
    // The NODEDIFF is built from OldWeek, so it fits NODELIST.002 and not NODELIST.009;
    // refused_data depends on this.
    m_dir.write(u"NODEDIFF.009"_s, nodediffOf(OldWeek, after));
    m_dir.write(u"NODELIST.Z09"_s, zipOf({{u"NODELIST.009"_s, after}}));
    // two.zip holds two members, so vmr cannot pick the list by itself and needs a member named;
    // see rows_data and refused_data.
    m_dir.write(u"two.zip"_s, zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"week.txt"_s, after}}));
    m_dir.write(u"NODEDIFF.Z09"_s, zipOf({{u"NODEDIFF.009"_s, nodediffOf(OldWeek, after)}}));
}

void TestVmrDiff::rows_data()
{
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::newRow("two lists") << QStringList{u"NODELIST.002"_s, u"NODELIST.009"_s};
    // Each row names the same new week in a different form, so each must give RowsOfTheWeek.
    QTest::newRow("the new list in a ZIP") << QStringList{u"NODELIST.002"_s, u"NODELIST.Z09"_s};
    // Two spellings of the member option are tested: the joined --new-member=week.txt, and
    // --member with week.txt as a separate argument.
    QTest::newRow("its member named") << QStringList{u"--new-member=week.txt"_s, u"NODELIST.002"_s, u"two.zip"_s};
    QTest::newRow("its member named by --member") << QStringList{u"NODELIST.002"_s, u"--member"_s, u"week.txt"_s, u"two.zip"_s};
    QTest::newRow("the NODEDIFF") << QStringList{u"NODELIST.002"_s, u"NODEDIFF.009"_s};
    QTest::newRow("the NODEDIFF in a ZIP") << QStringList{u"NODELIST.002"_s, u"NODEDIFF.Z09"_s};
    // clang-format on
}

// One row per change in address order, the records escaped as every vmr value is; status 3 as the
// lists differ.
void TestVmrDiff::rows()
{
    QFETCH(QStringList, arguments);
    for (QString &argument : arguments) {
        // Only names that exist in the folder become paths; option text such as --member and the
        // member name week.txt pass through unchanged.
        if (QFile::exists(path(argument)))
            argument = path(argument);
    }
    const VmrResult result = vmrInProcess(QStringList{u"diff"_s} + arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, RowsOfTheWeek);
    QCOMPARE(result.status, 3);
}

// The lists given the other way round: the rows as asked, added and removed swapped, and a line
// on stderr that says which list is the newer.
void TestVmrDiff::newerListFirst()
{
    // The newer list comes first here, so the record that NODELIST.009 dropped shows up as added.
    const VmrResult result = vmrInProcess({u"diff"_s, path(u"NODELIST.009"_s), path(u"NODELIST.002"_s)});
    QCOMPARE(result.err,
             u"vmr: %1 is dated 2026-01-09, after %2 dated 2026-01-02: the changes run from the newer "
             u"list to the older\n"_s.arg(path(u"NODELIST.009"_s), path(u"NODELIST.002"_s)));
    QVERIFY(result.out.contains(u"+\t2:250/8\t"_s));
    QCOMPARE(result.status, 3);
}

void TestVmrDiff::json()
{
    const VmrResult result = vmrInProcess({u"diff"_s, u"--json"_s, path(u"NODELIST.002"_s), path(u"NODELIST.009"_s)});
    QCOMPARE(result.status, 3);
    const QStringList objects = result.out.split(u'\n', Qt::SkipEmptyParts);
    // One JSON object per line, one for each of the five rows. Object 0 is the phone change at
    // 2:250/1, which is not compared field by field below.
    QCOMPARE(objects.size(), 5);
    for (const QString &object : objects)
        QVERIFY2(QJsonDocument::fromJson(object.toUtf8()).isObject(), qPrintable(object));
    QCOMPARE(
        objects.at(1),
        uR"({"change":"added","address":"2:250/2","old":null,"new":",2,Second,London,Two,44-20-555-0102,9600,CM","fields":[],"flags_added":[],"flags_removed":[]})"_s);
    QCOMPARE(
        objects.at(2),
        uR"({"change":"changed","address":"2:250/4","old":",4,Fourth,London,Four,44-20-555-0104,9600,CM,XA,V34","new":",4,Fourth,London,Four,44-20-555-0104,9600,CM,V34,IBN","fields":["flags"],"flags_added":["IBN"],"flags_removed":["XA"]})"_s);
    QCOMPARE(
        objects.at(3),
        uR"({"change":"removed","address":"2:250/8","old":",8,Gone,London,Gone_Sysop,-Unpublished-,300","new":null,"fields":[],"flags_added":[],"flags_removed":[]})"_s);
    // The row output escapes the tab inside this record, but the JSON value holds a real tab once
    // parsed.
    const QJsonObject tabbed = QJsonDocument::fromJson(objects.at(4).toUtf8()).object();
    QCOMPARE(tabbed.value(u"old"_s).toString(), u",9,Tab\tIn,London,Nine,-Unpublished-,300,CM"_s);
}

void TestVmrDiff::summary()
{
    const QStringList lists{path(u"NODELIST.002"_s), path(u"NODELIST.009"_s)};
    const VmrResult text = vmrInProcess(QStringList{u"diff"_s, u"--summary"_s} + lists);
    // The counts add up to the five rows: 1 + 1 + 3. The zone line gives the zone number, then
    // that zone's added, removed and changed counts.
    QCOMPARE(text.out, u"added\t1\nremoved\t1\nchanged\t3\nzone\t2\t1\t1\t3\n"_s);
    QCOMPARE(text.status, 3);
    const VmrResult json = vmrInProcess(QStringList{u"diff"_s, u"--summary"_s, u"--json"_s} + lists);
    QCOMPARE(json.out,
             uR"({"added":1,"removed":1,"changed":3,"zones":[{"zone":"2","added":1,"removed":1,"changed":3}]})"_s
                 + u'\n');
    QCOMPARE(json.status, 3);
}

void TestVmrDiff::sameRecords_data()
{
    QTest::addColumn<QString>("newList");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("itself") << u"same.002"_s << OldWeek;
    QTest::newRow("another header, LF line ends")
        << u"same.009"_s << QByteArray(OldWeek).replace("Day number 002", "Day number 009").replace("\r\n", "\n");
}

// Lists of the same records: nothing written, status 0, for every form of output.
void TestVmrDiff::sameRecords()
{
    QFETCH(QString, newList);
    QFETCH(QByteArray, content);
    const QString written = m_dir.write(newList, content);
    for (const QStringList &options : {QStringList(), QStringList{u"--json"_s}}) {
        const VmrResult result = vmrInProcess(QStringList{u"diff"_s} + options
                                              + QStringList{path(u"NODELIST.002"_s), written});
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
    }
    const VmrResult summary = vmrInProcess({u"diff"_s, u"--summary"_s, path(u"NODELIST.002"_s), written});
    // With no changes the summary has no zone lines, only the three totals at zero.
    QCOMPARE(summary.out, u"added\t0\nremoved\t0\nchanged\t0\n"_s);
    QCOMPARE(summary.status, 0);
}

void TestVmrDiff::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    // If the text ends in a newline, it is the whole tail of the first stderr line. Otherwise it
    // is only the file name and a colon, and the message after it is not checked.
    QTest::addColumn<QString>("error"); // after "vmr: "
    QTest::addColumn<int>("status");

    // clang-format off
    QTest::newRow("a NODEDIFF that does not fit") << QStringList{u"NODELIST.009"_s, u"NODEDIFF.009"_s}
        << u"NODEDIFF.009: "_s << 1;
    QTest::newRow("the old list a NODEDIFF") << QStringList{u"NODEDIFF.009"_s, u"NODELIST.009"_s}
        << u"NODEDIFF.009: This is a NODEDIFF; apply it to its list with vmr apply\n"_s << 1;
    QTest::newRow("a file missing") << QStringList{u"NODELIST.002"_s, u"missing.001"_s} << u"missing.001: "_s << 1;
    QTest::newRow("a member to choose") << QStringList{u"NODELIST.002"_s, u"two.zip"_s} << u"two.zip: "_s << 1;
    QTest::newRow("one list") << QStringList{u"NODELIST.002"_s} << u"diff takes OLD NEW; 1 operand given\n"_s << 2;
    // clang-format on
}

void TestVmrDiff::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(int, status);
    // Every operand is made a path, including missing.001, which is never written.
    for (QString &argument : arguments)
        argument = path(argument);
    const VmrResult result = vmrInProcess(QStringList{u"diff"_s} + arguments);
    QCOMPARE(result.out, QString());
    // Only the first line of stderr is checked.
    const QString first = result.err.section(u'\n', 0, 0) + u'\n';
    // The message must name the file either by its full path or by the text given. For "one list"
    // there is no file name before a colon, so only the second test can match.
    QVERIFY2(first.startsWith(u"vmr: "_s) && (first.contains(path(error.section(u':', 0, 0))) || first.contains(error)),
             qPrintable(result.err));
    if (error.endsWith(u'\n'))
        QVERIFY2(first.endsWith(error), qPrintable(result.err));
    QCOMPARE(result.status, status);
}

// A generated week against the NODEDIFF that makes it: the same changes, one for each record the
// week changed.
void TestVmrDiff::generatedWeekAgainstItsNodediff()
{
    const QByteArray before = generateNodelist(2000, 3);
    const GeneratedWeek week = generateNextWeek(before, 4.0, 3);
    const QString oldPath = m_dir.write(u"GEN.001"_s, before);
    // The generated week is compared two ways: once as its finished list, and once as the NODEDIFF
    // that produces it from the same older list.
    const VmrResult againstList = vmrInProcess({u"diff"_s, oldPath, m_dir.write(u"GEN.008"_s, week.list)});
    const VmrResult againstDiff = vmrInProcess({u"diff"_s, oldPath, m_dir.write(u"GENDIFF.008"_s, week.diff)});
    QCOMPARE(againstList.err, QString());
    QCOMPARE(againstDiff.err, QString());
    QCOMPARE(againstList.status, 3);
    // Both must print the same rows byte for byte.
    QCOMPARE(againstDiff.out, againstList.out);
    QCOMPARE(againstDiff.status, 3);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrDiff)
#include "tst_vmrdiff.moc"
