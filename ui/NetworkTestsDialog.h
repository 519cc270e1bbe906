#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The question the first network test asks, once: whether Velmora may open binkp sessions to the
// nodes of a list, and the user's own address, which a test sends as the caller's. Allow takes the
// address when it reads as one (it stays greyed out until then); Don't Allow refuses; Escape and
// the close box leave the question for the next test. Both answers can be changed in Settings >
// Configuration.
class NetworkTestsDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Answer { Allowed, Refused, NotAnswered };

    NetworkTestsDialog(QWidget *owner, const QString &ownAddress);

    Answer answer() const { return m_answer; }
    // The own address as typed, blanks at either end left aside.
    QString ownAddress() const;

private:
    void addressEdited();

    QLineEdit *m_address = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_allow = nullptr;
    Answer m_answer = Answer::NotAnswered;
};
