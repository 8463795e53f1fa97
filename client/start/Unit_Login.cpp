/*
 * Runs the start window. A login is checked against the lines of the users file, and the level
 * picks a row of the rights table. That row enables the four big buttons and sets the window
 * height, so the buttons come into view only when at least one is open. The buttons open the
 * connection, settings and administration windows; the modal ones wait in a local event loop that
 * ends when the window is hidden by code or destroyed. The constructor builds the controls, then
 * starts the demo server and resets the level with every button disabled. Helpers also clear the
 * charge files at the program end.
 */
#include "Unit_Login.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "DemoServerControl.h"
#include "Prompts.h"
#include "Unit_Admin.h"
#include "UsersFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

TForm_Login* Form_Login = nullptr;
// Empty until the work windows install it; ApplyAccessRights calls it only when it is set.
std::function<void(bool full)> ApplyWorkAccessRights;

namespace {

const QString LabelUserName = QStringLiteral("Логин  ");
const QString LabelPassword = QStringLiteral("Пароль");
const QString HintUserName = QStringLiteral("Введите в это поле логин пользователя");
const QString HintPassword = QStringLiteral("Введите в это поле пароль");
const QString CaptionShowPass = QStringLiteral("Показывать пароль");
const QString HintAutorize = QStringLiteral("Выполнить авторизацию");
const QString CaptionAccessLevel = QStringLiteral("Ваш уровень доступа:");
const QString HintShowWork = QStringLiteral("Перейти к окну подключения");
const QString HintShowMnemo = QStringLiteral("Перейти к отображению мнемосхемы");
const QString HintShowSettings = QStringLiteral("Перейти к окну настроек");
const QString HintShowAdmin = QStringLiteral("Перейти к редактированию доступа");
const QString DefaultLogin = QStringLiteral("Demo");

// Indexed by the level itself, so the rows follow the order lvlMnemo to lvlDeveloper. For example,
// the operator row opens only the work and the mnemonic diagram.
constexpr TAccessRights RightsTable[] = {
    // work, mnemo, settings, admin, full
    {false, true, false, false, false}, // lvlMnemo
    {true, true, false, false, false},  // lvlOperator
    {false, false, false, true, false}, // lvlAdministrator
    {true, true, true, true, true},     // lvlDeveloper
};

void ShowBox(const QString& code)
{
    const TMessageEntry& entry = Message(code);
    Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
}

// Ends a modal wait when the window is hidden by code (not when it is only
// minimized) or destroyed.
class HideWatcher : public QObject {
public:
    // The filter and the destroyed connection are in place before ShowModal shows the window, so a
    // hide during show is caught too.
    HideWatcher(QWidget* window, QEventLoop& loop) : m_Loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { Finish(); });
    }
    bool Finished() const { return m_Finished; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Minimizing by the window system is spontaneous and keeps the wait. Returning false lets
        // the window still get every event.
        if (event->type() == QEvent::Hide && !event->spontaneous())
            Finish();
        return false;
    }

private:
    void Finish()
    {
        // Recorded so that ShowModal can skip the loop when the window hid during show(), where
        // exec() would never be quit.
        m_Finished = true;
        m_Loop.quit();
    }
    QEventLoop& m_Loop;
    bool m_Finished = false;
};

// A window shown so that nothing else takes input until it is hidden again.
void ShowModal(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    // The window may be destroyed while the loop runs; its modality is restored only if it still
    // exists.
    QPointer<QWidget> guard(window);
    const Qt::WindowModality modality = window->windowModality();
    // Other windows of the program get no input until the loop ends.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window->show();
    if (!watcher.Finished())
        loop.exec();
    if (guard)
        guard->setWindowModality(modality);
}

QToolButton* MakeBigButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const QString& hint, const QRect& geometry)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(64, 64));
    button->setToolTip(hint);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TAccessRights AccessRightsOf(int level)
{
    // Any other level, lvlNone included, gives the all-false default.
    return level >= lvlMnemo && level <= lvlDeveloper ? RightsTable[level] : TAccessRights{};
}

int UserLevelFromLines(const QStringList& lines, const QString& login, const QString& password)
{
    for (const QString& line : lines) {
        const auto user = ParseUserLine(line);
        // The first matching line wins and lines that do not parse are skipped. The login is
        // compared case-sensitively.
        if (user && user->Login == login && PasswordAccepted(user->Password, password))
            return user->Level;
    }
    return lvlNone;
}

int ClearChargeFiles(const QString& chargeFolderSetting)
{
    QString folder = chargeFolderSetting;
    // For example, "charge\data" becomes "charge/data". absoluteFilePath resolves it against the
    // working folder and leaves an absolute path as it is.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(QDir::current().absoluteFilePath(folder));
    // Name filters without QDir::CaseSensitive match ".CRG" too, as the file search always did.
    const QStringList names = dir.entryList({QStringLiteral("*.crg")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    int deleted = 0;
    for (const QString& name : names)
        deleted += QFile::remove(dir.filePath(name)) ? 1 : 0;
    return deleted;
}

void OfferChargeFilesClearing(const QString& chargeFolderSetting)
{
    // Only levels above lvlAdministrator go on to the question.
    if (CurrentAccessLevel <= lvlAdministrator)
        return;
    const TMessageEntry& question = Message(QStringLiteral("e040"));
    // Files are deleted only on IDYES; any other answer leaves them.
    if (Prompts().MessageBox(question.Text, question.Caption, question.Flags) == IDYES)
        ClearChargeFiles(chargeFolderSetting);
}

TForm_Login::TForm_Login(std::unique_ptr<DemoServerControl> demoServer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      DemoServerProcess(demoServer ? std::move(demoServer) : std::make_unique<DemoServerControl>())
{
    setObjectName(QStringLiteral("Form_Login"));
    // FormCreate uses the buttons and the edits, so they must exist first.
    BuildControls();
    FormCreate();
}

TForm_Login::~TForm_Login()
{
    if (Form_Login == this)
        Form_Login = nullptr;
}

void TForm_Login::BuildControls()
{
    setFixedWidth(LoginWindowWidth);

    lbl_UserNameLabel = new QLabel(LabelUserName, this);
    lbl_UserNameLabel->setObjectName(QStringLiteral("lbl_UserNameLabel"));
    lbl_UserNameLabel->setGeometry(8, 4, 120, 16);
    lbl_UserName = new QLineEdit(this);
    lbl_UserName->setObjectName(QStringLiteral("lbl_UserName"));
    lbl_UserName->setToolTip(HintUserName);
    lbl_UserName->setGeometry(8, 20, 120, 23);
    lbl_UserNameLabel->setBuddy(lbl_UserName);

    lbl_PasswordLabel = new QLabel(LabelPassword, this);
    lbl_PasswordLabel->setObjectName(QStringLiteral("lbl_PasswordLabel"));
    lbl_PasswordLabel->setGeometry(136, 4, 110, 16);
    lbl_Password = new QLineEdit(this);
    lbl_Password->setObjectName(QStringLiteral("lbl_Password"));
    lbl_Password->setToolTip(HintPassword);
    lbl_Password->setEchoMode(QLineEdit::Password);
    lbl_Password->setGeometry(136, 20, 108, 23);
    lbl_PasswordLabel->setBuddy(lbl_Password);

    sb_Autorize = new QToolButton(this);
    sb_Autorize->setObjectName(QStringLiteral("sb_Autorize"));
    sb_Autorize->setToolTip(HintAutorize);
    sb_Autorize->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sb_Autorize->setGeometry(248, 19, 25, 25);

    chb_ShowPass = new QCheckBox(CaptionShowPass, this);
    chb_ShowPass->setObjectName(QStringLiteral("chb_ShowPass"));
    chb_ShowPass->setGeometry(8, 48, LoginWindowWidth - 16, 20);

    Label1 = new QLabel(CaptionAccessLevel, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 78);
    Label1->adjustSize();
    lbl_AccessLevel = new QLabel(this);
    lbl_AccessLevel->setObjectName(QStringLiteral("lbl_AccessLevel"));
    QFont bold = lbl_AccessLevel->font();
    bold.setBold(true);
    lbl_AccessLevel->setFont(bold);
    // The level text starts 6 pixels right of the caption's right edge; the caption has been sized
    // to its text just above.
    const int levelLeft = Label1->geometry().right() + 6;
    lbl_AccessLevel->setGeometry(levelLeft, 78, LoginWindowWidth - 4 - levelLeft, Label1->height());

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // Placed just above the bottom of the login row, it separates the row from the buttons once
    // the window grows.
    Bevel1->setGeometry(4, LoginRowHeight - 6, LoginWindowWidth - 8, 4);

    // The buttons lie below LoginRowHeight, so they are clipped from view while the height is held
    // at the login row.
    const int top = LoginRowHeight + 4;
    sb_ShowWork = MakeBigButton(this, "sb_ShowWork", QStyle::SP_ComputerIcon, HintShowWork,
                                QRect(8, top, 128, 132));
    sb_ShowMnemo = MakeBigButton(this, "sb_ShowMnemo", QStyle::SP_DesktopIcon, HintShowMnemo,
                                 QRect(145, top, 128, 132));
    sb_ShowSettings = MakeBigButton(this, "sb_ShowSettings", QStyle::SP_FileDialogDetailedView,
                                    HintShowSettings, QRect(8, top + 140, 128, 132));
    sb_ShowAdmin = MakeBigButton(this, "sb_ShowAdmin", QStyle::SP_DirHomeIcon, HintShowAdmin,
                                 QRect(145, top + 140, 128, 132));

    connect(chb_ShowPass, &QCheckBox::toggled, this, &TForm_Login::chb_ShowPassClick);
    connect(sb_Autorize, &QToolButton::clicked, this, &TForm_Login::sb_AutorizeClick);
    // Enter in either edit does the same as the authorize button.
    connect(lbl_UserName, &QLineEdit::returnPressed, this, &TForm_Login::lbl_UserNameKeyPress);
    connect(lbl_Password, &QLineEdit::returnPressed, this, &TForm_Login::lbl_UserNameKeyPress);
    connect(sb_ShowWork, &QToolButton::clicked, this, &TForm_Login::sb_ShowWorkClick);
    connect(sb_ShowMnemo, &QToolButton::clicked, this, &TForm_Login::sb_ShowMnemoClick);
    connect(sb_ShowSettings, &QToolButton::clicked, this, &TForm_Login::sb_ShowSettingsClick);
    connect(sb_ShowAdmin, &QToolButton::clicked, this, &TForm_Login::sb_ShowAdminClick);
}

void TForm_Login::FormCreate()
{
    DemoServerProcess->StartUnlessRunning();
    setWindowTitle(QCoreApplication::applicationName() + UiTexts::CaptionLogin);
    // Out of sight is not out of reach: the keyboard still gets to a clipped
    // button, so nothing is open before a login.
    for (QToolButton* button : {sb_ShowWork, sb_ShowMnemo, sb_ShowSettings, sb_ShowAdmin})
        button->setEnabled(false);
    // Equal minimum and maximum pin the height, and the width is fixed, so the operator cannot
    // resize the window.
    setMinimumHeight(LoginRowHeight);
    setMaximumHeight(LoginRowHeight);
    resize(LoginWindowWidth, LoginRowHeight);
    // The window is centred only when a primary screen exists.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    CurrentAccessLevel = lvlNone;
    lbl_UserName->setText(DefaultLogin);
}

void TForm_Login::chb_ShowPassClick(bool checked)
{
    // When checked, the password echoes the way the login edit does.
    lbl_Password->setEchoMode(checked ? lbl_UserName->echoMode() : QLineEdit::Password);
}

void TForm_Login::ApplyAccessRights(bool work, bool mnemo, bool settings, bool admin, bool full)
{
    sb_ShowWork->setEnabled(work);
    sb_ShowMnemo->setEnabled(mnemo);
    sb_ShowSettings->setEnabled(settings);
    sb_ShowAdmin->setEnabled(admin);
    // Any open button gives the full height of 398; none collapses it to the login row of 113.
    const int height = work || mnemo || settings || admin ? LoginButtonsHeight : LoginRowHeight;
    setMinimumHeight(height);
    setMaximumHeight(height);
    if (ApplyWorkAccessRights)
        ApplyWorkAccessRights(full);
}

std::optional<int> TForm_Login::GetUserAccessLevel(const QString& login, const QString& password)
{
    QStringList lines;
    if (!ReadUsersFile(UsersFileName(), lines))
        return std::nullopt;
    return UserLevelFromLines(lines, login, password);
}

void TForm_Login::sb_AutorizeClick()
{
    const QString login = lbl_UserName->text();
    // Whatever comes of the attempt, the password does not stay on the screen
    // for the next person at the console to reveal.
    const QString password = lbl_Password->text();
    lbl_Password->clear();
    const std::optional<int> level = GetUserAccessLevel(login, password);
    // An unreadable users file closes the start window, which emits Closed.
    if (!level) {
        close();
        return;
    }
    // Only levels 0 to 3 log in; lvlNone and any other value fall through to the failure below.
    if (*level >= lvlMnemo && *level <= lvlDeveloper) {
        CurrentAccessLevel = *level;
        lbl_AccessLevel->setText(AccessLevelName(*level));
        const TAccessRights rights = AccessRightsOf(*level);
        ApplyAccessRights(rights.Work, rights.Mnemo, rights.Settings, rights.Admin, rights.Full);
        // The action code is taken at acLoginMnemo plus the level, so each level has its own
        // archived code.
        ArchiveUserRecord(ActionCode[acLoginMnemo + *level] + QLatin1Char('|') + login);
        return;
    }
    // A failed login also closes the buttons a previous login had opened.
    CurrentAccessLevel = lvlNone;
    ApplyAccessRights(false, false, false, false, false);
    ShowBox(QStringLiteral("e002"));
    // The record holds the code and the login, never the password.
    ArchiveUserRecord(QStringLiteral("e002|") + login);
}

void TForm_Login::lbl_UserNameKeyPress()
{
    sb_AutorizeClick();
}

void TForm_Login::sb_ShowWorkClick()
{
    if (!ConnectionWindow)
        return;
    // MnemoMode 0 makes "К работе" open the work window and order the panels. The connection
    // window is not modal here.
    MnemoMode = 0;
    ConnectionWindow->show();
    hide();
}

void TForm_Login::sb_ShowMnemoClick()
{
    if (!ConnectionWindow)
        return;
    // The start window hides first, because ShowModal returns only once the connection window is
    // hidden by code or destroyed.
    MnemoMode = 1;
    hide();
    ShowModal(ConnectionWindow);
}

void TForm_Login::sb_ShowSettingsClick()
{
    if (SettingsWindow)
        ShowModal(SettingsWindow);
}

void TForm_Login::sb_ShowAdminClick()
{
    if (Form_Admin)
        ShowModal(Form_Admin);
}

void TForm_Login::closeEvent(QCloseEvent* event)
{
    // The base handler runs before Closed is emitted.
    QWidget::closeEvent(event);
    emit Closed();
}
