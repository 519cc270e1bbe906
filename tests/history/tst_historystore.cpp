#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/ListImporter.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/compare/ListComparison.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/published/NodelistInfo.h"
#include "testdata/NodelistGenerator.h"
#include "testdata/SeriesFiles.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

using namespace HistoryWeeks;

namespace {

// Every version of the address as the tests write it: "FROM TO FIELDS RECORD".
QStringList historyOf(HistoryStore &store, const QString &address)
{
    QStringList shown;
    for (const HistoryQueries::NodeVersion &version : HistoryQueries::nodeHistory(store, address)) {
        QByteArrayList names;
        for (const QByteArrayView name : changedFieldNames(version.fields))
            names.append(name.toByteArray());
        shown.append(u"%1 %2 %3 %4"_s.arg(version.from.toString(Qt::ISODate), version.to.toString(Qt::ISODate),
                                          QString::fromLatin1(names.join(',')), QString::fromUtf8(version.record)));
    }
    return shown;
}

// Every row of the store's versions, in the order of their keys.
QStringList versionRows(HistoryStore &store)
{
    SqliteStatement rows(connectionOf(store),
                         "SELECT address, network, occurrence, first_date, last_date, record FROM version "
                         "ORDER BY address, network, occurrence, first_date");
    QStringList shown;
    while (rows.step()) {
        shown.append(u"%1 %2 %3 %4 %5 %6"_s.arg(QString::fromLatin1(rows.bytes(0).toHex()))
                         .arg(rows.integer(1))
                         .arg(rows.integer(2))
                         .arg(rows.integer(3))
                         .arg(rows.optionalInteger(4).value_or(-1))
                         .arg(QString::fromUtf8(rows.view(5))));
    }
    return shown;
}

// Three generated weeks of a small list.
GeneratedSeries threeWeeks()
{
    return generateSeries({.records = 200, .weeks = 3, .changes = {4, 2, 2}, .forms = {}});
}

// Everything the store answers about the four weeks: their lists, records and histories.
QStringList everythingIn(HistoryStore &store)
{
    QStringList shown;
    for (const HistoryQueries::ImportedList &list : HistoryQueries::importedLists(store)) {
        shown.append(u"list %1 %2 %3 %4"_s.arg(list.date.toString(Qt::ISODate))
                         .arg(list.day)
                         .arg(list.records)
                         .arg(QString::fromLatin1(list.crc)));
    }
    for (const QDate date : Weeks)
        shown += recordsAt(store, date);
    for (const QString &address : {u"1:100/1"_s, u"1:100/2"_s, u"1:100/3"_s, u"1:100/4"_s})
        shown += historyOf(store, address);
    return shown;
}

struct Messages
{
    QStringList lines;

    void attachTo(HistoryImport &listImport)
    {
        listImport.setReport([this](const QString &name, const QString &message) {
            lines.append(QFileInfo(name).fileName() + u": "_s + message);
        });
    }
};

// What findText finds, a line "ADDRESS FROM TO FIELD VALUE" a row.
QString foundIn(HistoryStore &store, const QString &text)
{
    QStringList shown;
    for (const HistoryQueries::FoundText &row : HistoryQueries::findText(store, text)) {
        shown.append(u"%1 %2 %3 %4 %5"_s.arg(QString::fromUtf8(row.address), row.from.toString(Qt::ISODate),
                                             row.to.toString(Qt::ISODate), QString::fromLatin1(row.field),
                                             QString::fromUtf8(row.value)));
    }
    return shown.join(u'\n');
}

// How many pages the store's file holds now.
qint64 pageCountOf(HistoryStore &store)
{
    SqliteStatement pages(connectionOf(store), "PRAGMA page_count");
    return pages.step() ? pages.integer(0) : 0;
}

} // namespace

// The history store: lists imported in any order, the versions they make, and the questions.
class TestHistoryStore : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void seriesWeeks_data();
    void seriesWeeks();
    void versionsInAnyOrder_data();
    void versionsInAnyOrder();
    void listImportedTwice();
    void secondListOfADate();
    void crcStates();
    void findAcrossTheYears_data();
    void findAcrossTheYears();
    void recordsAtADate();
    void generatedSeries();
    void nodediffOnTheStoredNewest();
    void nodediffWithoutItsBase();
    void filesThatAreNoLists();
    void questionsMakeNoStore();
    void damagedStore();
    void addressesOfAnyBytes();
    void listTheStoreRefusesIsSkipped();
    void summaryAfterTheStoreFails_data();
    void summaryAfterTheStoreFails();
    void baseOfAStoppedImport();
    void listsThatNameNoNetwork();
    void filesKeptAsAbsolutePaths();
    void datesNoListHas_data();
    void datesNoListHas();
    void busyStore();
    void cancelledImport_data();
    void cancelledImport();
    void connectionOfAWorkerThread();

private:
    void initTest() override
    {
        QVERIFY(m_folder.renew());
        m_messages.lines.clear();
    }
    std::unique_ptr<HistoryStore> openStore(HistoryStore::Purpose purpose = HistoryStore::Purpose::Import);
    HistoryImport::Summary importFiles(HistoryStore &store, const QStringList &paths, bool verifiedOnly = false);
    QString writeWeek(int index);

    TemporaryFolder m_folder;
    Messages m_messages;
};

std::unique_ptr<HistoryStore> TestHistoryStore::openStore(HistoryStore::Purpose purpose)
{
    std::unique_ptr<HistoryStore> store = HistoryStore::open(m_folder.filePath(u"history.sqlite"_s), purpose);
    if (!store->isOpen())
        qWarning("%s", qPrintable(store->errorMessage()));
    return store;
}

HistoryImport::Summary TestHistoryStore::importFiles(HistoryStore &store, const QStringList &paths, bool verifiedOnly)
{
    HistoryImport listImport(store);
    listImport.setVerifiedOnly(verifiedOnly);
    m_messages.attachTo(listImport);
    return listImport.run(paths);
}

QString TestHistoryStore::writeWeek(int index)
{
    return m_folder.write(u"NODELIST.%1"_s.arg(Weeks[index].dayOfYear(), 3, 10, QChar(u'0')), week(index));
}

void TestHistoryStore::seriesWeeks_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::newRow("each kind") << 5 << 2 << 3;
    QTest::newRow("edits only") << 7 << 0 << 0;
    QTest::newRow("none") << 0 << 0 << 0;
}

// The weeks of a generated series: each dated a week after the one before, with the changes
// asked for, as its NODEDIFF counts them: a line out and one in for each record edited, a line
// out for each removed, a line in for each added, and the header out and in.
void TestHistoryStore::seriesWeeks()
{
    QFETCH(int, changed);
    QFETCH(int, removed);
    QFETCH(int, added);
    const GeneratedSeries series = generateSeries(
        {.seed = 3, .records = 150, .weeks = 3, .changes = {changed, removed, added}, .forms = {}});
    QCOMPARE(series.weeks.size(), size_t(3));
    for (size_t k = 1; k < series.weeks.size(); ++k) {
        const GeneratedSeries::Week &week = series.weeks[k];
        QCOMPARE(week.date, series.weeks[k - 1].date.addDays(7));
        QCOMPARE(week.day, week.date.dayOfYear());
        qsizetype out = 0;
        qsizetype in = 0;
        for (const QByteArray &line : week.diff.split('\n')) {
            if (line.startsWith('D'))
                out += line.mid(1).trimmed().toLongLong();
            else if (line.startsWith('A'))
                in += line.mid(1).trimmed().toLongLong();
        }
        QCOMPARE(out, 1 + changed + removed);
        QCOMPARE(in, 1 + changed + added);
        QCOMPARE(checkNodelistCrc(LineTable::fromFileBytes(week.list)), NodelistInfo::CrcCheck::Verified);
    }
}

void TestHistoryStore::versionsInAnyOrder_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("together");
    QTest::newRow("in order") << QList<int>{0, 1, 2, 3} << false;
    QTest::newRow("newest first") << QList<int>{3, 2, 1, 0} << false;
    QTest::newRow("a week between, last") << QList<int>{0, 3, 2, 1} << false;
    QTest::newRow("shuffled") << QList<int>{2, 0, 3, 1} << false;
    QTest::newRow("the ends last") << QList<int>{1, 2, 0, 3} << false;
    // One import compares each week with the one before it, held from the week before.
    QTest::newRow("in one import") << QList<int>{0, 1, 2, 3} << true;
    QTest::newRow("in one import after the last") << QList<int>{3, 0, 1, 2} << true;
}

// Each week imported on its own in the order given, or the weeks given together: the versions
// come out the same whatever the order, a week put between two others splitting or joining theirs.
void TestHistoryStore::versionsInAnyOrder()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, together);
    const std::unique_ptr<HistoryStore> store = openStore();
    QVERIFY(store->isOpen());
    if (together) {
        QStringList files;
        for (const int index : order)
            files.append(writeWeek(index));
        QCOMPARE(importFiles(*store, files).imported, 4);
    } else {
        for (const int index : order)
            QCOMPARE(importFiles(*store, {writeWeek(index)}).imported, 1);
    }

    QCOMPARE(historyOf(*store, u"1:100/1"_s),
             QStringList({u"1996-01-05 1996-01-12  "_s + QString::fromLatin1(Changing),
                          u"1996-01-19 1996-01-26 phone "_s + QString::fromLatin1(Changed)}));
    // Gone in week 3: its return begins a version of its own, the same record as before.
    QCOMPARE(historyOf(*store, u"1:100/2"_s),
             QStringList({u"1996-01-05 1996-01-12  "_s + QString::fromLatin1(Returning),
                          u"1996-01-26 1996-01-26  "_s + QString::fromLatin1(Returning)}));
    QCOMPARE(historyOf(*store, u"1:100/3"_s), QStringList({u"1996-01-12 1996-01-26  "_s + QString::fromLatin1(Added)}));
    // Two records at one address pair in list order.
    QCOMPARE(historyOf(*store, u"1:100/4"_s),
             QStringList({u"1996-01-05 1996-01-26  "_s + QString::fromLatin1(TwinA),
                          u"1996-01-05 1996-01-19  "_s + QString::fromLatin1(TwinB),
                          u"1996-01-26 1996-01-26 sysop "_s + QString::fromLatin1(TwinBChanged)}));
    QCOMPARE(historyOf(*store, u"1:100/5"_s), QStringList());
    for (int index = 0; index < 4; ++index)
        QCOMPARE(recordsAt(*store, Weeks[index]), recordsOfList(week(index)));
    QVERIFY2(m_messages.lines.isEmpty(), qPrintable(m_messages.lines.join(u'\n')));
}

void TestHistoryStore::listImportedTwice()
{
    const std::unique_ptr<HistoryStore> store = openStore();
    const QStringList weeks = {writeWeek(0), writeWeek(1), writeWeek(2), writeWeek(3)};
    QCOMPARE(importFiles(*store, weeks).imported, 4);
    const QStringList before = everythingIn(*store);

    // The same list again, also under another name: nothing changes, and the summary alone counts
    // them.
    const QString copy = m_folder.write(u"copy-of-week-2"_s, week(1));
    const HistoryImport::Summary again = importFiles(*store, {weeks.at(1), copy});
    QCOMPARE(again.imported, 0);
    QCOMPARE(again.alreadyPresent, 2);
    QCOMPARE(again.skipped, 0);
    QCOMPARE(m_messages.lines, QStringList());
    QCOMPARE(everythingIn(*store), before);

    // Lists the store holds without their size and CRC (imported before it kept them) are found
    // the slow way, and get them.
    store->execute("UPDATE list SET bytes = NULL, digest = NULL");
    QCOMPARE(importFiles(*store, weeks).alreadyPresent, 4);
    SqliteStatement withDigest(connectionOf(*store), "SELECT count(*) FROM list WHERE digest IS NOT NULL");
    QVERIFY(withDigest.step());
    QCOMPARE(withDigest.integer(0), 4);
    QCOMPARE(everythingIn(*store), before);
}

void TestHistoryStore::secondListOfADate()
{
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {writeWeek(0)}).imported, 1);
    const QStringList before = everythingIn(*store);
    const QString other = m_folder.write(u"other"_s, listOf(Weeks[0], {Zone, Host, Added}));
    const HistoryImport::Summary summary = importFiles(*store, {other});
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(m_messages.lines.size(), 1);
    QVERIFY2(m_messages.lines.constFirst().startsWith(
                 u"other: skipped: the store holds another list of FidoNet dated 1996-01-05, from "_s),
             qPrintable(m_messages.lines.constFirst()));
    QCOMPARE(everythingIn(*store), before);
}

// A list whose CRC does not match goes in with that state, unless only verified lists are asked
// for.
void TestHistoryStore::crcStates()
{
    const std::unique_ptr<HistoryStore> store = openStore();
    const QString bad = m_folder.write(u"bad"_s, listOf(Weeks[0], WeekRecords[0], false));
    QCOMPARE(importFiles(*store, {bad}, true).skipped, 1);
    QCOMPARE(m_messages.lines, QStringList({u"bad: skipped: its CRC does not match"_s}));
    QVERIFY(HistoryQueries::importedLists(*store).empty());

    QCOMPARE(importFiles(*store, {bad, writeWeek(1)}).imported, 2);
    const std::vector<HistoryQueries::ImportedList> lists = HistoryQueries::importedLists(*store);
    QCOMPARE(lists.size(), size_t(2));
    QCOMPARE(lists[0].crc, "mismatch"_ba);
    QCOMPARE(lists[0].file, bad);
    QCOMPARE(lists[1].crc, "verified"_ba);
    QCOMPARE(lists[1].day, 12);
    QCOMPARE(lists[1].network, u"FidoNet"_s);
    QCOMPARE(lists[1].records, 7);
}

void TestHistoryStore::findAcrossTheYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // lines "ADDRESS FROM TO FIELD VALUE"
    // clang-format off
    QTest::newRow("sysop, any case, blank for underscore")
        << "twin b" << "1:100/4 1996-01-05 1996-01-19 sysop Twin_B\n"
                       "1:100/4 1996-01-26 1996-01-26 sysop Twin_B_Moved";
    QTest::newRow("underscore typed") << "TWIN_B_M" << "1:100/4 1996-01-26 1996-01-26 sysop Twin_B_Moved";
    // The station of 1:100/1 stood through two versions: one row for it.
    QTest::newRow("station") << "changing" << "1:100/1 1996-01-05 1996-01-26 station Changing_BBS";
    QTest::newRow("location") << "elsewhere" << "1:100/2 1996-01-05 1996-01-26 location Elsewhere";
    QTest::newRow("several fields and addresses")
        << "one" << "1:1/0 1996-01-05 1996-01-26 station Zone_One\n"
                    "1:1/0 1996-01-05 1996-01-26 sysop Zone_Sysop\n"
                    "1:100/2 1996-01-05 1996-01-26 station Gone_BBS\n"
                    "1:100/2 1996-01-05 1996-01-26 sysop Bob_Jones";
    QTest::newRow("phone is not searched") << "555" << "";
    QTest::newRow("nothing") << "zzz" << "";
    // The index keeps the three fields as one text: a text across two of them is no find.
    QTest::newRow("across two fields") << "bbs,town" << "";
    QTest::newRow("too short for the index") << "tw" << "1:100/4 1996-01-05 1996-01-26 station Twin\n"
                                                        "1:100/4 1996-01-05 1996-01-26 sysop Twin_A\n"
                                                        "1:100/4 1996-01-05 1996-01-19 sysop Twin_B\n"
                                                        "1:100/4 1996-01-26 1996-01-26 sysop Twin_B_Moved";
    QTest::newRow("quotes of the index's query language") << "\"twin\"" << "";
    // clang-format on
}

void TestHistoryStore::findAcrossTheYears()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {writeWeek(0), writeWeek(1), writeWeek(2), writeWeek(3)}).imported, 4);
    QCOMPARE(foundIn(*store, text), found);
    // Texts written but not yet in the FTS5 index are read as they stand: the same rows.
    store->execute(
        "INSERT INTO find_index(find_index) VALUES('delete-all'); DELETE FROM meta WHERE key = 'find_indexed'");
    QCOMPARE(foundIn(*store, text), found);
    // Read from every version, as a store without the index is: the same rows.
    store->execute("DROP TABLE find_index");
    QCOMPARE(foundIn(*store, text), found);
}

// A date between lists gives the list before it; a date before the first gives none.
void TestHistoryStore::recordsAtADate()
{
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {writeWeek(0), writeWeek(2)}).imported, 2);
    QCOMPARE(recordsAt(*store, QDate(1996, 1, 18)), recordsOfList(week(0)));
    QCOMPARE(recordsAt(*store, QDate(2030, 1, 1)), recordsOfList(week(2)));
    QVERIFY(!HistoryQueries::recordsAt(*store, QDate(1996, 1, 4)));
    const std::optional<HistoryQueries::RecordsAtDate> at = HistoryQueries::recordsAt(*store, QDate(1996, 1, 19));
    QVERIFY(at);
    QCOMPARE(at->list.date, QDate(1996, 1, 19));
}

// A generated series in a folder: some weeks only as NODEDIFFs (two in a row among them), some in
// ZIPs. Every week is in the store and gives back its records; imported again, all is there.
void TestHistoryStore::generatedSeries()
{
    const QList<WeekForm> forms = {WeekForm::Zip, WeekForm::Nodediff, WeekForm::Nodediff, WeekForm::List,
                                   WeekForm::Zip, WeekForm::List,     WeekForm::Nodediff, WeekForm::List,
                                   WeekForm::Zip, WeekForm::Nodediff};
    const GeneratedSeries series = generateSeries(
        {.seed = 11, .records = 300, .weeks = 10, .changes = {6, 3, 3}, .forms = forms});
    QCOMPARE(writeSeries(series, m_folder.filePath(u"lists"_s)).size(), 10);

    const std::unique_ptr<HistoryStore> store = openStore();
    const HistoryImport::Summary summary = importFiles(*store, {m_folder.filePath(u"lists"_s)});
    QVERIFY2(m_messages.lines.isEmpty(), qPrintable(m_messages.lines.join(u'\n')));
    QCOMPARE(summary.imported, 10);
    QCOMPARE(HistoryQueries::importedLists(*store).size(), size_t(10));
    for (const GeneratedSeries::Week &week : series.weeks)
        QCOMPARE(recordsAt(*store, week.date), recordsOfList(week.list));

    const HistoryImport::Summary again = importFiles(*store, {m_folder.filePath(u"lists"_s)});
    QCOMPARE(again.imported, 0);
    QCOMPARE(again.alreadyPresent, 10);

    // The lists imported one by one, each by an import of its own, make the same versions as
    // the series imported in one go.
    const std::unique_ptr<HistoryStore> oneByOne = HistoryStore::open(m_folder.filePath(u"one-by-one.sqlite"_s),
                                                                      HistoryStore::Purpose::Import);
    for (const GeneratedSeries::Week &week : series.weeks) {
        const QString file = m_folder.write(u"single-NODELIST.%1"_s.arg(week.day, 3, 10, QChar(u'0')), week.list);
        QCOMPARE(importFiles(*oneByOne, {file}).imported, 1);
    }
    QCOMPARE(versionRows(*oneByOne), versionRows(*store));

    // A find through the index finds what one through every version finds.
    const QStringList texts = {u"ann"_s, u"BBS"_s, u"e_s"_s, u"ora n"_s, u"1-5"_s, u"xq"_s};
    QStringList indexed;
    for (const QString &text : texts)
        indexed.append(foundIn(*store, text));
    QVERIFY(indexed.join(QString()).count(u'\n') > 10);
    store->execute("DROP TABLE find_index");
    for (qsizetype k = 0; k < texts.size(); ++k)
        QCOMPARE(foundIn(*store, texts.at(k)), indexed.at(k));
}

// A NODEDIFF alone starts from the newest list in the store, whose text the store keeps.
void TestHistoryStore::nodediffOnTheStoredNewest()
{
    const GeneratedSeries series = threeWeeks();
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {m_folder.write(u"first"_s, series.weeks[0].list)}).imported, 1);
    QCOMPARE(importFiles(*store, {m_folder.write(u"diff-2"_s, series.weeks[1].diff)}).imported, 1);
    QCOMPARE(importFiles(*store, {m_folder.write(u"diff-3"_s, series.weeks[2].diff)}).imported, 1);
    QCOMPARE(recordsAt(*store, series.weeks[2].date), recordsOfList(series.weeks[2].list));
    QCOMPARE(HistoryQueries::importedLists(*store)[2].file, m_folder.filePath(u"diff-3"_s));
}

// A NODEDIFF whose week before is neither among the files nor the newest in the store.
void TestHistoryStore::nodediffWithoutItsBase()
{
    const GeneratedSeries series = threeWeeks();
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {m_folder.write(u"first"_s, series.weeks[0].list)}).imported, 1);
    const HistoryImport::Summary summary = importFiles(*store, {m_folder.write(u"diff-3"_s, series.weeks[2].diff)});
    QCOMPARE(summary.imported, 0);
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(m_messages.lines,
             QStringList({u"diff-3: skipped: no list of the week before it is among the files, nor "
                          u"is it the newest list of its network in the store"_s}));
    QCOMPARE(HistoryQueries::importedLists(*store).size(), size_t(1));
}

void TestHistoryStore::filesThatAreNoLists()
{
    const std::unique_ptr<HistoryStore> store = openStore();
    const QStringList files = {
        m_folder.write(u"readme"_s, "Lists of the week\r\n"),
        m_folder.write(u"undated"_s, ";A Nodelist without a date\r\n" + Zone + "\r\n"),
        m_folder.write(u"segment"_s,
                       ";A Region 10 Nodelist Segment for Friday, January 5, 1996 -- Day number 005 : 1\r\n" + Host
                           + "\r\n"),
        m_folder.write(u"points"_s,
                       ";A Points for Friday, January 5, 1996 -- Day number 005 : 1\r\n"
                       "Boss,1:100/1\r\nPoint,1,Pointy,Town,Sysop,-Unpublished-,300\r\n"),
        m_folder.filePath(u"missing"_s),
        writeWeek(0),
    };
    const HistoryImport::Summary summary = importFiles(*store, files);
    QCOMPARE(summary.imported, 1);
    QCOMPARE(summary.skipped, 5);
    QCOMPARE(m_messages.lines,
             QStringList({u"readme: skipped: it is neither a nodelist nor a NODEDIFF"_s,
                          u"missing: skipped: No such file or directory"_s,
                          u"undated: skipped: its header gives no date"_s,
                          u"segment: skipped: it is a segment or a pointlist, which the history leaves out"_s,
                          u"points: skipped: it is a segment or a pointlist, which the history leaves out"_s}));
}

void TestHistoryStore::questionsMakeNoStore()
{
    const std::unique_ptr<HistoryStore> store = HistoryStore::open(m_folder.filePath(u"none/history.sqlite"_s),
                                                                   HistoryStore::Purpose::Questions);
    QVERIFY(!store->isOpen());
    QCOMPARE(store->errorMessage(),
             u"There is no history store at %1; vmr history import makes one."_s.arg(
                 m_folder.filePath(u"none/history.sqlite"_s)));
    QCOMPARE(m_folder.entries(), QStringList());
}

void TestHistoryStore::damagedStore()
{
    {
        const std::unique_ptr<HistoryStore> store = openStore();
        QCOMPARE(importFiles(*store, {writeWeek(0)}).imported, 1);
    }
    QFile file(m_folder.filePath(u"history.sqlite"_s));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write(QByteArray(100, 'x')) == 100);
    file.close();
    for (const HistoryStore::Purpose purpose : {HistoryStore::Purpose::Questions, HistoryStore::Purpose::Import}) {
        const std::unique_ptr<HistoryStore> store = HistoryStore::open(file.fileName(), purpose);
        QVERIFY(!store->isOpen());
        QVERIFY2(store->errorMessage().startsWith(
                     u"The history store %1 is damaged or no history store: "_s.arg(file.fileName())),
                 qPrintable(store->errorMessage()));
    }
}

// Number fields holding any bytes, NULs too, give addresses of their own: a node "y" with its point
// "z<NUL>" and a node "y<NUL><1><1>z" were once one key. The list goes in whole, and each address's
// history is its own.
void TestHistoryStore::addressesOfAnyBytes()
{
    QByteArrayList records = WeekRecords[0];
    records += {",y,Node_Y,Town,Sysop,-Unpublished-,300"_ba, "Point,z\0,Point_Z,Town,Sysop,-Unpublished-,300"_ba,
                ",y\0\x01\x01z,Node_Odd,Town,Sysop,-Unpublished-,300"_ba};
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {m_folder.write(u"NODELIST.005"_s, listOf(Weeks[0], records)), writeWeek(1)}).imported,
             2);
    QCOMPARE(m_messages.lines, QStringList());
    const auto versionsAt = [&store](const QByteArray &node, const QByteArray &point) {
        ListAddress address = *ListAddress::parse("1:100/0");
        address.node = ListAddress::Part::ofField(node);
        address.hasPoint = !point.isEmpty();
        address.point = ListAddress::Part::ofField(point);
        return HistoryQueries::nodeHistory(*store, address);
    };
    QCOMPARE(versionsAt("y", {}).size(), size_t(1));
    QCOMPARE(versionsAt("y", "z\0"_ba).front().record, "Point,z\0,Point_Z,Town,Sysop,-Unpublished-,300"_ba);
    QCOMPARE(versionsAt("y\0\x01\x01z"_ba, {}).front().record, ",y\0\x01\x01z,Node_Odd,Town,Sysop,-Unpublished-,300"_ba);
}

// A list the store refuses for what it holds is skipped, named, and the lists after it go in.
void TestHistoryStore::listTheStoreRefusesIsSkipped()
{
    {
        const std::unique_ptr<HistoryStore> store = openStore();
        QCOMPARE(importFiles(*store, {writeWeek(0)}).imported, 1);
    }
    QVERIFY(executeOnStoreFile(m_folder.filePath(u"history.sqlite"_s),
                               "CREATE TRIGGER refuse BEFORE INSERT ON list WHEN NEW.day = 12 "
                               "BEGIN SELECT RAISE(ABORT, 'no room for it'); END"));
    const std::unique_ptr<HistoryStore> store = openStore();
    const HistoryImport::Summary summary = importFiles(*store, {writeWeek(1), writeWeek(2), writeWeek(3)});
    QCOMPARE(summary.imported, 2);
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(m_messages.lines, QStringList{u"NODELIST.012: skipped: the history store refused it: no room for it"_s});
    QCOMPARE(recordsAt(*store, Weeks[3]), recordsOfList(week(3)));
}

void TestHistoryStore::summaryAfterTheStoreFails_data()
{
    QTest::addColumn<int>("commitMs");
    QTest::newRow("a commit a list") << 0;
    QTest::newRow("one batch") << 60'000;
}

// When the store itself fails (here a full disk, as SQLite's page limit plays it), the import
// stops and says so, and its summary counts every list committed before: the lists of the batch
// it was writing are not in the store.
void TestHistoryStore::summaryAfterTheStoreFails()
{
    QFETCH(int, commitMs);
    const GeneratedSeries series = generateSeries({.records = 400, .weeks = 12, .changes = {40, 20, 20}, .forms = {}});
    const QStringList files = writeSeries(series, m_folder.filePath(u"series"_s));
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {files.first()}).imported, 1);
    store->execute("PRAGMA max_page_count = " + QByteArray::number(pageCountOf(*store) + 12));
    HistoryImport listImport(*store);
    listImport.setCommitInterval(std::chrono::milliseconds(commitMs));
    try {
        listImport.run(files.mid(1));
        QFAIL("the store did not fill up");
    } catch (const StoreError &error) {
        QVERIFY2(QByteArray(error.what()).contains("full"), error.what());
    }
    QCOMPARE(listImport.summary().imported > 0, commitMs == 0);
    QCOMPARE(qsizetype(listImport.summary().imported) + 1, qsizetype(HistoryQueries::importedLists(*store).size()));
    for (const HistoryQueries::ImportedList &list : HistoryQueries::importedLists(*store)) {
        const auto week = std::find_if(series.weeks.cbegin(), series.weeks.cend(),
                                       [&list](const GeneratedSeries::Week &each) { return each.date == list.date; });
        QVERIFY(week != series.weeks.cend());
        QCOMPARE(recordsAt(*store, list.date), recordsOfList(week->list));
    }
}

// The newest list without its text, as an older Velmora left it: the same list found again keeps
// it, and the NODEDIFF after it applies.
void TestHistoryStore::baseOfAStoppedImport()
{
    const GeneratedSeries series = threeWeeks();
    const QString first = m_folder.write(u"first"_s, series.weeks[0].list);
    {
        const std::unique_ptr<HistoryStore> store = openStore();
        QCOMPARE(importFiles(*store, {first}).imported, 1);
    }
    QVERIFY(executeOnStoreFile(m_folder.filePath(u"history.sqlite"_s), "DELETE FROM list_text"));
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {first}).alreadyPresent, 1);
    QCOMPARE(importFiles(*store, {m_folder.write(u"diff-2"_s, series.weeks[1].diff)}).imported, 1);
    QCOMPARE(recordsAt(*store, series.weeks[1].date), recordsOfList(series.weeks[1].list));
}

// The earliest lists name no network: one joins the network whose lists stand nearest its date,
// imported with them or before; else the network given for such lists, asked once; else it is
// skipped and says why.
void TestHistoryStore::listsThatNameNoNetwork()
{
    const auto unnamed = [](int index) { return QByteArray(week(index)).replace("FidoNet Nodelist for ", ""); };
    const QString first = m_folder.write(u"first"_s, unnamed(0));
    {
        const std::unique_ptr<HistoryStore> store = openStore();
        HistoryImport listImport(*store);
        m_messages.attachTo(listImport);
        listImport.setNetworkOfUnnamed([] { return QString(); });
        QCOMPARE(listImport.run({first}).skipped, 1);
        QCOMPARE(m_messages.lines,
                 QStringList{u"first: skipped: its header names no network, and no one network's "
                             u"lists in the store stand nearest its date to tell which it belongs "
                             u"to"_s});
        QCOMPARE(importFiles(*store, {first, writeWeek(1), writeWeek(2)}).imported, 3);
        QCOMPARE(recordsAt(*store, Weeks[0]), recordsOfList(week(0)));
        for (const HistoryQueries::ImportedList &list : HistoryQueries::importedLists(*store))
            QCOMPARE(list.network, u"FidoNet"_s);
    }
    QVERIFY(QFile::remove(m_folder.filePath(u"history.sqlite"_s)));
    const std::unique_ptr<HistoryStore> store = openStore();
    HistoryImport listImport(*store);
    int asked = 0;
    listImport.setNetworkOfUnnamed([&asked] {
        ++asked;
        return u"Fidonet"_s;
    });
    QCOMPARE(listImport.run({first, m_folder.write(u"second"_s, unnamed(1))}).imported, 2);
    QCOMPARE(asked, 1);
    QCOMPARE(HistoryQueries::importedLists(*store).back().network, u"Fidonet"_s);
}

// The store keeps each list's file as an absolute path, whatever path named it.
void TestHistoryStore::filesKeptAsAbsolutePaths()
{
    writeWeek(0);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    const std::unique_ptr<HistoryStore> store = openStore();
    QCOMPARE(importFiles(*store, {u"NODELIST.005"_s}).imported, 1);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(HistoryQueries::importedLists(*store).front().file, m_folder.filePath(u"NODELIST.005"_s));
}

void TestHistoryStore::datesNoListHas_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("far ahead") << "Friday, January 3, 9999"_ba;
    QTest::newRow("a negative year") << "Friday, January 3, -1997"_ba;
    QTest::newRow("before FidoNet") << "Friday, January 7, 1983"_ba;
}

// A header dated where no list can be is no date: the list is skipped, and the lists of the series
// go on, the newest NODEDIFF after them too.
void TestHistoryStore::datesNoListHas()
{
    QFETCH(QByteArray, date);
    QByteArray list = week(0);
    list.replace("Friday, January 5, 1996", date);
    const GeneratedSeries series = threeWeeks();
    const std::unique_ptr<HistoryStore> store = openStore();
    const HistoryImport::Summary summary = importFiles(*store,
                                                       {m_folder.write(u"odd"_s, list),
                                                        m_folder.write(u"first"_s, series.weeks[0].list),
                                                        m_folder.write(u"diff-2"_s, series.weeks[1].diff)});
    QCOMPARE(summary.imported, 2);
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(m_messages.lines.filter(u"odd: "_s), QStringList{u"odd: skipped: its header gives no date"_s});
}

// A second writer waits for the first up to its busy timeout, then fails as busy, leaving the
// store as it was; a reader reads on meanwhile.
void TestHistoryStore::busyStore()
{
    const std::unique_ptr<HistoryStore> first = openStore();
    QCOMPARE(importFiles(*first, {writeWeek(0)}).imported, 1);
    const std::unique_ptr<HistoryStore> second = HistoryStore::open(m_folder.filePath(u"history.sqlite"_s),
                                                                    HistoryStore::Purpose::Import, 50);
    QVERIFY(second->isOpen());
    const std::unique_ptr<HistoryStore> reader = openStore(HistoryStore::Purpose::Questions);
    {
        StoreTransaction writing(*first);
        try {
            importFiles(*second, {writeWeek(1)});
            QFAIL("the second import did not wait");
        } catch (const StoreError &error) {
            QVERIFY(error.isBusy());
        }
        QCOMPARE(HistoryQueries::importedLists(*reader).size(), size_t(1));
    }
    QCOMPARE(importFiles(*second, {writeWeek(1)}).imported, 1);
}

void TestHistoryStore::cancelledImport_data()
{
    QTest::addColumn<int>("commitMs");
    QTest::addColumn<QStringList>("read"); // "NAME DONE/TOTAL STORED PACE", PACE "?" before it is known
    // clang-format off
    QTest::newRow("one batch")
        << 60'000 << QStringList{u"NODELIST.005 0/4 0 ?"_s, u"NODELIST.012 1/4 0 known"_s};
    QTest::newRow("a commit a list")
        << 0 << QStringList{u"NODELIST.005 0/4 0 ?"_s, u"NODELIST.012 1/4 1 known"_s};
    // clang-format on
}

// Cancel, as the viewer's progress dialog sets it: the import stops before the next list, those
// before it whole in the store, the batch it was writing committed. The progress counts the lists
// read and those in the store, and tells the pace once a list was read.
void TestHistoryStore::cancelledImport()
{
    QFETCH(int, commitMs);
    QFETCH(QStringList, read);
    const std::unique_ptr<HistoryStore> store = openStore();
    std::atomic<bool> cancel = false;
    HistoryImport listImport(*store);
    listImport.setCancel(&cancel);
    listImport.setCommitInterval(std::chrono::milliseconds(commitMs));
    QStringList shown;
    listImport.setProgress([&](const HistoryImport::Progress &progress) {
        const bool paced = progress.secondsLeft >= 0 && progress.perSecond > 0;
        shown.append(u"%1 %2/%3 %4 %5"_s.arg(QFileInfo(progress.name).fileName())
                         .arg(progress.done)
                         .arg(progress.total)
                         .arg(progress.stored)
                         .arg(paced ? u"known"_s : u"?"_s));
        cancel = progress.done == 1;
    });
    const HistoryImport::Summary summary = listImport.run({writeWeek(2), writeWeek(0), writeWeek(1), writeWeek(3)});
    QCOMPARE(summary.imported, 2);
    QCOMPARE(shown, read);
    QCOMPARE(HistoryQueries::importedLists(*store).size(), size_t(2));
    QCOMPARE(recordsAt(*store, QDate(2000, 1, 1)), recordsOfList(week(1)));
}

// A connection opened and used in a worker thread, as the viewer's questions run.
void TestHistoryStore::connectionOfAWorkerThread()
{
    {
        const std::unique_ptr<HistoryStore> store = openStore();
        QCOMPARE(importFiles(*store, {writeWeek(0), writeWeek(2)}).imported, 2);
    }
    QStringList history;
    std::thread worker([&] {
        const std::unique_ptr<HistoryStore> store = openStore(HistoryStore::Purpose::Questions);
        history = historyOf(*store, u"1:100/1"_s);
    });
    worker.join();
    QCOMPARE(history.size(), 2);
}

VELMORA_TEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
