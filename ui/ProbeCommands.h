#pragma once

#include "probe/BinkpAddress.h"
#include "probe/ProbeRunner.h"
#include "ui/WindowController.h"

#include <optional>
#include <vector>

class ControllerHost;
class QAction;
class TestsPane;

// Tests of nodes over the network, beyond the window's design: Test Node in the context menu of an
// entry, in the tree and in Find Results, opens a binkp session with the node as a mailer calling
// it would (see BinkpCall); Test Net, on a net or a hub, does so with every node under it that
// names a binkp service, at most 16 at once. A progress dialog that can cancel shows while they
// run, and the Tests pane below the tree (View > Tests) shows the results; each is kept with the
// node's history where a history store is.
//
// No connection is opened unless the user allows it: the first test asks once, with the user's
// own address (NetworkTestsDialog), and the answer is kept in the settings (NetworkTestSettings),
// where Settings > Configuration can change it. Refused, a test says so and makes no socket.
class ProbeCommands : public WindowController
{
    Q_OBJECT

public:
    ProbeCommands(ControllerHost &window, QObject *parent);
    // Waits for the results being kept.
    ~ProbeCommands() override;

    // Resolves host names by `resolver` (see ProbeRunner::setResolver): for tests.
    void setResolver(HostResolver resolver) { m_resolver = std::move(resolver); }

    void updateActionState(const CommandState &state) override;
    void restoreState() override;
    void saveState() const override;

private:
    // Shows Test Node and Test Net for what `item` is.
    void showCommandsFor(qsizetype item);
    void testNode();
    void testNet();
    // Runs the tests of `targets`, with a progress dialog that can cancel, then shows and keeps
    // the results; `what` names them in the pane's caption.
    void test(const std::vector<ProbeTarget> &targets, const QString &what);
    // The user's own address when tests are allowed, after asking the first time; nothing, the
    // user told why, when they are not.
    std::optional<BinkpAddress> allowedCaller();
    // Keeps the tests made in the history store, off the window's thread.
    void keep(const std::vector<ProbeResult> &results);

    ControllerHost &m_window;
    TestsPane *m_pane = nullptr;
    QAction *m_testNode = nullptr;
    QAction *m_testNet = nullptr;
    HostResolver m_resolver;
    CommandState m_state;
    bool m_running = false;
};
