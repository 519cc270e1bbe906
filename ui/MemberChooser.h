#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QListWidget;

// The small list that asks which file of an archive is the nodelist, when the archive holds
// several and none is plainly the list. The first file is chosen to begin with; a double click or
// Enter takes the file under the cursor.
class MemberChooser : public QDialog
{
    Q_OBJECT

public:
    MemberChooser(QWidget *owner, const QString &archiveName, const QStringList &members);

    QString chosenMember() const;

    // Asks, and answers the member chosen; nothing when the user cancelled.
    static std::optional<QString> choose(QWidget *owner, const QString &archiveName, const QStringList &members);

private:
    QListWidget *m_members = nullptr;
};
