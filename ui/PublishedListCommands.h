#pragma once

#include "ui/WindowController.h"

#include <QPointer>

class ControllerHost;
class ListInformationDialog;
class QAction;

// Lists as they are published, beyond the window's design: File > Save As writes the open list as
// a plain file, File > Apply Nodediff brings it up to date with a NODEDIFF in memory, File > List
// Information shows what the list says about itself, and the frame caption says so when the CRC
// its header states does not match; a NODEDIFF opened as if it were a list is offered to the open
// list. (That archives open as the lists they hold is the document's work, through its
// ListOrigin, and so is applying a NODEDIFF to the first list.)
class PublishedListCommands : public WindowController
{
    Q_OBJECT

public:
    PublishedListCommands(ControllerHost &window, QObject *parent);

    void updateActionState(const CommandState &state) override;

private:
    void showListInformation();
    // Asks for a NODEDIFF (a plain file or one in an archive) and shows the list it makes of the
    // open one, when the diff fits and the new list's CRC is verified; otherwise a message box
    // says why and the open list stays.
    void applyNodediff();
    // A NODEDIFF opened as if it were a list: offered to the open list, or, with none open, what
    // to do with it is said.
    void offerNodediff(const QString &path, const QByteArray &diff);
    // Asks where to save the open list, asks before replacing a file that is there, and writes
    // the list's bytes as they are in one atomic replacement. A list made in memory is the file
    // written from then on.
    void saveListAs();
    // Checks the CRC once the loaded list has been shown; a load or clear in between cancels it.
    void checkListCrcLater();

    ControllerHost &m_window;
    QPointer<ListInformationDialog> m_listInformation;
    QAction *m_saveAs = nullptr;
    QAction *m_applyNodediff = nullptr;
    QAction *m_listInformationAction = nullptr;
};
