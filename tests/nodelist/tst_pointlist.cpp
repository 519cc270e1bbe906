/*
 * Tests how readPointlist turns a LineTable into a Pointlist. The result holds the list's kind and
 * its bosses and points, each with its file line, or a refusal when Boss records are mixed with
 * another format's records. The helpers render bosses and points as compact texts, so a whole
 * result compares in one QCOMPARE. Zones the list leaves unwritten are resolved afterwards from a
 * nodelist's NetZones, from a default zone, or from both, and the bosses still unresolved are
 * counted and reported. Further tests check that a reader fed during a load matches one reading
 * the finished table, and that generated pointlists are well formed.
 */
#include "nodelist/lines/LineTable.h"
#include "nodelist/points/NetZones.h"
#include "nodelist/points/Pointlist.h"
#include "nodelist/points/PointlistReader.h"
#include "nodelist/published/NodelistInfo.h"
#include "nodelist/tree/NodelistLoader.h"
#include "testdata/NodelistGenerator.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

// Registered so that PointlistKind can be a column type in the data-driven rows below.
Q_DECLARE_METATYPE(PointlistKind)

// Pointlists read from their structure, their bosses and points, and the zones they take.
class TestPointlist : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void kindOfList_data();
    void kindOfList();
    void bossesAndPoints_data();
    void bossesAndPoints();
    void mixedFormatsRefused_data();
    void mixedFormatsRefused();
    void readInTheLoadsPass();
    void strayBossKeepsTheNodelist();
    void netZones_data();
    void netZones();
    void zoneResolution_data();
    void zoneResolution();
    void generatedPointlists_data();
    void generatedPointlists();
};

namespace {

// Reads a file from the points test data folder. A missing file stops the whole run with qFatal
// instead of failing a single row.
QByteArray fixture(const char *name)
{
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/points/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A nodelist of Zone, Host and node records with one Boss record and a node after it.
QByteArray strayBoss()
{
    return ";A Stray Nodelist\r\nZone,2,Z,L,S,-,300\r\nHost,2,H,L,S,-,300\r\n,1,A,L,S,-,300\r\n,2,B,L,S,-,300\r\n"
           "Boss,2:2/13\r\n,3,C,L,S,-,300\r\n"_ba;
}

Pointlist pointlistOf(const QByteArray &bytes)
{
    return readPointlist(LineTable::fromFileBytes(bytes));
}

// "2:240/2188@3" for a boss whose zone its list writes, "(2):240/2188@3" for one whose zone was
// resolved, "?:240/2188@3" for one without; then its line.
QString bossesText(const Pointlist &list)
{
    QStringList texts;
    for (const Pointlist::Boss &boss : list.bosses) {
        const QString zone = boss.zone == Pointlist::UnknownZone ? u"?"_s
            : boss.zoneWritten                                   ? QString::number(boss.zone)
                                                                 : u"(%1)"_s.arg(boss.zone);
        texts.append(u"%1:%2/%3@%4"_s.arg(zone).arg(boss.net).arg(boss.node).arg(boss.line));
    }
    return texts.join(u' ');
}

// "0.1@4": the index of the point's boss, its number, its line.
QString pointsText(const Pointlist &list)
{
    QStringList texts;
    for (const Pointlist::Point &point : list.points)
        texts.append(u"%1.%2@%3"_s.arg(point.boss).arg(point.number).arg(point.line));
    return texts.join(u' ');
}

} // namespace

void TestPointlist::kindOfList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PointlistKind>("kind");
    QTest::addColumn<int>("bosses");
    QTest::addColumn<int>("points");

    using K = PointlistKind;
    // clang-format off
    QTest::newRow("Boss with zones") << fixture("boss-zone.pnt") << K::Boss << 2 << 5;
    QTest::newRow("Boss without zones") << fixture("boss-nozone.pnt") << K::Boss << 3 << 4;
    QTest::newRow("Boss of node addresses with .0") << fixture("boss-dotzero.pnt") << K::Boss << 3 << 3;
    QTest::newRow("Poss") << fixture("poss.pnt") << K::Poss << 2 << 3;
    QTest::newRow("Point with a Zone line") << fixture("point-zone.pnt") << K::Point << 2 << 5;
    QTest::newRow("Point without a Zone line") << fixture("point-nozone.pnt") << K::Point << 2 << 3;
    QTest::newRow("a nodelist with Point lines") << fixture("inline-points.ndl") << K::Nodelist << 0 << 0;
    QTest::newRow("a nodelist") << fixture("zones.ndl") << K::Nodelist << 0 << 0;
    // Empty input is no pointlist: kind Nodelist, no bosses or points, and no refusal.
    QTest::newRow("nothing") << QByteArray() << K::Nodelist << 0 << 0;
    // The kind comes from counting records. Here two of four records are Point lines, which is
    // half, so the list is Point format. In the next row two of five is fewer than half, so it
    // stays a nodelist.
    QTest::newRow("half the records Point lines") << QByteArray("Host,1\r\n,2\r\nPoint,1\r\nPoint,2\r\n") << K::Point << 1 << 2;
    QTest::newRow("fewer than half") << QByteArray("Host,1\r\n,2\r\n,3\r\nPoint,1\r\nPoint,2\r\n") << K::Nodelist << 0 << 0;
    // An unknown keyword still counts as a record, so one Point line in four falls below half.
    QTest::newRow("other keywords are records too") << QByteArray("Host,1\r\n,2\r\nFoo,3\r\nPoint,1\r\n") << K::Nodelist << 0 << 0;
    // Only ,2 and Point,1 count, which makes half and so Point kind. Yet no net record stands
    // above node 2, so no boss opens and the point is dropped.
    QTest::newRow("comments and blank lines are none") << QByteArray(";A\r\n;S\r\n\r\n ,2\r\nPoint,1\r\n") << K::Point << 0 << 0;
    QTest::newRow("Point lines with no node above") << QByteArray("Point,1\r\nPoint,2\r\n") << K::Point << 0 << 0;
    QTest::newRow("a Boss line makes the Boss family") << QByteArray("Boss,1/2\r\n") << K::Boss << 1 << 0;
    // In the Boss family, the half rule counts only the lines under the boss. Point,1 is one of
    // two, so the kind is Poss. In the next row one of three leaves it Boss, and every line still
    // counts as a point.
    QTest::newRow("Point keywords in the Boss family, half") << QByteArray("Boss,1/2\r\nPoint,1\r\n,2\r\n") << K::Poss << 1 << 2;
    QTest::newRow("Point keywords in the Boss family, fewer") << QByteArray("Boss,1/2\r\nPoint,1\r\n,2\r\n,3\r\n") << K::Boss << 1 << 3;
    // Keywords match in any case and with surrounding blanks, and Pvt and Hold lines are points
    // too.
    QTest::newRow("keywords in any case with blanks") << QByteArray(" bOsS ,2:5020/1042\r\n pvt ,1\r\n HOLD,2\r\n") << K::Boss << 1 << 2;
    QTest::newRow("points before the first boss are left out") << QByteArray(",1\r\nBoss,1/2\r\n,3\r\n") << K::Boss << 1 << 1;
    QTest::newRow("other keywords under a boss are left out") << QByteArray("Boss,1/2\r\nFoo,3\r\n,4\r\n") << K::Boss << 1 << 1;
    // Of the four point lines only one is kept; the others do not read as point numbers.
    QTest::newRow("point numbers that are no numbers") << QByteArray("Boss,1/2\r\n,x\r\n,-1\r\n,1234567890\r\n, 5 \r\n") << K::Boss << 1 << 1;
    // Neither 1:2 nor 1/2.3 is read as a boss, so their blocks are never opened and the points
    // after them are dropped.
    QTest::newRow("an unreadable boss opens no block") << QByteArray("Boss,1/2\r\n,1\r\nBoss,1:2\r\n,2\r\nBoss,1/2.3\r\n,3\r\n") << K::Boss << 1 << 1;
    // A boss with no points still counts.
    QTest::newRow("a boss without a point") << QByteArray("Boss,1/2\r\nBoss,1/3\r\n,1\r\n") << K::Boss << 2 << 1;
    // This list holds a Boss record among nodelist records and is neither refused nor read as a
    // pointlist.
    QTest::newRow("a stray Boss line in a nodelist") << strayBoss() << K::Nodelist << 0 << 0;
    // clang-format on
}

void TestPointlist::kindOfList()
{
    QFETCH(QByteArray, file);
    QFETCH(PointlistKind, kind);
    QFETCH(int, bosses);
    QFETCH(int, points);

    const Pointlist list = pointlistOf(file);
    QCOMPARE(list.refusal, QString());
    QCOMPARE(list.kind, kind);
    QCOMPARE(list.isPointlist(), kind != PointlistKind::Nodelist);
    QCOMPARE(int(list.bosses.size()), bosses);
    QCOMPARE(int(list.points.size()), points);
}

void TestPointlist::bossesAndPoints_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("bosses");
    QTest::addColumn<QString>("points");

    // clang-format off
    QTest::newRow("Boss with zones") << fixture("boss-zone.pnt")
        << "2:240/2188@3 2:240/5000@7" << "0.1@4 0.2@5 1.3@8 1.4@9 1.7@10";
    QTest::newRow("Boss without zones") << fixture("boss-nozone.pnt")
        << "?:240/2188@2 ?:5020/1042@5 ?:9999/1@7" << "0.1@3 0.2@4 1.7@6 2.1@8";
    QTest::newRow(".0 is the node, .5 no boss") << fixture("boss-dotzero.pnt")
        << "2:465/101@2 2:465/102@4 2:465/104@8" << "0.1@3 1.5@5 2.9@9";
    QTest::newRow("Poss") << fixture("poss.pnt")
        << "2:5020/1042@2 2:5020/1043@5" << "0.1@3 0.2@4 1.3@6";
    // In Point format, a node or hub record is the boss of the Point lines that follow it. Its net
    // comes from the Host above it and its zone from the Zone line.
    QTest::newRow("Point under a node and a hub") << fixture("point-zone.pnt")
        << "2:5020/1042@4 2:5020/9@7" << "0.1@5 0.2@6 1.1@8 1.2@9 1.3@10";
    // Points right after a Host record hang from node 0, the net itself, giving ?:5020/0@2.
    QTest::newRow("Point under a host, no zone") << fixture("point-nozone.pnt")
        << "?:5020/0@2 ?:5020/1042@4" << "0.1@3 1.1@5 1.2@6";
    // Zone and Region records act as nets too. Points after Zone 3 hang from 3:3/0 and those after
    // Region 30 from 3:30/0, both taking zone 3 from the Zone line.
    QTest::newRow("Point under a zone and a region") << QByteArray("Zone,3\r\nPoint,1\r\nRegion,30\r\nPoint,2\r\nPoint,3\r\n")
        << "3:3/0@1 3:30/0@3" << "0.1@2 1.2@4 1.3@5";
    // Node x gives no boss, so point 1 after it is dropped. Node 7 then opens the block holding
    // points 2 and 3.
    QTest::newRow("Point after a node of no number") << QByteArray("Host,1\r\n,x\r\nPoint,1\r\n,7\r\nPoint,2\r\nPoint,3\r\n")
        << "?:1/7@4" << "0.2@5 0.3@6";
    // An unreadable host number leaves no net, so even node 7 opens no block and nothing is read.
    QTest::newRow("Point after a host of no number") << QByteArray("Zone,2\r\nHost,x\r\n,7\r\nPoint,1\r\nPoint,2\r\nPoint,3\r\n")
        << "" << "";
    // The Foo line closes nothing: the points after it still belong to node 7.
    QTest::newRow("other keywords change nothing") << QByteArray("Host,1\r\n,7\r\nFoo,8\r\nPoint,1\r\nPoint,2\r\nPoint,3\r\n")
        << "?:1/7@2" << "0.1@4 0.2@5 0.3@6";
    // A Boss line may carry nodelist-style fields after its address. The address is read with its
    // blanks trimmed.
    QTest::newRow("Boss lines with nodelist fields") << QByteArray("Boss, 2:5020/1042 ,Station,Moscow,Sysop,-Unpublished-,300,CM\r\n,1\r\n")
        << "2:5020/1042@1" << "0.1@2";
    // clang-format on
}

void TestPointlist::bossesAndPoints()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, bosses);
    QFETCH(QString, points);

    const Pointlist list = pointlistOf(file);
    QVERIFY(list.isPointlist());
    QCOMPARE(bossesText(list), bosses);
    QCOMPARE(pointsText(list), points);
}

void TestPointlist::mixedFormatsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");

    // clang-format off
    QTest::newRow("a Host line after a Boss line") << fixture("conflict.pnt")
        << "Line 4: a Host record among Boss records (the first on line 2); the list mixes two pointlist formats.";
    // Each refusal names the offending line and the first line of the format it conflicts with.
    QTest::newRow("a Boss line in a nodelist") << QByteArray(";A\r\nZone,2,E\r\n,1,x\r\nBoss,2:1/1\r\n,1\r\n")
        << "Line 4: a Boss record among Zone records (the first on line 2); the list mixes two pointlist formats.";
    QTest::newRow("a Hub line under a boss") << QByteArray("Boss,1/1\r\n,1\r\nhub,5\r\nRegion,3\r\n")
        << "Line 3: a Hub record among Boss records (the first on line 1); the list mixes two pointlist formats.";
    // Even a Boss line with no address is refused once Host records came first.
    QTest::newRow("an unreadable Boss line") << QByteArray("Host,5\r\nBoss\r\n")
        << "Line 2: a Boss record among Host records (the first on line 1); the list mixes two pointlist formats.";
    QTest::newRow("a Boss line among Point records") << QByteArray(",1,N\r\nPoint,1\r\nPoint,2\r\nBoss,2:1/1\r\nPoint,3\r\n")
        << "Line 4: a Boss record among Point records (the first on line 2); the list mixes two pointlist formats.";
    // clang-format on
}

// Boss lines with the Point format's Zone, Region, Host or Hub lines are never guessed at.
void TestPointlist::mixedFormatsRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);

    const Pointlist list = pointlistOf(file);
    // A refused list keeps nothing it read before the conflict: its kind falls back to Nodelist
    // and its bosses and points are emptied.
    QVERIFY(list.isRefused());
    QCOMPARE(list.refusal, refusal);
    QCOMPARE(list.kind, PointlistKind::Nodelist);
    QVERIFY(list.bosses.empty());
    QVERIFY(list.points.empty());
}

// The reader takes the lines as the load finds them, in its one pass over the content, and reads
// what it reads from the finished table; then it starts again.
void TestPointlist::readInTheLoadsPass()
{
    for (const char *name : {"boss-zone.pnt", "point-zone.pnt", "conflict.pnt"}) {
        PointlistReader reader;
        // fromContent calls the lambda once for each line while it builds the table, so the reader
        // collects everything in that single pass.
        const LineTable table = LineTable::fromContent(FileContent::fromBytes(fixture(name)),
                                                       TextCodec::Choice::Automatic,
                                                       [&reader](const LineTable &, qsizetype index,
                                                                 QByteArrayView line) { reader.addLine(index, line); });
        const Pointlist inThePass = reader.finish();
        const Pointlist afterwards = readPointlist(table);
        QCOMPARE(inThePass.kind, afterwards.kind);
        QCOMPARE(inThePass.refusal, afterwards.refusal);
        QCOMPARE(bossesText(inThePass), bossesText(afterwards));
        QCOMPARE(pointsText(inThePass), pointsText(afterwards));

        // finish() leaves the reader empty, so calling it again with no new lines yields an empty,
        // unrefused Nodelist.
        const Pointlist again = reader.finish();
        QCOMPARE(again.kind, PointlistKind::Nodelist);
        QVERIFY(again.bosses.empty() && again.points.empty() && !again.isRefused());
    }
}

// A nodelist with a stray Boss record is loaded as the nodelist it is: every record an item.
void TestPointlist::strayBossKeepsTheNodelist()
{
    const LoadedTree loaded = loadTree(FileContent::fromBytes(strayBoss()), {}, TextCodec::Choice::Automatic, {});
    QCOMPARE(loaded.error, QString());
    QCOMPARE(loaded.kind, PointlistKind::Nodelist);
    QVERIFY(loaded.tree);
    QStringList lines;
    for (qsizetype item = 0; item < loaded.tree->count(); ++item)
        lines.append(QString::number(loaded.tree->line(item)));
    QCOMPARE(lines, QStringList({u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"7"_s}));
}

void TestPointlist::netZones_data()
{
    QTest::addColumn<int>("net");
    QTest::addColumn<int>("zone"); // -1: none

    // clang-format off
    QTest::newRow("a zone is a net of itself") << 1 << 1;
    QTest::newRow("another zone") << 2 << 2;
    // Net 240 appears under two zones in zones.ndl, and the zone seen first is the one given.
    QTest::newRow("the first zone of a net in two") << 240 << 1;
    QTest::newRow("a region") << 24 << 2;
    QTest::newRow("a host under a region") << 5020 << 2;
    // A Host before any Zone record has no zone to take.
    QTest::newRow("a host before any zone") << 100 << -1;
    // A node number is not a net, so 2188 has no zone.
    QTest::newRow("a node is no net") << 2188 << -1;
    QTest::newRow("no such net") << 9999 << -1;
    // clang-format on
}

void TestPointlist::netZones()
{
    QFETCH(int, net);
    QFETCH(int, zone);

    const NetZones nets = NetZones::fromNodelist(LineTable::fromFileBytes(fixture("zones.ndl")));
    QCOMPARE(nets.zoneOf(net).value_or(-1), zone);
}

void TestPointlist::zoneResolution_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("withNodelist");
    QTest::addColumn<int>("defaultZone"); // -1: none
    QTest::addColumn<QString>("bosses");
    QTest::addColumn<int>("unresolved");
    QTest::addColumn<QString>("missingZone");

    const QByteArray noZones = fixture("boss-nozone.pnt");
    // clang-format off
    QTest::newRow("from the nodelist, one net in none") << noZones << true << -1
        << "(1):240/2188@2 (2):5020/1042@5 ?:9999/1@7" << 1 << "Line 7: the zone of net 9999 is unknown (boss 9999/1).";
    // The default fills only what the nodelist leaves open: 9999 gets 3, while 240 keeps 1 from
    // the nodelist.
    QTest::newRow("from the nodelist, else the default") << noZones << true << 3
        << "(1):240/2188@2 (2):5020/1042@5 (3):9999/1@7" << 0 << "";
    QTest::newRow("the default alone") << noZones << false << 3
        << "(3):240/2188@2 (3):5020/1042@5 (3):9999/1@7" << 0 << "";
    QTest::newRow("neither") << noZones << false << -1
        << "?:240/2188@2 ?:5020/1042@5 ?:9999/1@7" << 3 << "Line 2: the zone of net 240 is unknown (boss 240/2188).";
    // Zones the list writes are kept as written, even when a nodelist and a default are both
    // given.
    QTest::newRow("zones written stay") << fixture("boss-zone.pnt") << true << 3
        << "2:240/2188@3 2:240/5000@7" << 0 << "";
    // Without a Zone line, the Point format's net 5020 takes zone 2 from the nodelist.
    QTest::newRow("Point format without a Zone line") << fixture("point-nozone.pnt") << true << -1
        << "(2):5020/0@2 (2):5020/1042@4" << 0 << "";
    // A Zone line in the Point format writes the zone, so no nodelist or default is needed.
    QTest::newRow("Point format with a Zone line") << fixture("point-zone.pnt") << false << -1
        << "2:5020/1042@4 2:5020/9@7" << 0 << "";
    // clang-format on
}

void TestPointlist::zoneResolution()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, withNodelist);
    QFETCH(int, defaultZone);
    QFETCH(QString, bosses);
    QFETCH(int, unresolved);
    QFETCH(QString, missingZone);

    Pointlist list = pointlistOf(file);
    // -1 in the data row stands for no default zone, which is passed on as nullopt.
    const std::optional<qint32> zone = defaultZone >= 0 ? std::optional<qint32>(defaultZone) : std::nullopt;
    // With NetZones, each boss's net is looked up in the nodelist before the default is used;
    // without it, only the default applies. Both overloads return how many bosses still lack a
    // zone.
    const qsizetype left = withNodelist
        ? list.resolveZones(NetZones::fromNodelist(LineTable::fromFileBytes(fixture("zones.ndl"))), zone)
        : list.resolveZones(zone);
    QCOMPARE(bossesText(list), bosses);
    QCOMPARE(int(left), unresolved);
    // firstBossWithoutZone is set exactly when at least one boss stays unresolved.
    QCOMPARE(list.firstBossWithoutZone().has_value(), unresolved > 0);
    // missingZoneText is empty when every zone is known.
    QCOMPARE(list.missingZoneText(), missingZone);
}

VELMORA_TEST_GUILESS_MAIN(TestPointlist)
void TestPointlist::generatedPointlists_data()
{
    QTest::addColumn<PointlistKind>("format");
    QTest::newRow("Boss") << PointlistKind::Boss;
    QTest::newRow("Poss") << PointlistKind::Poss;
    QTest::newRow("Point") << PointlistKind::Point;
}

// The generator's pointlists, which the benchmarks read at scale, are what they claim: every point
// under a boss of the nodelist they were made for, each boss's zone known, the CRC stated.
void TestPointlist::generatedPointlists()
{
    QFETCH(PointlistKind, format);
    const QByteArray nodelist = generateNodelist(3000, 5);
    // The pointlist is generated from the nodelist's bytes, so its bosses should lie in that
    // nodelist's nets.
    const LineTable lines = LineTable::fromFileBytes(generatePointlist(nodelist, 4000, format, 5));
    Pointlist pointlist = readPointlist(lines);
    QVERIFY2(!pointlist.isRefused(), qPrintable(pointlist.refusal));
    QCOMPARE(pointlist.kind, format);
    QCOMPARE(pointlist.points.size(), size_t(4000));
    // With no nodelist and no default, zero left means every boss already carries a zone from the
    // list itself.
    QCOMPARE(pointlist.resolveZones(std::nullopt), 0);
    const NetZones nets = NetZones::fromNodelist(LineTable::fromFileBytes(nodelist));
    for (const Pointlist::Boss &boss : pointlist.bosses)
        QCOMPARE(nets.zoneOf(boss.net), std::optional<qint32>(boss.zone));
    // The CRC the list states in its header must match its content.
    QCOMPARE(checkNodelistCrc(lines), NodelistInfo::CrcCheck::Verified);
}

#include "tst_pointlist.moc"
