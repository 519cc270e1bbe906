#include "ui/RecentFilesMenu.h"

#include "settings/RecentFiles.h"
#include "ui/PlainToolTip.h"

#include <QAction>
#include <QFontMetrics>

namespace {

// About as wide as sixty average characters: longer paths lose their middle, never their name.
constexpr int ShownPathCharacters = 60;

} // namespace

RecentFilesMenu::RecentFilesMenu(QMenu *fileMenu)
    : QMenu(QStringLiteral("&Recent Files"), fileMenu)
{
    setObjectName(QStringLiteral("mnuFileRecent"));
    setToolTipsVisible(true);
    // Built before the File menu shows, so that an empty menu is greyed out there; nothing is read
    // before that.
    connect(fileMenu, &QMenu::aboutToShow, this, &RecentFilesMenu::refresh);
    setCommandsEnabled(true);
}

void RecentFilesMenu::setCommandsEnabled(bool enabled)
{
    m_commandsEnabled = enabled;
    menuAction()->setEnabled(m_commandsEnabled && !actions().isEmpty());
}

void RecentFilesMenu::refresh()
{
    clear();
    const QStringList paths = RecentFiles::existing(RecentFiles::read());
    const QFontMetrics metrics(font());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        const QString shown = metrics.elidedText(path, Qt::ElideMiddle,
                                                 metrics.averageCharWidth() * ShownPathCharacters);
        // "&" in a path is a character, not the mark of an access key.
        QAction *item = addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace(u'&', QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("mnuFileRecent%1").arg(i + 1));
        item->setToolTip(plainToolTip(path));
        connect(item, &QAction::triggered, this, [this, path] { Q_EMIT openRequested(path); });
    }
    if (!paths.isEmpty()) {
        addSeparator();
        QAction *clearItem = addAction(QStringLiteral("&Clear Recent Files"), this, &RecentFilesMenu::clearRecentFiles);
        clearItem->setObjectName(QStringLiteral("mnuFileRecentClear"));
    }
    setCommandsEnabled(m_commandsEnabled);
}

void RecentFilesMenu::clearRecentFiles()
{
    RecentFiles::write({});
    refresh();
}
