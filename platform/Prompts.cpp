#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {

IPrompts* g_installed = nullptr;
QPointer<QSystemTrayIcon> g_tray;

QtPrompts& Production()
{
    static QtPrompts prompts;
    return prompts;
}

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

int QtPrompts::MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPair<QPushButton*, int>> buttons;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, int id) {
        buttons.append({box.addButton(label, role), id});
    };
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
    if (!g_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    g_tray->showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

QString QtPrompts::ChooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}

void QtPrompts::ShowException(const QString& text)
{
    MessageBox(text, QApplication::applicationName(), MB_OK | MB_ICONERROR);
}
