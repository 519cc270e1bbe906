/*
 * Runs the vmr command line in-process on published nodelists, the NODEDIFF between two of them,
 * and ZIP and gzip archives made from them, then compares the exit status, standard output and
 * standard error with exact text. initTestCase reads the three published files once and writes
 * them, with their archives, into one temporary folder; later tests reach them through path().
 * Some tests write further files into the same folder under fixed names, so a later row replaces
 * the file an earlier row wrote. Each test with a _data function gets its rows through QTest
 * columns that it fetches by name. The tests expect status 0 on success, 1 for a refused file, 2
 * for a usage error and 3 when a check or an apply fails.
 */
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/PublishedLists.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"
#include "tests/support/VmrRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// vmr on lists as they are published: lists in archives, `info` and `apply`.
class TestVmrPublished : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void archivesReadAsThePlainList_data();
    void archivesReadAsThePlainList();
    void archivesRefused_data();
    void archivesRefused();
    void info();
    void infoStatuses_data();
    void infoStatuses();
    void infoOfANodediff();
    void infoOfAPointlist_data();
    void infoOfAPointlist();
    void infoRefusesMixedFormats();
    void nodediffRefused_data();
    void nodediffRefused();
    void noNodelist_data();
    void noNodelist();
    void apply_data();
    void apply();
    void applyRefused_data();
    void applyRefused();
    void applyCannotWrite_data();
    void applyCannotWrite();
    void messagesEscaped_data();
    void messagesEscaped();
    void diffMemberNamed_data();
    void diffMemberNamed();

private:
    // Joins a name onto the temporary folder without creating anything, so it also gives paths
    // that do not exist, as applyCannotWrite and the "a path" row of messagesEscaped need.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Shared by every test; write() stores bytes under a name and returns the full path, replacing
    // any file already written under that name.
    TemporaryFolder m_dir;
    // Week 358 is the old list that NODEDIFF.365 applies to; apply() expects week 358 plus m_diff
    // to give m_week365 byte for byte.
    QByteArray m_week358;
    QByteArray m_week365;
    QByteArray m_diff;
};

void TestVmrPublished::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_week358 = publishedList("NODELIST.358");
    m_week365 = publishedList("NODELIST.365");
    m_diff = publishedList("NODEDIFF.365");
    // Each fixture is compared with the MissingFile value from PublishedLists, so a published file
    // that could not be read stops the whole run here instead of failing every test on bad data.
    QVERIFY(m_week358 != MissingFile && m_week365 != MissingFile && m_diff != MissingFile);
    m_dir.write(u"NODELIST.358"_s, m_week358);
    m_dir.write(u"NODELIST.365"_s, m_week365);
    m_dir.write(u"NODEDIFF.365"_s, m_diff);
    // A ZIP whose one member carries the plain list's name, so vmr picks it without --member.
    m_dir.write(u"NODELIST.Z65"_s, zipOf({{u"NODELIST.365"_s, m_week365}}));
    // Two members, neither plainly the nodelist, so reading week.txt needs --member;
    // archivesRefused checks the refusal when no member is named.
    m_dir.write(u"two.zip"_s, zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"week.txt"_s, m_week365}}));
    // Week 365 as a single gzip stream with no ZIP directory around it, built by ArchiveBuilder in
    // its raw format.
    m_dir.write(u"NODELIST.365.gz"_s, ArchiveBuilder("raw", "gzip").addFile(u"data"_s, m_week365).finish());
    // The zipped diff is used by apply, infoOfANodediff and nodediffRefused next to the plain
    // NODEDIFF.365.
    m_dir.write(u"NODEDIFF.Z65"_s, zipOf({{u"NODEDIFF.365"_s, m_diff}}));
}

void TestVmrPublished::archivesReadAsThePlainList_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("options");

    // clang-format off
    for (const QString &command : {u"tree"_s, u"show"_s}) {
        // For each command: a ZIP, a gzip stream, and both spellings of --member on the two-member
        // ZIP.
        QTest::addRow("%s zip", qPrintable(command)) << QStringList{command} << "NODELIST.Z65" << QStringList();
        QTest::addRow("%s gzip", qPrintable(command)) << QStringList{command} << "NODELIST.365.gz" << QStringList();
        QTest::addRow("%s member chosen", qPrintable(command)) << QStringList{command} << "two.zip" << QStringList{u"--member"_s, u"week.txt"_s};
        QTest::addRow("%s member= chosen", qPrintable(command)) << QStringList{command} << "two.zip" << QStringList{u"--member=week.txt"_s};
    }
    // The key is an operand of the command, so run() places it after the list's path.
    QTest::newRow("show a key") << QStringList{u"show"_s, u"K12"_s} << "NODELIST.Z65" << QStringList();
    QTest::newRow("find") << QStringList{u"find"_s, u"sysop"_s} << "NODELIST.Z65" << QStringList();
    // "--stations=N" begins with "--", so run() moves it in front of the path, after the --member
    // option.
    QTest::newRow("stations and member") << QStringList{u"tree"_s, u"--stations=N"_s} << "two.zip" << QStringList{u"--member"_s, u"week.txt"_s};
    // clang-format on
}

// The output for a list in an archive is the output for the plain list, byte for byte.
void TestVmrPublished::archivesReadAsThePlainList()
{
    QFETCH(QStringList, command);
    QFETCH(QString, archive);
    QFETCH(QStringList, options);

    // Builds the command name, then the extra options, then the command's own options, then the
    // path, then its operands; for "stations and member" the packed run is: tree --member week.txt
    // --stations=N <folder>/two.zip.
    auto run = [&](const QString &file, const QStringList &extra) {
        QStringList arguments{command.constFirst()};
        arguments << extra;
        // The list comes after the options, the rest of the command after the list.
        for (const QString &option : command.mid(1)) {
            if (option.startsWith(u"--"_s))
                arguments << option;
        }
        arguments << path(file);
        for (const QString &operand : command.mid(1)) {
            if (!operand.startsWith(u"--"_s))
                arguments << operand;
        }
        return vmrInProcess(arguments);
    };
    // The reference run reads the plain NODELIST.365 with no extra options, giving the output
    // every archive row must match.
    const VmrResult plain = run(u"NODELIST.365"_s, {});
    const VmrResult packed = run(archive, options);
    QCOMPARE(packed.err, QString());
    QCOMPARE(packed.status, 0);
    // Without this, two empty outputs would pass the comparison below.
    QVERIFY(!plain.out.isEmpty());
    QCOMPARE(packed.out, plain.out);
}

void TestVmrPublished::archivesRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // A good one-member ZIP, used for the missing-member row and cut in half for the truncated
    // row.
    const QByteArray zip = zipOf({{u"NODELIST.365"_s, m_week365}});
    // clang-format off
    QTest::newRow("ARJ") << publishedList("NODELIST.J65") << QStringList()
        << "This archive format is not supported: ARJ. Unpack it with an ARJ tool first.";
    // An ARC header of 29 bytes: mark, method, a name of 13 bytes, sizes, date, time and CRC.
    QTest::newRow("ARC") << QByteArray("\x1A\x08NODELIST.365\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 29) << QStringList()
        << "This archive format is not supported: ARC. Unpack it with an ARC tool first.";
    QTest::newRow("several members") << zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"week.txt"_s, m_week365}}) << QStringList()
        << "The archive holds several files and none is plainly the nodelist: README.TXT, week.txt. Choose one with --member NAME.";
    QTest::newRow("member not there") << zip << QStringList{u"--member"_s, u"NODELIST.358"_s}
        << "The archive holds no file named \"NODELIST.358\".";
    // Half of a valid ZIP; the empty message means only the "damaged or truncated" wording is
    // checked, not the whole text.
    QTest::newRow("truncated") << zip.first(zip.size() / 2) << QStringList() << "";
    // A ZIP holding only a directory entry and no file.
    QTest::newRow("no member") << ArchiveBuilder("zip").addDirectory(u"lists/"_s).finish() << QStringList()
        << "The archive holds no file.";
    // --member on a plain file is refused rather than ignored.
    QTest::newRow("member of a plain file") << m_week365 << QStringList{u"--member"_s, u"NODELIST.365"_s}
        << "The file is no archive: --member names a file in an archive.";
    // clang-format on
}

// Status 1, one message naming the file, nothing on the output: for every command.
void TestVmrPublished::archivesRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    // Every row writes under the same name, replacing the previous row's bytes; the name does not
    // depend on what the file holds.
    const QString archive = m_dir.write(u"refused.Z65"_s, file);
    // All five commands with their operands; apply takes the refused file as the old list and the
    // plain NODEDIFF as the diff.
    const QList<QStringList> commands = {{u"tree"_s, archive},
                                         {u"show"_s, archive, u"K6"_s},
                                         {u"find"_s, archive, u"x"_s},
                                         {u"info"_s, archive},
                                         {u"apply"_s, archive, path(u"NODEDIFF.365"_s)}};
    for (QStringList arguments : commands) {
        // Puts the row's options right after the command name: {show, archive, K6} with --member
        // NODELIST.358 becomes show --member NODELIST.358 archive K6.
        arguments = QStringList{arguments.constFirst()} + options + arguments.mid(1);
        const VmrResult result = vmrInProcess(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        const QString prefix = u"vmr: "_s + archive + u": "_s;
        // Exactly one newline in the whole error output: the refusal is a single line and nothing
        // else is printed.
        QVERIFY2(result.err.startsWith(prefix) && result.err.count(u'\n') == 1, qPrintable(result.err));
        // An empty message stands for the truncated ZIP, whose exact wording is not pinned down.
        if (!message.isEmpty())
            QCOMPARE(result.err, prefix + message + u'\n');
        else
            QVERIFY(result.err.contains(u"damaged or truncated"_s));
    }
}

void TestVmrPublished::info()
{
    const VmrResult result = vmrInProcess({u"info"_s, path(u"NODELIST.Z65"_s)});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    // Tab-separated name and value lines; keyword and comments lines add a count as a third field.
    // The records line is the sum of the keyword counts, 1+1+1+1+1+1+4+1 = 11, while the six
    // comment lines are counted separately.
    QCOMPARE(result.out,
             u"file\t"_s + path(u"NODELIST.Z65"_s)
                 + u"\n"
                   "member\tNODELIST.365\n"
                   "network\tExample\n"
                   "date\tFriday, December 31, 2027\n"
                   "day\t365\n"
                   "crc_stated\t27429\n"
                   "crc_computed\t27429\n"
                   "crc\tverified\n"
                   "kind\tnodelist\n"
                   "records\t11\n"
                   "keyword\tZone\t1\n"
                   "keyword\tRegion\t1\n"
                   "keyword\tHost\t1\n"
                   "keyword\tHub\t1\n"
                   "keyword\tPvt\t1\n"
                   "keyword\tHold\t1\n"
                   "keyword\tNode\t4\n"
                   "keyword\tPoint\t1\n"
                   "comments\t;S\t1\n"
                   "comments\t;U\t1\n"
                   "comments\t;A\t3\n"
                   "comments\t;\t1\n"_s);
}

void TestVmrPublished::infoStatuses_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("crcLines");
    QTest::addColumn<int>("checkStatus");

    // With LF line ends the computed CRC stays 62158, so the result must not depend on CR
    // characters.
    QByteArray lf = m_week358;
    lf.replace("\r\n", "\n");
    QByteArray edited = m_week358;
    // Changing one name leaves the stated CRC at 62158 but changes the computed one; its value is
    // not fixed here, which is why the row's expected text stops after "crc_computed\t".
    edited.replace("Sysop_One", "Sysop_Two");
    QByteArray noCrc = m_week358;
    // Removing ": 62158" from the header leaves no stated CRC: crc_stated is empty and crc reads
    // none.
    noCrc.replace("Day number 358 : 62158", "Day number 358");

    // clang-format off
    QTest::newRow("verified") << m_week358 << "crc_stated\t62158\ncrc_computed\t62158\ncrc\tverified\n" << 0;
    QTest::newRow("LF line ends") << lf << "crc_stated\t62158\ncrc_computed\t62158\ncrc\tverified\n" << 0;
    // chopped(1) drops the last byte of the list.
    QTest::newRow("no end-of-file mark") << m_week358.chopped(1) << "crc_stated\t62158\ncrc_computed\t62158\ncrc\tverified\n" << 0;
    QTest::newRow("edited by hand") << edited << "crc_stated\t62158\ncrc_computed\t" << 3;
    QTest::newRow("no CRC") << noCrc << "crc_stated\t\ncrc_computed\t62158\ncrc\tnone\n" << 3;
    // clang-format on
}

// info answers 0 whatever the CRC says; with --check, 3 unless the CRC is verified.
void TestVmrPublished::infoStatuses()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, crcLines);
    QFETCH(int, checkStatus);

    // All rows write the same file name, so each row replaces the list of the row before.
    const QString file = m_dir.write(u"checked.358"_s, list);
    const VmrResult plain = vmrInProcess({u"info"_s, file});
    QCOMPARE(plain.status, 0);
    QVERIFY2(plain.out.contains(crcLines), qPrintable(plain.out));
    // Only the edited row's expected text ends at the computed CRC; its verdict is checked here.
    if (crcLines.endsWith(u"crc_computed\t"_s))
        QVERIFY(plain.out.contains(u"\ncrc\tmismatch\n"_s));
    const VmrResult checked = vmrInProcess({u"info"_s, u"--check"_s, file});
    QCOMPARE(checked.status, checkStatus);
    // --check changes only the status; the description is the same text.
    QCOMPARE(checked.out, plain.out);
}

// A NODEDIFF described as it is, its first line the old list's header; plain or in an archive.
void TestVmrPublished::infoOfANodediff()
{
    // The plain diff and the zipped diff must be described alike.
    for (const QString &name : {u"NODEDIFF.365"_s, u"NODEDIFF.Z65"_s}) {
        const VmrResult result = vmrInProcess({u"info"_s, path(name)});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // Day 358 and CRC 62158 are week 358's values from infoStatuses, read from the diff's
        // first line.
        QVERIFY2(result.out.contains(u"\nday\t358\ncrc_stated\t62158\n"_s), qPrintable(result.out));
        // The stated CRC does not verify for the diff, and kind reads nodediff; the record count
        // is left unchecked.
        QVERIFY2(result.out.contains(u"\ncrc\tmismatch\nkind\tnodediff\nrecords\t"_s), qPrintable(result.out));
    }
}

void TestVmrPublished::infoOfAPointlist_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("lines"); // from the crc line to the last keyword

    // clang-format off
    QTest::newRow("Boss") << "boss-zone.pnt" << "Fidonet"
        << "crc\tverified\nkind\tboss\nbosses\t2\npoints\t5\nrecords\t7\n"
           "keyword\tPvt\t1\nkeyword\tHold\t1\nkeyword\tDown\t1\nkeyword\tNode\t2\nkeyword\tBoss\t2\n";
    QTest::newRow("Boss without zones") << "boss-nozone.pnt" << "Boss"
        << "crc\tnone\nkind\tboss\nbosses\t3\npoints\t4\nrecords\t7\nkeyword\tNode\t4\nkeyword\tBoss\t3\n";
    QTest::newRow("Poss") << "poss.pnt" << "Poss"
        << "crc\tnone\nkind\tposs\nbosses\t2\npoints\t3\nrecords\t5\nkeyword\tBoss\t2\nkeyword\tPoint\t3\n";
    QTest::newRow("Point") << "point-zone.pnt" << "FidoNet"
        << "crc\tverified\nkind\tpoint\nbosses\t2\npoints\t5\nrecords\t9\n"
           "keyword\tZone\t1\nkeyword\tHost\t1\nkeyword\tHub\t1\nkeyword\tNode\t1\nkeyword\tPoint\t5\n";
    // A nodelist holding Point lines is still of kind nodelist and has no bosses or points lines.
    QTest::newRow("a nodelist with Point lines") << "inline-points.ndl" << "Sample"
        << "crc\tverified\nkind\tnodelist\nrecords\t6\n"
           "keyword\tZone\t1\nkeyword\tHost\t1\nkeyword\tNode\t2\nkeyword\tPoint\t2\n";
    // clang-format on
}

// A pointlist's kind and its bosses and points after the CRC; its keywords counted as any list's.
// A boss without a zone needs none to be counted.
void TestVmrPublished::infoOfAPointlist()
{
    QFETCH(QString, name);
    QFETCH(QString, network);
    QFETCH(QString, lines);

    // VELMORA_TEST_DATA is a string literal joined at compile time with "/points/".
    const QString file = QString::fromUtf8(VELMORA_TEST_DATA "/points/") + name;
    const VmrResult result = vmrInProcess({u"info"_s, file});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.contains(u"\nnetwork\t"_s + network + u'\n'), qPrintable(result.out));
    // The expected lines must start after a newline and be followed at once by the first comments
    // line, which fixes their order: crc, kind, bosses, points, records, the keywords, then
    // comments.
    QVERIFY2(result.out.contains(u'\n' + lines + u"comments\t"_s), qPrintable(result.out));
}

// A list of two pointlist formats at once is not described: status 1, the line named.
void TestVmrPublished::infoRefusesMixedFormats()
{
    const QString file = QString::fromUtf8(VELMORA_TEST_DATA "/points/conflict.pnt");
    // Refused with status 1 whether or not --check is given, not with the status 3 of a failed
    // check.
    for (const QStringList &arguments : {QStringList{u"info"_s, file}, QStringList{u"info"_s, u"--check"_s, file}}) {
        const VmrResult result = vmrInProcess(arguments);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        // The message names the line of the record that breaks the format and the line of the
        // first record of the other format.
        QCOMPARE(result.err,
                 u"vmr: %1: Line 4: a Host record among Boss records (the first on line 2); the list "
                 "mixes two pointlist formats.\n"_s.arg(file));
    }
}

void TestVmrPublished::nodediffRefused_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the file's path

    // clang-format off
    QTest::newRow("tree") << QStringList{u"tree"_s, u"@"_s};
    QTest::newRow("show") << QStringList{u"show"_s, u"@"_s};
    QTest::newRow("show a key") << QStringList{u"show"_s, u"@"_s, u"K2"_s};
    QTest::newRow("show --json") << QStringList{u"show"_s, u"--json"_s, u"@"_s};
    QTest::newRow("find") << QStringList{u"find"_s, u"@"_s, u"sysop"_s};
    QTest::newRow("find --all") << QStringList{u"find"_s, u"--all"_s, u"@"_s, u"flag:CM"_s};
    // Plain info describes a NODEDIFF (infoOfANodediff), but info --check refuses it.
    QTest::newRow("info --check") << QStringList{u"info"_s, u"--check"_s, u"@"_s};
    // clang-format on
}

// Status 1 and one message, nothing written, whether the diff is plain or in an archive.
void TestVmrPublished::nodediffRefused()
{
    QFETCH(QStringList, arguments);
    for (const QString &name : {u"NODEDIFF.365"_s, u"NODEDIFF.Z65"_s}) {
        QStringList withPath = arguments;
        // indexOf gives the first "@"; each row has exactly one.
        withPath.replace(withPath.indexOf(u"@"_s), path(name));
        const VmrResult result = vmrInProcess(withPath);
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        // Unlike most messages, this one ends without a full stop.
        QCOMPARE(result.err, u"vmr: %1: This is a NODEDIFF; apply it to its list with vmr apply\n"_s.arg(path(name)));
    }
}

void TestVmrPublished::noNodelist_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("refused");

    // clang-format off
    QTest::newRow("a password file") << QByteArray("root:x:0:0:root:/root:/bin/bash\nbin:x:1:1:bin:/bin:/sbin/nologin\n") << true;
    QTest::newRow("comma-separated words") << QByteArray("name,city\r\nJoe,Lyon\r\n") << true;
    // The comment comes on the second line, so it does not count as a header.
    QTest::newRow("a comment after the first line") << QByteArray("text\r\n;A header\r\n") << true;
    QTest::newRow("one blank line") << QByteArray("\r\n") << true;
    QTest::newRow("a header alone") << QByteArray(";A Nodelist for Friday\r\n") << false;
    QTest::newRow("a header after blanks") << QByteArray("  ;A Nodelist\r\n") << false;
    // Numbered records alone are enough for the file to be described.
    QTest::newRow("records without a header") << QByteArray("Zone,2,Europe\r\n,5,Node\r\n") << false;
    // "Hub, 13 ,Lyon" is a numbered record despite the spaces around its number, found on the
    // fourth line after lines that are none.
    QTest::newRow("one numbered record late in the file") << QByteArray("a\r\nb,c\r\n,\r\nHub, 13 ,Lyon\r\n") << false;
    // An empty file is described, not refused.
    QTest::newRow("an empty file") << QByteArray() << false;
    // clang-format on
}

// A file that is no nodelist (no header, no record with a number) is said to be none; anything
// that may be one is described.
void TestVmrPublished::noNodelist()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, refused);
    const QString written = m_dir.write(u"text.txt"_s, file);
    const VmrResult result = vmrInProcess({u"info"_s, written});
    QCOMPARE(result.status, refused ? 1 : 0);
    QCOMPARE(result.err, refused ? u"vmr: %1: This file is no nodelist.\n"_s.arg(written) : QString());
    // A described file's output begins with its file line; a refused one prints nothing on the
    // output.
    QCOMPARE(result.out.startsWith(u"file\t"_s), !refused);
}

void TestVmrPublished::apply_data()
{
    QTest::addColumn<QStringList>("arguments");

    // clang-format off
    QTest::newRow("plain files") << QStringList{u"NODELIST.358"_s, u"NODEDIFF.365"_s};
    QTest::newRow("diff in a ZIP") << QStringList{u"NODELIST.358"_s, u"NODEDIFF.Z65"_s};
    // --diff-member= names the member to read from the zipped diff.
    QTest::newRow("diff member named") << QStringList{u"--diff-member=NODEDIFF.365"_s, u"NODELIST.358"_s, u"NODEDIFF.Z65"_s};
    // clang-format on
}

// The new list as published, on the output or in the file -o names.
void TestVmrPublished::apply()
{
    QFETCH(QStringList, arguments);
    // Options stay as written; every other argument becomes a path in the folder.
    for (QString &argument : arguments) {
        if (!argument.startsWith(u"--"_s))
            argument = path(argument);
    }
    const VmrResult toOutput = vmrInProcess(QStringList{u"apply"_s} + arguments);
    QCOMPARE(toOutput.err, QString());
    QCOMPARE(toOutput.status, 0);
    // Compared as UTF-8 bytes against the published week 365, so line ends and every byte must
    // come out unchanged.
    QCOMPARE(toOutput.out.toUtf8(), m_week365);

    // Filled first so the check below proves -o replaces the old content entirely.
    const QString out = m_dir.write(u"out.365"_s, "old content");
    const VmrResult toFile = vmrInProcess(QStringList{u"apply"_s, u"-o"_s, out} + arguments);
    QCOMPARE(toFile.status, 0);
    QCOMPARE(toFile.out, QString());
    QCOMPARE(readFile(out), m_week365);
}

void TestVmrPublished::applyRefused_data()
{
    QTest::addColumn<QByteArray>("diff");
    QTest::addColumn<QString>("message");

    // A name changed in the diff's new lines makes the result fail its CRC; the empty message
    // means only the prefix is checked.
    QByteArray wrongResult = m_diff;
    wrongResult.replace("New_Arrival", "New_Arrivel");
    QByteArray pastTheEnd = m_diff;
    // The copy command for 3 lines becomes one for 300, running past the end of the old list.
    pastTheEnd.replace("C3\r\n", "C300\r\n");

    // clang-format off
    QTest::newRow("another week") << m_week365.first(m_week365.indexOf('\n') + 1) + "C10\r\n"
        << "This NODEDIFF is for day 365; the open list is day 358.";
    QTest::newRow("result's CRC fails") << wrongResult << "";
    QTest::newRow("past the end") << pastTheEnd << "";
    // X is not one of the command letters.
    QTest::newRow("malformed command") << QByteArray(m_diff).replace("C3\r\n", "X3\r\n") << "";
    // clang-format on
}

// Status 3, a message, and nothing written: neither output nor the file -o names.
void TestVmrPublished::applyRefused()
{
    QFETCH(QByteArray, diff);
    QFETCH(QString, message);

    const QString diffFile = m_dir.write(u"refused.365"_s, diff);
    // Filled first so the test can show a refused apply leaves the -o file untouched.
    const QString out = m_dir.write(u"kept.365"_s, "old content");
    // Once to standard output and once with -o; both must write nothing.
    for (const QStringList &options : {QStringList(), QStringList{u"-o"_s, out}}) {
        const VmrResult result = vmrInProcess(QStringList{u"apply"_s} + options
                                              + QStringList{path(u"NODELIST.358"_s), diffFile});
        QCOMPARE(result.status, 3);
        QCOMPARE(result.out, QString());
        QVERIFY(result.err.startsWith(u"vmr: "_s + diffFile + u": "_s));
        if (!message.isEmpty())
            QCOMPARE(result.err, u"vmr: "_s + diffFile + u": "_s + message + u'\n');
        QCOMPARE(readFile(out), QByteArray("old content"));
    }
}

void TestVmrPublished::applyCannotWrite_data()
{
    QTest::addColumn<QString>("out"); // in the temporary folder
    QTest::addColumn<QString>("reason");

    // clang-format off
    QTest::newRow("a folder that is not there") << "missing/NODELIST.365" << "No such file or directory";
    QTest::newRow("a folder") << "folder" << "Is a directory";
    QTest::newRow("a read-only file") << "read-only.365" << "Permission denied";
    // clang-format on
}

// Status 1 and a message that says why, as the system tells it.
void TestVmrPublished::applyCannotWrite()
{
    QFETCH(QString, out);
    QFETCH(QString, reason);
    // mkpath also succeeds when the folder already exists from an earlier row.
    QVERIFY(QDir(m_dir.path()).mkpath(u"folder"_s));
    const QString readOnly = m_dir.write(u"read-only.365"_s, "old content");
    // Only the owner may read it, so opening it for writing fails with Permission denied.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    const VmrResult result = vmrInProcess(
        {u"apply"_s, u"-o"_s, path(out), path(u"NODELIST.358"_s), path(u"NODEDIFF.365"_s)});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, u"vmr: %1: The new list could not be written: %2.\n"_s.arg(path(out), reason));
    // The read-only file keeps its content in every row, including those that target other paths.
    QCOMPARE(readFile(readOnly), QByteArray("old content"));
}

void TestVmrPublished::messagesEscaped_data()
{
    QTest::addColumn<QByteArray>("file");     // written to a file named by "name"; null: none
    QTest::addColumn<QString>("name");        // the file's name in the temporary folder
    QTest::addColumn<QStringList>("command"); // "@" stands for the file's path
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // after "vmr: " (and the escaped path where "@" stands)

    // An escape sequence that sets a terminal's title, and a line end that would forge a line.
    const QString title = u"\\x1b]0;owned\\x07"_s; // as it is written escaped
    const QByteArray header = m_week358.first(m_week358.indexOf('\n') + 1);
    // clang-format off
    QTest::newRow("member names in a choice") << zipOf({{u"\x1b]0;owned\x07"_s, "a"}, {u"a\nvmr: forged"_s, "b"}}) << "two.zip"
        << QStringList{u"tree"_s, u"@"_s} << 1
        << u"@: The archive holds several files and none is plainly the nodelist: "_s + title + u", a\\x0avmr: forged. Choose one with --member NAME."_s;
    QTest::newRow("a member named that is not there") << zipOf({{u"NODELIST.365"_s, m_week365}}) << "one.zip"
        << QStringList{u"tree"_s, u"--member"_s, u"\x1b]0;owned\x07"_s, u"@"_s} << 1
        << u"@: The archive holds no file named \""_s + title + u"\"."_s;
    // The second line of the diff is quoted back escaped, and apply refuses it with status 3.
    QTest::newRow("a NODEDIFF's line quoted") << header + "\x1b]0;owned\x07\r\n" << "NODEDIFF.365"
        << QStringList{u"apply"_s, m_dir.filePath(u"NODELIST.358"_s), u"@"_s} << 3
        << u"@: Line 2 of the NODEDIFF should be a command (A, C or D and a number) but reads \""_s + title + u"\"."_s;
    // A null QByteArray, so nothing is written and the path is missing; the trailing backslash in
    // the name comes out doubled.
    QTest::newRow("a path") << QByteArray() << "gone\x1b]0;owned\x07\nvmr: forged\\"
        << QStringList{u"tree"_s, u"@"_s} << 1 << "@: No such file or directory";
    // A bad key is echoed escaped, with the key in place of the path.
    QTest::newRow("a key") << m_week365 << "NODELIST.365" << QStringList{u"show"_s, u"@"_s, u"K\x1b]0;owned\x07"_s} << 1
        << u"K"_s + title + u": No such item"_s;
    // Status 2: the unknown option is a usage error, echoed escaped.
    QTest::newRow("an option echoed") << QByteArray() << "none" << QStringList{u"tree"_s, u"--fa\x1b]0;owned\x07st"_s, u"@"_s} << 2
        << u"tree takes no option --fa"_s + title + u"st"_s;
    // A tab is written as \t and a newline as \x0a.
    QTest::newRow("a command echoed") << QByteArray() << "none" << QStringList{u"\ttree\n"_s} << 2
        << "unknown command: \\ttree\\x0a";
    // clang-format on
}

// Every message is one line whatever the names in it hold: a name from the command line, an
// archive or a diff is escaped as values are.
void TestVmrPublished::messagesEscaped()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, message);

    // A null file means only the path is computed; no file is created.
    const QString filePath = file.isNull() ? m_dir.filePath(name) : m_dir.write(name, file);
    // Anchored, so only an argument that is exactly "@" is replaced.
    command.replaceInStrings(QRegularExpression(u"^@$"_s), filePath);
    // Mirrors vmr's escaping for the characters these rows put in paths; backslashes are doubled
    // first, so the backslashes the later replacements add are not doubled again.
    QString escapedPath = filePath;
    escapedPath.replace(u"\\"_s, u"\\\\"_s)
        .replace(u"\x1b"_s, u"\\x1b"_s)
        .replace(u"\x07"_s, u"\\x07"_s)
        .replace(u"\n"_s, u"\\x0a"_s);
    const VmrResult result = vmrInProcess(command);
    QCOMPARE(result.status, status);
    // Only the first line of standard error is compared with the row's message.
    const QString firstLine = result.err.section(u'\n', 0, 0) + u'\n';
    QCOMPARE(firstLine, u"vmr: "_s + QString(message).replace(u"@"_s, escapedPath) + u'\n');
    const QString controls = u"\x1b\x07"_s;
    // No raw escape or bell character may appear anywhere in the error output, on the first line
    // or after it.
    QVERIFY(std::none_of(result.err.begin(), result.err.end(), [&](QChar c) { return controls.contains(c); }));
}

void TestVmrPublished::diffMemberNamed_data()
{
    QTest::addColumn<QByteArray>("diff");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("several members") << zipOf({{u"README.TXT"_s, "read me\r\n"}, {u"diff.txt"_s, m_diff}}) << QStringList()
        << "The archive holds several files and none is plainly the nodelist: README.TXT, diff.txt. Choose one with --diff-member NAME.";
    QTest::newRow("a member of a plain file") << m_diff << QStringList{u"--diff-member"_s, u"NODEDIFF.365"_s}
        << "The file is no archive: --diff-member names a file in an archive.";
    // clang-format on
}

// A message about the diff's member names the option that chooses it, --diff-member.
void TestVmrPublished::diffMemberNamed()
{
    QFETCH(QByteArray, diff);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const QString diffFile = m_dir.write(u"diff.Z65"_s, diff);
    const VmrResult result = vmrInProcess(QStringList{u"apply"_s} + options
                                          + QStringList{path(u"NODELIST.358"_s), diffFile});
    // Status 1, as for any refused file, not the 3 of a diff whose content fails.
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, u"vmr: %1: %2\n"_s.arg(diffFile, message));
}

VELMORA_TEST_GUILESS_MAIN(TestVmrPublished)
#include "tst_vmrpublished.moc"
