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
#include <QVBoxLayout>

namespace {

constexpr int kButtonSize = 28;

QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

std::vector<std::string> Utf8(const QStringList& texts) {
    std::vector<std::string> utf8;
    for (const QString& text : texts) utf8.push_back(text.toStdString());
    return utf8;
}

Dialogs::Kind KindOf(orvantis::form::MessageKind kind) {
    switch (kind) {
        case orvantis::form::MessageKind::Error:
            return Dialogs::Kind::Error;
        case orvantis::form::MessageKind::Warning:
            return Dialogs::Kind::Warning;
        case orvantis::form::MessageKind::Information:
            return Dialogs::Kind::Information;
        case orvantis::form::MessageKind::Confirmation:
            return Dialogs::Kind::Confirmation;
    }
    return Dialogs::Kind::Information;
}

}  // namespace

TForm1::TForm1(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), dialogs_(*environment.dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("ORVANTIS"));
    BuildLayout();
    form_ = std::make_unique<orvantis::form::Form>(
        *this, orvantis::form::FormEnvironment{std::move(environment.createSession),
                                               Utf8(environment.arguments),
                                               std::move(environment.programHome)});
}

TForm1::~TForm1() = default;

void TForm1::BuildLayout() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    Label3 = Named(new QLabel(QStringLiteral("Search/Replace Instruction File:")), "Label3");
    Edit1 = Named(new QLineEdit, "Edit1");
    BitBtn1 = Named(new QToolButton, "BitBtn1");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BitBtn1->setFixedSize(kButtonSize, kButtonSize);
    Edit1->setReadOnly(true);  // the browse button is the way to another file
    Label4 = Named(new QLabel(QStringLiteral("Address Book Service:")), "Label4");
    Edit2 = Named(new QLineEdit, "Edit2");
    Edit2->setReadOnly(true);
    Button3 = Named(new QPushButton(QStringLiteral("Change...")), "Button3");
    Label1 = Named(new QLabel(QStringLiteral("Address Books:")), "Label1");
    ListBox2 = Named(new QListWidget, "ListBox2");
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2->setMinimumHeight(4 * ListBox2->fontMetrics().height() + 8);
    Button1 = Named(new QPushButton(QStringLiteral("Go!")), "Button1");
    Button4 = Named(new QPushButton(QStringLiteral("Preview")), "Button4");
    Button5 = Named(new QPushButton(QStringLiteral("Undo last run")), "Button5");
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
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Drop the old addresses kept for a transition")),
                      "CheckBox2");
    for (QPushButton* button : {Button1, Button4, Button5, Button2, Button3})
        button->setMinimumWidth(button->sizeHint().width());

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Edit1, 1, 0);
    grid->addWidget(BitBtn1, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(Edit2, 3, 0);
    grid->addWidget(Button3, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(ListBox2, 5, 0);
    auto* runButtons = new QVBoxLayout;
    runButtons->addWidget(Button1);
    runButtons->addWidget(Button4);
    runButtons->addWidget(Button5);
    runButtons->addStretch();
    grid->addLayout(runButtons, 5, 1);
    grid->addWidget(Label2, 6, 0);
    grid->addWidget(ListBox1, 7, 0);
    grid->addWidget(Button2, 7, 1, Qt::AlignTop);
    grid->addWidget(CheckBox1, 8, 0);
    grid->addWidget(CheckBox2, 9, 0);
    grid->setRowStretch(5, 1);
    grid->setRowStretch(7, 4);
    grid->setColumnStretch(0, 1);
    setCentralWidget(central);
    statusBar()->setSizeGripEnabled(true);
    // The form's own texts (a run's summary with its paths) wrap rather than being cut off; a
    // run's progress is shown over them while it goes.
    statusText_ = Named(new QLabel, "StatusText");
    statusText_->setWordWrap(true);
    statusText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(statusText_, 1);
    display_ = std::make_unique<RunDisplay>(*log_, *statusBar());
    resize(680, 540);

    setTabOrder(ListBox2, Button1);
    setTabOrder(Button1, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Button2);
    setTabOrder(Button2, ListBox1);
    setTabOrder(ListBox1, Edit1);
    setTabOrder(Edit1, BitBtn1);
    setTabOrder(BitBtn1, Edit2);
    setTabOrder(Edit2, Button3);
    setTabOrder(Button3, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);

    connect(Button1, &QPushButton::clicked, this, [this] { form_->Button1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { form_->Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { form_->Button5Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { form_->Button2Click(); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { form_->BitBtn1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { form_->Button3Click(); });
    connect(ListBox1, &QListView::doubleClicked, this, [this] { form_->ListBox1DblClick(); });
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_->FormActivate();
}

// Platforms without window activation (offscreen) still start up once the window shows.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    QTimer::singleShot(0, this, [this] { form_->FormActivate(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (form_->CloseRequested()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::AddBook(const std::string& name) { ListBox2->addItem(Text(name)); }

void TForm1::ClearBooks() { ListBox2->clear(); }

void TForm1::ShowService(const std::string& text) { Edit2->setText(Text(text)); }

int TForm1::BookCount() { return ListBox2->count(); }

bool TForm1::BookSelected(int row) { return ListBox2->item(row)->isSelected(); }

void TForm1::SelectAllBooks() { ListBox2->selectAll(); }

void TForm1::FocusBookList() { ListBox2->setFocus(); }

void TForm1::ClearLog() { log_->Clear(); }

void TForm1::AppendLog(const std::string& line) { display_->AppendLog(line); }

std::optional<std::string> TForm1::SelectedLogLine() {
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return std::nullopt;
    return selected.front().data().toString().toStdString();
}

std::string TForm1::InstructionFile() { return Edit1->text().toStdString(); }

void TForm1::SetInstructionFile(const std::string& path) { Edit1->setText(Text(path)); }

bool TForm1::PromptTicked() { return CheckBox1->isChecked(); }

bool TForm1::DropKeptTicked() { return CheckBox2->isChecked(); }

void TForm1::ShowStatus(const std::string& text) { statusText_->setText(Text(text)); }

void TForm1::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    display_->ShowProgress(bookName, pass, entry, count);
}

void TForm1::ShowWaiting(const std::string& call) { display_->ShowWaiting(call); }

void TForm1::Refresh() { display_->Refresh(); }

void TForm1::EnableRunControls(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{BitBtn1, Button1, Button4, Button5, Button3})
        control->setEnabled(enabled);
}

void TForm1::DisableAllControls() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{BitBtn1, CheckBox1, CheckBox2, Button1, Button2, ListBox2,
                                         Edit1, Edit2, Button3, Button4, Button5}) {
        control->setEnabled(false);
    }
}

void TForm1::ShowMessage(orvantis::form::MessageKind kind, const std::string& text) {
    dialogs_.Show(this, KindOf(kind), Text(text));
}

bool TForm1::AskYesNo(const std::string& text) { return dialogs_.AskYesNo(this, Text(text)); }

orvantis::ChangeAnswer TForm1::AskChange(const std::string& text) {
    return dialogs_.AskChange(this, Text(text));
}

bool TForm1::AskOkCancel(const std::string& text) { return dialogs_.AskOkCancel(this, Text(text)); }

std::optional<std::string> TForm1::ChooseInstructionFile(const std::string& folder) {
    const auto chosen = dialogs_.ChooseInstructionFile(this, Text(folder));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

std::optional<std::string> TForm1::ChooseService(const std::string& current) {
    const auto chosen = dialogs_.ChooseService(this, Text(current));
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

std::optional<orvantis::form::FormView::Login> TForm1::AskLogin(const std::string& question,
                                                                const std::string& user) {
    const auto login = dialogs_.AskLogin(this, Text(question), Text(user));
    if (!login) return std::nullopt;
    return Login{login->user.toStdString(), login->password.toStdString(), login->keepUser};
}

bool TForm1::ShowPreview(const std::string& changes, const std::string& log) {
    return dialogs_.ShowPreview(this, Text(changes), Text(log));
}

void TForm1::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void TForm1::Quit(int status) { QCoreApplication::exit(status); }
