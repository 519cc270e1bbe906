#pragma once

#include "ui/Platform.h"

#include <QList>
#include <QMessageBox>
#include <QWidget>

#include <optional>

// While it lives, stands in for every message box the program shows: records each box with the
// answer it got, and answers with the next answer given, or else with the box's default button
// (its first button when it names none), as a user pressing Enter would.
class MessageBoxRecorder
{
public:
    struct Shown
    {
        QWidget *owner;
        Platform::MessageBoxRequest request;
        QMessageBox::StandardButton answer;
    };

    MessageBoxRecorder()
    {
        Platform::setMessageBox([this](QWidget *owner, const Platform::MessageBoxRequest &request) {
            const QMessageBox::StandardButton answer = m_nextAnswer.value_or(defaultAnswer(request));
            m_nextAnswer.reset();
            m_shown.append({owner, request, answer});
            return answer;
        });
    }
    ~MessageBoxRecorder() { Platform::setMessageBox({}); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    void setNextAnswer(QMessageBox::StandardButton answer) { m_nextAnswer = answer; }

    // The boxes shown since the recorder was made or last cleared, in order.
    const QList<Shown> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    static QMessageBox::StandardButton defaultAnswer(const Platform::MessageBoxRequest &request)
    {
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        for (uint button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1) {
            if (request.buttons.testFlag(QMessageBox::StandardButton(button)))
                return QMessageBox::StandardButton(button);
        }
        return QMessageBox::NoButton;
    }

    std::optional<QMessageBox::StandardButton> m_nextAnswer;
    QList<Shown> m_shown;
};
