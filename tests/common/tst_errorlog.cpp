/*
 * Checks LogError, which appends one CRLF-ended line to the log it is given, stamped by the clock
 * set with setErrorLogClock. The line reads "Ddd YYYY-MM-DD HH:MM:SS", then tst_errorlog, "v" and
 * the version, two blanks, the object, the procedure, " - " and the description. initTest pins the
 * clock to a fixed moment and makes the temporary folder the current directory, and cleanup undoes
 * the clock and the default locale. Without that, a test that changes either would leak into the
 * next one.
 */
#include "common/ErrorLog.h"

#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace modCommonFunctions;
using namespace Qt::StringLiterals;

namespace {

// 4 January 2010 fell on a Monday, so every line stamped by this clock begins "Mon 2010-01-04
// 13:05:09".
const QDateTime MondayAfternoon(QDate(2010, 1, 4), QTime(13, 5, 9));

} // namespace

class TestErrorLog : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        QVERIFY(m_dir.renew());
        // A blank log name writes the default log into the current directory, so that directory
        // must be the fresh temporary folder.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        setErrorLogClock([] { return MondayAfternoon; });
    }

private Q_SLOTS:
    void cleanup()
    {
        // An empty clock clears what initTest or datesTheLine set, and the C locale undoes
        // weekdayInEnglishWhateverTheLocale.
        setErrorLogClock({});
        QLocale::setDefault(QLocale::c());
    }

    void writesOneLine_data()
    {
        QTest::addColumn<QString>("procedureName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("afterDate");

        // clang-format off
        QTest::newRow("the Donate command's line")
            << "mnuHelpDonate_Click" << "1.4.100101" << "frmMain" << "The address could not be handed over."
            << "tst_errorlog v1.4.100101  frmMain mnuHelpDonate_Click - The address could not be handed over.";
        // The version keeps its blanks, so " 1.4 " followed by the two separating blanks gives "v
        // 1.4   frmMain", with three blanks in a row.
        QTest::newRow("blanks around the names and description are removed, not those of the version")
            << "  mnuHelpDonate_Click " << " 1.4 " << "   frmMain  " << "  Failed  "
            << "tst_errorlog v 1.4   frmMain mnuHelpDonate_Click - Failed";
        QTest::newRow("an empty description still gives the line")
            << "mnuHelpDonate_Click" << "1.4.100101" << "frmMain" << ""
            << "tst_errorlog v1.4.100101  frmMain mnuHelpDonate_Click - ";
        // A CRLF inside the description is kept, so one call can leave two physical lines in the
        // file.
        QTest::newRow("a description with line ends is written as it is")
            << "P" << "1" << "O" << "first\r\nsecond"
            << "tst_errorlog v1  O P - first\r\nsecond";
        QTest::newRow("text beyond ASCII")
            << "P" << "1" << "O" << "Zürich – € 5"
            << "tst_errorlog v1  O P - Zürich – € 5";
        // clang-format on
    }
    void writesOneLine()
    {
        QFETCH(QString, procedureName);
        QFETCH(QString, version);
        QFETCH(QString, objectName);
        QFETCH(QString, description);
        QFETCH(QString, afterDate);

        QVERIFY(LogError(procedureName, version, objectName, description, logPath()));
        // The description is compared as UTF-8 bytes, so text beyond ASCII, as in the row above,
        // must be written as UTF-8.
        QCOMPARE(readFile(logPath()), u"Mon 2010-01-04 13:05:09 %1\r\n"_s.arg(afterDate).toUtf8());
    }

    void datesTheLine_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");

        // clang-format off
        QTest::newRow("afternoon on the 24-hour clock")
            << MondayAfternoon << "Mon 2010-01-04 13:05:09";
        // At midnight the hour is written as 00.
        QTest::newRow("midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)) << "Sat 2000-01-01 00:00:00";
        QTest::newRow("last second of a leap day")
            << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << "Thu 2024-02-29 23:59:59";
        // clang-format on
    }
    void datesTheLine()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);

        setErrorLogClock([moment] { return moment; });
        QVERIFY(LogError(u"P"_s, u"1"_s, u"O"_s, u"D"_s, logPath()));
        // Only the stamp and the blank after it are compared, so the rest of the line does not
        // matter here.
        QCOMPARE(QString::fromUtf8(readFile(logPath())).left(expected.size() + 1), expected + u' ');
    }

    void weekdayInEnglishWhateverTheLocale()
    {
        // The weekday must not follow the default locale: under German it must still be the
        // English "Mon".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(LogError(u"P"_s, u"1"_s, u"O"_s, u"D"_s, logPath()));
        QVERIFY(readFile(logPath()).startsWith("Mon 2010-01-04 13:05:09 "));
    }

    void appendsAfterWhatIsThere()
    {
        // The earlier line must survive, because LogError appends and does not replace.
        QVERIFY(writeFile(logPath(), "earlier line\r\n"));

        QVERIFY(LogError(u"First"_s, u"1"_s, u"O"_s, u"one"_s, logPath()));
        // 13:05:09 plus 61 seconds gives the second line's 13:06:10.
        setErrorLogClock([] { return MondayAfternoon.addSecs(61); });
        QVERIFY(LogError(u"Second"_s, u"1"_s, u"O"_s, u"two"_s, logPath()));

        QCOMPARE(readFile(logPath()),
                 QByteArray("earlier line\r\n"
                            "Mon 2010-01-04 13:05:09 tst_errorlog v1  O First - one\r\n"
                            "Mon 2010-01-04 13:06:10 tst_errorlog v1  O Second - two\r\n"));
    }

    void blankLogNameMeansTheDefaultInTheCurrentDirectory_data()
    {
        QTest::addColumn<QString>("logFileName");
        // clang-format off
        QTest::newRow("empty") << "";
        // An empty name, blanks only and the default name itself all lead to QX7ERROR.LOG in the
        // current directory.
        QTest::newRow("blanks") << "   ";
        QTest::newRow("the default") << "QX7ERROR.LOG";
        // clang-format on
    }
    void blankLogNameMeansTheDefaultInTheCurrentDirectory()
    {
        QFETCH(QString, logFileName);
        QVERIFY(LogError(u"P"_s, u"1"_s, u"O"_s, u"D"_s, logFileName));
        QCOMPARE(readFile(m_dir.filePath(u"QX7ERROR.LOG"_s)),
                 QByteArray("Mon 2010-01-04 13:05:09 tst_errorlog v1  O P - D\r\n"));
        QFile::remove(m_dir.filePath(u"QX7ERROR.LOG"_s));
    }

    void logThatCannotBeWritten()
    {
        // Both hold for root as well: no file can be made in a missing directory, and a directory
        // cannot be opened as a file.
        const QString inMissingDirectory = m_dir.filePath(u"missing/QX7ERROR.LOG"_s);
        // A failed write returns false and leaves no file behind.
        QVERIFY(!LogError(u"P"_s, u"1"_s, u"O"_s, u"D"_s, inMissingDirectory));
        QVERIFY(!QFile::exists(inMissingDirectory));

        const QString directoryInTheWay = m_dir.filePath(u"taken.log"_s);
        QVERIFY(m_dir.makeFolder(u"taken.log"_s));
        QVERIFY(!LogError(u"P"_s, u"1"_s, u"O"_s, u"D"_s, directoryInTheWay));
        // The directory in the way is neither replaced nor removed.
        QVERIFY(QFileInfo(directoryInTheWay).isDir());
    }

private:
    QString logPath() const { return m_dir.filePath(u"error.log"_s); }

    TemporaryFolder m_dir;
};

VELMORA_TEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
