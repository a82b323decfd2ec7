/*
 * Starts the Qt application, shows the main window and returns the event loop's status, ending the
 * program through the form if that has not happened yet.
 */
#include <QApplication>

#include "shell/default_environment.h"
#include "shell/dialogs.h"
#include "shell/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVANTIS"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANTIS"));
    // Declared before Form1, which keeps a reference to it, so it is destroyed after the window.
    QtDialogs dialogs;
    TForm1 Form1(DefaultEnvironment(dialogs, QApplication::arguments()));
    Form1.show();
    const int status = QApplication::exec();
    if (!Form1.Form().Ended()) Form1.Form().EndProgram();
    return status;
}
