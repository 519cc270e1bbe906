#include "ui/NewerListNotice.h"

#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "ui/PlainToolTip.h"
#include "ui/ScreenRoom.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace modCommonFunctions;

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

    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &NewerListNotice::lookAgain);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (!m_newerList.isEmpty())
            Q_EMIT openRequested(m_newerList);
    });
    connect(m_dismiss, &QPushButton::clicked, this, &NewerListNotice::dismiss);
}

void NewerListNotice::watch(const QString &openList)
{
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    m_openList = trimBlanks(openList);
    if (!FileExists(m_openList)) {
        m_openList.clear();
        hideNotice();
        return;
    }
    m_watcher.addPath(QFileInfo(m_openList).absolutePath());
    lookAgain();
}

void NewerListNotice::showNote(const QString &text)
{
    watch(QString());
    m_text->setToolTip(QString());
    showLine(text, false);
}

void NewerListNotice::setCommandsEnabled(bool enabled)
{
    m_open->setEnabled(enabled);
}

void NewerListNotice::lookAgain()
{
    if (m_openList.isEmpty()) {
        hideNotice();
        return;
    }
    const QString newest = modVelmora::FindNewestMatchingFile(m_openList);
    const QFileInfo newestInfo(newest);
    const QFileInfo openInfo(m_openList);
    // The open list may have gone since: then any list of its name is newer.
    const bool newer = !newest.isEmpty() && newestInfo != openInfo
        && (!openInfo.exists() || newestInfo.lastModified() > openInfo.lastModified());
    const bool dismissed = newest == m_dismissedList && newestInfo.lastModified() == m_dismissedTime;
    if (newer && !dismissed)
        showNotice(newest);
    else
        hideNotice();
}

void NewerListNotice::showNotice(const QString &path)
{
    m_newerList = path;
    m_text->setToolTip(plainToolTip(QDir::toNativeSeparators(path)));
    showLine(QStringLiteral("A newer list lies beside this one: ") + FileNameOf(path), true);
}

void NewerListNotice::showLine(const QString &text, bool withButtons)
{
    m_text->setText(text);
    m_open->setVisible(withButtons);
    m_dismiss->setVisible(withButtons);
    if (!isHidden())
        return;
    setVisible(true);
    QWidget *window = this->window();
    if (window && window != this && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        m_grownBy = std::min(sizeHint().height(), roomToGrow(window, Qt::Vertical));
        window->resize(window->width(), window->height() + m_grownBy);
    }
}

void NewerListNotice::hideNotice()
{
    m_newerList.clear();
    if (isHidden())
        return;
    setVisible(false);
    QWidget *window = this->window();
    if (window && window != this && m_grownBy > 0)
        window->resize(window->width(), window->height() - m_grownBy);
    m_grownBy = 0;
}

void NewerListNotice::dismiss()
{
    m_dismissedList = m_newerList;
    m_dismissedTime = QFileInfo(m_newerList).lastModified();
    hideNotice();
}
