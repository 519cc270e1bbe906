#include "common/FileContent.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestCase.h"

#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Reading a whole file: what each kind of path gives, and that a mapped file cut short by another
// program while it is open reads as zeros past its new end instead of ending the program.
class TestFileContent : public TestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private Q_SLOTS:
    void regularFile();
    void bytesStayWithTheContent();
    void paths_data();
    void paths();
    void sizeLimit();
    void fileCutShortWhileMapped();
    void stampTellsAChange_data();
    void stampTellsAChange();

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) { m_folder.write(name, bytes); }

    TemporaryFolder m_folder;
};

void TestFileContent::initTest()
{
    QVERIFY(m_folder.renew());
}

void TestFileContent::regularFile()
{
    write(u"list"_s, "Zone,1\r\n,2\r\n");
    const FileContent content = FileContent::read(path(u"list"_s), 1000);
    QCOMPARE(content.error(), FileContent::Error::None);
    QCOMPARE(content.bytes(), QByteArrayView("Zone,1\r\n,2\r\n"));

    write(u"empty"_s, QByteArray());
    const FileContent empty = FileContent::read(path(u"empty"_s), 1000);
    QCOMPARE(empty.error(), FileContent::Error::None);
    QVERIFY(empty.bytes().isEmpty());
}

void TestFileContent::bytesStayWithTheContent()
{
    write(u"list"_s, "abc");
    FileContent first = FileContent::read(path(u"list"_s), 1000);
    const char *data = first.bytes().data();
    FileContent moved = std::move(first);
    QCOMPARE(moved.bytes().data(), data);
    QCOMPARE(moved.bytes(), QByteArrayView("abc"));
    QVERIFY(first.bytes().isEmpty());

    const FileContent buffer = FileContent::fromBytes("xyz");
    QCOMPARE(buffer.bytes(), QByteArrayView("xyz"));
}

void TestFileContent::paths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    using Error = FileContent::Error;
    // clang-format off
    QTest::newRow("missing") << "missing" << int(Error::NotFound) << "No such file or directory";
    QTest::newRow("through a file") << "list/inside" << int(Error::NotFound) << "No such file or directory";
    QTest::newRow("directory") << "folder" << int(Error::IsDirectory) << "Is a directory";
    QTest::newRow("empty path") << "" << int(Error::NotFound) << "No such file or directory";
#ifdef Q_OS_UNIX
    QTest::newRow("pipe") << "pipe" << int(Error::NotRegularFile) << "Not a regular file";
    QTest::newRow("device") << "/dev/zero" << int(Error::NotRegularFile) << "Not a regular file";
    QTest::newRow("symlink loop") << "loop" << int(Error::SymlinkLoop) << "Too many levels of symbolic links";
    QTest::newRow("dangling symlink") << "dangling" << int(Error::NotFound) << "No such file or directory";
    QTest::newRow("symlink to the list") << "link" << int(Error::None) << "";
#endif
    // clang-format on
}

void TestFileContent::paths()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, text);

    write(u"list"_s, "Zone,1\r\n");
    QVERIFY(m_folder.makeFolder(u"folder"_s));
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(path(u"pipe"_s)).constData(), 0600), 0);
    QVERIFY(QFile::link(path(u"loop"_s), path(u"loop"_s)));
    QVERIFY(QFile::link(path(u"nowhere"_s), path(u"dangling"_s)));
    QVERIFY(QFile::link(path(u"list"_s), path(u"link"_s)));
#endif

    const QString full = name.isEmpty() || name.startsWith(u'/') ? name : path(name);
    // A pipe with no writer would block an ordinary open for ever; this one must come back.
    const FileContent content = FileContent::read(full, 1000);
    QCOMPARE(int(content.error()), error);
    QCOMPARE(FileContent::errorText(content.error()), text);
    if (content.error() != FileContent::Error::None)
        QVERIFY(content.bytes().isEmpty());
}

void TestFileContent::sizeLimit()
{
    write(u"list"_s, QByteArray(100, 'a'));
    QCOMPARE(FileContent::read(path(u"list"_s), 100).error(), FileContent::Error::TooLarge);
    QCOMPARE(FileContent::read(path(u"list"_s), 101).error(), FileContent::Error::None);

    // A sparse file far beyond the limit is refused by its size alone, without a byte being read.
    QFile huge(path(u"huge"_s));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    if (!huge.resize(qint64(40) << 30))
        QSKIP("This file system cannot hold a sparse file of 40 GiB");
    huge.close();
    const FileContent content = FileContent::read(path(u"huge"_s), qint64(4) << 30);
    QCOMPARE(content.error(), FileContent::Error::TooLarge);
    QVERIFY(content.bytes().isEmpty());
}

void TestFileContent::fileCutShortWhileMapped()
{
    // Three pages and more, so that whole pages lie past the new end.
    const QByteArray text(3 * 4096 + 100, 'a');
    write(u"list"_s, text);
    const FileContent content = FileContent::read(path(u"list"_s), qint64(1) << 30);
    QCOMPARE(content.bytes(), QByteArrayView(text));

    QVERIFY(QFile::resize(path(u"list"_s), 10));
    const QByteArrayView bytes = content.bytes();
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(bytes[5], 'a');
    QCOMPARE(bytes[bytes.size() - 1], '\0');
    QCOMPARE(bytes[2 * 4096], '\0');
    QCOMPARE(bytes.count('a'), 10);

    // Cut again after the zeros came in, and grown back: still no fault, still readable.
    QVERIFY(QFile::resize(path(u"list"_s), 0));
    QVERIFY(QFile::resize(path(u"list"_s), 8 * 4096));
    QVERIFY(content.bytes().count('a') <= 10);
}

void TestFileContent::stampTellsAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");

    // clang-format off
    QTest::newRow("none") << "none" << false;
    QTest::newRow("read again") << "read" << false;
    QTest::newRow("cut short") << "cut" << true;
    QTest::newRow("grown") << "grow" << true;
    QTest::newRow("re-dated, same size") << "date" << true;
    QTest::newRow("removed") << "remove" << true;
    QTest::newRow("replaced by a file of another size") << "replace" << true;
    // clang-format on
}

// The stamp taken as a file is opened tells whether the file is still as it was then; a member
// unpacked from it carries it on, and bytes of no file never change.
void TestFileContent::stampTellsAChange()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    write(u"list"_s, "Zone,1\r\n,2\r\n");
    const FileContent content = FileContent::read(path(u"list"_s), 1000);
    QCOMPARE(content.stamp().path(), path(u"list"_s));
    QFile file(path(u"list"_s));
    if (change == u"read")
        QCOMPARE(FileContent::read(path(u"list"_s), 1000).bytes(), content.bytes());
    else if (change == u"cut")
        QVERIFY(file.resize(4));
    else if (change == u"grow")
        QVERIFY(file.resize(400));
    else if (change == u"date")
        QVERIFY(file.open(QIODevice::ReadWrite)
                && file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                    QFileDevice::FileModificationTime));
    else if (change == u"remove")
        QVERIFY(file.remove());
    else if (change == u"replace")
        write(u"list"_s, "Zone,1\r\n");
    file.close();
    QCOMPARE(content.stamp().hasChanged(), changed);

    FileContent member = FileContent::fromBytes("Zone,1");
    QVERIFY(!member.stamp().isOfFile());
    QVERIFY(!member.stamp().hasChanged());
    member.setStamp(content.stamp());
    QCOMPARE(member.stamp().hasChanged(), changed);
}

VELMORA_TEST_GUILESS_MAIN(TestFileContent)
#include "tst_filecontent.moc"
