#include "form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "base/path_text.h"
#include "base/text.h"
#include "processing/address_book_processor.h"
#include "processing/run_files.h"

namespace {

constexpr int kButtonSize = 28;

QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }

// The default error box's text: the error's own, with a full stop added when it has none.
QString ErrorText(const std::exception& error) {
    QString text = QString::fromUtf8(error.what());
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

TForm1::TForm1(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), environment_(std::move(environment)), dialogs_(*environment_.dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ORVANTIS"));
    BuildLayout();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildLayout() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    Label3 = Named(new QLabel(QStringLiteral("Search/Replace Instruction File:")), "Label3");
    Edit1 = Named(new QLineEdit, "Edit1");
    BitBtn1 = Named(new QToolButton, "BitBtn1");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BitBtn1->setFixedSize(kButtonSize, kButtonSize);
    Label1 = Named(new QLabel(QStringLiteral("Address Books:")), "Label1");
    ListBox2 = Named(new QListWidget, "ListBox2");
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2->setMinimumHeight(4 * ListBox2->fontMetrics().height() + 8);
    Button1 = Named(new QPushButton(QStringLiteral("Go!")), "Button1");
    Label2 = Named(new QLabel(QStringLiteral("Address Book Entries:")), "Label2");
    log_ = new LogModel(this);
    ListBox1 = Named(new QListView, "ListBox1");
    ListBox1->setModel(log_);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setMinimumHeight(14 * ListBox1->fontMetrics().height() + 8);
    Button2 = Named(new QPushButton(QStringLiteral("Exit")), "Button2");
    CheckBox1 =
        Named(new QCheckBox(QStringLiteral("Prompt on changes to eMail addresses")), "CheckBox1");
    for (QPushButton* button : {Button1, Button2})
        button->setMinimumWidth(button->sizeHint().width());

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(BitBtn1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(ListBox2, 3, 0);
    grid->addWidget(Button1, 3, 1, Qt::AlignTop);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(ListBox1, 5, 0);
    grid->addWidget(Button2, 5, 1, Qt::AlignTop);
    grid->addWidget(CheckBox1, 6, 0);
    grid->setRowStretch(3, 1);
    grid->setRowStretch(5, 4);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
    statusBar()->setSizeGripEnabled(true);
    display_ = std::make_unique<RunDisplay>(*log_, *statusBar());
    resize(680, 540);

    setTabOrder(ListBox2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, ListBox1);
    setTabOrder(ListBox1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, CheckBox1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ListBox1, &QListView::doubleClicked, this, [this] { ListBox1DblClick(); });
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// Platforms without window activation (offscreen) still start up once the window shows.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm1::FormActivate() {
    if (activated_) return;
    activated_ = true;
    ListBox2->setFocus();
    Guarded([this] { StartUp(); });
}

void TForm1::StartUp() {
    Session = environment_.createSession();
    orvantis::OpenedService opened;
    try {
        opened = orvantis::OpenService(Session);
    } catch (const std::exception&) {
        dialogs_.Show(this, Dialogs::Kind::Error, QStringLiteral("Unable to login!"));
        exitStatus_ = 1;
        close();
        return;
    }
    ListAddressBooks(opened);
    WinDir = environment_.programHome();
    Edit1->setText(
        QString::fromStdString(orvantis::PathText(WinDir / orvantis::kDefaultRulesFileName)));
    LoadRules();
    openDialogFolder_ = QString::fromStdString(orvantis::PathText(WinDir));
    const QStringList& arguments = environment_.arguments;
    if (arguments.size() >= 2 && orvantis::AsciiUpperCopy(arguments[1].toStdString()) == "/AUTO")
        UnattendedRun();
}

void TForm1::ListAddressBooks(const orvantis::OpenedService& opened) {
    Account = opened.account;
    BookList = opened.bookList;
    for (const std::string& name : opened.bookNames) ListBox2->addItem(Text(name));
}

void TForm1::LoadRules() {
    const std::string warning =
        orvantis::ReadInstructionFile(orvantis::Utf8Path(Edit1->text().toStdString()), ruleList_);
    if (warning.empty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(Text(warning));
    }
}

void TForm1::UnattendedRun() {
    ListBox2->selectAll();
    for (QWidget* control :
         std::initializer_list<QWidget*>{BitBtn1, CheckBox1, Button1, Button2, ListBox2, Edit1}) {
        control->setEnabled(false);
    }
    try {
        RunProcessing();
    } catch (const std::exception& error) {
        exitStatus_ = 1;  // the process tells a script that the unattended run failed
        ShowError(error);
    }
    close();
}

void TForm1::Button1Click() {
    log_->Clear();
    BitBtn1->setEnabled(false);
    Button1->setEnabled(false);
    Guarded([this] { RunProcessing(); });
    Button1->setEnabled(true);
    BitBtn1->setEnabled(true);
    if (closeRequested_ && !ended_) close();
}

void TForm1::RunProcessing() {
    // Before start-up has read the home folder, the log still goes to the program's home.
    const auto home = WinDir.empty() ? environment_.programHome() : WinDir;
    orvantis::AddressBookProcessor processor(state_, *this, rewriter_, Session.get(), BookList,
                                             {home / orvantis::kLogFileName});
    processor.ProcessAddressBooks();
    ShowUnreadParts();
}

// What of the selected books the service could not read (and so left as it was) is told in
// the status bar once the run has ended.
void TForm1::ShowUnreadParts() {
    if (ended_) return;  // the run ended the program: the books are released
    QStringList unread;
    for (const auto& part : orvantis::UnreadParts(*BookList, ListBox2->count(), [this](int row) {
             return ListBox2->item(row)->isSelected();
         }))
        unread << Text(part);
    if (!unread.isEmpty())
        statusBar()->showMessage(QStringLiteral("Not read, left as it was: ") +
                                 unread.join(QStringLiteral("; ")));
}

void TForm1::Button2Click() {
    if (!state_.RunActive) {
        close();
        return;
    }
    state_.ExitRequested = true;
}

void TForm1::BitBtn1Click() {
    Guarded([this] {
        const auto chosen = dialogs_.ChooseInstructionFile(this, openDialogFolder_);
        if (!chosen) return;
        orvantis::FreeRules(ruleList_);
        Edit1->setText(*chosen);
        LoadRules();
    });
}

void TForm1::ListBox1DblClick() {
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return;
    dialogs_.Show(this, Dialogs::Kind::Information, selected.front().data().toString());
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (state_.RunActive) {
        // The run goes on to its end and saves its log; the window closes after it.
        closeRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
    EndProgram();
}

// The program end sequence: changes are stored, the service references are released with
// the session last, and the event loop is told to end.
void TForm1::EndProgram() {
    if (ended_) return;
    ended_ = true;
    try {
        if (Session) Session->WriteBack();
    } catch (const std::exception& error) {
        ShowError(error);
    }
    state_.Release();
    BookList.reset();
    Account.reset();
    rewriter_.ClearNewDisplayName();
    Session.reset();
    QCoreApplication::exit(exitStatus_);
}

void TForm1::FormDestroy() { orvantis::FreeRules(ruleList_); }

void TForm1::ShowError(const std::exception& error) {
    dialogs_.Show(this, Dialogs::Kind::Error, ErrorText(error));
}

void TForm1::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

void TForm1::ProcessPendingEvents() {
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) return;
    QCoreApplication::processEvents();
    sinceEvents_.start();
}

bool TForm1::PromptTicked() { return CheckBox1->isChecked(); }

// After a close request nobody is expected to answer: questions are declined at once. A
// question is asked with the log and progress so far on the screen.
bool TForm1::ReadyToAsk() {
    if (closeRequested_) return false;
    display_->Refresh();
    return true;
}

bool TForm1::Confirm(const std::string& question) {
    return ReadyToAsk() && dialogs_.AskYesNo(this, Text(question));
}

bool TForm1::ConfirmStop(const std::string& question) {
    return ReadyToAsk() && dialogs_.AskOkCancel(this, Text(question));
}

void TForm1::AppendLog(const std::string& line) { display_->AppendLog(line); }

int TForm1::BookRowCount() { return ListBox2->count(); }

bool TForm1::BookRowSelected(int row) { return ListBox2->item(row)->isSelected(); }

void TForm1::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    display_->ShowProgress(bookName, pass, entry, count);
}

void TForm1::ShowWaiting(const std::string& call) { display_->ShowWaiting(call); }
