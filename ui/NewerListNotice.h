#pragma once

#include <QDate>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QStatusBar>
#include <QStringList>

class QLabel;
class QPushButton;

// A line at the foot of the main window that says when a newer file of the open list's base name
// lies beside it (the next week's list: the newest file of the same base name with any extension,
// newer than the open list), with an Open button and a Dismiss button. Nothing opens by itself.
// It also shows a note about the open list, without the buttons (showNote()).
//
// A list is newer by the date its header gives (NodelistHeader::calendarDate: the date written,
// else the day number in the year written), as the history files lists, whatever the file's time
// says: a copy gives last week's list a new time. Only where neither list gives a date do the
// files' modification times tell; a list that gives one is never newer or older than one that
// does not. A file packed in an archive is dated by the list it holds, read off the window's thread
// (the line then looks again); a file's date is read once while the file stays as it was.
//
// The line is the window's status bar, outside the area the window's design lays out: hidden, it
// takes no room and the design's layout is untouched; while it shows, the window grows by its
// height as far as the screen has room (unless maximized or full screen), so the design's controls
// keep their size, and shrinks back by as much when it goes.
//
// The open list's folder is watched through the platform's file-change notices (QFileSystemWatcher),
// on the GUI thread: a file created, renamed, deleted or re-dated there makes the line look again.
// There is no timer and no thread. A dismissed file stays unmentioned until another file, or the
// same file with another time, is the newest.
class NewerListNotice : public QStatusBar
{
    Q_OBJECT

public:
    explicit NewerListNotice(QWidget *parent = nullptr);
    // Waits for the archives still being read.
    ~NewerListNotice() override;

    // Watches the folder of the open list, or nothing for an empty path or one that names no file,
    // and says at once whether a newer list lies beside it.
    void watch(const QString &openList);

    // Shows `text` on the line, without its buttons, and watches nothing, until the next watch().
    void showNote(const QString &text);

    // Greys out the Open button while a list is loading.
    void setCommandsEnabled(bool enabled);

    // The newer list the line names; empty while it is hidden.
    QString newerList() const { return m_newerList; }
    // What showing the line grew the window by, 0 while it is hidden: the line comes and goes, and
    // the size of the window the user left is kept without it.
    int grownBy() const { return m_grownBy; }

Q_SIGNALS:
    void openRequested(const QString &path);
    // The line looked at the open list's folder and shows what it found there.
    void looked();

private:
    // A file's list date, as read while the file had this size and time.
    struct DatedFile
    {
        qint64 size = -1;
        QDateTime modified;
        QDate date; // invalid when the file gives none
    };

    void lookAgain();
    // Whether the date kept for `path` is the one of the file as it is now.
    bool isDated(const QString &path) const;
    // Reads the dates of `archives` off the window's thread, then looks again.
    void readDatesLater(const QStringList &archives);
    // Of `files`, the newest that is newer than the open list; empty when none is.
    QString newestOf(const QStringList &files) const;
    void showNotice(const QString &path);
    // Shows the line with `text`, with or without the Open and Dismiss buttons.
    void showLine(const QString &text, bool withButtons);
    void hideNotice();
    void dismiss();

    QFileSystemWatcher m_watcher;
    QHash<QString, DatedFile> m_dates;
    QStringList m_reading; // the archives being read
    QString m_openList;
    QString m_newerList;
    QString m_dismissedList;
    QDateTime m_dismissedTime;
    int m_grownBy = 0;
    QLabel *m_text = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_dismiss = nullptr;
};
