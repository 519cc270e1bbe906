/*
 * Tests opening published nodelists from their bytes: the format is detected from content, a
 * member is picked from archives, broken or oversized input is refused with a message, and an
 * archive inside an archive is opened one level down. The helpers build inputs in two ways:
 * fixture reads files from the test data, and ArchiveBuilder creates archives. openBytes then
 * passes them to OpenedList::fromContent with a file name, an optional member name and a size cap.
 * Each data-driven test has a _data function whose columns the test fetches in the same order.
 * Every successful read is compared against the same cached bytes from list().
 */
#include "nodelist/published/ArchiveReader.h"
#include "nodelist/published/OpenedList.h"
#include "tests/support/ArchiveBuilder.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Status = OpenedList::Status;
// Lets Status be used as a QTest column type; addColumn<Status> and QFETCH(Status, …) both need
// this registration.
Q_DECLARE_METATYPE(OpenedList::Status)

class TestArchiveReader : public TestCase
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs these private slots as test functions, and a slot ending in _data supplies the
    // rows for the slot of the same name without that suffix.
    void formatOf_data();
    void formatOf();
    void readsTheList_data();
    void readsTheList();
    void refuses_data();
    void refuses();
    void opensAnArchiveInAnArchive_data();
    void opensAnArchiveInAnArchive();
    void readsAFileByPath();
    void refusesAZipBombBeforeUnpacking();
    void stopsAtTheStatedSize();
};

namespace {

// Reads a file from the published folder of the test data. A missing file aborts the whole run
// through qFatal, because no later comparison would mean anything without it.
QByteArray fixture(const QString &name)
{
    QFile file(QString::fromUtf8(VELMORA_TEST_DATA "/published/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Reads NODELIST.365 once, on the first call, into a function-local static. Each successful case
// compares unpacked content against these bytes, so passing means the list came back byte for
// byte.
const QByteArray &list()
{
    static const QByteArray bytes = fixture(u"NODELIST.365"_s);
    return bytes;
}

// A short second text whose bytes differ from list(). If a case picks this member instead of the
// list, the content comparison fails.
const QByteArray Readme = "This archive holds last week's nodelist.\r\n";

QByteArray compressed(const char *filter, const QByteArray &bytes)
{
    return ArchiveBuilder("raw", filter).addFile(u"data"_s, bytes).finish();
}

// maxMemberSize defaults to the reader's own cap. Only the size cases pass a smaller one, so their
// fillers can stay a few MiB.
OpenedList openBytes(const QByteArray &file, const QString &fileName, const QString &member = {},
                     qint64 maxMemberSize = ArchiveReader::MaxMemberSize)
{
    return OpenedList::fromContent(FileContent::fromBytes(file), fileName, member, maxMemberSize);
}

// Packs a thousand to one. Not zeros: a compressed file of zeros reads as an empty tar archive.
QByteArray filler(qint64 size)
{
    return QByteArray(qsizetype(size), ';');
}

} // namespace

// Each row maps leading bytes to the format name expected from formatOf. An empty name means the
// bytes are taken as a plain list.
void TestArchiveReader::formatOf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");

    // A tar header with its checksum, as tar writes it: six octal digits, a NUL and a blank.
    const auto withChecksum = [](QByteArray header) {
        // The checksum field is filled with blanks before summing, because tar counts its own
        // eight bytes as spaces when it computes the sum.
        header.replace(148, 8, QByteArray(8, ' '));
        unsigned sum = 0;
        for (const char c : header)
            sum += static_cast<unsigned char>(c);
        // The sum is written in octal, padded to six digits, then a NUL and a blank are appended.
        // For example, a sum of 1234 gives "2322", which becomes "002322" followed by "\0 ".
        header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        return header;
    };
    // A 512-byte header of NULs with a name at the start and the ustar magic at byte 257; its
    // checksum field is still empty.
    QByteArray tarHeader(512, '\0');
    tarHeader.replace(0, 12, "NODELIST.365");
    tarHeader.replace(257, 5, "ustar");
    const QByteArray validTar = withChecksum(tarHeader);
    QByteArray wrongChecksum = validTar;
    // Sets the first checksum digit to '2' if it was '1' and to '1' otherwise, so the stored sum
    // always differs from the real one.
    wrongChecksum[148] = wrongChecksum[148] == '1' ? '2' : '1';
    // A plain list whose byte 257 happens to begin "ustar", a valid checksum or not.
    QByteArray listWithUstar = list().leftJustified(600, ' ');
    listWithUstar.replace(257, 5, "ustar");

    // clang-format off
    QTest::newRow("plain list") << list() << "";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("end-of-file mark alone") << QByteArray("\x1A") << "";
    QTest::newRow("mark and control byte, no ARC name") << QByteArray("\x1A\x01\r\n") << "";
    QTest::newRow("ZIP") << fixture(u"NODELIST.Z65"_s) << "ZIP";
    QTest::newRow("empty ZIP") << QByteArray("PK\x05\x06", 4) << "ZIP";
    QTest::newRow("LHA") << fixture(u"NODELIST.L65"_s) << "LHA";
    QTest::newRow("gzip") << fixture(u"NODELIST.365.gz"_s) << "gzip";
    QTest::newRow("bzip2") << compressed("bzip2", list()) << "bzip2";
    QTest::newRow("xz") << compressed("xz", list()) << "xz";
    QTest::newRow("7z") << ArchiveBuilder("7zip").addFile(u"NODELIST.365"_s, list()).finish() << "7z";
    QTest::newRow("RAR 4") << QByteArray("Rar!\x1A\x07\x00", 7) << "RAR";
    QTest::newRow("RAR 5") << QByteArray("Rar!\x1A\x07\x01\x00", 8) << "RAR";
    QTest::newRow("tar") << validTar << "tar";
    QTest::newRow("tar as libarchive writes it") << ArchiveBuilder("ustar").addFile(u"NODELIST.365"_s, list()).finish() << "tar";
    QTest::newRow("tar header with a wrong checksum") << wrongChecksum << "";
    QTest::newRow("tar header without a checksum") << tarHeader << "";
    QTest::newRow("a list with ustar at byte 257") << listWithUstar << "";
    // The first 512 bytes of the list get a matching checksum. The row still expects no format, so
    // magic plus a valid checksum is not enough for this input to count as tar.
    QTest::newRow("a list with ustar and a tar's checksum") << withChecksum(listWithUstar.first(512)) + listWithUstar.sliced(512) << "";
    // The ZIP signature follows a header line instead of starting the file, and the row expects a
    // plain list.
    QTest::newRow("a header line, then a ZIP's bytes") << QByteArray(";A Nodelist\r\nPK\x03\x04") << "";
    QTest::newRow("ARJ") << fixture(u"NODELIST.J65"_s) << "ARJ";
    QTest::newRow("ARC") << QByteArray("\x1A\x08NODELIST.365\0", 15) << "ARC";
    QTest::newRow("text that begins like no archive") << QByteArray("PK is a sysop's initials") << "";
    // clang-format on
}

// Only the bytes go in and no file name does, so a name such as NODELIST.Z65 can never decide the
// format.
void TestArchiveReader::formatOf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QCOMPARE(ArchiveReader::formatOf(bytes), format);
}

// Each row gives the archive bytes, the archive's file name, an optional member asked for by name,
// and the expected status, format, chosen member and member names in archive order.
void TestArchiveReader::readsTheList_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("member"); // asked for by name
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("memberName");
    QTest::addColumn<QStringList>("memberNames");

    // The description file comes first, so picking the first member would give Readme and fail the
    // content check.
    const QByteArray withReadme = zipOf({{u"FILE_ID.DIZ"_s, Readme}, {u"NODELIST.365"_s, list()}});
    const QByteArray twoLists = zipOf({{u"a/NODELIST.365"_s, list()}, {u"b/nodelist.365"_s, list()}});
    const QByteArray sevenZip
        = ArchiveBuilder("7zip").addFile(u"NODELIST.365"_s, list()).addFile(u"README.TXT"_s, Readme).finish();
    const QByteArray tarGz
        = ArchiveBuilder("ustar", "gzip").addFile(u"README.TXT"_s, Readme).addFile(u"NODELIST.365"_s, list()).finish();
    // The expected member listing for a plain file, which has no members.
    const QStringList none;

    // clang-format off
    QTest::newRow("plain list named like a ZIP") << list() << "NODELIST.Z65" << "" << Status::Ok << "" << "" << none;
    QTest::newRow("ZIP from zip") << fixture(u"NODELIST.Z65"_s) << "NODELIST.Z65" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"NODELIST.365"_s};
    QTest::newRow("ZIP of any name") << zipOf({{u"list.txt"_s, list()}}) << "weekly.zip" << "" << Status::Ok << "ZIP" << "list.txt" << QStringList{u"list.txt"_s};
    QTest::newRow("LHA from lha") << fixture(u"NODELIST.L65"_s) << "NODELIST.L65" << "" << Status::Ok << "LHA" << "NODELIST.365" << QStringList{u"NODELIST.365"_s};
    QTest::newRow("gzip names its member") << fixture(u"NODELIST.365.gz"_s) << "anything.gz" << "" << Status::Ok << "gzip" << "NODELIST.365" << QStringList{u"NODELIST.365"_s};
    QTest::newRow("gzip without a name: the file's") << compressed("gzip", list()) << "/lists/NODELIST.365.gz" << "" << Status::Ok << "gzip" << "NODELIST.365" << QStringList{u"NODELIST.365"_s};
    QTest::newRow("bzip2") << compressed("bzip2", list()) << "NODELIST.365.bz2" << "" << Status::Ok << "bzip2" << "NODELIST.365" << QStringList{u"NODELIST.365"_s};
    QTest::newRow("xz named without a suffix") << compressed("xz", list()) << "NODELIST.X65" << "" << Status::Ok << "xz" << "NODELIST.X65" << QStringList{u"NODELIST.X65"_s};
    // The archive's file name NODELIST.Z65 ends in the digits 65, and the member NODELIST.365 ends
    // in the same two digits, so that member is chosen over FILE_ID.DIZ.
    QTest::newRow("the member whose digits are the archive's") << withReadme << "/lists/NODELIST.Z65" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"FILE_ID.DIZ"_s, u"NODELIST.365"_s};
    QTest::newRow("digits match in any case") << zipOf({{u"README.TXT"_s, Readme}, {u"nodelist.365"_s, list()}}) << "nodelist.z65" << "" << Status::Ok << "ZIP" << "nodelist.365" << QStringList{u"README.TXT"_s, u"nodelist.365"_s};
    QTest::newRow("folders are no members") << ArchiveBuilder("zip").addDirectory(u"lists/"_s).addFile(u"lists/week.txt"_s, list()).finish() << "x.zip" << "" << Status::Ok << "ZIP" << "lists/week.txt" << QStringList{u"lists/week.txt"_s};
    QTest::newRow("a description file left out, whatever the digits") << withReadme << "NODELIST.Z58" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"FILE_ID.DIZ"_s, u"NODELIST.365"_s};
    QTest::newRow("a description file left out, a name without digits") << withReadme << "nodelist.zip" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"FILE_ID.DIZ"_s, u"NODELIST.365"_s};
    QTest::newRow("a description file left out, in capitals") << withReadme << "/lists/NODELIST.ZIP" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"FILE_ID.DIZ"_s, u"NODELIST.365"_s};
    QTest::newRow("a description file left out, any archive name") << zipOf({{u"NODELIST.365"_s, list()}, {u"FILE_ID.DIZ"_s, Readme}}) << "fido.zip" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"NODELIST.365"_s, u"FILE_ID.DIZ"_s};
    QTest::newRow("description files in any case, in folders") << zipOf({{u"a/file_id.diz"_s, Readme}, {u"lists/week.txt"_s, list()}, {u"b/Desc.Sdi"_s, Readme}}) << "fido.zip" << "" << Status::Ok << "ZIP" << "lists/week.txt" << QStringList{u"a/file_id.diz"_s, u"lists/week.txt"_s, u"b/Desc.Sdi"_s};
    QTest::newRow("the only name with three digits") << zipOf({{u"README.TXT"_s, Readme}, {u"nodelist.365"_s, list()}, {u"NODELIST.Z58"_s, Readme}}) << "lists.zip" << "" << Status::Ok << "ZIP" << "nodelist.365" << QStringList{u"README.TXT"_s, u"nodelist.365"_s, u"NODELIST.Z58"_s};
    QTest::newRow("three digits after any name") << zipOf({{u"R24LIST.365"_s, list()}, {u"README.TXT"_s, Readme}}) << "R24LIST.Z58" << "" << Status::Ok << "ZIP" << "R24LIST.365" << QStringList{u"R24LIST.365"_s, u"README.TXT"_s};
    // Two weekly lists: with the archive named Z65, NODELIST.365 is chosen and NODELIST.358 is
    // passed over. The next row, named Z01, matches neither and needs a choice.
    QTest::newRow("two lists: the archive's digits choose") << zipOf({{u"NODELIST.358"_s, Readme}, {u"NODELIST.365"_s, list()}, {u"FILE_ID.DIZ"_s, Readme}}) << "NODELIST.Z65" << "" << Status::Ok << "ZIP" << "NODELIST.365" << QStringList{u"NODELIST.358"_s, u"NODELIST.365"_s, u"FILE_ID.DIZ"_s};
    QTest::newRow("two lists, digits that match neither: ask") << zipOf({{u"NODELIST.358"_s, Readme}, {u"NODELIST.365"_s, list()}}) << "NODELIST.Z01" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"NODELIST.358"_s, u"NODELIST.365"_s};
    QTest::newRow("two lists, a name without digits: ask") << zipOf({{u"NODELIST.358"_s, Readme}, {u"NODELIST.365"_s, list()}}) << "nodelist.zip" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"NODELIST.358"_s, u"NODELIST.365"_s};
    QTest::newRow("two lists with the digits: ask") << twoLists << "NODELIST.Z65" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"a/NODELIST.365"_s, u"b/nodelist.365"_s};
    QTest::newRow("a list and a diff with the digits: ask") << zipOf({{u"NODELIST.365"_s, list()}, {u"NODEDIFF.365"_s, Readme}}) << "NODELIST.Z65" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"NODELIST.365"_s, u"NODEDIFF.365"_s};
    // NODELIST.0365 has four digits after the dot and NODELIST.36 has two, so no member has
    // exactly three and the reader must ask.
    QTest::newRow("no name with three digits: ask") << zipOf({{u"README.TXT"_s, Readme}, {u"NODELIST.0365"_s, list()}, {u"NODELIST.36"_s, list()}}) << "NODELIST.Z65" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"README.TXT"_s, u"NODELIST.0365"_s, u"NODELIST.36"_s};
    QTest::newRow("a description file alone: ask") << zipOf({{u"FILE_ID.DIZ"_s, Readme}}) << "NODELIST.Z65" << "" << Status::MemberChoiceNeeded << "ZIP" << "" << QStringList{u"FILE_ID.DIZ"_s};
    QTest::newRow("the member asked for") << twoLists << "NODELIST.Z65" << "b/nodelist.365" << Status::Ok << "ZIP" << "b/nodelist.365" << QStringList{u"a/NODELIST.365"_s, u"b/nodelist.365"_s};
    QTest::newRow("a description file asked for") << zipOf({{u"FILE_ID.DIZ"_s, list()}, {u"NODELIST.365"_s, Readme}}) << "NODELIST.Z65" << "FILE_ID.DIZ" << Status::Ok << "ZIP" << "FILE_ID.DIZ" << QStringList{u"FILE_ID.DIZ"_s, u"NODELIST.365"_s};
    QTest::newRow("7z with two members: the one with three digits") << sevenZip << "weekly.7z" << "" << Status::Ok << "7z" << "NODELIST.365" << QStringList{u"NODELIST.365"_s, u"README.TXT"_s};
    QTest::newRow("7z, the member asked for") << sevenZip << "weekly.7z" << "NODELIST.365" << Status::Ok << "7z" << "NODELIST.365" << QStringList{u"NODELIST.365"_s, u"README.TXT"_s};
    QTest::newRow("compressed tar") << tarGz << "NODELIST.T65" << "" << Status::Ok << "gzip" << "NODELIST.365" << QStringList{u"README.TXT"_s, u"NODELIST.365"_s};
    // clang-format on
}

// When the status is Ok, the content must equal list() and the message must be empty. Otherwise
// the content is empty and the message lists every member, joined by ", ", in archive order.
void TestArchiveReader::readsTheList()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fileName);
    QFETCH(QString, member);
    QFETCH(Status, status);
    QFETCH(QString, format);
    QFETCH(QString, memberName);
    QFETCH(QStringList, memberNames);
    // An input that came out empty fails here with a plain cause rather than later as a confusing
    // status mismatch.
    QVERIFY(!file.isEmpty());

    const OpenedList result = openBytes(file, fileName, member);
    QCOMPARE(result.status, status);
    QCOMPARE(result.format, format);
    QCOMPARE(result.memberName, memberName);
    QCOMPARE(result.memberNames, memberNames);
    if (result.status == Status::Ok) {
        QCOMPARE(result.content.bytes().toByteArray(), list());
        QVERIFY(result.errorMessage.isEmpty());
    } else {
        // The caller can show the choice, or fail with the message that lists it.
        QVERIFY(result.content.bytes().isEmpty());
        QCOMPARE(result.errorMessage,
                 u"The archive holds several files and none is plainly the nodelist: "_s + memberNames.join(u", "_s)
                     + u"."_s);
    }
}

// Each row expects a Failed status with the given format and a message that begins with the given
// text.
void TestArchiveReader::refuses_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("member");
    QTest::addColumn<qint64>("maxMemberSize");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("message");

    // cap is the reader's own limit and is used where size is not being tested. MiB lowers the
    // limit so fillers of two or three MiB exceed it.
    const qint64 cap = ArchiveReader::MaxMemberSize;
    const qint64 MiB = 1024 * 1024;
    const QByteArray zip = fixture(u"NODELIST.Z65"_s);
    const QByteArray gzip = fixture(u"NODELIST.365.gz"_s);
    // A ZIP whose member is encrypted with zipcrypt under a password, which the reader must refuse
    // to unpack.
    const QByteArray encrypted
        = ArchiveBuilder("zip", "", "zip:encryption=zipcrypt", "secret").addFile(u"NODELIST.365"_s, list()).finish();
    const QByteArray sevenZip = ArchiveBuilder("7zip").addFile(u"NODELIST.365"_s, list()).finish();

    // clang-format off
    QTest::newRow("ARC") << QByteArray("\x1A\x08NODELIST.365\0\x10\x02\0\0", 19) << "" << cap << "ARC"
                         << "This archive format is not supported: ARC. Unpack it with an ARC tool first.";
    QTest::newRow("ARJ") << fixture(u"NODELIST.J65"_s) << "" << cap << "ARJ"
                         << "This archive format is not supported: ARJ. Unpack it with an ARJ tool first.";
    // Cutting the ZIP in half and overwriting 40 bytes in the middle both produce the damaged
    // message. Only its start is compared, because a detail may follow.
    QTest::newRow("ZIP cut short") << zip.first(zip.size() / 2) << "" << cap << "ZIP" << "The archive is damaged or truncated";
    QTest::newRow("ZIP with a damaged member") << QByteArray(zip).replace(60, 40, QByteArray(40, 'x')) << "" << cap << "ZIP" << "The archive is damaged or truncated";
    // The gzip row also fixes the detail in parentheses that follows the general damaged text.
    QTest::newRow("gzip cut short") << gzip.first(gzip.size() / 2) << "" << cap << "gzip" << "The archive is damaged or truncated (truncated gzip input).";
    QTest::newRow("7z cut short") << sevenZip.first(sevenZip.size() - 10) << "" << cap << "7z" << "The archive is damaged or truncated";
    QTest::newRow("ZIP magic alone") << QByteArray("PK\x03\x04", 4) << "" << cap << "ZIP" << "The archive is damaged or truncated";
    QTest::newRow("encrypted member") << encrypted << "" << cap << "ZIP" << "The file \"NODELIST.365\" in the archive is encrypted. Unpack it with its password first.";
    QTest::newRow("no member") << zipOf({}) << "" << cap << "ZIP" << "The archive holds no file.";
    QTest::newRow("folders only") << ArchiveBuilder("zip").addDirectory(u"lists/"_s).finish() << "" << cap << "ZIP" << "The archive holds no file.";
    QTest::newRow("member asked for is not there") << zip << "NODELIST.358" << cap << "ZIP" << "The archive holds no file named \"NODELIST.358\".";
    QTest::newRow("ZIP member above the limit") << zipOf({{u"NODELIST.365"_s, filler(2 * MiB)}}) << "" << MiB << "ZIP"
                                               << "The file \"NODELIST.365\" in the archive unpacks to more than 1 MiB; no nodelist is that large.";
    // A bare gzip stream gives no size to check in advance, so the three MiB filler is refused
    // against the one MiB cap.
    QTest::newRow("gzip above the limit, no size stated") << compressed("gzip", filler(3 * MiB)) << "" << MiB << "gzip"
                                                           << "The file \"NODELIST.365\" in the archive unpacks to more than 1 MiB; no nodelist is that large.";
    // A compressed tar reports its filter, xz, as the format. The message speaks of the archive as
    // a whole, because the junk member ahead of the list already exceeds the limit.
    QTest::newRow("compressed tar above the limit before the list") << ArchiveBuilder("ustar", "xz").addFile(u"junk"_s, filler(2 * MiB)).addFile(u"NODELIST.365"_s, list()).finish() << "" << MiB << "xz"
                                                                     << "The archive unpacks to more than 1 MiB; no nodelist is that large.";
    // clang-format on
}

// Every row opens the input under the name NODELIST.365 and must fail. The member name and content
// must stay empty, and only the start of the message is checked.
void TestArchiveReader::refuses()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, member);
    QFETCH(qint64, maxMemberSize);
    QFETCH(QString, format);
    QFETCH(QString, message);
    QVERIFY(!file.isEmpty());

    const OpenedList result = openBytes(file, u"NODELIST.365"_s, member, maxMemberSize);
    QCOMPARE(result.status, Status::Failed);
    QCOMPARE(result.format, format);
    QVERIFY2(result.errorMessage.startsWith(message), qPrintable(result.errorMessage));
    QVERIFY(result.content.bytes().isEmpty());
    QVERIFY(result.memberName.isEmpty());
}

// Every input is opened under the name lists.zip. That name has no digits, so the member choice
// relies on the listing itself or on the member argument.
void TestArchiveReader::opensAnArchiveInAnArchive_data()
{
    QTest::addColumn<QByteArray>("file"); // named lists.zip
    QTest::addColumn<QString>("member");  // asked for by name
    QTest::addColumn<qint64>("maxMemberSize");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("memberName");
    QTest::addColumn<QString>("innerMemberName");
    QTest::addColumn<QString>("message"); // how the message begins; empty when the list is read

    const qint64 cap = ArchiveReader::MaxMemberSize;
    const qint64 MiB = 1024 * 1024;
    const QByteArray zip = zipOf({{u"NODELIST.365"_s, list()}});
    const QByteArray sevenZip = ArchiveBuilder("7zip").addFile(u"NODELIST.365"_s, list()).finish();
    const QByteArray zipInZip = zipOf({{u"NODELIST.Z65"_s, zip}});
    const QByteArray twoWeeks = zipOf({{u"NODELIST.358"_s, Readme}, {u"NODELIST.365"_s, list()}});
    const QByteArray bomb = zipOf({{u"NODELIST.365"_s, filler(2 * MiB)}});
    const QByteArray storedBomb
        = ArchiveBuilder("zip", "", "zip:compression=store").addFile(u"NODELIST.365"_s, filler(2 * MiB)).finish();
    // Prefix that an inner archive's own failure message is given, naming the outer member that
    // holds it.
    const QString inner = u"The file \"NODELIST.Z65\" in the archive is an archive too. "_s;

    // clang-format off
    QTest::newRow("zip in zip") << zipInZip << "" << cap << Status::Ok << "NODELIST.Z65" << "NODELIST.365" << "";
    QTest::newRow("7z in zip") << zipOf({{u"weekly.7z"_s, sevenZip}}) << "" << cap << Status::Ok << "weekly.7z" << "NODELIST.365" << "";
    QTest::newRow("gzip in zip, named after the member") << zipOf({{u"NODELIST.365.gz"_s, compressed("gzip", list())}}) << "" << cap << Status::Ok << "NODELIST.365.gz" << "NODELIST.365" << "";
    QTest::newRow("a description file beside the inner archive") << zipOf({{u"FILE_ID.DIZ"_s, Readme}, {u"NODELIST.Z65"_s, zip}}) << "" << cap << Status::Ok << "NODELIST.Z65" << "NODELIST.365" << "";
    QTest::newRow("the member's digits choose in the inner archive") << zipOf({{u"NODELIST.Z65"_s, twoWeeks}}) << "" << cap << Status::Ok << "NODELIST.Z65" << "NODELIST.365" << "";
    QTest::newRow("outer members to choose from") << zipOf({{u"NODELIST.Z58"_s, Readme}, {u"NODELIST.Z65"_s, zip}}) << "" << cap << Status::MemberChoiceNeeded << "" << ""
        << "The archive holds several files and none is plainly the nodelist: NODELIST.Z58, NODELIST.Z65.";
    QTest::newRow("--member names the outer member") << zipOf({{u"NODELIST.Z58"_s, Readme}, {u"NODELIST.Z65"_s, zip}}) << "NODELIST.Z65" << cap << Status::Ok << "NODELIST.Z65" << "NODELIST.365" << "";
    QTest::newRow("--member names no inner member") << zipInZip << "NODELIST.365" << cap << Status::Failed << "" << ""
        << "The archive holds no file named \"NODELIST.365\".";
    // The message is the prefix for weekly.zip followed by the inner archive's own choice message
    // listing NODELIST.358 and NODELIST.365.
    QTest::newRow("no inner member plainly the list") << zipOf({{u"weekly.zip"_s, twoWeeks}}) << "" << cap << Status::Failed << "" << ""
        << "The file \"weekly.zip\" in the archive is an archive too. The archive holds several files and none is plainly the nodelist: NODELIST.358, NODELIST.365.";
    // A third level is refused outright instead of being unpacked.
    QTest::newRow("zip in zip in zip") << zipOf({{u"outer.zip"_s, zipInZip}}) << "" << cap << Status::Failed << "" << ""
        << "An archive inside an archive inside an archive is not opened.";
    QTest::newRow("inner archive damaged") << zipOf({{u"NODELIST.Z65"_s, zip.first(zip.size() / 2)}}) << "" << cap << Status::Failed << "" << ""
        << inner + u"The archive is damaged or truncated"_s;
    // The compressed bomb is small as an outer member and passes the cap. It fails one level down,
    // so the message carries the inner prefix.
    QTest::newRow("bomb at the inner level") << zipOf({{u"NODELIST.Z65"_s, bomb}}) << "" << MiB << Status::Failed << "" << ""
        << inner + u"The file \"NODELIST.365\" in the archive unpacks to more than 1 MiB; no nodelist is that large."_s;
    // Stored without compression, the inner ZIP is itself about two MiB, so the outer member trips
    // the one MiB cap and the message names NODELIST.Z65 with no prefix.
    QTest::newRow("inner archive itself above the limit") << zipOf({{u"NODELIST.Z65"_s, storedBomb}}) << "" << MiB << Status::Failed << "" << ""
        << "The file \"NODELIST.Z65\" in the archive unpacks to more than 1 MiB; no nodelist is that large.";
    // clang-format on
}

// A member that is an archive too opens one level further, within the same limits; the caller
// names the outer member, and the rule chooses the inner one.
void TestArchiveReader::opensAnArchiveInAnArchive()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, member);
    QFETCH(qint64, maxMemberSize);
    QFETCH(Status, status);
    QFETCH(QString, memberName);
    QFETCH(QString, innerMemberName);
    QFETCH(QString, message);
    QVERIFY(!file.isEmpty());

    const OpenedList result = openBytes(file, u"lists.zip"_s, member, maxMemberSize);
    QCOMPARE(result.status, status);
    // The format is the outer archive's ZIP even when the inner one is 7z or gzip.
    QCOMPARE(result.format, u"ZIP"_s);
    QCOMPARE(result.memberName, memberName);
    QCOMPARE(result.innerMemberName, innerMemberName);
    if (status == Status::Ok) {
        QVERIFY(result.errorMessage.isEmpty());
        QCOMPARE(result.content.bytes().toByteArray(), list());
        // shownMemberName joins the outer and inner names with a blank, U+203A and a blank.
        QCOMPARE(result.shownMemberName(), memberName + u" \u203A "_s + innerMemberName);
    } else {
        QVERIFY(!message.isEmpty());
        QVERIFY2(result.errorMessage.startsWith(message), qPrintable(result.errorMessage));
        QVERIFY(result.content.bytes().isEmpty());
    }
}

// OpenedList::open reads from disk instead of from bytes in memory.
void TestArchiveReader::readsAFileByPath()
{
    const QString path = QString::fromUtf8(VELMORA_TEST_DATA "/published/NODELIST.Z65");
    const OpenedList zip = OpenedList::open(path);
    QCOMPARE(zip.status, Status::Ok);
    QCOMPARE(zip.memberName, u"NODELIST.365"_s);
    QCOMPARE(zip.content.bytes().toByteArray(), list());

    // As the plain load reads it: a missing file is an empty list, its error kept.
    QTemporaryDir dir;
    // The file is never created in the temporary folder, so the path is missing. That still gives
    // an Ok, non-archive result with empty content and NotFound kept as the content's error.
    const OpenedList missing = OpenedList::open(dir.filePath(u"NODELIST.Z65"_s));
    QCOMPARE(missing.status, Status::Ok);
    QVERIFY(!missing.isArchive());
    QVERIFY(missing.content.bytes().isEmpty());
    QCOMPARE(missing.content.error(), FileContent::Error::NotFound);
}

// A member of 600 MiB of one byte packs into about 600 KiB; its stated size refuses it before any of
// it is unpacked.
void TestArchiveReader::refusesAZipBombBeforeUnpacking()
{
    const qint64 size = 600 * 1024 * 1024;
    const QByteArray chunk = filler(1024 * 1024);
    // The member is streamed to the builder in 1 MiB chunks, so the test never holds 600 MiB at
    // once.
    const QByteArray bomb = ArchiveBuilder("zip", "", "zip:compression-level=1")
                                .addStream(u"NODELIST.365"_s, size,
                                           [&](const auto &write) {
                                               // Writes 600 chunks of 1 MiB each, which is exactly
                                               // the 600 MiB declared to addStream.
                                               for (qint64 written = 0; written < size; written += chunk.size())
                                                   write(chunk);
                                           })
                                .finish();
    QVERIFY(!bomb.isEmpty());
    // The archive must stay small, so the refusal depends on the member's stated size and not on
    // the archive's own length.
    QVERIFY(bomb.size() < 4 * 1024 * 1024);

    // No cap is passed, so the default applies; the expected message reports it as 512 MiB, below
    // the 600 MiB stated.
    const OpenedList result = openBytes(bomb, u"NODELIST.Z65"_s);
    QCOMPARE(result.status, Status::Failed);
    QCOMPARE(result.errorMessage,
             u"The file \"NODELIST.365\" in the archive unpacks to more than 512 MiB; no nodelist is "
             u"that large."_s);
}

// A ZIP that states a small size for a large member: unpacking stops a byte past the stated size.
void TestArchiveReader::stopsAtTheStatedSize()
{
    // Eight MiB of one byte compresses to a small member whose true size far exceeds the 1000
    // bytes written into its headers.
    QByteArray zip = zipOf({{u"NODELIST.365"_s, filler(8 * 1024 * 1024)}});
    const QByteArray stated("\xE8\x03\0\0", 4); // 1000, little-endian
    int patched = 0;
    // Rewrites the stated size in every central directory entry and counts them. The check for
    // exactly one below catches a stray signature inside the compressed data.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4), ++patched)
        zip.replace(at + 24, 4, stated); // the central directory's uncompressed size
    // Local headers get the same 1000, so both places in the ZIP state the same size.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        zip.replace(at + 22, 4, stated); // the local header's
    QCOMPARE(patched, 1);

    const OpenedList result = openBytes(zip, u"NODELIST.Z65"_s);
    QCOMPARE(result.status, Status::Failed);
    QCOMPARE(result.errorMessage,
             u"The archive is damaged: the file \"NODELIST.365\" unpacks to more than the 1000 bytes it states."_s);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this source file.
VELMORA_TEST_GUILESS_MAIN(TestArchiveReader)
#include "tst_archivereader.moc"
