#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

#include "form/form_view.h"
#include "processing/run_host.h"

class QWidget;

// The window's modal questions and the file dialog, behind one interface so that tests answer
// them without a person.
class Dialogs {
  public:
    using Kind = orvantis::form::MessageKind;

    virtual ~Dialogs() = default;
    // A box with an OK button, captioned with the application title.
    virtual void Show(QWidget* parent, Kind kind, const QString& text) = 0;
    // A confirmation with Yes and No; true only for Yes.
    [[nodiscard]] virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
    // The question before a change: Yes, No, Yes to all, No to all and Stop (Esc: No).
    [[nodiscard]] virtual orvantis::ChangeAnswer AskChange(QWidget* parent,
                                                           const QString& text) = 0;
    // A warning with OK and Cancel; true only for OK.
    [[nodiscard]] virtual bool AskOkCancel(QWidget* parent, const QString& text) = 0;
    // The instruction file the user picked, or nothing when the dialog was cancelled.
    [[nodiscard]] virtual std::optional<QString> ChooseInstructionFile(QWidget* parent,
                                                                       const QString& folder) = 0;
    // The service address the user gave, starting from current; nothing when cancelled.
    [[nodiscard]] virtual std::optional<QString> ChooseService(QWidget* parent,
                                                               const QString& current) = 0;
    // A user name (shown as user to begin with), a password typed as dots, and whether the
    // user name is to be kept; nothing when cancelled.
    struct Login {
        QString user;
        QString password;
        bool keepUser = false;
    };
    [[nodiscard]] virtual std::optional<Login> AskLogin(QWidget* parent, const QString& question,
                                                        const QString& user) = 0;
    // What a run would do, to be read and searched; true for "Apply".
    [[nodiscard]] virtual bool ShowPreview(QWidget* parent, const QString& changes,
                                           const QString& log) = 0;
};

// The box that shows a message or asks a question. Its text is plain: names and addresses
// from the books go into it, and as rich text a card could restyle the question or add links.
[[nodiscard]] std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, Dialogs::Kind kind,
                                                         const QString& text,
                                                         QMessageBox::StandardButtons buttons);

// The login box (QtDialogs::AskLogin): the question, "User name:" (UserName) holding user,
// "Password:" (Password) shown as dots, "Keep the user name (never the password)" (KeepUser),
// OK and Cancel.
[[nodiscard]] std::unique_ptr<QDialog> NewLoginDialog(QWidget* parent, const QString& question,
                                                      const QString& user);

// The preview's dialog (QtDialogs::ShowPreview): accepted by its Apply button alone.
[[nodiscard]] std::unique_ptr<QDialog> NewPreviewDialog(QWidget* parent, const QString& changes,
                                                        const QString& log);

// Qt's message boxes and file dialog. On the offscreen platform nobody can answer a box, so
// messages go to standard error and questions take their declining answer.
class QtDialogs : public Dialogs {
  public:
    void Show(QWidget* parent, Kind kind, const QString& text) override;
    bool AskYesNo(QWidget* parent, const QString& text) override;
    orvantis::ChangeAnswer AskChange(QWidget* parent, const QString& text) override;
    bool AskOkCancel(QWidget* parent, const QString& text) override;
    std::optional<QString> ChooseInstructionFile(QWidget* parent, const QString& folder) override;
    // A box with the address, a button that picks a folder (local:DIR), OK and Cancel.
    std::optional<QString> ChooseService(QWidget* parent, const QString& current) override;
    std::optional<Login> AskLogin(QWidget* parent, const QString& question,
                                  const QString& user) override;
    // The changes and the log in one read-only text, a search box that finds the next match
    // (from the top again at the end), "Apply" and "Close".
    bool ShowPreview(QWidget* parent, const QString& changes, const QString& log) override;
};
