/*
 * Runs vmr's commands in-process through vmrInProcess and runVmr, and checks each run's exit
 * status, standard output and standard error. initTestCase fills one temporary folder with
 * fixtures that every test shares: a six-line list, the sample list, and on Unix a FIFO, a symlink
 * to itself and a dangling symlink. Most tests pair a _data function that adds rows with a body
 * that reads them through QFETCH. Escaping is also checked directly through appendEscaped, against
 * a table of cases and against a reference written per code point on random text. FullDevice
 * stands in for a disk that fills up, to test write errors.
 */
#include "tests/support/NodelistSamples.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include "cli/VmrOutput.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// vmr's commands in-process.
class TestVmr : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void version();
    void tree_data();
    void tree();
    void showAll();
    void showKeys_data();
    void showKeys();
    void showUnknownKey();
    void showAddresses_data();
    void showAddresses();
    void find_data();
    void find();
    void findInListWithoutItems();
    void unreadableFiles_data();
    void unreadableFiles();
    void escapedValues_data();
    void escapedValues();
    void escapingAgreesWithThePlainRules();
    void controlCharactersStayInTheirColumns();
    void recordsLongerThanTheOutputBuffer();
    void outputThatCannotBeWritten();
    void hostilePaths_data();
    void hostilePaths();
    void filesOf4GiBAreTooLarge_data();
    void filesOf4GiBAreTooLarge();

private:
    // Holds every fixture; tests add their own files here, so names must not clash across tests.
    TemporaryFolder m_dir;
    // Path of NODELIST.001. Its first line is a comment, so its records run from K2 to K6, and the
    // apply rows use it as the other file.
    QString m_list;
    QString m_sample;
};

void TestVmr::initTestCase()
{
    // Every path built below depends on the folder, so stop here if it could not be created.
    QVERIFY(m_dir.isValid());
#ifdef Q_OS_UNIX
    // A pipe nobody writes to: opening it to read would wait for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath(u"pipe"_s)).constData(), 0600), 0);
    // QFile::link takes the target first: this link points at itself, so opening it fails with a
    // symlink loop.
    QVERIFY(QFile::link(m_dir.filePath(u"loop"_s), m_dir.filePath(u"loop"_s)));
    // Points at "nowhere", which is never created, so following it finds no file.
    QVERIFY(QFile::link(m_dir.filePath(u"nowhere"_s), m_dir.filePath(u"dangling"_s)));
#endif
    // Keys number lines from K1, so the leading comment is K1. The UTF-8 "ü" checks that names
    // beyond ASCII pass through unchanged.
    m_list = m_dir.write(u"NODELIST.001"_s,
                         ";A sample\r\nZone,2,Europe\r\nRegion,24,Germany\r\nHost,240,Net_240\r\nHub,13,Big_Board\r\n"
                         "Pvt,14,M\xC3\xBCnchen_BBS\r\n");
    m_sample = m_dir.write(u"NODELIST.015"_s, SampleList);
}

void TestVmr::version()
{
    const VmrResult result = vmrInProcess({u"--version"_s});
    QCOMPARE(result.status, 0);
    // Exact text including the trailing newline, on stdout only.
    QCOMPARE(result.out, u"1.4.100101\n"_s);
    QCOMPARE(result.err, QString());
}

void TestVmr::tree_data()
{
    // Each tree line is key, depth and label. Underscores in names become spaces, and Hub and Pvt
    // both sit at depth 4 under the host.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("all stations by default")
        << QStringList() << "K2\t1\tZone 2 - Europe\nK3\t2\tRegion 24 - Germany\nK4\t3\tHost 240 - Net 240\n"
                            "K5\t4\t13 - Big Board (Hub)\nK6\t4\t14 - M\xC3\xBCnchen BBS (Pvt)\n";
    // An empty station set drops every name but keeps the label and the kind in brackets.
    QTest::newRow("no stations") << QStringList{u"--stations="_s}
                                 << "K2\t1\tZone 2\nK3\t2\tRegion 24\nK4\t3\tHost 240\nK5\t4\t13 (Hub)\nK6\t4\t14 (Pvt)\n";
    // With "HZ" only the zone and the host keep their names; the region, hub and private node lose
    // theirs.
    QTest::newRow("zones and hosts") << QStringList{u"--stations=HZ"_s}
                                     << "K2\t1\tZone 2 - Europe\nK3\t2\tRegion 24\nK4\t3\tHost 240 - Net 240\n"
                                        "K5\t4\t13 (Hub)\nK6\t4\t14 (Pvt)\n";
    // clang-format on
}

void TestVmr::tree()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    const VmrResult result = vmrInProcess(QStringList{u"tree"_s} + options + QStringList{m_list});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmr::showAll()
{
    // Fields are in file order: kind, number, name, location, sysop, phone, speed, flags. The
    // empty kind on the last line makes it a plain node under host 250, and the Point record (K3)
    // has no item, so show skips it.
    const QString list = m_dir.write(u"small.txt"_s,
                                     "Zone,2,Europe,Brussels,Ron_Dwight,32-2,9600,CM,XA, V34\r\n"
                                     "Host,250,Lyon_Net\r\n"
                                     "Point,1,No_Item\r\n"
                                     ",14,Joe's_&_Co,Lyon,Joe,-Unpublished-,300,\r\n");
    const VmrResult result = vmrInProcess({u"show"_s, list});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    // Output order is key, address, name, sysop, location, phone, speed, flags, so sysop comes
    // before location. The flags are joined with ", " and the leading space before V34 is gone.
    QCOMPARE(result.out,
             u"K1\t2:2/0  (Zone)\tEurope\tRon Dwight\tBrussels\t32-2\t9600\tCM, XA, V34\n"
             "K2\t2:250/0  (Host)\tLyon Net\t\t\t\t\t\n"
             "K4\t2:250/14\tJoe's & Co\tJoe\tLyon\t-Unpublished-\t300\t\n"_s);
}

void TestVmr::showKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("keys in the order given")
        << QStringList{u"show"_s, m_sample, u"K11"_s, u"K2"_s}
        << "K11\t2:240/13\tGhost BBS\tKim Host\tAntwerp\t32-3-555-0107\t9600\tCM\n"
           "K2\t2:2/0  (Zone)\tEurope\tRon Dwight\tBrussels\t32-2-555-0100\t9600\tCM, XA\n";
    // The station setting changes only labels, never the address column.
    QTest::newRow("without station names the address is the same")
        << QStringList{u"show"_s, u"--stations="_s, m_sample, u"K11"_s}
        << "K11\t2:240/13\tGhost BBS\tKim Host\tAntwerp\t32-3-555-0107\t9600\tCM\n";
    // The file's last record has no trailing line break but is still read as a whole record.
    QTest::newRow("last line without line break")
        << QStringList{u"show"_s, u"--stations=zrhn"_s, m_sample, u"K15"_s}
        << "K15\t1:250/13\tLast Line\tCy Lee\tToronto\t1-416-555-0110\t2400\tCM\n";
    // clang-format on
}

void TestVmr::showKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmr::showUnknownKey()
{
    // K7 is a record of another keyword and K12 an empty line: neither has an item.
    const VmrResult result = vmrInProcess({u"show"_s, m_sample, u"K7"_s, u"K3"_s, u"K12"_s, u"k3"_s});
    // One missing key makes the status 1, yet the keys that are found are still printed. The "k3"
    // case shows that keys are case-sensitive.
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, u"K3\t2:2/5\tZone Five\tJohn Smith\tGhent\t32-9-555-0101\t2400\tCM\n"_s);
    QCOMPARE(result.err, u"vmr: K7: No such item\nvmr: K12: No such item\nvmr: k3: No such item\n"_s);
}

void TestVmr::showAddresses_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // These are the expected lines for twice.txt, where K2 and K6 are both host 250 and K3 and K5
    // are both node 14.
    const QString k2 = u"K2\t2:250/0  (Host)\tLyon\t\t\t\t\t\n"_s;
    const QString k3 = u"K3\t2:250/14\tJoe\t\t\t\t\t\n"_s;
    const QString k5 = u"K5\t2:250/14\tJoe Again\t\t\t\t\t\n"_s;
    const QString k6 = u"K6\t2:250/0  (Host)\tAgain\t\t\t\t\t\n"_s;
    // clang-format off
    QTest::newRow("an address given twice: every item, in list order") << QStringList{u"2:250/14"_s} << 0 << k3 + k5 << "";
    QTest::newRow("a host's address") << QStringList{u"2:250/0"_s} << 0 << k2 + k6 << "";
    // A point number of 0 names the node itself, so this row matches the same items as 2:250/14.
    QTest::newRow("point 0: the node itself") << QStringList{u"2:250/14.0"_s} << 0 << k3 + k5 << "";
    QTest::newRow("addresses and keys in the order given") << QStringList{u"K5"_s, u"2:2/0"_s, u"K2"_s} << 0
        << u"K5\t2:250/14\tJoe Again\t\t\t\t\t\nK1\t2:2/0  (Zone)\tEurope\t\t\t\t\t\n"_s + k2 << "";
    // Point 1 exists as record K4 but has no item, so only K3 is printed and the status becomes 1.
    QTest::newRow("a point") << QStringList{u"2:250/14.1"_s, u"K3"_s} << 1 << k3 << "vmr: 2:250/14.1: No such item\n";
    QTest::newRow("an address of no item") << QStringList{u"2:250/15"_s} << 1 << "" << "vmr: 2:250/15: No such item\n";
    // Addresses must be complete: a missing node or zone matches nothing, not a prefix.
    QTest::newRow("an address without its node") << QStringList{u"2:250"_s} << 1 << "" << "vmr: 2:250: No such item\n";
    QTest::newRow("an address without its zone") << QStringList{u"250/14"_s} << 1 << "" << "vmr: 250/14: No such item\n";
    QTest::newRow("an address of a record without item") << QStringList{u"2:250/1"_s} << 1 << "" << "vmr: 2:250/1: No such item\n";
    // clang-format on
}

// An address names every item at it, as the Address label shows it.
void TestVmr::showAddresses()
{
    QFETCH(QStringList, keys);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Keys: K1 zone 2, K2 host 250, K3 node 14, K4 point 1, K5 node 14 again, K6 host 250 again.
    // So 2:250/14 finds K3 and K5, in list order.
    const QString list = m_dir.write(u"twice.txt"_s,
                                     "Zone,2,Europe\r\nHost,250,Lyon\r\n,14,Joe\r\nPoint,1,Pat\r\n,14,Joe_Again\r\n"
                                     "Host,250,Again\r\n");
    const VmrResult result = vmrInProcess(QStringList{u"show"_s, list} + keys);
    // QCOMPARE returns at the first mismatch, so a failing row reports stderr before the other
    // two.
    QCOMPARE(result.err, err);
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
}

void TestVmr::find_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("status"); // 3 when the first press finds nothing

    // clang-format off
    const QString end = u"Search found no more matches.\n"_s;
    QTest::newRow("keyword, one match after the other") << "John Smith" << u"K3\t2:2/5\n"_s + end << 0;
    QTest::newRow("field") << "SYSOP:smith" << u"K3\t2:2/5\nK6\t2:250/14\nK9\t2:24/7\n"_s + end << 0;
    QTest::newRow("address") << "2:250/13" << u"K5\t2:250/13  (Hub)\n"_s + end << 0;
    QTest::newRow("address on the last line") << "1:250/13" << u"K15\t1:250/13\n"_s + end << 0;
    // With no match at all, only the closing line is printed, and the status is 3.
    QTest::newRow("nothing found") << "nowhere" << end << 3;
    // A match that has no item is printed as "(no item)". The expected output here has no closing
    // line after it.
    QTest::newRow("match without item") << "speed:300" << "K6\t2:250/14\nK7\t(no item)\n" << 0;
    QTest::newRow("first match without item") << "pat point" << "K7\t(no item)\n" << 0;
    // The node number does not fit in 32 bits; the expected output is "(quiet)" with status 3.
    QTest::newRow("number beyond 32 bits") << "2:2/99999999999" << "(quiet)\n" << 3;
    QTest::newRow("empty query") << "" << "K2\t2:2/0  (Zone)\nK3\t2:2/5\nK4\t2:250/0  (Host)\n"
                                          "K5\t2:250/13  (Hub)\nK6\t2:250/14\nK7\t(no item)\n" << 0;
    // clang-format on
}

void TestVmr::find()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QFETCH(int, status);
    const VmrResult result = vmrInProcess({u"find"_s, m_sample, query});
    QCOMPARE(result.status, status);
    QCOMPARE(result.out, expected);
    QCOMPARE(result.err, QString());
}

void TestVmr::findInListWithoutItems()
{
    // The only record is a point with no item, so the word "point" in the query has nothing to
    // find.
    const QString list = m_dir.write(u"comments.txt"_s, ";A only comments\r\nPoint,1\r\n");
    const VmrResult result = vmrInProcess({u"find"_s, list, u"point"_s});
    QCOMPARE(result.status, 3);
    // Status 3 and an empty stdout; stderr is not checked here.
    QCOMPARE(result.out, QString());
}

void TestVmr::unreadableFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("path"); // in the temporary directory; empty: the directory itself
    QTest::addColumn<QString>("reason");
    // clang-format off
    QTest::newRow("tree, missing") << "tree" << "missing.txt" << "No such file or directory";
    // The empty path makes the folder itself the argument, through the ternary below.
    QTest::newRow("tree, directory") << "tree" << "" << "Is a directory";
#ifdef Q_OS_UNIX
    // The FIFO from initTestCase: it must be refused as not a regular file without being opened
    // for reading.
    QTest::newRow("tree, pipe") << "tree" << "pipe" << "Not a regular file";
    QTest::newRow("show, symlink loop") << "show" << "loop" << "Too many levels of symbolic links";
    QTest::newRow("find, dangling symlink") << "find" << "dangling" << "No such file or directory";
#endif
    QTest::newRow("show, missing") << "show" << "missing.txt" << "No such file or directory";
    QTest::newRow("find, missing") << "find" << "missing.txt" << "No such file or directory";
    // clang-format on
}

void TestVmr::unreadableFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // The row's path is relative to the temporary folder; an empty path means the folder.
    const QString full = path.isEmpty() ? m_dir.path() : m_dir.filePath(path);
    // show takes keys and find a query after the file; tree takes nothing more.
    QStringList arguments{command, full};
    if (command != u"tree")
        arguments.append(u"K1"_s);
    const VmrResult result = vmrInProcess(arguments);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // Errors take the form "vmr: PATH: reason", with the path exactly as it was passed.
    QCOMPARE(result.err, u"vmr: %1: %2\n"_s.arg(full, reason));
}

void TestVmr::escapedValues_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");

    // clang-format off
    QTest::newRow("plain text") << QByteArray("Big Board BBS") << QByteArray("Big Board BBS");
    QTest::newRow("letters beyond ASCII") << QByteArray("M\xC3\xBCnchen \xE2\x82\xAC") << QByteArray("M\xC3\xBCnchen \xE2\x82\xAC");
    // The backslash is doubled so that every escape written afterwards reads back without
    // ambiguity.
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a\\\\b");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a\\tb");
    // The explicit length 3 keeps the NUL; from the literal alone, QByteArray would stop at it.
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a\\x00b");
    QTest::newRow("line ends") << QByteArray("a\r\nb") << QByteArray("a\\x0d\\x0ab");
    QTest::newRow("escape sequence") << QByteArray("\x1B]0;title\x07") << QByteArray("\\x1b]0;title\\x07");
    QTest::newRow("vertical tab, form feed, separators") << QByteArray("\x0B\x0C\x1C\x1D\x1E\x1F") << QByteArray("\\x0b\\x0c\\x1c\\x1d\\x1e\\x1f");
    QTest::newRow("DEL") << QByteArray("\x7F") << QByteArray("\\x7f");
    // U+0080 to U+009F are two UTF-8 bytes each, but they are written as one \x escape of the code
    // point.
    QTest::newRow("C1 controls") << QByteArray("\xC2\x80\xC2\x85\xC2\x9F") << QByteArray("\\x80\\x85\\x9f");
    // U+00A0 is the first code point past the C1 range and is kept as its UTF-8 bytes.
    QTest::newRow("no C1 control: U+00A0") << QByteArray("\xC2\xA0") << QByteArray("\xC2\xA0");
    QTest::newRow("line and paragraph separators") << QByteArray("\xE2\x80\xA8\xE2\x80\xA9") << QByteArray("\\u2028\\u2029");
    QTest::newRow("direction marks") << QByteArray("\xE2\x80\x8E\xE2\x80\x8F") << QByteArray("\\u200e\\u200f");
    QTest::newRow("embeddings and overrides") << QByteArray("\xE2\x80\xAA\xE2\x80\xAE") << QByteArray("\\u202a\\u202e");
    QTest::newRow("isolates") << QByteArray("\xE2\x81\xA6\xE2\x81\xA9") << QByteArray("\\u2066\\u2069");
    // Each of these sits just outside an escaped range (U+2028–2029, U+202A–202E, U+2066–2069),
    // testing the range bounds.
    QTest::newRow("neighbours stay: U+2027, U+202F, U+2065, U+206A") << QByteArray("\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA")
                                                            << QByteArray("\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA");
    // clang-format on
}

void TestVmr::escapedValues()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    std::string out;
    // out starts empty, so it holds exactly what appendEscaped wrote.
    appendEscaped(out, value);
    QCOMPARE(QByteArray::fromStdString(out), written);
}

// The rules read character by character, against the escaping that looks at eight bytes at once:
// texts of random pieces, each of them plain, to be escaped or a neighbour of one to be escaped.
void TestVmr::escapingAgreesWithThePlainRules()
{
    const auto byTheRules = [](const QString &text) {
        QString out;
        for (const char32_t c : text.toUcs4()) {
            if (c == u'\\')
                out += u"\\\\"_s;
            else if (c == u'\t')
                out += u"\\t"_s;
            else if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
                out += u"\\x"_s + QString::number(c, 16).rightJustified(2, u'0');
            else if (c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
                     || (c >= 0x2066 && c <= 0x2069))
                out += u"\\u"_s + QString::number(c, 16).rightJustified(4, u'0');
            else
                out += QString::fromUcs4(&c, 1);
        }
        // Compared as UTF-8 bytes, like the output of appendEscaped.
        return out.toUtf8();
    };
    // The pieces include QChar(0), a range bound on each side, and U+1F600, whose four UTF-8 bytes
    // can fall across an eight-byte block.
    const QStringList pieces{u"a"_s,      u"Board "_s, u"\\"_s,        u"\t"_s,     QString(QChar(0)), u"\x1B"_s,
                             u"\x7F"_s,   u"\x80"_s,   u"\x9F"_s,      u"\xA0"_s,   u"\u00FC"_s,       u"\u2027"_s,
                             u"\u2028"_s, u"\u2029"_s, u"\u200E"_s,    u"\u202E"_s, u"\u2066"_s,       u"\u2069"_s,
                             u"\u206A"_s, u"\u20AC"_s, u"\U0001F600"_s};
    // The fixed seed makes every run build the same 5000 texts, so a failure recurs.
    QRandomGenerator random(2026);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // From 0 to 11 pieces each, so the empty text is tested too.
        for (int piece = int(random.bounded(12)); piece > 0; --piece)
            text += pieces.at(int(random.bounded(qint64(pieces.size()))));
        std::string escaped;
        appendEscaped(escaped, text.toUtf8());
        QCOMPARE(QByteArray::fromStdString(escaped), byTheRules(text));
    }
}

// A station with a tab and an escape sequence, a sysop with a line break: every value stays in its
// column and on its line, and nothing reaches a terminal as a control.
void TestVmr::controlCharactersStayInTheirColumns()
{
    // The values hold ESC, a vertical tab, U+0085 and U+202E, with the name holding a real tab
    // that would split the column if written raw.
    const QString list = m_dir.write(u"NODELIST.666"_s,
                                     "Zone,1,Tab\there\x1B[2J,Town,Line\x0B"
                                     "break\xC2\x85,1-555,300,CM\r\n"
                                     ",2,Back\\slash,\xE2\x80\xAEtxt.exe,Ann,1-555,300,CM\r\n");
    VmrResult result = vmrInProcess({u"show"_s, list});
    QCOMPARE(result.status, 0);
    // "\x1B[2J" comes out as "\x1b[2J", and the backslash in "Back\slash" is doubled.
    QCOMPARE(result.out,
             u"K1\t1:1/0  (Zone)\tTab\\there\\x1b[2J\tLine\\x0bbreak\\x85\tTown\t1-555\t300\tCM\n"
             "K2\t1:1/2\tBack\\\\slash\tAnn\t\\u202etxt.exe\t1-555\t300\tCM\n"_s);
    // tree escapes its labels by the same rules.
    result = vmrInProcess({u"tree"_s, list});
    QCOMPARE(result.out, u"K1\t1\tZone 1 - Tab\\there\\x1b[2J\nK2\t2\t2 - Back\\\\slash\n"_s);
}

// Records of hundreds of kilobytes, such as a damaged list holds, are written whole, with or
// without something to escape.
void TestVmr::recordsLongerThanTheOutputBuffer()
{
    // A 300,000-byte name with nothing to escape, and a 200,000-byte name in which every other
    // byte is a backslash that doubles.
    const QByteArray plain = QByteArray("A_").repeated(150'000);
    const QByteArray escaped = QByteArray("b\\").repeated(100'000);
    const QString list = m_dir.write(u"NODELIST.667"_s,
                                     "Zone,1\r\n,1," + plain + ",Town,Sysop,1-555,300,CM\r\n,2," + escaped
                                         + ",Town,Sysop,1-555,300,CM\r\n");
    // Each underscore becomes a space, and the space from the final underscore is not shown, hence
    // chopped(1).
    const QByteArray shownPlain = QByteArray("A ").repeated(150'000).chopped(1);
    // Doubling each backslash turns 200,000 bytes into 300,000.
    const QByteArray shownEscaped = QByteArray("b\\\\").repeated(100'000);
    VmrResult result = vmrInProcess({u"tree"_s, list});
    QCOMPARE(result.status, 0);
    // out is a QString, so it is turned back into UTF-8 to compare with the byte arrays.
    QCOMPARE(result.out.toUtf8(), "K1\t1\tZone 1\nK2\t2\t1 - " + shownPlain + "\nK3\t2\t2 - " + shownEscaped + '\n');
    result = vmrInProcess({u"show"_s, list, u"K2"_s, u"K3"_s});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out.toUtf8(),
             "K2\t1:1/1\t" + shownPlain + "\tSysop\tTown\t1-555\t300\tCM\nK3\t1:1/2\t" + shownEscaped
                 + "\tSysop\tTown\t1-555\t300\tCM\n");
}

namespace {

// A device whose writes fail after `accepted` bytes, like a disk that fills up. As a file on a
// disk does, a device that writes `partly` takes what still fits of a write and fails only the
// next one, which finds no room.
class FullDevice : public QIODevice
{
public:
    // The device opens itself write-only, so writes reach writeData at once.
    explicit FullDevice(qint64 accepted, bool partly = false)
        : m_accepted(accepted)
        , m_partly(partly)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // If partly is set, a write is first cut to what remains. For example, with 1 byte left and a
    // 4096-byte write, 1 is accepted and 0 remain; the next write then finds 0 < length and fails.
    // Without partly, a write larger than what remains fails whole.
    qint64 writeData(const char *, qint64 length) override
    {
        if (m_partly && m_accepted > 0)
            length = std::min(length, m_accepted);
        if (m_accepted < length) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        m_accepted -= length;
        return length;
    }

private:
    // Bytes still accepted; it only goes down.
    qint64 m_accepted;
    bool m_partly;
};

} // namespace

void TestVmr::outputThatCannotBeWritten()
{
    // 20,000 records give output far beyond 100,000 bytes, so each device below runs out before
    // show is done.
    QByteArray list = "Zone,1\r\n";
    for (int node = 1; node <= 20000; ++node)
        list += "," + QByteArray::number(node) + ",Station_Name,Town,Sysop,1-555,300,CM\r\n";
    const QString path = m_dir.write(u"NODELIST.700"_s, list);
    // 0 fails the very first write; 100000 fails partway through the output.
    for (const qint64 accepted : {qint64(0), qint64(100000)}) {
        FullDevice out(accepted);
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        // runVmr writes straight to the given devices and returns the exit status.
        QCOMPARE(runVmr({u"show"_s, path}, out, err), 1);
        // Exactly one message, although show had more output to write after the failure.
        QCOMPARE(err.data(), QByteArray("vmr: write error: No space left on device\n"));
    }
    // The disk fills up in the middle of a block: the write that stops there tells no error, the
    // next one does.
    for (const qint64 accepted : {qint64(1), qint64(100000)}) {
        FullDevice out(accepted, true);
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        QCOMPARE(runVmr({u"show"_s, path}, out, err), 1);
        QCOMPARE(err.data(), QByteArray("vmr: write error: No space left on device\n"));
    }
}

void TestVmr::hostilePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error"); // after "vmr: PATH: "; empty: nothing on stderr

    // clang-format off
    QTest::newRow("empty file") << "empty" << 0 << "" << "";
    // Far beyond any nodelist: refused without a byte read.
    QTest::newRow("sparse file of 40 GiB") << "huge" << 1 << "" << "File too large";
    // clang-format on
}

void TestVmr::hostilePaths()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // resize extends the file without writing data; if the file system refuses, the test is
    // skipped, not failed.
    if (name == u"huge" && !file.resize(qint64(40) << 30))
        QSKIP("this file system cannot hold a sparse file of 40 GiB");
    file.close();
    // Both commands must give the same status and message; stdout is compared only for tree.
    for (const QString &command : {u"tree"_s, u"info"_s}) {
        const VmrResult result = vmrInProcess({command, file.fileName()});
        QCOMPARE(result.status, status);
        if (command == u"tree")
            QCOMPARE(result.out, output);
        QCOMPARE(result.err, error.isEmpty() ? QString() : u"vmr: %1: %2\n"_s.arg(file.fileName(), error));
    }
}

void TestVmr::filesOf4GiBAreTooLarge_data()
{
    QTest::addColumn<QString>("command"); // "@big" stands for the file of 4 GiB

    // clang-format off
    QTest::newRow("tree") << "tree @big";
    QTest::newRow("show") << "show @big";
    QTest::newRow("show --json") << "show --json @big K1";
    QTest::newRow("info") << "info @big";
    QTest::newRow("info --check") << "info --check @big";
    QTest::newRow("find") << "find @big a";
    QTest::newRow("find --all") << "find --all @big a";
    QTest::newRow("apply, the list") << "apply @big @list";
    QTest::newRow("apply, the diff") << "apply @list @big";
    QTest::newRow("apply -o, the diff") << "apply -o @out @list @big";
    // clang-format on
}

// A file of 4 GiB, the first size too large for a nodelist, is refused by every command with
// status 1 and nothing written, a list or a diff alike.
void TestVmr::filesOf4GiBAreTooLarge()
{
    QFETCH(QString, command);
    // 4 GiB is 2^32 bytes.
    const QString big = m_dir.filePath(u"four-gib"_s);
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (!file.resize(qint64(4) << 30))
        QSKIP("this file system cannot hold a sparse file of 4 GiB");
    file.close();
    const QString out = m_dir.filePath(u"out.txt"_s);
    // Commands are written with single spaces, so splitting on spaces yields the arguments, and
    // the placeholders are then replaced by real paths.
    QStringList arguments = command.split(u' ');
    arguments.replaceInStrings(u"@big"_s, big);
    arguments.replaceInStrings(u"@list"_s, m_list);
    arguments.replaceInStrings(u"@out"_s, out);
    const VmrResult result = vmrInProcess(arguments);
    // Removed before any check, since a failing QCOMPARE returns and would leave the 4 GiB file
    // behind.
    QFile::remove(big);
    QCOMPARE(result.err, u"vmr: %1: File too large\n"_s.arg(big));
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // apply -o must not create its output file when it refuses the input.
    QVERIFY(!QFile::exists(out));
}

VELMORA_TEST_GUILESS_MAIN(TestVmr)
#include "tst_vmr.moc"
