#include "settings/ListSession.h"
#include "settings/modVelmora.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The lists kept from one run to the next, and what a start opens of them.
class TestListSession : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void atStart_data();
    void atStart();
    void listsBesideKeptAbsoluteAndEscaped();
    void defaultZone_data();
    void defaultZone();

private:
    void initTest() override;
    // The file `name` in the folder; empty for an empty name.
    QString path(const QString &name) const { return name.isEmpty() ? name : m_folder.filePath(name); }

    TemporaryFolder m_folder;
};

void TestListSession::initTest()
{
    QVERIFY(m_folder.renew());
    modVelmora::setProgramDirectory(m_folder.path());
}

void TestListSession::cleanup()
{
    modVelmora::setProgramDirectory({});
}

void TestListSession::atStart_data()
{
    QTest::addColumn<QString>("given");       // the list named on the command line; empty: none
    QTest::addColumn<bool>("loadLast");       // LoadLastOnStartup
    QTest::addColumn<QString>("lastPath");    // LastPath; empty: none kept
    QTest::addColumn<QStringList>("present"); // the files in the folder, oldest first
    QTest::addColumn<QStringList>("opened");  // what the start opens, the first first; empty: nothing

    const QStringList weeks{u"NODELIST.116"_s, u"NODELIST.123"_s, u"FSXNET.ZIP"_s};
    // clang-format off
    QTest::newRow("the list given, with the lists given beside it, whatever the option")
        << "NODELIST.116" << false << "NODELIST.123" << weeks << QStringList{u"NODELIST.116"_s, u"OTHER.TXT"_s};
    QTest::newRow("the list given names no file: the last lists")
        << "NODELIST.404" << true << "NODELIST.116" << weeks << QStringList{u"NODELIST.116"_s, u"FSXNET.ZIP"_s};
    QTest::newRow("the last list with the lists kept beside it")
        << "" << true << "NODELIST.116" << weeks << QStringList{u"NODELIST.116"_s, u"FSXNET.ZIP"_s};
    QTest::newRow("the last list gone: the newest of its name with them")
        << "" << true << "NODELIST.109" << weeks << QStringList{u"NODELIST.123"_s, u"FSXNET.ZIP"_s};
    QTest::newRow("the last list gone and none of its name") << "" << true << "OTHER.109" << weeks << QStringList();
    QTest::newRow("no last list") << "" << true << "" << weeks << QStringList();
    QTest::newRow("the option off") << "" << false << "NODELIST.116" << weeks << QStringList();
    // clang-format on
}

void TestListSession::atStart()
{
    QFETCH(QString, given);
    QFETCH(bool, loadLast);
    QFETCH(QString, lastPath);
    QFETCH(QStringList, present);
    QFETCH(QStringList, opened);

    for (qsizetype i = 0; i < present.size(); ++i)
        QVERIFY(setMinutesOld(m_folder.write(present.at(i), ";A list\r\n"), int(present.size() - i) * 10));
    ListSession::keepLastPath(path(lastPath));
    ListSession::keepListsBeside({path(u"FSXNET.ZIP"_s)});

    const std::optional<ListSession::Lists> lists = ListSession::atStart({path(given), {path(u"OTHER.TXT"_s)}},
                                                                         loadLast);
    QStringList shown;
    if (lists) {
        shown.append(lists->first);
        shown.append(lists->beside);
    }
    QStringList expected;
    for (const QString &name : opened)
        expected.append(path(name));
    QCOMPARE(shown, expected);
}

// Kept as RecentFiles keeps its paths: absolute, and a "|" or "%" of a path escaped; none removes
// the key.
void TestListSession::listsBesideKeptAbsoluteAndEscaped()
{
    const QStringList paths{m_folder.filePath(u"a|b%7C.ndl"_s), m_folder.filePath(u"FSXNET.ZIP"_s)};
    ListSession::keepListsBeside(paths);
    QCOMPARE(ListSession::listsBeside(), paths);
    QVERIFY(m_folder.read(u"VMR.DAT"_s).contains("OpenLists=" + m_folder.path().toUtf8() + "/a%7Cb%257C.ndl|"));
    ListSession::keepListsBeside({});
    QCOMPARE(ListSession::listsBeside(), QStringList());
    QVERIFY(!m_folder.read(u"VMR.DAT"_s).contains("OpenLists"));
}

void TestListSession::defaultZone_data()
{
    QTest::addColumn<QByteArray>("stored"); // DefaultZone's value
    QTest::addColumn<int>("zone");          // what it reads as; 0: none

    // clang-format off
    QTest::newRow("a zone") << QByteArray("21") << 21;
    QTest::newRow("blanks around it") << QByteArray(" 3 ") << 3;
    QTest::newRow("the highest zone") << QByteArray("32767") << 32767;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("beyond the highest zone") << QByteArray("32768") << 0;
    QTest::newRow("no number") << QByteArray("two") << 0;
    // clang-format on
}

void TestListSession::defaultZone()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, zone);
    m_folder.write(u"VMR.DAT"_s, "DefaultZone=" + stored + "\r\n");
    QCOMPARE(ListSession::defaultZone(), zone > 0 ? std::optional<qint32>(zone) : std::nullopt);

    // A number that is no zone is not kept.
    ListSession::keepDefaultZone(0);
    QCOMPARE(m_folder.read(u"VMR.DAT"_s), "DefaultZone=" + stored + "\r\n");
    ListSession::keepDefaultZone(4);
    QCOMPARE(ListSession::defaultZone(), std::optional<qint32>(4));
}

VELMORA_TEST_GUILESS_MAIN(TestListSession)
#include "tst_listsession.moc"
