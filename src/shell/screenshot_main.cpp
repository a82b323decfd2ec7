// orvantis-screenshot OUTPUT.png [--preview]: opens the window on the account and rules the
// environment names (as orvantis does), runs "Go!" over every book, and saves a picture of the
// window; with --preview, a picture of the preview of that run instead.
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "shell/default_environment.h"
#include "shell/dialogs.h"
#include "shell/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvantis-screenshot OUTPUT.png\n");
        return 2;
    }
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANTIS"));
    QtDialogs dialogs;
    TForm1 form(DefaultEnvironment(dialogs, {QStringLiteral("orvantis")}));
    form.show();
    form.Form().Activated();
    form.findChild<QListWidget*>(QStringLiteral("ListBox2"))->selectAll();
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--preview")) {
        // The preview's dialog is pictured while it is up, then closed without applying.
        bool saved = false;
        QTimer::singleShot(500, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            saved = dialog != nullptr && dialog->grab().save(output);
            if (dialog != nullptr) dialog->close();
        });
        form.Form().PreviewThenApply();
        return saved ? 0 : 1;
    }
    form.Form().Go();
    QTimer::singleShot(500, [&] {
        const bool saved = form.grab().save(output);
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}
