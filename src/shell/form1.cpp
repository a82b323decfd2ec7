/*
 * Builds the main window from the control table and stands between Qt and the form. A click or
 * window event calls a method of form_; the form answers by calling the FormView methods here,
 * which change the widgets, pass log and progress to display_, or put a question through dialogs_.
 * Text crosses this border as UTF-8 in std::string on the form's side and as QString on Qt's. The
 * widgets have to be built before the form, which receives this window as its view.
 */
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

// The bytes are read as UTF-8; a sequence that is not valid becomes a replacement character, so
// such text does not convert back to the same bytes.
QString Text(const std::string& bytes) { return QString::fromStdString(bytes); }

// Hands the widget back with its own type, so that it can be named in the expression that creates
// it.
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

}  // namespace

// The dialogs pointer must not be null, and its object has to outlive the window, which keeps a
// reference. The environment is taken by value so that its functions can be moved on to the form.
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

// Members go in reverse order of declaration: first form_, then display_, and only afterwards the
// child widgets and the log model that display_ refers to.
TForm1::~TForm1() = default;

// The widget is returned without a parent; the grid in BuildLayout gives it one. Each kind needs a
// case here, or control is still null when its name is set below.
QWidget* TForm1::MakeControl(const orvantis::form::ControlSpec& spec) {
    using orvantis::form::ControlKind;
    const QString caption = QString::fromUtf8(spec.caption);
    QWidget* control = nullptr;
    switch (spec.kind) {
        case ControlKind::Label:
            control = new QLabel(caption);
            break;
        case ControlKind::BookList: {
            auto* list = new QListWidget;
            // Ctrl and Shift pick several books; BookSelected reads the choice row by row.
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            control = list;
            break;
        }
        case ControlKind::DefaultButton:
        case ControlKind::Button:
            control = new QPushButton(caption);
            break;
        case ControlKind::LogList: {
            auto* list = new QListView;
            // Lets the view measure one row and use its size for them all, which matters for a
            // long log. It holds only while the rows are equally high.
            list->setUniformItemSizes(true);
            // With one row at most selected, SelectedLogLine can take the first index as the
            // answer.
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers);
            control = list;
            break;
        }
        case ControlKind::FileBox: {
            auto* box = new QLineEdit;
            box->setReadOnly(true);  // the button beside it is the way to another
            control = box;
            break;
        }
        case ControlKind::FolderButton: {
            auto* button = new QToolButton;
            button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
            button->setFixedSize(kButtonSize, kButtonSize);
            control = button;
            break;
        }
        case ControlKind::CheckBox:
            control = new QCheckBox(caption);
            break;
    }
    control->setObjectName(QLatin1String(spec.name));
    return control;
}

// The cast is unchecked: Widget has to be the class, or a base of it, that MakeControl creates for
// that control's kind.
template <typename Widget>
Widget* TForm1::ControlNamed(std::string_view name) const {
    return static_cast<Widget*>(controls_.at(orvantis::form::ControlIndex(name)));
}

void TForm1::BuildLayout() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    // The whole table is made first, because ControlNamed reads controls_, whose entries are null
    // until then.
    for (std::size_t i = 0; i < orvantis::form::kControls.size(); ++i)
        controls_[i] = MakeControl(orvantis::form::kControls[i]);
    Label3 = ControlNamed<QLabel>("Label3");
    Edit1 = ControlNamed<QLineEdit>("Edit1");
    BitBtn1 = ControlNamed<QToolButton>("BitBtn1");
    Label4 = ControlNamed<QLabel>("Label4");
    Edit2 = ControlNamed<QLineEdit>("Edit2");
    Button3 = ControlNamed<QPushButton>("Button3");
    Label1 = ControlNamed<QLabel>("Label1");
    ListBox2 = ControlNamed<QListWidget>("ListBox2");
    // Room for four lines of text and 8 pixels more: a font 16 pixels high gives 4 * 16 + 8 = 72.
    ListBox2->setMinimumHeight(4 * ListBox2->fontMetrics().height() + 8);
    Button1 = ControlNamed<QPushButton>("Button1");
    Button4 = ControlNamed<QPushButton>("Button4");
    Button5 = ControlNamed<QPushButton>("Button5");
    Label2 = ControlNamed<QLabel>("Label2");
    log_ = new LogModel(this);
    ListBox1 = ControlNamed<QListView>("ListBox1");
    ListBox1->setModel(log_);
    ListBox1->setMinimumHeight(14 * ListBox1->fontMetrics().height() + 8);
    Button2 = ControlNamed<QPushButton>("Button2");
    CheckBox1 = ControlNamed<QCheckBox>("CheckBox1");
    CheckBox2 = ControlNamed<QCheckBox>("CheckBox2");
    // The preferred width becomes the least width, so a narrow window does not cut the captions.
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
    // Spare height goes to the books and the log as 1 to 4: of 100 extra pixels, about 20 and 80.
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
    // Added as a normal widget, not a permanent one, so a temporary status message hides it and
    // clearing that message brings it back.
    statusBar()->addWidget(statusText_, 1);
    // The display keeps references to the model and the status bar, so both have to exist by now.
    display_ = std::make_unique<RunDisplay>(*log_, *statusBar());
    resize(680, 540);

    // The Tab key follows the order of the table, not of the grid. A control that takes no focus
    // is skipped: of A, B and C with B skipped, A leads to C. Qt needs both widgets in one window,
    // so this comes after they are placed.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < orvantis::form::kControls.size(); ++i) {
        if (!orvantis::form::TakesFocus(orvantis::form::kControls[i])) continue;
        if (previous != nullptr) setTabOrder(previous, controls_[i]);
        previous = controls_[i];
    }

    // form_ is still null while these are connected; each lambda looks it up through this when the
    // click comes.
    connect(Button1, &QPushButton::clicked, this, [this] { form_->Go(); });
    connect(Button4, &QPushButton::clicked, this, [this] { form_->PreviewThenApply(); });
    connect(Button5, &QPushButton::clicked, this, [this] { form_->UndoLastRun(); });
    connect(Button2, &QPushButton::clicked, this, [this] { form_->Exit(); });
    connect(BitBtn1, &QToolButton::clicked, this, [this] { form_->ChooseInstructionFile(); });
    connect(Button3, &QPushButton::clicked, this, [this] { form_->ChooseService(); });
    connect(ListBox1, &QListView::doubleClicked, this, [this] { form_->ShowLogLine(); });
}

// The event comes on losing activation too, hence the second test. The form hears of each return
// to the window, besides the call from showEvent, so Activated has to bear repeated calls.
void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) form_->Activated();
}

// Platforms without window activation (offscreen) still start up once the window shows.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The zero timer puts the call off until the event loop runs again, after the show event is
    // done. With this as its context, it is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { form_->Activated(); });
}

// The form decides; an ignored event leaves the window open. Close() comes through here as well.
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

// The row has to be from 0 to BookCount() - 1: item() returns null for others.
bool TForm1::BookSelected(int row) { return ListBox2->item(row)->isSelected(); }

void TForm1::SelectAllBooks() { ListBox2->selectAll(); }

void TForm1::FocusBookList() { ListBox2->setFocus(); }

void TForm1::ClearLog() { log_->Clear(); }

// Goes through the display, which gathers lines before they become rows, whereas ClearLog acts on
// the model at once.
void TForm1::AppendLog(const std::string& line) { display_->AppendLog(line); }

std::optional<std::string> TForm1::SelectedLogLine() {
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return std::nullopt;
    return selected.front().data().toString().toStdString();
}

std::string TForm1::InstructionFile() { return Edit1->text().toStdString(); }

// Read-only stops typing, not this call.
void TForm1::SetInstructionFile(const std::string& path) { Edit1->setText(Text(path)); }

bool TForm1::PromptTicked() { return CheckBox1->isChecked(); }

bool TForm1::DropKeptTicked() { return CheckBox2->isChecked(); }

// While a run's message covers the label, the new text waits beneath it.
void TForm1::ShowStatus(const std::string& text) { statusText_->setText(Text(text)); }

void TForm1::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    display_->ShowProgress(bookName, pass, entry, count);
}

void TForm1::ShowWaiting(const std::string& call) { display_->ShowWaiting(call); }

void TForm1::Refresh() { display_->Refresh(); }

// Controls not marked as run controls in the table keep their state.
void TForm1::EnableRunControls(bool enabled) {
    for (std::size_t i = 0; i < orvantis::form::kControls.size(); ++i) {
        if (orvantis::form::kControls[i].runControl) controls_[i]->setEnabled(enabled);
    }
}

void TForm1::DisableAllControls() {
    for (std::size_t i = 0; i < orvantis::form::kControls.size(); ++i) {
        if (orvantis::form::DisabledAtEnd(orvantis::form::kControls[i]))
            controls_[i]->setEnabled(false);
    }
}

void TForm1::ShowMessage(orvantis::form::MessageKind kind, const std::string& text) {
    dialogs_.Show(this, kind, Text(text));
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

// The dialogs and the form each have their own Login type, so the fields are converted one by one;
// a cancelled box stays nothing.
std::optional<orvantis::form::FormView::Login> TForm1::AskLogin(const std::string& question,
                                                                const std::string& user) {
    const auto login = dialogs_.AskLogin(this, Text(question), Text(user));
    if (!login) return std::nullopt;
    return Login{login->user.toStdString(), login->password.toStdString(), login->keepUser};
}

bool TForm1::ShowPreview(const std::string& changes, const std::string& log) {
    return dialogs_.ShowPreview(this, Text(changes), Text(log));
}

// Clicks, repaints and the display's timer are handled inside this call, so a button still enabled
// can enter the form again while an earlier call to it is unfinished.
void TForm1::ProcessPendingEvents() { QCoreApplication::processEvents(); }

// Only asks the event loop to end with this status; the call itself returns, and its caller runs
// on.
void TForm1::Quit(int status) { QCoreApplication::exit(status); }
