#pragma once

#include <QObject>

#include <vector>

class NodelistDocument;
class QWidget;

// The lists open in the main window, in the order they were opened. For now the window holds one
// list, the one the design has: it is made with the window and stays for the whole run, and
// File > Close empties it rather than removing it.
class OpenLists : public QObject
{
    Q_OBJECT

public:
    // `dialogParent` owns the dialogs and message boxes a list's load may show.
    explicit OpenLists(QWidget *dialogParent, QObject *parent = nullptr);

    // The first list: the one the window's tree, captions and search show.
    NodelistDocument &first() const { return *m_documents.front(); }
    const std::vector<NodelistDocument *> &documents() const { return m_documents; }

private:
    std::vector<NodelistDocument *> m_documents; // children of this object
};
