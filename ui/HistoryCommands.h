#pragma once

#include "nodelist/lines/Address.h"
#include "ui/WindowController.h"

#include <QString>

#include <functional>
#include <memory>

class ControllerHost;
class HistoryPane;
class HistoryStore;
class QAction;

// The lists over time, beyond the window's design: File > Import Lists... and File > Import
// Folder... read weekly lists, archives of them and NODEDIFFs into the history store (in the
// user's data folder), with a progress dialog that can cancel; View > History shows, below the
// tree, every version of the record of the item selected; Edit > Find in History... shows the
// history of the address in the search box ("1:260/433", "21:1/100@fsxnet" for one network's),
// whether or not a list open holds it, or else looks for the box's text in the stations,
// locations and sysops of every list imported, and a found address chosen shows its history. The
// store is read and written off the window's thread, so the window answers while it works.
class HistoryCommands : public WindowController
{
    Q_OBJECT

public:
    HistoryCommands(ControllerHost &window, QObject *parent);
    // Waits for the questions still running.
    ~HistoryCommands() override;

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

private:
    // Asks for files (or a folder) and imports them, then says what the import did.
    void importChosen(bool folder);
    // Shows the history of the item selected in the tree, while the pane shows.
    void showSelectedHistory();
    // Shows `text` in the pane in place of rows, and of any answer still to come.
    void showMessage(const QString &text);
    // The history of the address typed or chosen among found texts.
    void showHistoryOfText(const QString &address);
    // The history of `address`, titled `title`: in every network, or in the one `domain` names.
    void showHistory(const ListAddress &address, const QString &title, const QString &domain = {});
    void findInHistory();
    // Runs `question` on a connection of its own off the window's thread, then `answer` on the
    // window's thread with what it gave, unless another question was asked meanwhile. When the
    // store cannot be read, the pane says why instead.
    template <typename Result>
    void ask(std::function<Result(HistoryStore &)> question, std::function<void(const Result &)> answer);

    ControllerHost &m_window;
    HistoryPane *m_pane = nullptr;
    QAction *m_importLists = nullptr;
    QAction *m_importFolder = nullptr;
    QAction *m_findInHistory = nullptr;
    quint64 m_question = 0;
};
