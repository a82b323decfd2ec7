/*
 * Puts messages and questions to the user in modal Qt boxes and turns the button pressed, or the
 * text typed, into a plain answer. Plain messages and two-button questions share one helper, Ask;
 * the richer ones build their own dialog, run it with exec and then read the result from it or its
 * child widgets. Message boxes, the login box and the preview are built by functions that return
 * them unshown, so a caller can work their widgets without exec.
 */
#include "dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// The name is that of the platform plugin Qt loaded, so the application object has to exist before
// this is asked.
bool Headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// The text is an argument and not the format, so a percent sign in it is printed as it stands.
void PrintHeadless(const QString& text) {
    std::fprintf(stderr, "ORVANTIS: %s\n", text.toUtf8().constData());
}

QMessageBox::Icon IconOf(Dialogs::Kind kind) {
    switch (kind) {
        case Dialogs::Kind::Error:
            return QMessageBox::Critical;
        case Dialogs::Kind::Warning:
            return QMessageBox::Warning;
        case Dialogs::Kind::Information:
            return QMessageBox::Information;
        case Dialogs::Kind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The fallback is returned only offscreen; it is not made the default button of a box on a real
// screen.
QMessageBox::StandardButton Ask(QWidget* parent, Dialogs::Kind kind, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton fallback) {
    if (Headless()) {
        PrintHeadless(text);
        return fallback;
    }
    // The temporary box lives until the end of this statement, so it outlasts exec. With standard
    // buttons exec returns the button's own value, which the cast turns back into the enum.
    return static_cast<QMessageBox::StandardButton>(
        NewMessageBox(parent, kind, text, buttons)->exec());
}

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, Dialogs::Kind kind, const QString& text,
                                           QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(
        IconOf(kind), QGuiApplication::applicationDisplayName(), QString(), buttons, parent);
    // Set before the text, so that the text is never laid out under the default format, which
    // guesses from tags whether a string such as "<b>Ann</b>" is rich.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

void QtDialogs::Show(QWidget* parent, Kind kind, const QString& text) {
    Ask(parent, kind, text, QMessageBox::Ok, QMessageBox::Ok);
}

// Whatever is not Yes counts as a refusal, including a box closed with Esc.
bool QtDialogs::AskYesNo(QWidget* parent, const QString& text) {
    return Ask(parent, Kind::Confirmation, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No) == QMessageBox::Yes;
}

// Builds its own box instead of calling Ask, because one button is renamed and the Esc button is
// chosen by hand. Offscreen the answer is the single No, neither NoToAll nor Stop.
orvantis::ChangeAnswer QtDialogs::AskChange(QWidget* parent, const QString& text) {
    using orvantis::ChangeAnswer;
    if (Headless()) {
        PrintHeadless(text);
        return ChangeAnswer::No;
    }
    auto box = NewMessageBox(parent, Kind::Confirmation, text,
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll |
                                 QMessageBox::NoToAll | QMessageBox::Abort);
    // Only the caption changes: the button keeps its identity, so exec still returns Abort and the
    // switch below maps it to Stop.
    box->button(QMessageBox::Abort)->setText(QStringLiteral("Stop"));
    // Esc would take Abort, a button that rejects: it answers No instead.
    box->setEscapeButton(QMessageBox::No);
    switch (box->exec()) {
        case QMessageBox::Yes:
            return ChangeAnswer::Yes;
        case QMessageBox::YesToAll:
            return ChangeAnswer::YesToAll;
        case QMessageBox::NoToAll:
            return ChangeAnswer::NoToAll;
        case QMessageBox::Abort:
            return ChangeAnswer::Stop;
        default:
            return ChangeAnswer::No;
    }
}

bool QtDialogs::AskOkCancel(QWidget* parent, const QString& text) {
    return Ask(parent, Kind::Warning, text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> QtDialogs::ChooseInstructionFile(QWidget* parent, const QString& folder) {
    QFileDialog dialog(parent, QString(), folder,
                       QStringLiteral("Search and Replace Instructions (*.SRI)"));
    // Completes a name typed without a suffix: RULES becomes RULES.SRI.
    dialog.setDefaultSuffix(QStringLiteral("SRI"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The emptiness check keeps front() below from reading an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

// The address comes back trimmed but otherwise as typed, with no check of its prefix. An emptied
// box that is accepted gives an empty string, which the caller can tell from the nothing of a
// cancelled one.
std::optional<QString> QtDialogs::ChooseService(QWidget* parent, const QString& current) {
    if (Headless()) return std::nullopt;
    QDialog dialog(parent);
    dialog.setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral(
        "Address book service: local:FOLDER (a folder of .vcf files), carddav:URL (a CardDAV "
        "server) or ole:PROGID (the mail client's class)")));
    auto* address = new QLineEdit(current);
    address->setObjectName(QStringLiteral("ServiceAddress"));
    layout->addWidget(address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The action role makes the click emit neither accepted nor rejected, so the dialog stays open
    // while a folder is picked.
    auto* folder = buttons->addButton(QStringLiteral("Folder..."), QDialogButtonBox::ActionRole);
    QObject::connect(folder, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(&dialog);
        // A cancelled folder dialog returns an empty string and leaves the typed address alone;
        // choosing /home/cards replaces the whole text with local:/home/cards.
        if (!chosen.isEmpty()) address->setText(QStringLiteral("local:") + chosen);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return address->text().trimmed();
}

std::unique_ptr<QDialog> NewLoginDialog(QWidget* parent, const QString& question,
                                        const QString& user) {
    auto owned = std::make_unique<QDialog>(parent);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(question);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    auto* userName = new QLineEdit(user);
    // AskLogin finds the fields by these object names and uses the result unchecked, so a name
    // changed here has to change there too.
    userName->setObjectName(QStringLiteral("UserName"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name:"), userName);
    form->addRow(QStringLiteral("Password:"), password);
    layout->addLayout(form);
    auto* keep = new QCheckBox(QStringLiteral("Keep the user name (never the password)"));
    keep->setObjectName(QStringLiteral("KeepUser"));
    // Starts ticked exactly when a user name was handed in.
    keep->setChecked(!user.isEmpty());
    layout->addWidget(keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    (user.isEmpty() ? userName : password)->setFocus();
    return owned;
}

std::optional<Dialogs::Login> QtDialogs::AskLogin(QWidget* parent, const QString& question,
                                                  const QString& user) {
    if (Headless()) {
        PrintHeadless(question);
        return std::nullopt;
    }
    const auto dialog = NewLoginDialog(parent, question, user);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    // The fields are read while the dialog still exists; it is destroyed on return. The user name
    // is trimmed, but the password is taken exactly as typed, since spaces can belong to it.
    return Login{dialog->findChild<QLineEdit*>(QStringLiteral("UserName"))->text().trimmed(),
                 dialog->findChild<QLineEdit*>(QStringLiteral("Password"))->text(),
                 dialog->findChild<QCheckBox*>(QStringLiteral("KeepUser"))->isChecked()};
}

// Offscreen only the changes are printed, not the log, and the answer is the same as for Close.
bool QtDialogs::ShowPreview(QWidget* parent, const QString& changes, const QString& log) {
    if (Headless()) {
        PrintHeadless(changes);
        return false;
    }
    const auto dialog = NewPreviewDialog(parent, changes, log);
    return dialog->exec() == QDialog::Accepted;
}

std::unique_ptr<QDialog> NewPreviewDialog(QWidget* parent, const QString& changes,
                                          const QString& log) {
    auto owned = std::make_unique<QDialog>(parent);
    QDialog& dialog = *owned;
    dialog.setWindowTitle(QStringLiteral("ORVANTIS: preview"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QStringLiteral("What the run would do. Nothing is written until you press Apply.")));
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("PreviewSearch"));
    search->setPlaceholderText(QStringLiteral("Find (Enter: next)"));
    layout->addWidget(search);
    auto* text =
        new QPlainTextEdit(changes + QStringLiteral("\nThe log the run would write:\n") + log);
    text->setObjectName(QStringLiteral("PreviewText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(text);
    // Each search starts after the current match. When nothing follows, it starts once more from
    // the top, so with two matches the third Enter selects the first again. A text found nowhere
    // leaves the cursor at the start.
    const auto findNext = [text, search] {
        if (search->text().isEmpty()) return;
        if (!text->find(search->text())) {
            text->moveCursor(QTextCursor::Start);
            (void)text->find(search->text());
        }
    };
    QObject::connect(search, &QLineEdit::returnPressed, &dialog, findNext);
    // Each edit searches from the top: with "An" selected, going on from the cursor would step
    // past that very place when the word grows to "Ann".
    QObject::connect(search, &QLineEdit::textEdited, &dialog, [text, findNext] {
        text->moveCursor(QTextCursor::Start);
        findNext();
    });
    // No button is the default: Enter, in the search box or anywhere, never applies the run.
    // (A button box makes its first button of the accept role the default when shown, so
    // Apply has the action role.)
    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ActionRole);
    apply->setObjectName(QStringLiteral("PreviewApply"));
    buttons->addButton(QDialogButtonBox::Close);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    for (QAbstractButton* button : buttons->buttons())
        qobject_cast<QPushButton*>(button)->setAutoDefault(false);
    // With the action role the button box does not emit accepted for Apply, so its click is
    // connected to accept directly.
    QObject::connect(apply, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(760, 520);
    return owned;
}
