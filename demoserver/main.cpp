// The demo Cluster: one window, two listeners, no command line.
#include "Prompts.h"
#include "TerminationSignal.h"
#include "Unit1.h"
#include "WindowPresence.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Taken over before the window exists: a SIGTERM that comes early waits in
    // the pipe and closes the window once the event loop runs.
    TerminationSignal terminate;
    try {
        TForm1 form;
        if (!form.ListenError().isEmpty()) {
            // A window that serves nothing would only hide the fault.
            std::fprintf(stderr, "Oslan DemoServer: cannot listen on %s\n",
                         qPrintable(form.ListenError()));
            return 1;
        }
        QObject::connect(&terminate, &TerminationSignal::Received, &form, &QWidget::close);
        Form1 = &form;
        form.show();
        const WindowPresence presence(form.windowTitle());
        const int rc = app.exec();
        Form1 = nullptr;
        return rc;
    } catch (const std::exception& e) {
        Prompts().ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompts().ShowException(QString());
    }
    return 1;
}
