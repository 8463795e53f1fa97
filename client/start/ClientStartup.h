#pragma once
// The client's entry: style and title, the eleven windows in their order, the
// message loop, and the one shutdown routine every way out goes through.
#include <QApplication>
#include <QStringList>

// Exceptions that escape an event handler are shown in the standard error box
// instead of ending the program.
class TClientApplication : public QApplication {
public:
    TClientApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// "Oslan Client v1.3" + " DEMO".
QString ClientTitle();

// Applies the window style and the title.
void ApplyClientLook(QApplication& app);

// Creates every window once, in the fixed order. Returns false when start-up
// could not go on (the archive cannot be opened); the caller then ends the
// program through ShutdownClient.
bool CreateClientWindows(const QStringList& arguments);

// The program end: Clusters released, scratch file deleted, charge files
// offered for deletion at the developer level, the demo server this client
// started stopped. Tolerates windows that were never created; runs once.
// After a stop from outside it first closes the station-data window and ends
// the work as the operator's closes do, and asks nothing.
void ShutdownClient();

// A stop from outside (SIGTERM), whatever is open: every wait ends as at the
// program's end, menus and modal boxes and dialogs close as a cancel does, and
// every event loop ends, so ShutdownClient runs once they have all returned.
// Only the first call does anything.
void StopClientFromOutside();

// The message loop with the windows made at its first turn, then the program
// end. A SIGTERM meanwhile goes to StopClientFromOutside. Returns the exit code.
int RunClientLoop(const QStringList& arguments);

// The whole program; returns the exit code.
int RunClient(int argc, char** argv);
