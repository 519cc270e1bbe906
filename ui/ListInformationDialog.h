#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
struct NodelistInfo;

// File > List Information: what the open list says about itself and how it checks out. It is
// not modal: the user may go on in the main window while it shows. Every text from the list is
// shown as plain text.
class ListInformationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ListInformationDialog(QWidget *owner);

    // Shows the list read from `fileName` (and `memberName` in it, when it came from an archive).
    void showList(const QString &fileName, const QString &memberName, const NodelistInfo &info);

private:
    QLabel *m_file = nullptr;
    QLabel *m_member = nullptr;
    QLabel *m_network = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_day = nullptr;
    QLabel *m_crc = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_records = nullptr;
    QLabel *m_keywords = nullptr;
    QLabel *m_comments = nullptr;
    QPlainTextEdit *m_commentLines = nullptr;
};
