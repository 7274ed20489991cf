// The application object and the event loop.

#include "ui/UserInterface.h"

#include "ui/TextCopy.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dazov {

namespace {

struct LoopState
{
    std::vector<QEventLoop *> loops; // running RunUserInterface calls
    bool quitPending = false;        // QuitUserInterface before RunUserInterface
    int quitCode = 0;
};

LoopState &L()
{
    static auto *state = new LoopState;
    return *state;
}

bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = qEnvironmentVariableIsEmpty("DISPLAY") == false;
    const bool wayland = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") == false;
    if (platform.isEmpty() || platform.startsWith("xcb"))
        return x11 || wayland;
    if (platform.startsWith("wayland"))
        return wayland;
    return true; // offscreen, minimal, vnc, eglfs, ... decide for themselves
}

const char *ProgramName(int argc, char **argv)
{
    return argc > 0 && argv && argv[0] ? argv[0] : "user interface";
}

// Qt aborts the process when its platform cannot start, e.g. on a display that cannot be
// reached. While the application object is made, messages are held back: a fatal one ends
// the program as a missing display does, otherwise they are passed on afterwards.
struct HeldMessage
{
    QtMsgType type;
    const char *category;
    QString text;
};

struct StartMessages
{
    const char *program = nullptr;
    std::vector<HeldMessage> held;
};

StartMessages &Start()
{
    static auto *start = new StartMessages;
    return *start;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    auto &start = Start();
    if (type != QtFatalMsg) {
        start.held.push_back({type, context.category, text});
        return;
    }
    const QString reason = start.held.empty() ? text : start.held.front().text;
    std::fprintf(stderr, "%s: no display is available (%s)\n", start.program,
                 qPrintable(reason.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    std::_Exit(255); // the exit code -1, without running the half-made application's cleanup
}

void PassOnStartMessages()
{
    auto &start = Start();
    for (const HeldMessage &m : start.held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
    start.held.clear();
}

} // namespace

int InitUserInterface(int &argc, char **argv)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    if (QCoreApplication::instance())
        return UIE_NOT_SUPPORTED; // a non-GUI application object exists already
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display is available (DISPLAY and WAYLAND_DISPLAY are "
                     "unset)\n",
                     ProgramName(argc, argv));
        return -1;
    }
    Start().program = ProgramName(argc, argv);
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    // Lives for the rest of the process; argc stays referenced by it.
    auto *app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    PassOnStartMessages();
    app->setQuitOnLastWindowClosed(false);
    return 0;
}

int RunUserInterface()
{
    if (!QCoreApplication::instance())
        return UIE_NOT_SUPPORTED;
    auto &state = L();
    if (state.quitPending) {
        state.quitPending = false;
        return state.quitCode;
    }
    QEventLoop loop;
    state.loops.push_back(&loop);
    const int code = loop.exec();
    state.loops.pop_back();
    return code;
}

int QuitUserInterface(int returnCode)
{
    auto &state = L();
    if (state.loops.empty()) {
        // Asked during start-up's waits, before the loop runs: the loop returns at once.
        state.quitPending = true;
        state.quitCode = returnCode;
        return 0;
    }
    // The loop returns once control is back in it, i.e. after every callback has returned.
    state.loops.back()->exit(returnCode);
    return 0;
}

int GetProjectDir(char *directory)
{
    if (!directory)
        return UIE_BAD_VALUE;
    QString dir;
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    return uiimpl::CopyPath(QDir::toNativeSeparators(dir), directory);
}

} // namespace dazov
