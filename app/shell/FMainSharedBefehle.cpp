#include "app/shell/FMainSharedBefehle.h"

#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FMainSharedTree.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/forms/FPluginConfigD.h"
#include "plugins/env/forms/FPluginStatus.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace {

QAction* BefehleAktion(TfmMainShared& shell, const char* name, const QString& caption, const QString& category,
                       const std::function<void()>& handler)
{
    auto* a = new QAction(caption, &shell);
    a->setObjectName(QString::fromLatin1(name));
    if (!category.isEmpty())
        a->setProperty("category", category);
    shell.addAction(a);
    QObject::connect(a, &QAction::triggered, &shell, [&shell, handler] { TApplication::Instance().Guard(&shell, handler); });
    return a;
}

// The minimised child windows side by side along the bottom of the MDI area.
void BefehleSymboleAnordnen(QMdiArea* area)
{
    int x = 0;
    for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        w->move(x, area->viewport()->height() - w->height());
        x += w->width();
    }
}

// The clipboard command on the focused edit control; other controls are left alone.
void BefehleZwischenablage(bool cut)
{
    QWidget* w = QApplication::focusWidget();
    if (auto* ed = qobject_cast<QLineEdit*>(w))
        cut ? ed->cut() : ed->copy();
    else if (auto* te = qobject_cast<QTextEdit*>(w))
        cut ? te->cut() : te->copy();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        cut ? pe->cut() : pe->copy();
}

void BefehleErweiterungsmoduleKonfigurieren()
{
    TPluginConfig* cfg = GetPluginConfig();
    if (!TfmPluginConfigD::ShowPluginConfig(*cfg))
        return;
    cfg->AdjustLoadedPlugins();
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    cfg->WriteToIniSection(*ini, QStringLiteral("Plugins"));
}

} // namespace

namespace FMainSharedBefehle {

void Anlegen(TfmMainShared& shell)
{
    BefehleAktion(shell, "acArrange", QStringLiteral("&Symbole anordnen"), {},
                  [&shell] { BefehleSymboleAnordnen(shell.MdiArea); });
    BefehleAktion(shell, "acCascade", QStringLiteral("Ü&berlappend"), {}, [&shell] { shell.MdiArea->cascadeSubWindows(); });
    BefehleAktion(shell, "acBeenden", QStringLiteral("Beenden"), {}, [&shell] { shell.PostMessage(WM_CLOSEMAIN); });
    BefehleAktion(shell, "acCopy", QStringLiteral("Kopieren"), {}, [] { BefehleZwischenablage(false); });
    BefehleAktion(shell, "acCut", QStringLiteral("Ausschneiden"), {}, [] { BefehleZwischenablage(true); });
    QAction* merkmale = BefehleAktion(shell, "acDBMerkmale", QStringLiteral("DB Merkmale"), {}, [] {
        UiServices().MessageDlg(QStringLiteral("\"DB Merkmale\" ist in dieser Version noch nicht verfügbar."), mtInformation,
                                mbOKOnly, 0);
    });
    merkmale->setEnabled(false);
    BefehleAktion(shell, "acErweiterungsmoduleKonfigurieren", QStringLiteral("Konfigurieren..."), QStringLiteral("Extras"),
                  [] { BefehleErweiterungsmoduleKonfigurieren(); });
    BefehleAktion(shell, "acErweiterungsmoduleStatus", QStringLiteral("Status..."), QStringLiteral("Extras"),
                  [] { TfmPluginStatusB::ShowPluginStatus(); });
}

QAction* Befehl(const TfmMainShared& shell, const char* name)
{
    return shell.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void AktionenFreigeben(TfmMainShared& shell, bool administrator)
{
    // An entry the administrator locked for this user stays locked.
    if (QAction* a = Befehl(shell, "acDBMerkmale")) {
        if (TMenuebaum* tree = FMainSharedKomponenten::Menuebaum(shell))
            tree->ZustandSetzen(a, administrator);
        else
            a->setEnabled(administrator);
    }
}

int ExitCodeFuerFehler(const std::exception& e)
{
    if (RunExitCode() != 0)
        return RunExitCode();
    if (dynamic_cast<const EAbort*>(&e) || dynamic_cast<const EAbortWithTransaction*>(&e))
        return 1;
    if (dynamic_cast<const EValidationViolation*>(&e))
        return 2;
    return 32767;
}

} // namespace FMainSharedBefehle
