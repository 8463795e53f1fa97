/*
 * Provides the production prompts on Qt widgets and the global switch that lets a test install its
 * own IPrompts in their place. Prompts() returns the installed object, or a function-local static
 * QtPrompts when none is installed. A balloon goes either to an installed ITrayIcon target or
 * through a QtTrayIcon wrapper over the registered QSystemTrayIcon; both paths follow the hide,
 * tip, show, message order of ShowTrayBalloon. Message boxes map the flag bits to an icon and
 * fixed Russian button labels, and turn the clicked button back into an answer code.
 */
#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {

IPrompts* g_installed = nullptr;
// QPointer becomes null when the registered icon is destroyed, so Balloon then does nothing
// instead of using a deleted icon.
QPointer<QSystemTrayIcon> g_tray;
ITrayIcon* g_trayTarget = nullptr;

// The fallback picture is a filled circle on a transparent 32x32 pixmap.
QIcon PlainTrayIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x44, 0x66, 0xA3));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

class QtTrayIcon : public ITrayIcon {
public:
    // The wrapper refers to the icon and does not own it.
    explicit QtTrayIcon(QSystemTrayIcon& icon) : icon_(icon) {}
    void Hide() override { icon_.hide(); }
    void SetToolTip(const QString& text) override { icon_.setToolTip(text); }
    void Show() override
    {
        // An icon without a picture stays invisible in every tray.
        if (icon_.icon().isNull())
            icon_.setIcon(PlainTrayIcon());
        icon_.show();
    }
    void ShowMessage(const QString& title, const QString& text, int timeoutMs) override
    {
        // Where the machine has no tray the balloon has nowhere to go.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            icon_.showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
    }

private:
    QSystemTrayIcon& icon_;
};

// Created on first use and kept until the program exits.
QtPrompts& Production()
{
    static QtPrompts prompts;
    return prompts;
}

// Only the icon bits count: MB_YESNO | MB_ICONERROR (0x14) masks to 0x10 and gives Critical. Any
// other icon value gives no icon.
QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

IPrompts& Prompts()
{
    // When nothing is installed, the production prompts are used.
    return g_installed ? *g_installed : static_cast<IPrompts&>(Production());
}

IPrompts* SetPrompts(IPrompts* p)
{
    IPrompts* old = g_installed;
    g_installed = p;
    return old;
}

void SetBalloonTrayIcon(QSystemTrayIcon* icon)
{
    g_tray = icon;
}

void SetBalloonTrayTarget(ITrayIcon* icon)
{
    g_trayTarget = icon;
}

void ShowTrayBalloon(ITrayIcon& icon, const QString& title, const QString& text, int timeoutMs)
{
    icon.Hide();
    icon.SetToolTip(title + QLatin1Char('\n') + text);
    icon.Show();
    icon.ShowMessage(title, text, timeoutMs);
}

int QtPrompts::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Each button is paired with its answer code, so the clicked button can be mapped back after
    // exec returns.
    QList<QPair<QPushButton*, int>> buttons;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, int id) {
        buttons.append({box.addButton(label, role), id});
    };
    // Any button value other than MB_YESNO and MB_YESNOCANCEL, MB_OK included, gives a single OK
    // button.
    switch (flags & MB_BUTTONMASK) {
    case MB_YESNO:
        add(QStringLiteral("Да"), QMessageBox::YesRole, IDYES);
        add(QStringLiteral("Нет"), QMessageBox::NoRole, IDNO);
        break;
    case MB_YESNOCANCEL:
        add(QStringLiteral("Да"), QMessageBox::YesRole, IDYES);
        add(QStringLiteral("Нет"), QMessageBox::NoRole, IDNO);
        add(QStringLiteral("Отмена"), QMessageBox::RejectRole, IDCANCEL);
        break;
    default:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, IDOK);
        break;
    }
    // The first button added, Yes or OK, becomes the default for the Enter key.
    box.setDefaultButton(buttons.first().first);
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button)
            return id;
    // Closed by the window manager: the same as the box's way out.
    switch (flags & MB_BUTTONMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_YESNOCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

void QtPrompts::Notice(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

void QtPrompts::Balloon(const QString& title, const QString& text, int timeoutMs)
{
    // A target installed by a test takes precedence over the real tray icon.
    if (g_trayTarget) {
        ShowTrayBalloon(*g_trayTarget, title, text, timeoutMs);
        return;
    }
    if (!g_tray)
        return;
    // The wrapper lives only for this call.
    QtTrayIcon icon(*g_tray);
    ShowTrayBalloon(icon, title, text, timeoutMs);
}

QString QtPrompts::ChooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void QtPrompts::ShowException(const QString& text)
{
    // Shows the error icon with a single OK button, under the application name.
    MessageBox(text, QApplication::applicationName(), MB_OK | MB_ICONERROR);
}
