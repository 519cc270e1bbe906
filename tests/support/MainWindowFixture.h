#pragma once

#include "tests/support/CallerPlace.h"

#include "common/modCommonFunctions.h"
#include "settings/modVelmora.h"
#include "tests/support/RequireChild.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/frmMain.h"

#include <QAction>
#include <QFile>
#include <QTest>

#include <memory>

// The main window as a test drives it. Each start() gives it a fresh temporary folder as the
// program's directory, so that the settings file lives there, and an empty command line.
class MainWindowFixture
{
public:
    enum class Show { Not, Exposed, Active };

    MainWindowFixture() = default;
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;
    ~MainWindowFixture() { stop(); }

    // A new window over a new folder, shown as asked; false when any of it failed.
    [[nodiscard]] bool start(Show show = Show::Exposed)
    {
        stop();
        if (!m_folder.renew())
            return false;
        modVelmora::setProgramDirectory(m_folder.path());
        // The history store, too, is the window's own: never the user's.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.path() + QStringLiteral("/data")));
        modCommonFunctions::setCommandLine({});
        m_window = std::make_unique<frmMain>();
        return this->show(show);
    }

    // Closes the window and makes a new one over the same folder, as the program's next run finds
    // it; false when showing it failed. The command line is left as it was set.
    [[nodiscard]] bool restart(Show show = Show::Exposed)
    {
        m_window.reset();
        m_window = std::make_unique<frmMain>();
        return this->show(show);
    }

    // Shows the window and waits until it is on the screen, and active when asked.
    [[nodiscard]] bool show(Show show)
    {
        if (show == Show::Not)
            return true;
        m_window->show();
        if (show == Show::Exposed)
            return QTest::qWaitForWindowExposed(m_window.get());
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    // Closes the window and forgets the program's directory.
    void stop()
    {
        m_window.reset();
        modVelmora::setProgramDirectory({});
    }

    frmMain *window() const { return m_window.get(); }
    frmMain *operator->() const { return m_window.get(); }
    const TemporaryFolder &folder() const { return m_folder; }

    // Loads the nodelist at `path` as File > Open does once a file is chosen; false when the
    // window shows no item afterwards.
    [[nodiscard]] bool load(const QString &path)
    {
        m_window->document().setPath(path);
        m_window->LoadNodelist();
        return !m_window->document().store().isEmpty();
    }

    // The window's child of type T named `name`; see requireChild().
    template <typename T>
    T *child(const char *name, const CallerPlace caller = VELMORA_CALLER_PLACE) const
    {
        return requireChild<T>(m_window.get(), name, caller);
    }

    // Triggers the menu item named `name`.
    void trigger(const char *name, const CallerPlace caller = VELMORA_CALLER_PLACE) const
    {
        child<QAction>(name, caller)->trigger();
    }

private:
    TemporaryFolder m_folder;
    std::unique_ptr<frmMain> m_window;
};
