#pragma once

#include <QIcon>
#include <QStringList>
#include <QTextStream>
#include <optional>

// The panel's own command line and the first contact with the display, before any window.
namespace start_options {

// What the command line asks of the panel that starts.
struct Choices {
    bool readOnly = false;  // --read-only: watch and alert, change nothing
};

// --help and --version print to standard output and end the program without a window; the
// result is then the exit status. An option the panel does not know, or an argument, prints the
// error and the usage to standard error: status 2. Nothing when the panel is to start, with
// `choices` filled. Options that Qt itself takes (-platform, -style, ...) are left to the
// application object.
std::optional<int> handle(int argc, char** argv, Choices& choices);
std::optional<int> handle(const QStringList& args, QTextStream& out, QTextStream& err,
                          Choices& choices);

// The line told when no display can be reached: the platform or display tried (the -platform
// of the command line, else QT_QPA_PLATFORM, and DISPLAY and WAYLAND_DISPLAY) and the first line
// of each thing Qt said about it.
QString noDisplayMessage(const QString& platform, const QString& qtQpaPlatform,
                         const QString& display, const QString& waylandDisplay,
                         const QStringList& qtSaid);

// Without a display Qt prints several lines and aborts while the application object is made.
// From guard() until release(), that failure ends the program with one line on standard error
// and exit status 1 instead; what Qt said in between is passed on when the display was found.
void guard();
void release();

// The application icon, in every size the program carries; windows and dialogs inherit it.
QIcon applicationIcon();

}  // namespace start_options
