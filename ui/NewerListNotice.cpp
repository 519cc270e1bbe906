/*
 * Watches the open list's folder and shows a status-bar line naming the newest list beside it that
 * is dated later than the open one. watch() resets the watched folder and calls lookAgain.
 * lookAgain dates each candidate once per size and modification time into m_dates: plain files at
 * once from the header in their first bytes, archives on a worker thread that calls lookAgain
 * again when it finishes. Only when no archive is still being read does lookAgain pick the newest
 * through newestOf, honour a dismissal, show or hide the line and emit looked(). Showing and
 * hiding resize the window by m_grownBy, so the same height is given back.
 */
#include "ui/NewerListNotice.h"

#include "common/TextCodec.h"
#include "common/modCommonFunctions.h"
#include "nodelist/lines/LineTable.h"
#include "nodelist/lines/NodelistHeader.h"
#include "nodelist/published/ArchiveReader.h"
#include "nodelist/published/OpenedList.h"
#include "settings/modVelmora.h"
#include "ui/PlainToolTip.h"
#include "ui/ScreenRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace modCommonFunctions;

namespace {

// Enough of a file for its first line, a list's header, and for the first bytes of an archive.
constexpr qint64 HeadSize = 4096;

QDate dateOfHeader(QByteArrayView content)
{
    // Only the first line is decoded, with the encoding detected for that line alone, then parsed
    // as a header.
    const QByteArrayView line = LineTable::firstLineOf(content);
    return NodelistHeader::parse(TextCodec::decode(line, TextCodec::detect(line))).calendarDate();
}

// The date of the list a file packed in an archive holds, as the window would open it; none when
// it holds no list plainly.
QDate dateOfArchive(const QString &path)
{
    // No member name is passed. An archive that needs a member choice, or fails in any other way,
    // is not Ok and gives an invalid date.
    const OpenedList opened = OpenedList::open(path);
    return opened.status == OpenedList::Status::Ok ? dateOfHeader(opened.content.bytes()) : QDate();
}

} // namespace

NewerListNotice::NewerListNotice(QWidget *parent)
    : QStatusBar(parent)
    , m_watcher(this)
{
    setObjectName(QStringLiteral("NewerListNotice"));
    setSizeGripEnabled(false);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("NewerListText"));
    // A file name is shown as it is written, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_open = new QPushButton(QStringLiteral("&Open"), this);
    m_open->setObjectName(QStringLiteral("NewerListOpen"));
    m_dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("NewerListDismiss"));
    // Enter presses a focused button here; nothing else in the window depends on these.
    m_open->setAutoDefault(true);
    m_dismiss->setAutoDefault(true);
    addWidget(m_text, 1);
    addPermanentWidget(m_open);
    addPermanentWidget(m_dismiss);
    setVisible(false);

    // Any change in the watched folder runs lookAgain.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &NewerListNotice::lookAgain);
    // Open only emits a request; the receiver does the loading.
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (!m_newerList.isEmpty())
            Q_EMIT openRequested(m_newerList);
    });
    connect(m_dismiss, &QPushButton::clicked, this, &NewerListNotice::dismiss);
}

NewerListNotice::~NewerListNotice()
{
    // Each reader thread is a direct child and would be destroyed with this object, and a QThread
    // must not be destroyed while still running, so each is waited for first.
    for (QThread *reader : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        reader->wait();
}

void NewerListNotice::watch(const QString &openList)
{
    // Old folders are removed first, so at most one folder is watched at a time.
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_openList = trimBlanks(openList);
    // A path that names no file clears the open list and hides the line, without looking or
    // emitting looked().
    if (!FileExists(m_openList)) {
        m_openList.clear();
        hideNotice();
        return;
    }
    m_watcher.addPath(QFileInfo(m_openList).absolutePath());
    // Checks at once instead of waiting for the first change in the folder.
    lookAgain();
}

void NewerListNotice::showNote(const QString &text)
{
    // watch with an empty path stops watching and hides any notice, so the note replaces it. The
    // tooltip naming a newer file is cleared as well.
    watch(QString());
    m_text->setToolTip(QString());
    showLine(text, false);
}

void NewerListNotice::setCommandsEnabled(bool enabled)
{
    // Only Open is greyed out; Dismiss stays usable.
    m_open->setEnabled(enabled);
}

void NewerListNotice::lookAgain()
{
    if (m_openList.isEmpty()) {
        hideNotice();
        Q_EMIT looked();
        return;
    }
    // The open list itself is dated too, since newestOf compares each candidate against its date.
    const QStringList files = modVelmora::FindMatchingFiles(m_openList);
    // Plain files are dated at once from their first line; archives are unpacked off the window's
    // thread.
    QStringList archives;
    for (const QString &file : files + QStringList{m_openList}) {
        // A file whose kept size and time still match is not read again. Directories and missing
        // files are skipped.
        if (isDated(file) || !QFileInfo(file).isFile())
            continue;
        const QFileInfo info(file);
        QFile opened(file);
        const QByteArray head = opened.open(QIODevice::ReadOnly) ? opened.read(HeadSize) : QByteArray();
        // The first bytes decide. With no archive format recognised, the head is taken as a plain
        // list and dated now. An archive not already queued or being read is gathered for the
        // worker.
        if (ArchiveReader::formatOf(head).isEmpty())
            m_dates.insert(file, {info.size(), info.lastModified(), dateOfHeader(head)});
        else if (!m_reading.contains(file) && !archives.contains(file))
            archives.append(file);
    }
    // While any archive is still being read, the choice waits. The worker's finish runs lookAgain
    // again, so looked() is emitted only once all dates are in.
    if (!archives.isEmpty() || !m_reading.isEmpty()) {
        readDatesLater(archives);
        return;
    }
    const QString newest = newestOf(files);
    const bool dismissed = newest == m_dismissedList && QFileInfo(newest).lastModified() == m_dismissedTime;
    if (!newest.isEmpty() && !dismissed)
        showNotice(newest);
    else
        hideNotice();
    Q_EMIT looked();
}

bool NewerListNotice::isDated(const QString &path) const
{
    const auto dated = m_dates.constFind(path);
    if (dated == m_dates.cend())
        return false;
    const QFileInfo info(path);
    return dated->size == info.size() && dated->modified == info.lastModified();
}

void NewerListNotice::readDatesLater(const QStringList &archives)
{
    if (archives.isEmpty())
        return; // the dates being read look again when they are in
    m_reading += archives;
    // The worker fills a shared list that the finished handler reads, so the thread touches no
    // member of this object.
    auto dates = std::make_shared<QList<std::pair<QString, DatedFile>>>();
    QThread *reader = QThread::create([archives, dates] {
        // The size and time before the read: a file that changes meanwhile is read again.
        for (const QString &path : archives) {
            const QFileInfo info(path);
            dates->append({path, {info.size(), info.lastModified(), dateOfArchive(path)}});
        }
    });
    // Parenting the thread to this object lets the destructor find it and wait for it.
    reader->setParent(this);
    // The handler runs on this object's thread, so m_reading and m_dates change only there. The
    // paths leave m_reading before looking again, so they no longer count as pending.
    connect(reader, &QThread::finished, this, [this, reader, archives, dates] {
        reader->deleteLater();
        for (const QString &path : archives)
            m_reading.removeOne(path);
        for (const auto &[path, dated] : *dates)
            m_dates.insert(path, dated);
        lookAgain();
    });
    reader->start();
}

QString NewerListNotice::newestOf(const QStringList &files) const
{
    const QFileInfo openInfo(m_openList);
    const DatedFile open = m_dates.value(m_openList);
    // Example: an open list dated 3 Jan and a candidate dated 10 Jan make the candidate newer.
    // When only one of the two is dated, the candidate is not newer either way. When both are
    // undated, the later modification time wins.
    const auto isNewer = [&](const DatedFile &dated) {
        // The open list may have gone since: then any list of its name is newer.
        if (!openInfo.exists())
            return true;
        if (open.date.isValid() && dated.date.isValid())
            return dated.date > open.date;
        return !open.date.isValid() && !dated.date.isValid() && dated.modified > open.modified;
    };
    // Of two newer lists, the later by date, else by time.
    const auto rank = [this](const QString &file) {
        const DatedFile dated = m_dates.value(file);
        // Tuples compare left to right: a dated file outranks an undated one, then the later date
        // wins, then the later time.
        return std::tuple(dated.date.isValid(), dated.date, dated.modified);
    };
    QString newest;
    for (const QString &file : files) {
        // QFileInfo equality skips the open list itself even when its path is spelled differently.
        // Files not yet dated are left out.
        if (QFileInfo(file) == openInfo || !m_dates.contains(file) || !isNewer(m_dates.value(file)))
            continue;
        if (newest.isEmpty() || rank(file) > rank(newest))
            newest = file;
    }
    return newest;
}

void NewerListNotice::showNotice(const QString &path)
{
    m_newerList = path;
    // The full path in native form goes in the tooltip; the line shows only the file name.
    m_text->setToolTip(plainToolTip(QDir::toNativeSeparators(path)));
    showLine(QStringLiteral("A newer list lies beside this one: ") + FileNameOf(path), true);
}

void NewerListNotice::showLine(const QString &text, bool withButtons)
{
    m_text->setText(text);
    m_open->setVisible(withButtons);
    m_dismiss->setVisible(withButtons);
    // Only the first show grows the window. Changing the text while the line is visible leaves the
    // window's size alone.
    if (!isHidden())
        return;
    setVisible(true);
    QWidget *window = this->window();
    if (window && window != this && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Growth is capped by what roomToGrow gives and remembered, so hideNotice can take back
        // exactly that much.
        m_grownBy = std::min(sizeHint().height(), roomToGrow(window, Qt::Vertical));
        window->resize(window->width(), window->height() + m_grownBy);
    }
}

void NewerListNotice::hideNotice()
{
    // Cleared even when the line is already hidden, so Open never asks for a stale file.
    m_newerList.clear();
    if (isHidden())
        return;
    setVisible(false);
    QWidget *window = this->window();
    // Shrinks by exactly what showLine added, which is 0 when the window was maximized or full
    // screen at that time.
    if (window && window != this && m_grownBy > 0)
        window->resize(window->width(), window->height() - m_grownBy);
    m_grownBy = 0;
}

void NewerListNotice::dismiss()
{
    // The time is read now, so a later rewrite of the same file lifts the dismissal.
    m_dismissedList = m_newerList;
    m_dismissedTime = QFileInfo(m_newerList).lastModified();
    hideNotice();
}
