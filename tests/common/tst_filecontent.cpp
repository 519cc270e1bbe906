#include "FileContent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>

// Reading a whole file: what each kind of path gives, and that a mapped file cut short by another
// program while it is open reads as zeros past its new end instead of ending the program.
class TestFileContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void regularFile();
    void bytesStayWithTheContent();
    void paths_data();
    void paths();
    void sizeLimit();
    void fileCutShortWhileMapped();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void write(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileContent::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileContent::write(const QString &name, const QByteArray &bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestFileContent::regularFile()
{
    write("list", "Zone,1\r\n,2\r\n");
    const FileContent content = FileContent::read(path("list"), 1000);
    QCOMPARE(content.error(), FileContent::Error::None);
    QCOMPARE(content.bytes(), QByteArrayView("Zone,1\r\n,2\r\n"));

    write("empty", QByteArray());
    const FileContent empty = FileContent::read(path("empty"), 1000);
    QCOMPARE(empty.error(), FileContent::Error::None);
    QVERIFY(empty.bytes().isEmpty());
}

void TestFileContent::bytesStayWithTheContent()
{
    write("list", "abc");
    FileContent first = FileContent::read(path("list"), 1000);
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

    write("list", "Zone,1\r\n");
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
#ifdef Q_OS_UNIX
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link(path("loop"), path("loop")));
    QVERIFY(QFile::link(path("nowhere"), path("dangling")));
    QVERIFY(QFile::link(path("list"), path("link")));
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
    write("list", QByteArray(100, 'a'));
    QCOMPARE(FileContent::read(path("list"), 100).error(), FileContent::Error::TooLarge);
    QCOMPARE(FileContent::read(path("list"), 101).error(), FileContent::Error::None);

    // A sparse file far beyond the limit is refused by its size alone, without a byte being read.
    QFile huge(path("huge"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    if (!huge.resize(qint64(40) << 30))
        QSKIP("This file system cannot hold a sparse file of 40 GiB");
    huge.close();
    const FileContent content = FileContent::read(path("huge"), qint64(4) << 30);
    QCOMPARE(content.error(), FileContent::Error::TooLarge);
    QVERIFY(content.bytes().isEmpty());
}

void TestFileContent::fileCutShortWhileMapped()
{
    // Three pages and more, so that whole pages lie past the new end.
    const QByteArray text(3 * 4096 + 100, 'a');
    write("list", text);
    const FileContent content = FileContent::read(path("list"), qint64(1) << 30);
    QCOMPARE(content.bytes(), QByteArrayView(text));

    QVERIFY(QFile::resize(path("list"), 10));
    const QByteArrayView bytes = content.bytes();
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(bytes[5], 'a');
    QCOMPARE(bytes[bytes.size() - 1], '\0');
    QCOMPARE(bytes[2 * 4096], '\0');
    QCOMPARE(bytes.count('a'), 10);

    // Cut again after the zeros came in, and grown back: still no fault, still readable.
    QVERIFY(QFile::resize(path("list"), 0));
    QVERIFY(QFile::resize(path("list"), 8 * 4096));
    QVERIFY(content.bytes().count('a') <= 10);
}

QTEST_GUILESS_MAIN(TestFileContent)
#include "tst_filecontent.moc"
