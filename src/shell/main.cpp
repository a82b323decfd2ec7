#include <QApplication>
#include <cstdlib>

#include "processing/program_home.h"
#include "service/session_factory.h"
#include "shell/dialogs.h"
#include "shell/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVANTIS"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANTIS"));
    QtDialogs dialogs;
    ShellEnvironment environment{
        [] {
            const char* service = std::getenv(orvantis::kServiceVariable);
            return orvantis::CreateSession(service != nullptr && *service != '\0' ? service
                                                                                  : "local");
        },
        QApplication::arguments(), [] { return orvantis::ProgramHome(); }, &dialogs};
    TForm1 Form1(std::move(environment));
    Form1.show();
    const int status = QApplication::exec();
    if (!Form1.Ended()) Form1.EndProgram();
    return status;
}
