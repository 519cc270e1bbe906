#include "history/HistoryImport.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "history/LineChanges.h"
#include "history/ListImporter.h"
#include "history/SqliteStatement.h"
#include "history/StoreConnection.h"
#include "nodelist/lines/LineTable.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/HistoryWeeks.h"
#include "tests/support/StoreSql.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A run of kept texts: its lists, and the sizes of its copy and of its lists' changes.
struct TextRun
{
    int lists = 0;
    qint64 copyBytes = 0;
    qint64 changeBytes = 0;
};

// The runs of every network, oldest first.
std::vector<TextRun> runsOf(HistoryStore &store)
{
    SqliteStatement rows(connectionOf(store),
                         "SELECT t.base IS NULL, length(t.text) FROM list l JOIN list_text t ON t.list = l.id "
                         "ORDER BY l.network, l.date");
    std::vector<TextRun> runs;
    while (rows.step()) {
        if (rows.integer(0) != 0 || runs.empty())
            runs.push_back({0, rows.integer(1), 0});
        else
            runs.back().changeBytes += rows.integer(1);
        ++runs.back().lists;
    }
    return runs;
}

// The weeks of a small generated series, the list of week k at k.
std::vector<QByteArray> weeksOf(const SeriesShape &shape)
{
    std::vector<QByteArray> lists;
    for (const GeneratedSeries::Week &week : generateSeries(shape).weeks)
        lists.push_back(week.list);
    return lists;
}

QDate dateOf(const QByteArray &list)
{
    return NodelistHeader::parse(QString::fromLatin1(LineTable::firstLineOf(list))).calendarDate();
}

// The text the store gives back for the list dated as `list`; "<none>" when it keeps none, and
// "<no list>" when it has no list then.
QByteArray textAt(HistoryStore &store, const QByteArray &list)
{
    const std::optional<HistoryQueries::ListText> at
        = HistoryQueries::listTextAt(store, dateOf(list),
                                     HistoryQueries::networkWithMostLists(store).value_or(QString()));
    if (!at || at->list.date != dateOf(list))
        return "<no list>";
    return at->text.value_or("<none>");
}

} // namespace

// Each list's text kept byte for byte: the changes of lines between two texts, the runs of copies
// and changes whatever order the lists come in, every kind of line end, lists without a text.
class TestListTexts : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void changesOfLines_data();
    void changesOfLines();
    void changesOfAWeek();
    void changesThatDoNotFit_data();
    void changesThatDoNotFit();
    void textsOfEveryList_data();
    void textsOfEveryList();
    void lineEnds_data();
    void lineEnds();
    void listsWithoutText();
    void damagedTexts_data();
    void damagedTexts();

private:
    void initTest() override { QVERIFY(m_folder.renew()); }
    std::unique_ptr<HistoryStore> openStore();
    // Imports the lists, each by an import of its own or all in one.
    void importLists(HistoryStore &store, const std::vector<QByteArray> &lists, bool oneImport, int copyInterval);

    TemporaryFolder m_folder;
    int m_written = 0;
};

std::unique_ptr<HistoryStore> TestListTexts::openStore()
{
    std::unique_ptr<HistoryStore> store = HistoryStore::open(m_folder.filePath(u"history.sqlite"_s),
                                                             HistoryStore::Purpose::Import);
    if (!store->isOpen())
        qWarning("%s", qPrintable(store->errorMessage()));
    return store;
}

void TestListTexts::importLists(HistoryStore &store, const std::vector<QByteArray> &lists, bool oneImport,
                                int copyInterval)
{
    QStringList files;
    for (const QByteArray &list : lists)
        files.append(m_folder.write(u"list-%1"_s.arg(m_written++), list));
    const auto run = [&](const QStringList &paths) {
        HistoryImport listImport(store);
        listImport.setCopyInterval(copyInterval);
        QStringList messages;
        listImport.setReport(
            [&messages](const QString &name, const QString &message) { messages.append(name + u": "_s + message); });
        listImport.run(paths);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    };
    if (oneImport) {
        run(files);
        return;
    }
    for (const QString &file : files)
        run({file});
}

void TestListTexts::changesOfLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // clang-format off
    QTest::newRow("the same")                   << "a\nb\n"_ba << "a\nb\n"_ba;
    QTest::newRow("both empty")                 << ""_ba << ""_ba;
    QTest::newRow("from nothing")               << ""_ba << "a\r\nb\r\n\x1A"_ba;
    QTest::newRow("to nothing")                 << "a\r\nb\r\n\x1A"_ba << ""_ba;
    QTest::newRow("a line in, CR LF and EOF")   << ";A x\r\n,1\r\n,3\r\n\x1A"_ba << ";A x\r\n,1\r\n,2\r\n,3\r\n\x1A"_ba;
    QTest::newRow("a line end changes")         << "a\r\nb\r\nc\r\n"_ba << "a\r\nb\nc\r\n"_ba;
    QTest::newRow("the last line without end")  << "a\nb"_ba << "a\nc"_ba;
    QTest::newRow("the last line gets its end") << "a\nb"_ba << "a\nb\n"_ba;
    QTest::newRow("the EOF mark goes")          << "a\n\x1A"_ba << "a\n"_ba;
    QTest::newRow("the EOF mark comes")         << "a\n"_ba << "a\n\x1A"_ba;
    QTest::newRow("blocks swap")                << "a\nb\nc\nd\ne\n"_ba << "d\ne\nc\na\nb\n"_ba;
    QTest::newRow("lines that repeat")          << "x\nx\ny\nx\n;\n;\n"_ba << "x\ny\n;\nx\nx\nx\n;\n"_ba;
    QTest::newRow("lone CRs are no line ends")  << "a\rb\rc"_ba << "a\rB\rc"_ba;
    QTest::newRow("any bytes")                  << "\0\xFF\n\x01\n"_ba << "\xFF\0\n\x01\n\0"_ba;
    QTest::newRow("every line changes")         << "a\nb\nc\n"_ba << "d\ne\n"_ba;
    // clang-format on
    // Farther than the texts are looked at to agree again: the lines each holds once pair them.
    QByteArray numbered;
    for (int line = 0; line < 100; ++line)
        numbered += ",%1,Node\r\n"_ba.replace("%1", QByteArray::number(line));
    const QByteArrayList lines = numbered.split('\n');
    const auto joined = [&lines](qsizetype from, qsizetype to) { return lines.mid(from, to - from).join('\n') + '\n'; };
    QTest::newRow("a block moved far") << numbered << joined(0, 30) + joined(70, 100) + joined(30, 70);
    QTest::newRow("a long block in, and lines that repeat")
        << numbered << joined(0, 50) + QByteArray(";S\r\n").repeated(40) + "\x1A" + joined(50, 100);
}

// The changes between two texts make the second of the first, byte for byte.
void TestListTexts::changesOfLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    LineChanges::Text text(before);
    QVERIFY(text.apply(LineChanges::between(before, after)));
    QCOMPARE(text.joined(), after);
    // Changes apply one after the other: back again.
    QVERIFY(text.apply(LineChanges::between(after, before)));
    QCOMPARE(text.joined(), before);
}

// A week's changes are its changed lines, not its list: a few commands and the lines added.
void TestListTexts::changesOfAWeek()
{
    const std::vector<QByteArray> weeks = weeksOf(
        {.seed = 7, .records = 2000, .weeks = 2, .changes = {20, 5, 5}, .forms = {}});
    const QByteArray changes = LineChanges::between(weeks[0], weeks[1]);
    LineChanges::Text text(weeks[0]);
    QVERIFY(text.apply(changes));
    QCOMPARE(text.joined(), weeks[1]);
    // The header, 20 records edited and 5 added, about 90 bytes each, and the commands.
    QVERIFY2(changes.size() < 26 * 100 + 60 * 10, QByteArray::number(changes.size()).constData());
}

void TestListTexts::changesThatDoNotFit_data()
{
    QTest::addColumn<QByteArray>("changes"); // to "a\nb\n"
    // clang-format off
    QTest::newRow("beyond the last line")    << "C3\n"_ba;
    QTest::newRow("deleted beyond the last") << "C1\nD2\n"_ba;
    QTest::newRow("lines left over")         << "C1\n"_ba;
    QTest::newRow("lines added missing")     << "C2\nA2\nx\n"_ba;
    QTest::newRow("no command")              << "X2\n"_ba;
    QTest::newRow("no count")                << "C\n"_ba;
    QTest::newRow("a count of none")         << "C0\nC2\n"_ba;
    QTest::newRow("a count too large")       << "C99999999999999999999999\n"_ba;
    QTest::newRow("no end to the command")   << "C2"_ba;
    // clang-format on
}

// Changes that do not fit the text leave it as it was.
void TestListTexts::changesThatDoNotFit()
{
    QFETCH(QByteArray, changes);
    LineChanges::Text text("a\nb\n"_ba);
    QVERIFY(!text.apply(changes));
    QCOMPARE(text.joined(), "a\nb\n"_ba);
}

void TestListTexts::textsOfEveryList_data()
{
    QTest::addColumn<QList<int>>("order"); // weeks of the series of 12, in the order imported
    QTest::addColumn<bool>("oneImport");
    QTest::addColumn<int>("copyInterval");
    QTest::addColumn<int>("changed"); // records edited a week; a third of that removed, a third added
    const QList<int> inOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const int few = 6;
    // clang-format off
    QTest::newRow("in date order, one import")     << inOrder << true << 4 << few;
    QTest::newRow("in date order, one by one")     << inOrder << false << 4 << few;
    QTest::newRow("newest first")                  << QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0} << false << 4 << few;
    QTest::newRow("shuffled")                      << QList<int>{5, 0, 9, 2, 11, 7, 1, 8, 3, 10, 6, 4} << false << 4 << few;
    QTest::newRow("every other week put between")  << QList<int>{0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11} << false << 4 << few;
    QTest::newRow("a year's interval: one copy")   << inOrder << true << 52 << few;
    QTest::newRow("changes that outweigh a copy")  << inOrder << true << 52 << 60;
    // clang-format on
}

// Every list's text comes back byte for byte, whatever order the lists came in, a list put between
// two others re-encoding the one after it; the runs hold at most the interval's lists, and those
// imported in date order no more changes than their copy.
void TestListTexts::textsOfEveryList()
{
    QFETCH(QList<int>, order);
    QFETCH(bool, oneImport);
    QFETCH(int, copyInterval);
    QFETCH(int, changed);
    const std::vector<QByteArray> weeks = weeksOf(
        {.seed = 9, .records = 600, .weeks = 12, .changes = {changed, changed / 3, changed / 3}, .forms = {}});
    std::vector<QByteArray> lists;
    for (const int week : order)
        lists.push_back(weeks[size_t(week)]);
    const std::unique_ptr<HistoryStore> store = openStore();
    importLists(*store, lists, oneImport, copyInterval);
    for (const QByteArray &week : weeks)
        QCOMPARE(textAt(*store, week), week);

    // Changes are always from the list just before.
    SqliteStatement strayBases(connectionOf(*store),
                               "SELECT count(*) FROM list_text t JOIN list l ON l.id = t.list WHERE t.base IS NOT "
                               "(SELECT id FROM list p WHERE p.network = l.network AND p.date < l.date "
                               "ORDER BY p.date DESC LIMIT 1) AND t.base IS NOT NULL");
    QVERIFY(strayBases.step());
    QCOMPARE(strayBases.integer(0), 0);
    const std::vector<TextRun> runs = runsOf(*store);
    int listsInRuns = 0;
    for (const TextRun &run : runs) {
        QVERIFY(run.lists <= copyInterval);
        listsInRuns += run.lists;
    }
    QCOMPARE(listsInRuns, 12);
    if (copyInterval < 12)
        QVERIFY(runs.size() >= size_t(12 / copyInterval));
    if (order == QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        for (const TextRun &run : runs)
            QVERIFY(run.changeBytes <= run.copyBytes);
        // Runs end early only when their changes outweigh their copy.
        QCOMPARE(runs.size() > size_t((12 + copyInterval - 1) / copyInterval), changed > 10);
    }
}

void TestListTexts::lineEnds_data()
{
    QTest::addColumn<QByteArray>("from"); // in the generated lists
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("endMark"); // the EOF mark stays at the end
    // clang-format off
    QTest::newRow("CR LF and the EOF mark")    << "\r\n"_ba << "\r\n"_ba << true;
    QTest::newRow("CR LF")                     << "\r\n"_ba << "\r\n"_ba << false;
    QTest::newRow("LF and the EOF mark")       << "\r\n"_ba << "\n"_ba << true;
    QTest::newRow("LF")                        << "\r\n"_ba << "\n"_ba << false;
    QTest::newRow("lone CR")                   << "\r\n"_ba << "\r"_ba << false;
    // clang-format on
}

// Lists of any line ends, with the EOF mark or without, come back as they were, and give the
// records they hold.
void TestListTexts::lineEnds()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, endMark);
    std::vector<QByteArray> weeks = weeksOf({.seed = 4, .records = 150, .weeks = 3, .changes = {3, 1, 1}, .forms = {}});
    for (QByteArray &week : weeks) {
        week.replace(from, to);
        if (!endMark)
            week.chop(1);
    }
    if (!endMark)
        weeks.back().chop(to.size()); // the last line of the last week without its end
    const std::unique_ptr<HistoryStore> store = openStore();
    importLists(*store, weeks, false, 2);
    for (const QByteArray &week : weeks) {
        QCOMPARE(textAt(*store, week), week);
        QCOMPARE(HistoryWeeks::recordsAt(*store, dateOf(week)), HistoryWeeks::recordsOfList(week));
    }
}

// A list imported before the store kept texts has none: the store says so, counts it as needing
// its file again, and keeps its text when the file comes again; the list after it begins a run.
void TestListTexts::listsWithoutText()
{
    const std::vector<QByteArray> weeks = weeksOf(
        {.seed = 2, .records = 150, .weeks = 3, .changes = {3, 1, 1}, .forms = {}});
    const std::unique_ptr<HistoryStore> store = openStore();
    importLists(*store, {weeks[0], weeks[1]}, true, 52);
    store->execute("DELETE FROM list_text");
    QCOMPARE(textAt(*store, weeks[0]), "<none>"_ba);
    QVERIFY(!ListImporter::holdsList(*store, LineTable::firstLineOf(weeks[0]), ListDigest::of(weeks[0]), false));

    importLists(*store, {weeks[2]}, true, 52);
    QCOMPARE(textAt(*store, weeks[1]), "<none>"_ba);
    QCOMPARE(textAt(*store, weeks[2]), weeks[2]);
    QCOMPARE(runsOf(*store).size(), size_t(1));

    // Its file again, with a comment of its own: the records are the same, and the text kept is
    // this file's.
    QByteArray again = weeks[1];
    again.insert(again.indexOf('\n') + 1, ";S the same list, a comment added\r\n");
    importLists(*store, {weeks[0], again}, true, 52);
    QCOMPARE(textAt(*store, weeks[0]), weeks[0]);
    QCOMPARE(textAt(*store, weeks[1]), again);
    QCOMPARE(textAt(*store, weeks[2]), weeks[2]);
    QVERIFY(ListImporter::holdsList(*store, LineTable::firstLineOf(again), ListDigest::of(again), false));
}

void TestListTexts::damagedTexts_data()
{
    QTest::addColumn<QByteArray>("damage");
    // clang-format off
    QTest::newRow("changes that are no compressed text")
        << "UPDATE list_text SET text = x'00' WHERE base IS NOT NULL"_ba;
    QTest::newRow("a copy that is no compressed text")
        << "UPDATE list_text SET text = x'28b52ffd' WHERE base IS NULL"_ba;
    QTest::newRow("a run whose copy is gone")
        << "DELETE FROM list_text WHERE base IS NULL"_ba;
    QTest::newRow("a run that goes round")
        << "UPDATE list_text SET base = list"_ba;
    QTest::newRow("a text of another size")
        << "UPDATE list SET bytes = bytes + 1"_ba;
    QTest::newRow("the changes of another list")
        << "UPDATE list_text SET text = (SELECT text FROM list_text WHERE base IS NOT NULL ORDER BY list LIMIT 1) "
           "WHERE base IS NOT NULL"_ba;
    // clang-format on
}

// What the store keeps that does not make the list's text again is damage, said so, never a text
// given as the list's.
void TestListTexts::damagedTexts()
{
    QFETCH(QByteArray, damage);
    const std::vector<QByteArray> weeks = weeksOf(
        {.seed = 3, .records = 150, .weeks = 4, .changes = {3, 1, 1}, .forms = {}});
    const std::unique_ptr<HistoryStore> store = openStore();
    importLists(*store, weeks, true, 52);
    store->execute(damage);
    try {
        textAt(*store, weeks[3]);
        QFAIL("the damage was not found");
    } catch (const StoreError &error) {
        QVERIFY2(error.isDamage(), error.what());
    }
}

VELMORA_TEST_GUILESS_MAIN(TestListTexts)
#include "tst_listtexts.moc"
