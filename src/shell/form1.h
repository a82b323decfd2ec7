#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

#include "processing/run_host.h"
#include "processing/run_setup.h"
#include "processing/run_state.h"
#include "rewrite/address_rewriter.h"
#include "rules/rule_list.h"
#include "service/address_book_service.h"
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
    std::function<std::shared_ptr<orvantis::Session>()> createSession;
    QStringList arguments;  // the command line, the program first
    std::function<std::filesystem::path()> programHome;
    Dialogs* dialogs = nullptr;
};

// The main window. Its controls keep the names of the window's layout (Edit1, ListBox2, ...),
// which are also their object names. It hosts processing runs.
class TForm1 : public QMainWindow, public orvantis::RunHost {
    Q_OBJECT
  public:
    explicit TForm1(ShellEnvironment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up sequence, the first time only.
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void ListBox1DblClick();

    [[nodiscard]] const orvantis::RunState& State() const { return state_; }
    [[nodiscard]] orvantis::RunState& State() { return state_; }
    [[nodiscard]] const orvantis::RuleList& Rules() const { return ruleList_; }
    // True once the program end sequence has run.
    [[nodiscard]] bool Ended() const { return ended_; }

    // RunHost
    void ProcessPendingEvents() override;
    bool PromptTicked() override;
    bool Confirm(const std::string& question) override;
    bool ConfirmStop(const std::string& question) override;
    void AppendLog(const std::string& line) override;
    int BookRowCount() override;
    bool BookRowSelected(int row) override;
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override;
    void ShowWaiting(const std::string& call) override;
    void EndProgram() override;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildLayout();
    void StartUp();
    void ListAddressBooks(const orvantis::OpenedService& opened);
    void LoadRules();
    void UnattendedRun();
    void RunProcessing();
    void ShowUnreadParts();
    void FormDestroy();
    void ShowError(const std::exception& error);
    // False after a close request; else shows what the run has shown so far, for a question.
    bool ReadyToAsk();
    // Runs a handler's work; what it raises is shown in the default error box.
    void Guarded(const std::function<void()>& work);

    ShellEnvironment environment_;
    Dialogs& dialogs_;

    QLabel* Label3;
    QLineEdit* Edit1;
    QToolButton* BitBtn1;
    QLabel* Label1;
    QListWidget* ListBox2;
    QPushButton* Button1;
    QLabel* Label2;
    QListView* ListBox1;
    QPushButton* Button2;
    QCheckBox* CheckBox1;
    LogModel* log_;
    std::unique_ptr<RunDisplay> display_;
    QString openDialogFolder_;

    // Input is taken about a hundred times a second during a run: asking the event loop at
    // every entry cost more than the run's own work.
    static constexpr qint64 kEventIntervalMs = 10;
    QElapsedTimer sinceEvents_;

    bool activated_ = false;
    bool closeRequested_ = false;
    bool ended_ = false;
    int exitStatus_ = 0;

    std::shared_ptr<orvantis::Session> Session;
    std::shared_ptr<orvantis::Account> Account;
    std::shared_ptr<orvantis::Collection<orvantis::AddressBook>> BookList;
    std::filesystem::path WinDir;
    orvantis::RuleList ruleList_;
    orvantis::AddressRewriter rewriter_{ruleList_};
    orvantis::RunState state_;
};
