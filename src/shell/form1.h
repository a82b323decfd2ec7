#pragma once

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "form/form.h"
#include "form/form_controls.h"
#include "form/form_view.h"
#include "shell/dialogs.h"
#include "shell/log_model.h"
#include "shell/run_display.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QToolButton;

// What the window takes from its surroundings; tests hand in their own.
struct ShellEnvironment {
    // Takes its type from the form's own environment, since the constructor moves it straight in
    // there.
    decltype(orvantis::form::FormEnvironment::createSession) createSession;
    QStringList arguments;  // the command line, the program first
    std::function<std::filesystem::path()> programHome;
    // Not owned. The constructor dereferences it and the window keeps the reference, so it must be
    // set beforehand and live longer than the window.
    Dialogs* dialogs = nullptr;
};

// The main window's Qt face. Its controls keep the names of the window's layout (Edit1,
// ListBox2, ...), which are also their object names; it draws them and forwards their events
// to the form, which does what the window does.
class TForm1 : public QMainWindow, public orvantis::form::FormView {
    Q_OBJECT
  public:
    explicit TForm1(ShellEnvironment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    [[nodiscard]] orvantis::form::Form& Form() { return *form_; }

    // FormView
    void AddBook(const std::string& name) override;
    void ClearBooks() override;
    void ShowService(const std::string& text) override;
    int BookCount() override;
    bool BookSelected(int row) override;
    void SelectAllBooks() override;
    void FocusBookList() override;
    void ClearLog() override;
    void AppendLog(const std::string& line) override;
    std::optional<std::string> SelectedLogLine() override;
    std::string InstructionFile() override;
    void SetInstructionFile(const std::string& path) override;
    bool PromptTicked() override;
    bool DropKeptTicked() override;
    void ShowStatus(const std::string& text) override;
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override;
    void ShowWaiting(const std::string& call) override;
    void Refresh() override;
    void EnableRunControls(bool enabled) override;
    void DisableAllControls() override;
    void ShowMessage(orvantis::form::MessageKind kind, const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    orvantis::ChangeAnswer AskChange(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<std::string> ChooseInstructionFile(const std::string& folder) override;
    std::optional<std::string> ChooseService(const std::string& current) override;
    std::optional<Login> AskLogin(const std::string& question, const std::string& user) override;
    bool ShowPreview(const std::string& changes, const std::string& log) override;
    void ProcessPendingEvents() override;
    void Close() override { close(); }
    void Quit(int status) override;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // A control of the table, made as its kind says and named as it names it.
    QWidget* MakeControl(const orvantis::form::ControlSpec& spec);
    // The control of the table named name, as the widget it was made.
    template <typename Widget>
    Widget* ControlNamed(std::string_view name) const;
    void BuildLayout();

    Dialogs& dialogs_;

    QLabel* Label3;
    QLineEdit* Edit1;
    QToolButton* BitBtn1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QLabel* Label1;
    QListWidget* ListBox2;
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button5;
    QLabel* Label2;
    QListView* ListBox1;
    QPushButton* Button2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    std::array<QWidget*, orvantis::form::kControls.size()> controls_{};  // as kControls
    QLabel* statusText_;
    LogModel* log_;
    std::unique_ptr<RunDisplay> display_;
    std::unique_ptr<orvantis::form::Form> form_;
};
