/*
 * Writes three small nodelists, a segment and a NODEDIFF into a temporary folder, runs vmr check
 * in process on them, and compares the findings on the output, the counts on the error stream and
 * the exit status. listOf turns each body's LF into CR LF and puts a header line in front whose
 * stated CRC is the XMODEM CRC-16 of that body, so the header states the file's own CRC and Clean
 * checks with no finding. Faulty and WARNED.LST add records to Clean, so their findings come from
 * the added lines alone. initTestCase must run first: every test names a file it wrote.
 */
#include "nodelist/published/Crc16.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A list of `body`'s lines, CR LF each, under a header that states their CRC.
QByteArray listOf(QByteArray body)
{
    // The CRC is taken after the replacement, so it covers the CR LF bytes that the file really
    // holds; taken before, it would state the CRC of other bytes.
    body.replace('\n', "\r\n");
    // rightJustified pads the CRC to five digits, so a CRC of 42 is stated as 00042.
    return ";A Test Nodelist for Friday, January 5, 2024 -- Day number 005 : "
        + QByteArray::number(Crc16::xmodem(body)).rightJustified(5, '0') + "\r\n" + body;
}

const QByteArray Clean = "Zone,2,Zone_Two,Paris_FR,Zed_Zero,-Unpublished-,300,CM,IBN\n"
                         "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM,V34\n"
                         ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,CM\n";

// One warning (a redundant flag on line 4), one error (line 5's number).
const QByteArray Faulty = Clean + ",6,Node_Six,Berlin_DE,Sysop_Six,49-30-6,9600,V34,V22\n"
    + ",0,Node_Zero,Berlin_DE,Sysop_Zero,49-30-7,9600\n";

// Written as it stands, with LF line ends and a ;S line in place of a header with a CRC. Against
// CLEAN.LST, node 5's phone changes (49-30-5 to 49-30-9) and node 7 is new. Node 7's second CM
// starts at column 53: ",7," ends at 3, then the name, town, sysop, phone and speed with their
// commas end at 49, the first CM is at 50 and its comma at 52.
const QByteArray Segment = ";S Net 240, as its coordinator sends it\n"
                           "Host,240,Berlin_Net,Berlin_DE,Host_Sysop,49-30-1,9600,CM,V34\n"
                           ",5,Node_Five,Berlin_DE,Sysop_Five,49-30-9,9600,CM\n"
                           ",7,Node_Seven,Berlin_DE,Sysop_Seven,49-30-7,9600,CM,CM\n";

} // namespace

// vmr check: every fault of a list, in the form compilers write, and what a segment changes.
class TestVmrCheck : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findingsAsCompilersWriteThem();
    void json();
    void statuses_data();
    void statuses();
    void againstTheList();
    void againstTheListAsJson();

private:
    // A path in m_dir whether or not the file is there; MISSING.LST is never written, so its path
    // names no file.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    TemporaryFolder m_dir;
};

// Every fixture is written once, before any test; the rows name the files by these names.
void TestVmrCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_dir.write(u"CLEAN.LST"_s, listOf(Clean));
    m_dir.write(u"FAULTY.LST"_s, listOf(Faulty));
    m_dir.write(u"WARNED.LST"_s, listOf(Clean + ",6,Node_Six,Berlin_DE,Sysop_Six,49-30-6,9600,V34,V22\n"));
    m_dir.write(u"NET240.SEG"_s, Segment);
    // A NODEDIFF, which check does not take: the "a NODEDIFF" row expects status 1 and a vmr:
    // message.
    m_dir.write(u"NODEDIFF.005"_s,
                ";A Test Nodelist for Friday, December 29, 2023 -- Day number 363 : 00000\r\nA1\r\n;A\r\n");
}

void TestVmrCheck::findingsAsCompilersWriteThem()
{
    const QString file = path(u"FAULTY.LST"_s);
    const VmrResult result = vmrInProcess({u"check"_s, file});
    QCOMPARE(result.out,
             file + u":5:50: warning: \"V22\" goes without saying: \"V34\" implies it [redundant-flag]\n"_s + file
                 + u":6:2: error: \"0\" is no number from 1 to 32767 [number]\n"_s);
    QCOMPARE(result.err, u"1 error, 1 warning\n"_s);
    // 3 is "the answer is no": check found an error.
    QCOMPARE(result.status, 3);
}

void TestVmrCheck::json()
{
    const QString file = path(u"FAULTY.LST"_s);
    const VmrResult result = vmrInProcess({u"check"_s, u"--json"_s, file});
    // SkipEmptyParts drops the empty piece after the last newline, so the count is that of the
    // findings, one JSON object on each line.
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
    QCOMPARE(first.value(u"file"_s).toString(), file);
    QCOMPARE(first.value(u"line"_s).toInt(), 5);
    QCOMPARE(first.value(u"column"_s).toInt(), 50);
    QCOMPARE(first.value(u"severity"_s).toString(), u"warning"_s);
    QCOMPARE(first.value(u"rule"_s).toString(), u"redundant-flag"_s);
    QCOMPARE(first.value(u"message"_s).toString(), u"\"V22\" goes without saying: \"V34\" implies it"_s);
    QCOMPARE(first.value(u"text"_s).toString(), u",6,Node_Six,Berlin_DE,Sysop_Six,49-30-6,9600,V34,V22"_s);
    QCOMPARE(QJsonDocument::fromJson(lines.at(1).toUtf8()).object().value(u"rule"_s).toString(), u"number"_s);
    QCOMPARE(result.status, 3);
}

void TestVmrCheck::statuses_data()
{
    // The file is given last, after these arguments; a .LST word in them, such as the value of
    // --against, is also made a path by statuses.
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file named next
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // clang-format off
    QTest::newRow("clean") << QStringList{u"check"_s} << "CLEAN.LST" << 0 << "0 errors, 0 warnings\n";
    QTest::newRow("warnings alone") << QStringList{u"check"_s} << "WARNED.LST" << 0 << "0 errors, 1 warning\n";
    QTest::newRow("warnings, strict") << QStringList{u"check"_s, u"--strict"_s} << "WARNED.LST" << 3 << "0 errors, 1 warning\n";
    QTest::newRow("errors") << QStringList{u"check"_s} << "FAULTY.LST" << 3 << "1 error, 1 warning\n";
    // --ignore drops the error's rule from the findings and the counts, so the status falls to 0
    // though the file has not changed.
    QTest::newRow("the error's rule ignored") << QStringList{u"check"_s, u"--ignore"_s, u"number"_s} << "FAULTY.LST" << 0 << "0 errors, 1 warning\n";
    // Rule names are matched in any case ("Number") and may come as one comma-separated value
    // after "="; with both rules gone, --strict has no warning left to turn into status 3.
    QTest::newRow("both rules ignored, strict") << QStringList{u"check"_s, u"--strict"_s, u"--ignore=Number,redundant-flag"_s} << "FAULTY.LST" << 0 << "0 errors, 0 warnings\n";
    QTest::newRow("a segment has no header to check") << QStringList{u"check"_s} << "NET240.SEG" << 0 << "0 errors, 1 warning\n";
    QTest::newRow("no such file") << QStringList{u"check"_s} << "MISSING.LST" << 1 << "";
    QTest::newRow("a NODEDIFF") << QStringList{u"check"_s} << "NODEDIFF.005" << 1 << "";
    // One unknown rule name makes the whole command line a usage error, status 2, though "number"
    // is a known rule.
    QTest::newRow("no such rule") << QStringList{u"check"_s, u"--ignore"_s, u"number,nonsense"_s} << "CLEAN.LST" << 2 << "";
    QTest::newRow("against a list, no segment") << QStringList{u"check"_s, u"--against"_s, u"CLEAN.LST"_s} << "FAULTY.LST" << 1 << "";
    // clang-format on
}

// Only words ending in .LST become paths, so rule names such as "number" or
// "Number,redundant-flag" go to vmr as they are.
void TestVmrCheck::statuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, err);
    for (QString &argument : arguments) {
        if (argument.endsWith(u".LST"_s))
            argument = path(argument);
    }
    const VmrResult result = vmrInProcess(arguments << path(file));
    QCOMPARE(result.status, status);
    // An empty err means only the "vmr: " start is checked, since those messages name a path of
    // this run's temporary folder.
    if (!err.isEmpty())
        QCOMPARE(result.err, err);
    else
        QVERIFY(result.err.startsWith(u"vmr: "_s));
}

void TestVmrCheck::againstTheList()
{
    const QString segment = path(u"NET240.SEG"_s);
    // --against stands after the segment here: options are read wherever they stand. The findings
    // come first, then the changes as diff writes them: the counts, one line per zone, "~" with
    // the old and the new record, "+" with the added one.
    const VmrResult result = vmrInProcess({u"check"_s, segment, u"--against"_s, path(u"CLEAN.LST"_s)});
    QCOMPARE(result.out,
             segment + u":4:53: warning: \"CM\" is listed twice; first at column 50 [repeated-flag]\n"_s
                 + u"added\t1\nremoved\t0\nchanged\t1\nzone\t2\t1\t0\t1\n"_s
                 + u"~\t2:240/5\tphone\t,5,Node_Five,Berlin_DE,Sysop_Five,49-30-5,9600,CM\t"_s
                 + u",5,Node_Five,Berlin_DE,Sysop_Five,49-30-9,9600,CM\n"_s
                 + u"+\t2:240/7\t,7,Node_Seven,Berlin_DE,Sysop_Seven,49-30-7,9600,CM,CM\n"_s);
    QCOMPARE(result.err, u"0 errors, 1 warning\n"_s);
    // Status 0: the segment's only finding is a warning and --strict is not given.
    QCOMPARE(result.status, 0);
}

void TestVmrCheck::againstTheListAsJson()
{
    // Four lines: the finding, an object with the counts, then one object per change, the last one
    // the added node 2:240/7.
    const VmrResult result = vmrInProcess(
        {u"check"_s, u"--json"_s, u"--against"_s, path(u"CLEAN.LST"_s), path(u"NET240.SEG"_s)});
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(QJsonDocument::fromJson(lines.at(0).toUtf8()).object().value(u"rule"_s).toString(), u"repeated-flag"_s);
    QCOMPARE(QJsonDocument::fromJson(lines.at(1).toUtf8()).object().value(u"added"_s).toInt(), 1);
    QCOMPARE(QJsonDocument::fromJson(lines.at(3).toUtf8()).object().value(u"change"_s).toString(), u"added"_s);
}

VELMORA_TEST_GUILESS_MAIN(TestVmrCheck)
#include "tst_vmrcheck.moc"
