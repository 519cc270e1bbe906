#pragma once

#include "common/FileContent.h"
#include "common/TextCodec.h"
#include "nodelist/published/OpenedList.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QWidget;

// Where the window's list comes from: a plain file, a file in an archive, or a list made in memory
// by a NODEDIFF from the list that was open, and the encoding its lines are read with. The window
// loads through it, so that an archive reads like the plain file it holds, and a reload (new
// station-name options, another encoding) reads the same list again without asking which member
// again and without losing a list that lives only in memory.
class ListOrigin
{
public:
    // The content of the list at `path` for the window `owner`. The file may be an archive: when
    // it holds several files and none is plainly the list, the user chooses one; an archive that
    // gives no list and a file too large for a nodelist are refused with a message box. Nothing
    // when it is refused or the choice cancelled. A file that cannot be read otherwise gives empty
    // content, as a plain load always did.
    // After reloadNextOpen(), the same path gives the same list as before. The content is to be
    // read as encoding() says: the encoding kept for the file, or after a reload the one before.
    std::optional<FileContent> open(QWidget *owner, const QString &path);

    // The next open() of the path open now reads the list it read before: the same member, or the
    // list made in memory, in the same encoding.
    void reloadNextOpen() { m_reload = true; }
    // Whether the next open() reads the list it read before.
    bool isReloadNext() const { return m_reload; }
    // The same, the list to be read as `encoding` chooses.
    void reopenWith(TextCodec::Choice encoding);

    // The encoding chosen for the list open() gave: Automatic unless one was kept for its file or
    // chosen since.
    TextCodec::Choice encoding() const { return m_encoding; }
    // How the lines of `content`, the list open() gave, are read: as readingOf says for encoding().
    TextCodec::Choice readingOf(QByteArrayView content) const { return readingOf(m_encoding, content); }
    // How the lines of a list's `content` are read when `chosen` was chosen for it: as chosen, but
    // for Automatic, in code page 866 when the content is no UTF-8 and reads as Russian there
    // (TextCodec::readsAsRussianIn866), as the lists of Russia are written, else as TextCodec reads
    // a file automatically.
    static TextCodec::Choice readingOf(TextCodec::Choice chosen, QByteArrayView content);

    // Makes `bytes`, the list a NODEDIFF made from the list at `path`, the list the next open()
    // of `path` gives, named `name`.
    void setListInMemory(const QString &path, const QByteArray &bytes, const QString &name);
    // Makes `bytes`, a list of the history store, the list the next open() of `path` gives, named
    // `name`; `source` says where the store took it from ("the list of 1997-01-03 in the history
    // store, imported from /lists/NODELIST.003").
    void setListFromHistory(const QString &path, const QByteArray &bytes, const QString &name, const QString &source);

    // The name the window shows for the list at `path`: its file name, or the name of the list
    // made in memory.
    QString displayName(const QString &path) const;

    // Opens the file at `path`, plain or in an archive, as open() does for the window's list, but
    // keeping nothing: the user chooses a member when one must be chosen, and a file refused is
    // refused with a message box under `title`; the list is to be read in the encoding kept for the
    // file (RecentFiles::encodingOf). Nothing when refused or cancelled.
    static std::optional<OpenedList> openFile(QWidget *owner, const QString &path, const QString &memberName,
                                              const QString &title);

    QString path() const { return m_path; }
    // The member the list was read from, as OpenedList names it, and as the user reads it.
    QString memberName() const { return m_memberName; }
    QString shownMemberName() const { return OpenedList::shownMemberName(m_memberName, m_innerMemberName); }
    // The name of the file that holds the list: the inner member of an archive in the archive,
    // else the member; empty for a plain file.
    QString listMemberName() const { return m_innerMemberName.isEmpty() ? m_memberName : m_innerMemberName; }
    bool isInMemory() const { return m_inMemory.has_value(); }
    // Whether the list made in memory is one of the history store; where the store took it from.
    bool isFromHistory() const { return isInMemory() && !m_historySource.isEmpty(); }
    QString historySource() const { return m_historySource; }

private:
    QString m_path;
    QString m_memberName;
    QString m_innerMemberName;
    std::optional<QByteArray> m_inMemory;
    QString m_inMemoryName;
    QString m_historySource;
    TextCodec::Choice m_encoding = TextCodec::Choice::Automatic;
    bool m_reload = false;
};
