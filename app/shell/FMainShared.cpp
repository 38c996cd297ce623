#include "app/shell/FMainShared.h"

#include <QtCore/QScopeGuard>

#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleProgsBeendenD.h"
#include "app/services/FibuProxyMgr.h"
#include "app/shell/DBStateMgr.h"
#include "app/services/FSystemInfoD.h"
#include "app/shell/ComServer.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainSharedBefehle.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FMainSharedWachHalten.h"
#include "app/shell/FProgBeendenD.h"
#include "app/shell/FibuParams.h"
#include "app/shell/ProgUtilsUI.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemConvert.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/core/DMandant.h"
#include "base/records/SSMkAccDict.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/utils/LogUtils.h"
#include "base/utils/Registry.h"
#include "base/utils/UpdateUtils.h"

#include "base/dialogs/FRegie.h"
#include "base/forms/Application.h"
#include "base/forms/ChainMgr.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/forms/DynImageConsts_Pelkit.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "plugins/actions/ActionMgr.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/env/forms/PelkitServicesImpl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QThread>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

#include <sched.h>

#include <csignal>
#include <cstdlib>

namespace {

// The run's log starts afresh; LOG= writes it to that file as it grows. Answers that file.
QString fmMainSharedLaufLogStarten()
{
    const QString angabe = FibuParams().Log.trimmed();
    const QString logDatei = angabe.isEmpty() ? QString() : QDir::cleanPath(angabe);
    StdLog().Clear();
    StdLog().setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
    if (!logDatei.isEmpty())
        StdLog().AppendToFileContinuously(logDatei);
    return logDatei;
}

// An access key pressed outside the menu bar opens the first menu that carries it, every time:
// several menus share one ("&Buchen", "&Betriebswirtschaftliche Auswertungen"), and Qt would go
// on to the next of them at each press. Inside the open bar the key still moves on to the next.
class TErsteZugriffstaste : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* bar = qobject_cast<QMenuBar*>(o);
        if (e->type() != QEvent::Shortcut || !bar || bar->activeAction() || QApplication::activePopupWidget())
            return false;
        auto* se = static_cast<QShortcutEvent*>(e);
        if (!se->isAmbiguous())
            return false;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || !a->isEnabled() || QKeySequence::mnemonic(a->text()) != se->key())
                continue;
            bar->setActiveAction(a);
            if (QMenu* m = a->menu())
                for (QAction* erste : m->actions())
                    if (!erste->isSeparator() && erste->isVisible() && erste->isEnabled()) {
                        m->setActiveAction(erste);
                        break;
                    }
            return true;
        }
        return false;
    }
};

// The client area paints the shell's background instead of its own brush; a restore or an ended
// scroll repaints it whole.
class TMainClientFilter : public QObject {
public:
    TMainClientFilter(TfmMainShared* shell, QWidget* viewport) : QObject(viewport), m_shell(shell) { }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The client area taking the focus without a child window passes it to the menu tree.
        if (e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(m_shell, [s = QPointer<TfmMainShared>(m_shell)] {
                if (s)
                    s->MenuebaumFokussieren();
            }, Qt::QueuedConnection);
        if (watched != parent())
            return QObject::eventFilter(watched, e);
        auto* viewport = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::Paint) {
            QPainter p(viewport);
            m_shell->HintergrundZeichnen(p);
            return true;
        }
        if (e->type() == QEvent::Resize)
            viewport->update();
        // The logo is a link: the hand over it, the normal cursor elsewhere.
        if (e->type() == QEvent::MouseMove) {
            if (m_shell->LogoGetroffen(static_cast<QMouseEvent*>(e)->position().toPoint()))
                viewport->setCursor(Qt::PointingHandCursor);
            else
                viewport->unsetCursor();
        }
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
            && m_shell->LogoGetroffen(static_cast<QMouseEvent*>(e)->position().toPoint()))
            m_shell->LogoKlick();
        // A right click anywhere on the empty client area offers the display settings.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton
            && m_shell->pmAnzeige)
            m_shell->pmAnzeige->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        if (e->type() == QEvent::Leave)
            viewport->unsetCursor();
        return QObject::eventFilter(watched, e);
    }

private:
    TfmMainShared* m_shell;
};

// The brand's logo at the top left; a left click is reported.
class TVeltaraLogo : public QLabel {
public:
    TVeltaraLogo(QWidget* parent, std::function<void()> klick) : QLabel(parent), m_klick(std::move(klick)) { }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_klick)
            m_klick();
    }

private:
    std::function<void()> m_klick;
};

TShellState fmMainSharedState = ssNotShown;
int fmMainSharedExitCode = 0;
bool fmMainSharedAutomation = false;

// The user id of the program-wide lock record.
constexpr int32_t fmMainSharedLockUser = 2147483647;

// The program-wide lock goes: the proxies' close request and this program's lock entry, and the
// time points of every end-all request.
void fmMainSharedSperreAufheben()
{
    TFibuProxyMgr proxies;
    proxies.DeleteCloseFile();
    proxies.DecLock(-1);
    TAlleProgsBeenden::ZeitpunktLoeschen();
}

QString fmMainSharedWithDelimiter(QString path)
{
    path = QDir::cleanPath(path);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// A folder of the installation's notation (".\FBSystem\") made absolute against anchor.
QString fmMainSharedAbsolute(const QString& path, const QString& anchor)
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (QDir::isAbsolutePath(p))
        return fmMainSharedWithDelimiter(p);
    return fmMainSharedWithDelimiter(QDir(anchor).absoluteFilePath(p));
}

// The system database's conversion service: a plain proxy; the rules are the database unit's.
std::shared_ptr<IDBConvert>& fmMainSharedSystemConvert()
{
    static std::shared_ptr<IDBConvert> service;
    return service;
}

} // namespace

TShellState ShellState() { return fmMainSharedState; }
void SetShellState(TShellState state) { fmMainSharedState = state; }
int RunExitCode() { return fmMainSharedExitCode; }
void SetRunExitCode(int code) { fmMainSharedExitCode = code; }
bool AutomationStart() { return fmMainSharedAutomation; }
void SetAutomationStart(bool value)
{
    fmMainSharedAutomation = value;
    if (value)
        TSystemProxy::SetNoErrMsg(true);
}

void ShellTerminate()
{
    Application().Terminate();
    // The loop ends at its next turn, after the handler that asked for it has returned.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(RunExitCode()); }, Qt::QueuedConnection);
}

TShellHooks& ShellHooks()
{
    static TShellHooks hooks;
    return hooks;
}

// ------------------------------------------------------------------------------ hand-over

QString THandOver::ToMessage() const
{
    return QStringLiteral("Mandant=%1,Anmeldename=%2,\"GuiAction=%3\"").arg(Mandant).arg(Anmeldename, GuiAction);
}

bool THandOver::FromMessage(const QString& text, THandOver& out)
{
    static const QRegularExpression re(QStringLiteral("^Mandant=(-?\\d*),Anmeldename=([^,]*),\"GuiAction=(.*)\"$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    out.Mandant = m.captured(1).toInt();
    out.Anmeldename = m.captured(2);
    out.GuiAction = m.captured(3);
    return true;
}

TRestartInfo::~TRestartInfo()
{
    // The kept password does not outlive its use in memory.
    Passwort.fill(u'\0');
}

// ------------------------------------------------------------------------------ creation

TfmMainShared::TfmMainShared(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMainShared"));
    setMinimumSize(300, 150);
    resize(1082, 567);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mmMain = new QMenuBar(this);
    mmMain->setObjectName(QStringLiteral("mmMain"));
    mmMain->setNativeMenuBar(false);
    mmMain->installEventFilter(new TErsteZugriffstaste(mmMain));
    // Before any scaling: the size every rescale starts from.
    FOriginalFontSize = mmMain->font().pointSizeF();
    layout->addWidget(mmMain);

    auto* pnMain = new QWidget(this);
    pnMain->setObjectName(QStringLiteral("pnMain"));
    auto* bars = new QHBoxLayout(pnMain);
    bars->setContentsMargins(0, 0, 0, 0);
    atbMain = new QToolBar(pnMain);
    atbMain->setObjectName(QStringLiteral("atbMain"));
    atbFavoriten = new QToolBar(pnMain);
    atbFavoriten->setObjectName(QStringLiteral("atbFavoriten"));
    tbAktBuchungsjahr = new QToolBar(pnMain);
    tbAktBuchungsjahr->setObjectName(QStringLiteral("tbAktBuchungsjahr"));
    tbAktBuchungsjahr->setWindowTitle(QStringLiteral("Aktuelles Buchungsjahr"));
    tbAktBuchungsjahr->hide();
    auto* pnVeltara = new QWidget(pnMain);
    pnVeltara->setObjectName(QStringLiteral("pnVeltara"));
    auto* logo = new QHBoxLayout(pnVeltara);
    logo->setContentsMargins(4, 4, 4, 4);
    imVeltara = new TVeltaraLogo(pnVeltara, [this] {
        TApplication::Instance().Guard(this, [this] { VeltaraLogoKlick(); });
    });
    imVeltara->setObjectName(QStringLiteral("imVeltara"));
    imVeltara->setCursor(Qt::PointingHandCursor);
    logo->addWidget(imVeltara);
    bars->addWidget(pnVeltara);
    bars->addWidget(atbFavoriten, 1);
    bars->addWidget(tbAktBuchungsjahr);
    bars->addWidget(atbMain);
    layout->addWidget(pnMain);

    spMenuTree = new QSplitter(Qt::Horizontal, this);
    spMenuTree->setObjectName(QStringLiteral("spMenuTree"));
    pnMenuTree = new QWidget(spMenuTree);
    pnMenuTree->setObjectName(QStringLiteral("pnMenuTree"));
    auto* treeLayout = new QVBoxLayout(pnMenuTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    MdiArea = new QMdiArea(spMenuTree);
    // A window larger than the client area stays reachable.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setObjectName(QStringLiteral("MDIClient"));
    spMenuTree->addWidget(pnMenuTree);
    spMenuTree->addWidget(MdiArea);
    spMenuTree->setStretchFactor(1, 1);
    spMenuTree->setSizes({215, 867});
    layout->addWidget(spMenuTree, 1);
    SetMdiClient(MdiArea);
    auto* clientFilter = new TMainClientFilter(this, MdiArea->viewport());
    MdiArea->viewport()->installEventFilter(clientFilter);
    MdiArea->installEventFilter(clientFilter);
    // Like the client window of the platform that the frame was designed on, a click on the empty
    // area takes the focus (and hands it on to the menu tree).
    MdiArea->setFocusPolicy(Qt::ClickFocus);
    MdiArea->viewport()->setMouseTracking(true);

    lbFernoxGesperrt = new QLabel(QStringLiteral(" Veltara COM-Server gesperrt..."), MdiArea);
    lbFernoxGesperrt->setObjectName(QStringLiteral("lbFernoxGesperrt"));
    lbFernoxGesperrt->hide();

    stInfo = new QStatusBar(this);
    stInfo->setObjectName(QStringLiteral("stInfo"));
    layout->addWidget(stInfo);

    pmAnzeige = new QMenu(this);
    pmAnzeige->setObjectName(QStringLiteral("pmAnzeige"));
    miAnzeigeAnpassen = pmAnzeige->addAction(QStringLiteral("Anzeige anpassen..."));
    miAnzeigeAnpassen->setObjectName(QStringLiteral("miAnzeigeAnpassen"));
    ConnectGuarded(miAnzeigeAnpassen, &QAction::triggered, [this] { AnzeigeAnpassen(); });
    // The status bar carries the same pop-up.
    stInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(stInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmAnzeige->popup(stInfo->mapToGlobal(p)); });

    tiBeenden = new QTimer(this);
    tiBeenden->setObjectName(QStringLiteral("tiBeenden"));
    tiBeenden->setInterval(30000);
    tiBeendenCOM = new QTimer(this);
    tiBeendenCOM->setObjectName(QStringLiteral("tiBeendenCOM"));
    tiBeendenCOM->setInterval(5000);
    FFavoritenHint = new TMenuItemHint(this);
    Regie1 = new TRegie(this);
    Regie1->setObjectName(QStringLiteral("Regie1"));
    Regie1->SetActive(false);
    Regie1->SetCaption(QStringLiteral("VELTARA Finanzbuchhaltung"));
    Regie1->SetMirrorMenu(mmMain);
    ConnectGuarded(tiBeenden, &QTimer::timeout, [this] { tiBeendenTimer(); });
    ConnectGuarded(tiBeendenCOM, &QTimer::timeout, [this] { tiBeendenCOMTimer(); });
    Regie1->Loaded();
}

TfmMainShared::~TfmMainShared()
{
    if (!fDestroyed)
        TApplication::Instance().Guard(this, [this] { TfmMainShared::FormDestroy(); });
}

void TfmMainShared::WMMenuSelect(QMenu* menu, QAction* item)
{
    // An entry that stands in several menus reports its highlight through all of them: only the
    // open one counts.
    if (menu && !menu->isVisible())
        return;
    QMenu* favoriten = FavoritenMenue();
    FFavoritenHint->DoActivateHint(favoriten && menu == favoriten ? item : nullptr);
    // In test mode the first panel names the highlighted entry's component.
    if (FibuParams().Test && item)
        if (auto* bar = findChild<TMainStatusBar*>())
            bar->SetPanelText(0, item->statusTip());
}

void TfmMainShared::MenueHinweiseSetzen()
{
    for (QAction* a : mmMain->findChildren<QAction*>())
        if (!a->objectName().isEmpty())
            a->setStatusTip(a->objectName());
}

void TfmMainShared::MenueHinweiseVerbinden()
{
    const char* verbunden = "qkMenueHinweisVerbunden";
    for (QMenu* m : mmMain->findChildren<QMenu*>()) {
        if (m->property(verbunden).toBool())
            continue;
        m->setProperty(verbunden, true);
        connect(m, &QMenu::hovered, this, [this, m](QAction* item) { WMMenuSelect(m, item); });
        connect(m, &QMenu::aboutToHide, this, [this] { WMMenuSelect(nullptr, nullptr); });
    }
}

void TfmMainShared::MenuebaumFokussieren()
{
    if (MdiArea->activeSubWindow() || !isVisible() || !pnMenuTree->isVisible())
        return;
    // The tree's own focus widget (its tree view), else the first one that takes the focus.
    for (QWidget* w : pnMenuTree->findChildren<QWidget*>())
        if (w->inherits("QTreeView") && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

QVBoxLayout* TfmMainShared::MenuTreeLayout() const { return static_cast<QVBoxLayout*>(pnMenuTree->layout()); }

void TfmMainShared::Create()
{
    TFormBase::Create();
    fPermanentFormList.append(this);
    fCountDown = CountDownNone;
    SetShellState(ssNotShown);
    fMandantOpen = false;
    ProgBinOrdner = fmMainSharedWithDelimiter(QCoreApplication::applicationDirPath());
    fSavedTitle = Application().Title();
    // A long posting run must not be cut short by the computer going to sleep.
    FMainSharedWachHalten::TransaktionenBeobachten();
    for (const auto& created : ShellHooks().Created)
        created(*this);
    if (auto* treeMenu = findChild<QMenu*>(QStringLiteral("pmTreeMenu")))
        Regie1->SetTreeMenu(treeMenu);
    MenueHinweiseVerbinden();
    ReLoadDynImages();
    RefreshScaleForMainForm();
    // Backup, restore and runs over all clients close and reopen the databases through it.
    fDBStateMgr = std::make_shared<TDBStateMgr>(this);
    SetStdDBStageMgr(fDBStateMgr);
    if (UpdateStatusPruefen()) {
        ShellTerminate();
        return;
    }
    Startup();
}

// ------------------------------------------------------------------------------ start-up

void TfmMainShared::DatenbankOrdnerPruefen(QString&, QString&) { }

bool TfmMainShared::Startup()
{
    fTimeOut = TDateTime();
    const TFibuParams& params = FibuParams();

    // The installation's folders: the program start may have placed the ini elsewhere.
    if (ProgOrdnerINST.isEmpty())
        ProgOrdnerINST = ProgBinOrdner;
    ProgOrdnerINST = fmMainSharedWithDelimiter(ProgOrdnerINST);
    ProgBasisOrdnerINST = fmMainSharedWithDelimiter(QDir(ProgOrdnerINST).absoluteFilePath(QStringLiteral("..")));
    {
        // A local copy made by the launcher works with its source installation's folders and ini.
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        const QString launch = QStringLiteral("LAUNCH");
        const QString quelle = ini->ReadString(launch, QStringLiteral("SOURCE"), QString()).trimmed();
        if (ini->ReadString(launch, QStringLiteral("SIDE"), QString()).compare(QLatin1String("DESTINATION"), Qt::CaseInsensitive) == 0
            && !quelle.isEmpty()) {
            ProgOrdnerINST = fmMainSharedAbsolute(quelle, ProgBasisOrdnerINST);
            ProgBasisOrdnerINST = fmMainSharedWithDelimiter(QDir(ProgOrdnerINST).absoluteFilePath(QStringLiteral("..")));
        }
    }
    const QString basis = ProgBasisOrdnerINST;
    // The key of the stored credentials is the installation's, for every user of it, and never
    // lies in a client's folder.
    DGeheimnis::SetSchluesselDatei(ProgOrdnerINST + DGeheimnis::SchluesselDateiName());

    {
        // An installation may pin its program to some processors of one named computer.
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        ProzessorAffinitaetSetzen(ini->ReadString(QStringLiteral("CPU"), QStringLiteral("Computername"), QString()),
                                  ini->ReadInteger(QStringLiteral("CPU"), QStringLiteral("AffinityMask"), -1));
    }

    QString system, fibu, importDir, exportDir, vorbild;
    auto readPaths = [&] {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        const QString pfade = QStringLiteral("Pfade");
        if (system.isEmpty())
            system = ini->ReadString(pfade, QStringLiteral("System"), QString());
        if (fibu.isEmpty())
            fibu = ini->ReadString(pfade, QStringLiteral("Fibu"), QString());
        if (importDir.isEmpty())
            importDir = ini->ReadString(pfade, QStringLiteral("DImport"), QString());
        if (exportDir.isEmpty())
            exportDir = ini->ReadString(pfade, QStringLiteral("DExport"), QString());
        if (vorbild.isEmpty())
            vorbild = ini->ReadString(pfade, QStringLiteral("Vorbild"), QString());
    };
    readPaths();

    // A user bound to one installation folder may not start another.
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        const QString user = WindowsBenutzername();
        const QString locked = ini->ReadString(QStringLiteral("LockUser"), user, QString());
        if (!locked.isEmpty()
            && fmMainSharedAbsolute(locked, basis).toUpper() != fmMainSharedWithDelimiter(basis).toUpper())
            throw Exception(QStringLiteral("Benutzer %1 darf die Veltara Fibu nicht aus %2 sondern nur im Ordner %3 starten!")
                                .arg(user, basis, locked));
    }
    readPaths();
    DatenbankOrdnerPruefen(system, fibu);
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        const QString pfade = QStringLiteral("Pfade");
        try {
            if (!ini->ValueExists(pfade, QStringLiteral("System")))
                ini->WriteString(pfade, QStringLiteral("System"), system);
            if (!ini->ValueExists(pfade, QStringLiteral("Fibu")))
                ini->WriteString(pfade, QStringLiteral("Fibu"), fibu);
        } catch (const std::exception&) {
            // A read-only installation still starts.
        }
    }
    system = fmMainSharedAbsolute(system.isEmpty() ? QStringLiteral(".\\FBSystem\\") : system, basis);
    fibu = fmMainSharedAbsolute(fibu.isEmpty() ? QStringLiteral(".\\FBDaten\\System\\") : fibu, basis);
    const QString anchor = fmMainSharedWithDelimiter(QDir(system).absoluteFilePath(QStringLiteral("..")));
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        const QString pfade = QStringLiteral("Pfade");
        if (importDir.isEmpty()) {
            importDir = QStringLiteral(".\\Import\\");
            ini->WriteString(pfade, QStringLiteral("DImport"), importDir);
        } else if (importDir.endsWith(QStringLiteral("Import\\FBStdZFM\\"), Qt::CaseInsensitive)) {
            importDir.chop(QStringLiteral("FBStdZFM\\").size());
            ini->WriteString(pfade, QStringLiteral("DImport"), importDir);
        }
        if (exportDir.isEmpty()) {
            exportDir = QStringLiteral(".\\Export\\");
            ini->WriteString(pfade, QStringLiteral("DExport"), exportDir);
        }
        if (vorbild.isEmpty()) {
            vorbild = QStringLiteral(".\\FBDaten\\999\\");
            ini->WriteString(pfade, QStringLiteral("Vorbild"), vorbild);
        }
    }
    ProgImportOrdnerUSR = fmMainSharedAbsolute(importDir, anchor);
    ProgImportOrdnerSTD = fmMainSharedAbsolute(QStringLiteral(".\\Import\\"), basis);
    if (!QFileInfo(ProgImportOrdnerSTD).isDir() && QFileInfo(ProgImportOrdnerUSR).isDir())
        ProgImportOrdnerSTD = ProgImportOrdnerUSR;
    ProgExportOrdner = fmMainSharedAbsolute(exportDir, anchor);
    fVorbildOrdner = fmMainSharedAbsolute(vorbild, anchor);
    // The template client shipped beside the standard import, when the user's folders only name
    // the same place under the user's import folder.
    if (fVorbildOrdner.toUpper()
        == fmMainSharedAbsolute(QStringLiteral("..\\FBDaten\\999\\"), ProgImportOrdnerUSR).toUpper()) {
        const QString standard = fmMainSharedAbsolute(QStringLiteral("..\\FBDaten\\999\\"), ProgImportOrdnerSTD);
        if (QFileInfo(standard).isDir())
            fVorbildOrdner = standard;
    }
    // New clients are made from the template client; a replica never starts replication itself.
    DMandant::SetTemplateDir(fVorbildOrdner);
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        DMandant::SetIsReplica(ini->ReadBool(QStringLiteral("Pfade"), QStringLiteral("IstReplikat"), false));
        // The installer's product code names this installation (system info, web requests).
        ProgProductCode = ini->ReadString(QStringLiteral("MSI"), QStringLiteral("ProductCode"), QString());
        try {
            ComKlasseEinrichten(*ini);
        } catch (const std::exception&) {
            // A read-only installation gets its class id at a start that may write it.
        }
    }
    fSystemOrdner = system;
    fFibuOrdner = fibu;

    // Plug-ins come only from the configured list, relative to the program's own folder.
    TPluginConfig::FBaseDir = ProgBinOrdner;
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        AltZASURL = ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), AltZASURL);
        GetPluginConfig()->ReadFromIniSection(*ini, QStringLiteral("Plugins"));
    }

    // Update archives name these folders by variable, so that a restore finds them again.
    TArchive::ClearDirToVar();
    TArchive::AddDirToVar(ProgOrdnerINST, QStringLiteral("Prog"));
    TArchive::AddDirToVar(ProgOrdnerINST.chopped(1), QStringLiteral("."));
    TArchive::AddDirToVar(ProgImportOrdnerUSR, QStringLiteral("Import"));
    TArchive::AddDirToVar(ProgExportOrdner, QStringLiteral("Export"));
    TArchive::AddDirToVar(basis, QStringLiteral("Basis"));

    LoadEarlyPlugins();
    if (!DSystem::ConvertService) {
        if (!fmMainSharedSystemConvert())
            fmMainSharedSystemConvert() = DSystemConvert::CreateConvertService();
        DSystem::ConvertService = fmMainSharedSystemConvert();
    }

    if (ShellHooks().SystemOeffnen)
        ShellHooks().SystemOeffnen(system, fibu);
    try {
        DSystem::OpenDB(system);
        DFibu::OpenDB(fibu);
        if (systemInfo) {
            if (fMandantBasisOrdner.isEmpty())
                fMandantBasisOrdner = systemInfo->Basisordner();
            systemInfo->SetMandantBasisOrdner(fMandantBasisOrdner);
            systemInfo->SetProgrammordner(basis + QStringLiteral("RADare/"));
            std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
            const QString eigener = ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("SystemInfo_BasisOrdner"), QString());
            if (!eigener.isEmpty())
                systemInfo->SetBasisordner(fmMainSharedAbsolute(eigener, basis));
        }
        tiBeenden->setInterval(30000);
        tiBeenden->start();
        tiBeendenCOM->setInterval(5000);
        tiBeendenCOM->start();

        if (params.Entsperren) {
            // Lifts the program-wide lock and ends: no window, no log-in. The databases close
            // before the end is asked for, which would break off their closing.
            fmMainSharedSperreAufheben();
            DFibu::CloseDB();
            DSystem::CloseDB();
            SetRunExitCode(0);
            fLoginVerhindert = true;
            hide();
            ShellTerminate();
            return false;
        }
        TDateTime lockTime;
        if (!params.UpdContinue && !SperrcodeGilt(params.Sperrcode) && WartungssperrePruefen(lockTime)) {
            const QString sperrBenutzer = TfmProgBeendenD::SperrBenutzerBez();
            DFibu::CloseDB();
            DSystem::CloseDB();
            SetRunExitCode(3);
            fLoginVerhindert = true;
            // The countdown shows once the loop runs; the start itself ends here.
            QTimer::singleShot(0, this, [this, sperrBenutzer, lockTime] {
                TApplication::Instance().Guard(this, [&] { BeendenCountdownStarten(20, true, sperrBenutzer, lockTime); });
            });
            return false;
        }
    } catch (std::exception& e) {
        if (!params.DBSichern.isEmpty())
            throw;
        hide();
        Application().ShowException(e);
        DFibu::CloseDB();
        DSystem::CloseDB();
        ShellTerminate();
        return false;
    }

    fImmerAnmelden = params.Unbeaufsichtigt() || AutomationStart();
    if (FibuInfo)
        FibuInfo->SetimmerAnmelden(fImmerAnmelden);
    DFibuKl::TFibuInfoHooks& infoHooks = DFibuKl::FibuInfoHooks();
    if (!infoHooks.MandantOffen) {
        infoHooks.MandantOffen = [this] { return MandantIstOffen(); };
        fEigeneMandantOffen = true;
    }
    if (!infoHooks.Bestaetigen)
        infoHooks.Bestaetigen = [](const QString& text) {
            return !TSystemProxy::GetNoErrMsg() && UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
        };
    LoadLatePlugins();
    MenueHinweiseVerbinden();
    fStartupDone = true;
    return true;
}

QString TfmMainShared::ShellIniName() { return QStringLiteral("Bravell.ini"); }

bool TfmMainShared::ProzessorAffinitaetSetzen(const QString& computername, int maske)
{
    if (computername.isEmpty() || maske == -1
        || computername.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return false;
    // The mask's bits are the processors, the lowest bit the first one; a mask that names no
    // processor of this computer is refused by the system and the start goes on.
    cpu_set_t set;
    CPU_ZERO(&set);
    const auto bits = static_cast<quint32>(maske);
    for (int cpu = 0; cpu < 32; ++cpu)
        if (bits & (quint32(1) << cpu))
            CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof(set), &set) == 0;
}

QString TfmMainShared::WindowsBenutzername()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return user.isEmpty() ? QStringLiteral("Unknown") : user.left(255);
}

bool TfmMainShared::SperrcodeGilt(const QString& sperrcode)
{
    // The code that lets an elevated restart pass its own maintenance lock is a setting of the
    // installation, not a constant of the program; an empty setting lets no code pass.
    if (sperrcode.isEmpty())
        return false;
    std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
    const QString expected = ini->ReadString(QStringLiteral("Wartung"), QStringLiteral("Sperrcode"), QString());
    return !expected.isEmpty() && sperrcode == expected;
}

void TfmMainShared::LoadEarlyPlugins()
{
    try {
        // The package's service providers exist once per process and are seen by the plug-ins.
        if (!TVeltaraServices::Instance())
            TVeltaraServices::Create(
                this,
                [this](int item) {
                    if (ShellHooks().MenueAktualisieren)
                        ShellHooks().MenueAktualisieren(*this, item);
                },
                mmMain);
        if (!TProgServices::Instance())
            TProgServices::Create();
        if (!fPelkitServices) {
            fPelkitServices = TBasePlugin::Construct<TPelkitServices>(GetPluginEnvironment());
            SetNotificationDispatcher(fPelkitServices.get());
        }
        GetPluginConfig()->LoadActivePlugins(lpEarly);
        GetPluginConfig()->LoadActivePlugins(lpIntermediate);
    } catch (std::exception& e) {
        Application().ShowException(e);
        ShellTerminate();
        throw EAbortWithTransaction(QStringLiteral("TfmMainShared.LoadEarlyPlugins"));
    }
}

void TfmMainShared::LoadLatePlugins()
{
    try {
        GetPluginConfig()->LoadActivePlugins(lpLate);
    } catch (std::exception& e) {
        Application().ShowException(e);
        ShellTerminate();
        throw EAbortWithTransaction(QStringLiteral("TfmMainShared.LoadLatePlugins"));
    }
}

void TfmMainShared::UnloadLatePlugins() { GetPluginEnvironment()->UnloadModules(lpLate); }

void TfmMainShared::UnloadEarlyPlugins()
{
    IPluginEnvironment* env = GetPluginEnvironment();
    env->UnloadModules(lpIntermediate);
    TProgServices::Free();
    TVeltaraServices::Free();
    if (fPelkitServices) {
        SetNotificationDispatcher(nullptr);
        TGUID id = fPelkitServices->GetID();
        fPelkitServices = {};
        env->UnregisterModule(id);
    }
    env->UnloadModules(lpEarly);
}

QRect ErstesFensterRechteck(const QRect& workArea, QSize screen, QSize designed, int treeWidth)
{
    if (screen.width() <= 800 || screen.height() <= 600)
        return workArea;
    QRect r;
    const int a = designed.width() + treeWidth;
    const int left = (workArea.right() + 1 - a - 20) / 2;
    if (left < workArea.left()) {
        r.setLeft(workArea.left());
        r.setWidth(workArea.width());
    } else {
        r.setLeft(left);
        r.setWidth(a);
    }
    const int top = (workArea.top() + workArea.bottom() + 1 - designed.height()) / 2;
    if (top < workArea.top()) {
        r.setTop(workArea.top());
        r.setHeight(workArea.height());
    } else {
        r.setTop(top);
        r.setHeight(designed.height());
    }
    return r;
}

void TfmMainShared::InitialLayout()
{
    const int tree = 215;
    QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = sc ? sc->geometry().size() : QSize(1024, 768);
    const QRect r = ErstesFensterRechteck(GetCurrMonitorClientRect(), screenSize,
                                          QSize(DesignedClientWidth, DesignedClientHeight), tree);
    ForceBounds(r, false);
    pnMenuTree->setVisible(true);
    spMenuTree->setVisible(true);
    spMenuTree->setSizes({tree, qMax(spMenuTree->width() - tree, 1)});
}

void TfmMainShared::HintergrundZeichnen(QPainter& target)
{
    const QSize area = MdiArea->viewport()->size();
    if (FDoubleBuffer.size() != area) {
        FMainSharedStatus::THintergrund h;
        if (FMainSharedStatus::HintergrundQuelle())
            h = FMainSharedStatus::HintergrundQuelle()();
        h.MandantOffen = MandantIstOffen();
        h.NurLesen = glbReadOnlyMode;
        if (h.Logo.isNull())
            h.Logo = imTavik;
        FDoubleBuffer = FMainSharedStatus::HintergrundMalen(area, h);
        fLogoRect = h.Logo.isNull() ? QRect() : FMainSharedStatus::LogoRechteck(area, h.Logo.size());
    }
    target.drawImage(QPoint(0, 0), FDoubleBuffer);
}

void TfmMainShared::RefreshScaleForMainForm()
{
    // The framework leaves the desktop's font alone unless another one was chosen.
    const QString gewaehlt = QString::fromLatin1(useFontFontNames[glbUseFont]);
    const bool fontChange = glbUseFont != ufMSSansSerif
                            && QApplication::font("QMenu").family().compare(gewaehlt, Qt::CaseInsensitive) != 0;
    // Pop-up menus and hints are windows of their own and do not follow the form's font.
    auto fontsSetzen = [this](const std::function<void(QFont&)>& change) {
        auto apply = [&change](QWidget* w) {
            QFont f = w->font();
            change(f);
            w->setFont(f);
        };
        for (QMenu* m : mmMain->findChildren<QMenu*>())
            apply(m);
        apply(mmMain);
        apply(atbMain);
        QFont hint = QToolTip::font();
        change(hint);
        QToolTip::setFont(hint);
    };
    // The framework scales the window only away from 100 %; back at 100 % the shell restores itself.
    const bool scaled = RefreshScale() && glbScaledPrz != 100 && glbScaledPrz != 0 && ScaledPercent() != 100;
    auto baumBreite = [this](int breite) {
        spMenuTree->setSizes({breite, qMax(spMenuTree->width() - breite, 1)});
    };
    if (FOriginalFontSize > 0) {
        const qreal size = scaled ? FOriginalFontSize * ScaledPercent() / 100 : FOriginalFontSize;
        fontsSetzen([size](QFont& f) { f.setPointSizeF(size); });
    }
    if (scaled) {
        baumBreite(int(qint64(FStoredMenuTreeWidth) * glbScaledPrz / 100));
    } else {
        if (WindowState() != wsMaximized && fStoredClientSize.isValid() && !fStoredClientSize.isEmpty())
            resize(fStoredClientSize);
        baumBreite(FStoredMenuTreeWidth);
    }
    if (auto* bar = findChild<TMainStatusBar*>()) {
        const int prz = scaled ? glbScaledPrz : 100;
        bar->SetScale(prz);
        if (bar->PanelWidth(1) > 0)
            bar->SetPanelWidth(1, 130 * prz / 100);
        bar->SetPanelWidth(2, 96 * prz / 100);
        bar->SetPanelWidth(3, 200 * prz / 100);
        bar->SetPanelWidth(4, 200 * prz / 100);
    }
    if (scaled)
        FitToWorkArea();
    if (fontChange) {
        fontsSetzen([&gewaehlt](QFont& f) { f.setFamily(gewaehlt); });
        QFont tree = pnMenuTree->font();
        tree.setFamily(gewaehlt);
        pnMenuTree->setFont(tree);
        if (ShellHooks().MenueAktualisieren)
            ShellHooks().MenueAktualisieren(*this, 2147483647);
    }
}

void TfmMainShared::MandantPfadeLoeschen()
{
    if (!MandantDivEinstellung || !MandantDivEinstellung2)
        return;
    BeginTransaction();
    try {
        TMandantDivEinstRec& div = *MandantDivEinstellung;
        div.SetKey();
        div.GetPB()->Curr();
        div.SExportPfadNachFibu(QString());
        div.SExportPfadNachVozi(QString());
        div.SImportPfadVonFibu(QString());
        div.SImportPfadVonVozi(QString());
        div.SImportPfadVonVoziStamm(QString());
        div.SImportPfadVonVoziTXT(QString());
        div.SImportPfadVonAfA(QString());
        div.SSicherungsPfad(QString());
        div.SRueckSicherungsPfad(QString());
        div.GetPB()->Update();
        TMandantDivEinst2Rec& div2 = *MandantDivEinstellung2;
        div2.SetKey();
        div2.GetPB()->Curr();
        div2.SBelegarchivAktivieren(false);
        div2.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void TfmMainShared::RefreshPanels()
{
    const TSBenutzer* b = BenutzerAngemeldet() && FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    mmMain->setVisible(!(b && b->fHauptmenueAusbl));
    // The favourites entry of the main menu stands only for a user who asked for it.
    if (QMenu* favoriten = FavoritenMenue(); favoriten && b)
        favoriten->menuAction()->setVisible(b->fFavoritenlisteEinbl);
    if (QWidget* pnMain = findChild<QWidget*>(QStringLiteral("pnMain")))
        pnMain->setVisible(!(b && b->fFavoritenleisteAusbl));
    if (b && b->fMenuebaumAusbl)
        pnMenuTree->hide();
}

namespace {

// The first image of a store collection; null when the group or the collection is missing.
QImage DynSammlungsBild(int group, uint32_t id)
{
    TDynImageStore* store = TDynImageStore::GetGlb();
    if (!store->HasGroup(group))
        return QImage();
    TImageCollection* c = store->GetImageCollectionByID(group, id);
    return c && c->Count() > 0 ? c->Image(0) : QImage();
}

// Replaces a control-library bitmap by the store's picture; the stars take the colour of their
// bottom-left pixel as transparent, as the bitmaps they replace do.
void DynBitmapErsetzen(QPixmap*& ziel, uint32_t id, bool transparent)
{
    QImage img = DynSammlungsBild(DynImageGroup_Pelkit, id);
    if (img.isNull())
        return;
    if (transparent) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = img.pixel(0, img.height() - 1);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == (key | 0xFF000000u))
                    line[x] = 0;
        }
    }
    if (ziel)
        *ziel = QPixmap::fromImage(img);
    else
        ziel = new QPixmap(QPixmap::fromImage(img));
}

// Opens a text of the image store as a web address; anything else in the brand's text is ignored.
void DynAdresseOeffnen(int group, uint32_t id)
{
    TDynImageStore* store = TDynImageStore::GetGlb();
    if (!store->HasGroup(group))
        return;
    const QUrl url(store->GetTextByID(group, id, QString()).trimmed());
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty())
        FMainSharedStatus::AdresseOeffnen()(url);
}

} // namespace

void TfmMainShared::LogoKlick() { DynAdresseOeffnen(3, 1); }

void TfmMainShared::AnzeigeAnpassen()
{
    if (!BenutzerAngemeldet())
        return;
    if (!ShellHooks().AnzeigeAnpassen) {
        UiServices().MessageDlg(QStringLiteral("\"Anzeige anpassen...\" ist in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    const TAnzeigeErgebnis e = ShellHooks().AnzeigeAnpassen(*this);
    if (!e.Ok)
        return;
    if (e.AnzeigeAendern) {
        if (ShellHooks().MenueAktualisieren)
            ShellHooks().MenueAktualisieren(*this, 2147483647);
        RefreshPanels();
        // A tree the user shows again comes back at the width it had.
        const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
        if (b && !b->fMenuebaumAusbl && !pnMenuTree->isVisible())
            pnMenuTree->show();
    }
    if (e.RefreshHintergrund) {
        if (ShellHooks().MandantDarstellungAktualisieren)
            ShellHooks().MandantDarstellungAktualisieren(*this);
        RefreshBackground();
    }
}

void TfmMainShared::VeltaraLogoKlick() { DynAdresseOeffnen(2, 4); }

void TfmMainShared::ReLoadDynImages()
{
    const auto farbe = [](QWidget* w, QPalette::ColorRole rolle, uint32_t id) {
        if (!w)
            return;
        QPalette pal = w->palette();
        const TColor c = TDynImageStore::GetGlb()->GetColorByID(2, id, QColorToColor(pal.color(rolle)));
        pal.setColor(rolle, ColorToQColor(c));
        w->setPalette(pal);
        w->setAutoFillBackground(rolle == QPalette::Window);
    };
    farbe(findChild<QWidget*>(QStringLiteral("pnMain")), QPalette::Window, 5);
    farbe(pnMenuTree, QPalette::Base, 4);
    imTavik = DynSammlungsBild(3, 2);
    // The logo takes the brand's picture at its designed size; a brand installed without its
    // picture (the store then answers a small swatch of the brand's colour) shows its name.
    const QImage logo = DynSammlungsBild(2, 1);
    if (logo.width() > 16 || logo.height() > 16) {
        imVeltara->setPixmap(QPixmap::fromImage(logo.scaled(207, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        imVeltara->setPixmap(QPixmap());
        imVeltara->setText(TDynImageStore::GetGlb()->GetTextByID(2, 1, QString()));
        QFont f = imVeltara->font();
        f.setBold(true);
        imVeltara->setFont(f);
    }
    // The library loads its own bitmaps on first use; loading first keeps ours from being replaced.
    CCtrlsInitialize();
    DynBitmapErsetzen(bmpVeltaraStyleTreeSternBlau, diVeltaraStyleTreeSternBlau, true);
    DynBitmapErsetzen(bmpVeltaraStyleTreeSternRot, diVeltaraStyleTreeSternRot, true);
    DynBitmapErsetzen(bmpVeltaraStyleTreeMenue, diVeltaraStyleTreeMenue, false);
    DynBitmapErsetzen(bmpVeltaraSeparator, diSeparator, false);
    RefreshBackground();
}

void TfmMainShared::RefreshBackground()
{
    FDoubleBuffer = QImage();
    MdiArea->viewport()->update();
    if (stInfo)
        stInfo->update();
}

QRect SkaliertesFensterRechteck(const TStateRect& stored, QSize frame, int scale)
{
    const int w = int(qint64(stored.Right) * scale / 100);
    const int h = int(qint64(stored.Bottom) * scale / 100);
    // Left and top move by half the growth, so the window keeps its centre.
    const int left = stored.Left - (w - stored.Right) / 2;
    const int top = stored.Top - (h - stored.Bottom) / 2;
    return QRect(left, top, w + frame.width(), h + frame.height());
}

std::function<bool()>& PositionenWiederherstellenErlaubt()
{
    static std::function<bool()> erlaubt;
    return erlaubt;
}

void TfmMainShared::RestorePosSize()
{
    if (PositionenWiederherstellenErlaubt() && !PositionenWiederherstellenErlaubt()())
        return;
    const int scale = glbScaledPrz;
    if (scale == 100 || scale == 0) {
        TFormBase::RestorePosSize();
        fStoredClientSize = size();
        return;
    }
    TStateRect r;
    if (WindowState() != wsNormal || !FormState() || !FormState()->GetFormPosSize(r))
        return;
    fStoredClientSize = QSize(r.Right, r.Bottom);
    ForceBoundsInWorkArea(SkaliertesFensterRechteck(r, BoundsRect().size() - size(), scale), GetIsCentered());
    resize(int(qint64(r.Right) * scale / 100), int(qint64(r.Bottom) * scale / 100));
}

void TfmMainShared::tiBeendenCOMTimer()
{
    lbFernoxGesperrt->hide();
    const TComSperrStatus s = ComSperrePruefen(MandantIstOffen() ? fMandant : 0, AutomationStart());
    if (s.FreigabeAnfordern) {
        ComFreigabeAnfordern(s.FreigabeText);
    } else if (s.LabelZeigen) {
        lbFernoxGesperrt->adjustSize();
        lbFernoxGesperrt->move(pnMenuTree->width() + 200, MdiArea->height() - lbFernoxGesperrt->height() + 24);
        lbFernoxGesperrt->show();
        lbFernoxGesperrt->raise();
    }
}

bool TfmMainShared::WartungssperrePruefen(TDateTime& lockTime)
{
    lockTime = TDateTime();
    try {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4});
        p.SetKeySBenutzerID(fmMainSharedLockUser);
        p.GetPB()->Get(5);
        if (p.GetPB()->status() != 0 || ZeitpunktLeer(p.LZeitpunkt()))
            return false;
        if (p.LZeitpunkt() > TDateTime::FromDateTime(UiServices().Now())) {
            lockTime = p.LZeitpunkt();
            return true;
        }
        // An expired lock request is removed.
        p.GetPB()->Remove();
        return false;
    } catch (std::exception& e) {
        BeendenFehler();
        LogException(&e);
        throw;
    }
}

// ------------------------------------------------------------------------------ messages

void TfmMainShared::PostMessage(int msg, qintptr wParam, qintptr lParam)
{
    QCoreApplication::postEvent(this, new TShellMessageEvent(msg, wParam, lParam));
}

qintptr TfmMainShared::SendMessage(int msg, qintptr wParam, qintptr lParam)
{
    TShellMessageEvent e(msg, wParam, lParam);
    QCoreApplication::sendEvent(this, &e);
    return e.Result;
}

bool TfmMainShared::PrivateMessage(TPrivateMessage* msg)
{
    auto* sm = dynamic_cast<TShellMessageEvent*>(msg);
    switch (msg->Msg()) {
    case WM_STARTUP:
        try {
            WMStartup();
        } catch (std::exception& e) {
            hide();
            Application().ShowException(e);
            ShellTerminate();
        }
        return true;
    case WM_SUSPEND:
        WMSuspend();
        return true;
    case WM_RESUME:
        WMResume();
        return true;
    case WM_CLOSEMAIN:
        Close();
        return true;
    case WM_SETUPSIGNAL: {
        bool handled = false;
        const qintptr r = WMSetupSignal(msg->WParam, msg->LParam, handled);
        if (sm)
            sm->Result = r;
        return handled;
    }
    default:
        return TFormBase::PrivateMessage(msg);
    }
}

qintptr TfmMainShared::WMSetupSignal(qintptr wParam, qintptr lParam, bool& handled)
{
    handled = true;
    TFormBase* active = Application().ActiveCustomForm();
    if (wParam == 0xDEC0 && lParam == qintptr(0xDEC0DEC0)) {
        qintptr result;
        if (!active || active->IsModal() || !isVisible()) {
            // The update wizard is not built yet: a busy instance answers 1.
            result = 1;
        } else {
            if (AktualisierenBefehl() != 0)
                PostMessage(AktualisierenBefehl());
            result = qintptr(0xDEC0DEC0);
        }
        raise();
        activateWindow();
        return result;
    }
    if (wParam == 0xDEC1 && lParam == qintptr(0xDEC1DEC1) && isVisible()) {
        if (!active || !active->isVisible())
            return 0;
        if (active->IsModal()) {
            active->raise();
            return 0xDEC1;
        }
        if (AktualisierenBefehl() != 0)
            PostMessage(AktualisierenBefehl());
        active->raise();
        return qintptr(0xDEC1DEC1);
    }
    handled = false;
    return 0;
}

qintptr TfmMainShared::WMPowerBroadcast(qintptr event, bool& handled)
{
    handled = true;
    switch (event) {
    case PBT_APMQUERYSUSPEND:
    case PBT_APMQUERYSTANDBY:
        if (TransactionActive() || !isVisible() || !CanCloseAllForms())
            return BROADCAST_QUERY_DENY;
        Suspendieren();
        return 1;
    case PBT_APMSUSPEND:
    case PBT_APMSTANDBY:
        Suspendieren();
        return 1;
    case PBT_APMQUERYSUSPENDFAILED:
    case PBT_APMQUERYSTANDBYFAILED:
    case PBT_APMRESUMECRITICAL:
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMESTANDBY:
    case PBT_APMRESUMEAUTOMATIC:
        Fortsetzen();
        return 1;
    default:
        handled = false;
        return 0;
    }
}

void TfmMainShared::Suspendieren()
{
    switch (ShellState()) {
    case ssRunning:
        SetShellState(ssSuspended);
        CloseAllForms();
        if (TransactionActive())
            AbortAnyTransaction();
        PostMessage(WM_SUSPEND);
        break;
    case ssSuspended:
        break;
    default:
        ShellTerminate();
    }
}

void TfmMainShared::Fortsetzen()
{
    if (ShellState() != ssSuspended)
        return;
    SetShellState(ssRunning);
    setEnabled(true);
    PostMessage(WM_RESUME);
}

void TfmMainShared::WMSuspend()
{
    ShutdownInt();
    setEnabled(false);
    SetShellState(ssSuspended);
}

void TfmMainShared::WMResume()
{
    if (ShellState() != ssSuspended)
        return;
    SetShellState(ssRunning);
    setEnabled(true);
    if (!RestartAnmelden(amOhneDialog) && !DatabasesOpen())
        StartupUndAnmelden(FibuParams().Anmeldename, QString(), amErsteAnmeldung, FibuParams().Mandant);
}

// ------------------------------------------------------------------------------ second stage

void TfmMainShared::showEvent(QShowEvent* e)
{
    TFormBase::showEvent(e);
    if (ShellState() == ssNotShown)
        TApplication::Instance().Guard(this, [this] { DoShow(); });
}

void TfmMainShared::DoShow()
{
    if (ShellState() != ssNotShown)
        return;
    SetShellState(ssRunning);
    PostMessage(WM_STARTUP);
}

void TfmMainShared::WMStartup() { StartupFortsetzen(); }

bool TfmMainShared::DatabasesOpen() const { return *DSystem::Unit().global && *DFibu::Unit().global; }

void TfmMainShared::StartupFortsetzen()
{
    if (!DatabasesOpen()) {
        // A maintenance lock found at the start counts down and ends the program itself.
        if (!fLoginVerhindert)
            ShellTerminate();
        return;
    }
    SetRunExitCode(0);
    const TFibuParams& params = FibuParams();
    if (params.AlleBeendenGegeben()) {
        // Nobody logs in: the window of this run only asks the others to end.
        hide();
        tiBeenden->stop();
        AlleBeenden(false);
        fMenuTreeRefreshAllowed = !Application().Terminated();
        return;
    }
    if (params.PrepareInstall && params.Mandant > 0 && systemInfo) {
        // The installation's demonstration client is built afresh: its folder keeps no file of an
        // earlier build (its sub-folders stay).
        const QDir ordner(QDir(systemInfo->Basisordner())
                              .filePath(QStringLiteral("FBDaten/")
                                        + (params.Mandant == 998 ? QStringLiteral("999EA") : QString::number(params.Mandant))));
        for (const QString& datei : ordner.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(ordner.filePath(datei));
    }
    if (!AutomationStart()) {
        if (params.Test)
            MenueHinweiseSetzen();
        // The control centre's form in front, or else the menu tree wide enough to read, with the focus.
        if (Regie1->active() && Regie1->formRegie()) {
            Regie1->formRegie()->raise();
        } else if (pnMenuTree->isVisible()) {
            const QList<int> breiten = spMenuTree->sizes();
            if (breiten.size() == 2 && breiten[0] < 215)
                spMenuTree->setSizes({215, qMax(breiten[0] + breiten[1] - 215, 1)});
            MenuebaumFokussieren();
        }
    }
    // An automation start without a user on its command line waits for its caller's log-in
    // (the application object's OpenMandant); no dialog stands in the caller's way.
    if (AutomationStart() && params.Anmeldename.isEmpty()) {
        fMenuTreeRefreshAllowed = !Application().Terminated();
        return;
    }
    // Only an unattended run logs in with the password of its command line. Nobody is there to
    // answer a log-in dialog: a log-in that does not pass ends the run with code 2.
    const bool unbeaufsichtigt = params.Unbeaufsichtigt();
    QString passwort = fImmerAnmelden ? params.Passwort : QString();
    // Without a user and client on the command line the dialog proposes the last ones of this
    // workstation's user; proposed, not given, so the dialog is shown.
    QString anmeldename = params.Anmeldename;
    int mandant = params.Mandant;
    bool vorgeschlagen = false;
    if (!unbeaufsichtigt && !fImmerAnmelden && anmeldename.isEmpty() && mandant == 0) {
        const TLetzteAnmeldung letzte = LetzteAnmeldung();
        anmeldename = letzte.Anmeldename;
        mandant = letzte.Mandant;
        vorgeschlagen = !anmeldename.isEmpty() || mandant > 0;
    }
    for (int runde = 0;; ++runde) {
        const int modus = unbeaufsichtigt ? amOhneDialog : runde == 0 && !vorgeschlagen ? amErsteAnmeldung : amInteraktiv;
        const int result = StdAnmelden(anmeldename, passwort, !fImmerAnmelden, modus, mandant);
        passwort.clear();
        if (result != 1) {
            // A log-in cut short by the end of the session is no failed log-in.
            if (ShellState() == ssTerminating)
                break;
            if (TSystemProxy::GetNoErrMsg() || unbeaufsichtigt)
                SetRunExitCode(2);
            ShellTerminate();
            break;
        }
        if (mutexAnmeldung) {
            mutexAnmeldung = false;
            break;
        }
        TitelAktualisieren();
        bool done = false;
        const bool ok = TApplication::Instance().Guard(this, [&] {
            ReOpenMandant(true);
            ErstkopieBeiBedarf();
            done = MandantInitialisieren();
        });
        if (!ok && TSystemProxy::GetNoErrMsg()) {
            SetRunExitCode(2);
            ShellTerminate();
            break;
        }
        if (done) {
            if (!params.Update && !fImmerAnmelden)
                EVUDPStarten();
            break;
        }
    }
    // Started for an update ("-UPDATE", by Setup): once logged in the program runs its own
    // update command, with its rights and questions, as if chosen from the menu.
    if (params.Update && !Application().Terminated() && AktualisierenBefehl() != 0)
        PostMessage(AktualisierenBefehl());
    // The prepared installation takes no export, import or backup path of the machine that
    // prepared it; the run ends there.
    if (params.PrepareInstall && !Application().Terminated() && dbMandant) {
        InstallationVorbereiten();
        close();
    }
    if (!Application().Terminated() && dbMandant)
        CheckForCommandlineTasks();
    fMenuTreeRefreshAllowed = !Application().Terminated();
}

void TfmMainShared::CheckForCommandlineTasks()
{
    const TFibuParams& p = FibuParams();
    bool beenden = AutomationStart();
    int result = 0;
    QString fehler;
    const auto nichtVerfuegbar = [](const QString& was) {
        throw Exception(was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."));
    };
    // With LOG= errors go to the run's log instead of a dialog nobody would answer.
    const QString logDatei = fmMainSharedLaufLogStarten();
    if (!logDatei.isEmpty())
        TSystemProxy::SetNoErrMsg(true);
    SetRunExitCode(0);
    try {
        // Only the first task in this order runs.
        if (p.Export != 0 || p.Import != 0) {
            beenden = true;
            const bool exportieren = p.Export != 0;
            const auto& lauf = exportieren ? ShellHooks().KommandozeilenExport : ShellHooks().KommandozeilenImport;
            if (!lauf)
                nichtVerfuegbar(exportieren ? QStringLiteral("Der Export über die Befehlszeile") : QStringLiteral("Der Import über die Befehlszeile"));
            StdLog().setBezeichnung(exportieren ? QStringLiteral("Export") : QStringLiteral("Import"));
            bool warteschlange = false;
            const QString ziel = ExportImportZiel(warteschlange);
            // Nobody sits at an unattended run: the wait window is all it shows.
            hide();
            WaitStart();
            const auto warten = qScopeGuard([] { WaitStop(); });
            WaitInfo(0, exportieren ? QStringLiteral("Export...") : QStringLiteral("Import..."));
            lauf(exportieren ? p.Export : p.Import, ziel, warteschlange);
        } else if (p.Publisher || p.Subscriber) {
            beenden = true;
            try {
                ReplikationsRolle(p);
            } catch (const Exception& e) {
                // The unit's stop reaches the role in its wait window, which ends the work with a
                // silent abort: the role ended as asked, its caller sees no failure.
                const bool still = dynamic_cast<const EAbort*>(&e) || dynamic_cast<const EAbortWithTransaction*>(&e);
                if (!still || !Application().Terminated())
                    throw;
            }
        } else if (!p.Queue.isEmpty()) {
            beenden = true;
            nichtVerfuegbar(QStringLiteral("Die Verarbeitung der Warteschlange"));
        } else if (!p.OEM.isEmpty()) {
            beenden = true;
            nichtVerfuegbar(QStringLiteral("Die OEM-Benachrichtigung der Plug-ins"));
        } else if (!p.Action.isEmpty()) {
            beenden = true;
            AktionAusfuehren(p.Action);
        } else if (!p.GuiAction.isEmpty()) {
            AktionAusfuehren(p.GuiAction);
        } else if (p.KurseImportieren) {
            beenden = true;
            if (!ShellHooks().FremdwaehrungskurseImportieren)
                nichtVerfuegbar(QStringLiteral("Der Import der Fremdwährungskurse über die Befehlszeile"));
            hide();
            // A feed that delivered nothing is a failed run for its scheduler, not a success.
            if (!ShellHooks().FremdwaehrungskurseImportieren(true))
                throw Exception(QStringLiteral("Der Import der Fremdwährungskurse war nicht erfolgreich!"));
        }
    } catch (std::exception& e) {
        result = 2;
        const auto* ex = dynamic_cast<const Exception*>(&e);
        fehler = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
        if (!logDatei.isEmpty())
            StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()), fehler);
        // A run that ends by itself has nobody to close a message box: the error is logged and
        // goes to the caller's file.
        const bool vorher = TSystemProxy::GetNoErrMsg();
        if (beenden)
            TSystemProxy::SetNoErrMsg(true);
        Application().HandleException(this, e);
        TSystemProxy::SetNoErrMsg(vorher);
    }
    if (!logDatei.isEmpty())
        StdLog().StopContinuous();
    if (!beenden)
        return;
    // The caller of an unattended run reads why it failed from the file it named.
    const QString protokoll = qEnvironmentVariable("FEHLER_PROTOKOLL");
    if (!fehler.isEmpty() && !protokoll.isEmpty()) {
        QFile f(QDir::cleanPath(protokoll));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(fehler.toLocal8Bit());
    }
    SetRunExitCode(result);
    ShellTerminate();
}

void TfmMainShared::ReplikationsRolle(const TFibuParams& p)
{
    std::shared_ptr<IMirraxService> rep = DMandant::GetDBRepService();
    if (!rep)
        throw Exception(QStringLiteral("Das Erweiterungsmodul der Replikation (%1) kann nicht geladen werden.")
                            .arg(QString::fromLatin1(DMandant::MirraxPluginFile)));
    StdLog().setBezeichnung(p.Publisher ? QStringLiteral("Replikationsherausgeber")
                            : DMandant::GetIsReplica() ? QStringLiteral("Hotbackup-Abonnent")
                                                       : QStringLiteral("Replikationsabonnent"));
    // Nobody sits at a replication role: the wait window shows what it does.
    hide();
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    // The role's own process writes no transaction files of its own.
    rep->StopRecording();
    if (p.Publisher) {
        Dictionaries()->CloseUnused();
        rep->RunPublisher(dbMandant->fLocation, p.TxTimeout);
        return;
    }
    for (;;) {
        rep->StopRecording();
        const TSubscriberResult r = rep->RunSubscriber(dbMandant, p.Queue, p.AckQueue,
                                                       DMandant::GetSubcriberSupport().get(), p.RxTimeout);
        if (r == srTerminate)
            break;
        // The subscriber refuses program files before it reports them.
        if (r != srReInitDBs)
            throw Exception(QStringLiteral("Der Abonnent meldet ein Ergebnis, das diese Version nicht verarbeitet."));
        // A full copy was prepared: the databases' states swap it in when they open again.
        const QString name = fAnmeldename;
        const QString passwort = fAnmeldePasswort;
        const int mandant = fMandant;
        // The plug-in goes with the client's close; its service is fetched again after the open.
        rep.reset();
        ShutdownInt();
        for (int ms = 5000; ms > 0 && !Application().Terminated(); ms -= 50) {
            UiServices().ProcessMessages();
            QThread::msleep(50);
        }
        if (Application().Terminated())
            return;
        if (!Startup())
            throw Exception(QStringLiteral("Die Datenbanken können nach der Erstkopie der Replikation nicht geöffnet werden."));
        if (StdAnmelden(name, passwort, false, amOhneDialog, mandant) != 1)
            throw Exception(QStringLiteral("Die Anmeldung nach der Erstkopie der Replikation ist gescheitert."));
        ReOpenMandant(true);
        rep = DMandant::GetDBRepService();
        if (!rep)
            throw Exception(QStringLiteral("Das Erweiterungsmodul der Replikation (%1) kann nicht geladen werden.")
                                .arg(QString::fromLatin1(DMandant::MirraxPluginFile)));
    }
}

void TfmMainShared::ReplikationAusMenue(bool herausgeber)
{
    TFibuParams p = FibuParams();
    p.Publisher = herausgeber;
    p.Subscriber = !herausgeber;
    if (!herausgeber && p.Queue.isEmpty())
        throw Exception(QStringLiteral("Der Abonnent braucht die Warteschlange, aus der er empfängt (-RXQ=)."));
    // The role stops this process's recording; a client that records goes on recording after it.
    const bool zeichnete = DMandant::GetDBRepActive();
    const auto weiter = [this, zeichnete] {
        if (Application().Terminated())
            return;
        show();
        if (std::shared_ptr<IMirraxService> rep = DMandant::GetDBRepService(); rep && zeichnete)
            rep->StartRecording();
    };
    try {
        ReplikationsRolle(p);
    } catch (...) {
        weiter();
        throw;
    }
    weiter();
    // Until the program ends, unless there is nobody to publish to.
    if (herausgeber && !Application().Terminated())
        UiServices().MessageDlg(QStringLiteral("Replikationsherausgeber: Es ist kein Abonnent eingetragen."), mtInformation,
                                mbOKOnly, 0);
}

void TfmMainShared::ErstkopieBeiBedarf()
{
    if (!DMandant::GetDBRepActive())
        return;
    std::shared_ptr<IMirraxService> rep = DMandant::GetDBRepService();
    if (!rep || !rep->BootstrapPending())
        return;
    const QString name = fAnmeldename;
    const QString passwort = fAnmeldePasswort;
    const int mandant = fMandant;
    const int modus = FibuParams().Unbeaufsichtigt() ? amOhneDialog : amErsteAnmeldung;
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    std::exception_ptr fehler;
    bool heruntergefahren = false;
    try {
        rep->DetachDictionaries();
        // The data model lets the service go without stopping it: the copy is written once the
        // databases are closed, so that nobody writes while their files are read.
        DMandant::SetDBRepService(nullptr);
        heruntergefahren = true;
        ShutdownInt();
        rep->InitiateReplication();
    } catch (...) {
        fehler = std::current_exception();
    }
    try {
        rep->StopRecording();
    } catch (...) {
        if (!fehler)
            fehler = std::current_exception();
    }
    // Handed back in any case; the client's next opening starts the recording afresh.
    DMandant::SetDBRepService(rep);
    rep.reset();
    if (!heruntergefahren || !Startup() || StdAnmelden(name, passwort, false, modus, mandant) != 1) {
        if (fehler)
            std::rethrow_exception(fehler);
        return;
    }
    ReOpenMandant(true);
    // A copy that could not be written (another user has the client open) keeps nobody from the
    // books: the user is told, works on, and the copy is written at a later opening.
    if (fehler) {
        try {
            std::rethrow_exception(fehler);
        } catch (std::exception& e) {
            Application().ShowException(e);
        }
    }
}

QString TfmMainShared::ExportImportZiel(bool& warteschlange) const
{
    const TFibuParams& p = FibuParams();
    warteschlange = false;
    if (!p.File.isEmpty()) {
        const QString basis = systemInfo && !systemInfo->Basisordner().isEmpty() ? systemInfo->Basisordner() : QDir::currentPath();
        return QDir::cleanPath(QDir(basis).absoluteFilePath(QString(p.File).replace(u'\\', u'/')));
    }
    if (!p.Queue.isEmpty()) {
        warteschlange = true;
        return p.Queue;
    }
    return QString();
}

void TfmMainShared::AlleBeenden(bool kommandozeile)
{
    const QString logDatei = fmMainSharedLaufLogStarten();
    StdLog().setBezeichnung(QStringLiteral("Fibu wird beendet."));
    TSystemProxy::SetNoErrMsg(true);
    SetRunExitCode(0);
    try {
        auto* d = TFormBaseDetail::CreateModless<TfmAlleProgsBeendenD>(nullptr, nullptr);
        d->SetZeitfenster(FibuParams().AlleBeenden);
        d->fIsCmdLineTask = kommandozeile ? cmdWait : cmdAbort;
        d->fProgrammBeenden = [] { ShellTerminate(); };
        if (QScreen* bildschirm = QGuiApplication::primaryScreen())
            d->move(bildschirm->availableGeometry().center() - d->rect().center());
        d->ShowData(dmChange);
        // The remote-controlled instances close and no new one starts (the lock names them all);
        // without a proxy folder no proxy runs.
        if (QDir(TFibuProxyMgr::ProxyOrdner()).exists())
            TFibuProxyMgr().CloseProxies(false);
    } catch (std::exception& e) {
        SetRunExitCode(FMainSharedBefehle::ExitCodeFuerFehler(e));
        Application().ShowException(e);
    }
    // While the others still leave, the window goes on writing to the log.
    if (!logDatei.isEmpty() && Application().Terminated())
        StdLog().StopContinuous();
}

QString TfmMainShared::AktionAusfuehren(const QString& befehl)
{
    QStringList teile;
    QuotedStringToStringsSeparators(befehl, teile, QStringLiteral(", "), u'"');
    if (teile.isEmpty() || teile.first().isEmpty())
        throw Exception(QStringLiteral("Keine Aktion angegeben."));
    // A name nobody registered would run nothing and still count as done.
    TCustomActionExItm* aktion = glbActionMgr()->FindActionByName(teile.first());
    if (!aktion || !aktion->GetPublicFunction())
        throw Exception(QStringLiteral("Die Aktion \"%1\" gibt es in diesem Programm nicht.").arg(teile.first()));
    QVariantList argumente;
    for (int i = 1; i < teile.size() && argumente.size() < 6; ++i)
        argumente << QString(teile.at(i)).replace(QStringLiteral("%20"), QStringLiteral(" "));
    return glbActionMgr()->AufrufVonAussen(teile.first(), argumente).toString();
}

TLetzteAnmeldung LetzteAnmeldung()
{
    TLetzteAnmeldung l;
    TRegistry reg(TRegRoot::CurrentUser);
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(LetzteAnmeldungSchluessel)))
        return l;
    if (reg.ValueExists(QStringLiteral("Anmeldename")))
        l.Anmeldename = reg.ReadString(QStringLiteral("Anmeldename")).trimmed().left(15);
    if (reg.ValueExists(QStringLiteral("Mandant")))
        l.Mandant = qMax(reg.ReadInteger(QStringLiteral("Mandant")), 0);
    return l;
}

void LetzteAnmeldungMerken(const TLetzteAnmeldung& anmeldung)
{
    TRegistry reg(TRegRoot::CurrentUser);
    if (!reg.OpenKey(QString::fromLatin1(LetzteAnmeldungSchluessel), true))
        return;
    reg.WriteString(QStringLiteral("Anmeldename"), anmeldung.Anmeldename);
    reg.WriteInteger(QStringLiteral("Mandant"), anmeldung.Mandant);
}

int TfmMainShared::StdAnmelden(const QString& anmeldename, const QString& passwort, bool interaktiv, int modus,
                               int mandant)
{
    const auto& routine = ShellHooks().MandantAnmelden;
    if (!routine)
        throw Exception(QStringLiteral("Die Anmeldung an einen Mandanten ist in dieser Version noch nicht verfügbar."));
    QString name = anmeldename;
    QString pw = passwort;
    int nr = mandant;
    const int result = routine(name, pw, nr, FibuParams().PrepareInstall, interaktiv, modus);
    if (result == 1) {
        fMandant = nr;
        fAnmeldename = name;
        if (interaktiv && !AutomationStart())
            LetzteAnmeldungMerken({name, nr});
        // Kept in memory only, for the log-in after a restart of the shell.
        fAnmeldePasswort.fill(u'\0');
        fAnmeldePasswort = pw;
    }
    pw.fill(u'\0');
    return result;
}

void TfmMainShared::stInfoDblClick(int panel)
{
    switch (TMainStatusBar::DoppelklickAufPanel(panel)) {
    case TMainStatusBar::dkSystemInfo:
        SystemInfoAnzeigen();
        break;
    case TMainStatusBar::dkNeuAnmeldenMandant: {
        // Only this log-in starts in the client field.
        const QScopedValueRollback fokus(TfmAnmeldung::MandantFokus, true);
        NeuAnmelden();
        break;
    }
    case TMainStatusBar::dkNeuAnmelden:
        NeuAnmelden();
        break;
    case TMainStatusBar::dkNichts:
        break;
    }
}

void TfmMainShared::SystemInfoAnzeigen()
{
    const std::unique_ptr<TfmSystemInfoD> info(TFormBase::CreateForm<TfmSystemInfoD>());
    info->ShowModal();
    SysteminformationVorbereiten();
}

int TfmMainShared::NeuAnmelden()
{
    if (!CanCloseAllForms())
        return 1;
    RestartInfoMerken();
    QString name, passwort;
    int mandant = 0;
    if (BenutzerAngemeldet() && fRestartInfo) {
        name = fRestartInfo->Anmeldename;
        mandant = fRestartInfo->Mandant;
    }
    int result = 0;
    for (;;) {
        result = StdAnmelden(name, passwort, true, amInteraktiv, mandant);
        if (mutexAnmeldung) {
            mutexAnmeldung = false;
            break;
        }
        if (result != 1) {
            if (!BenutzerAngemeldet())
                ShellTerminate();
            break;
        }
        fInTimeOut = false;
        fTimeOut = TDateTime::FromDateTime(UiServices().Now());
        TitelAktualisieren();
        bool done = false;
        const bool ok = TApplication::Instance().Guard(this, [&] {
            ReOpenMandant(true);
            ErstkopieBeiBedarf();
            done = MandantInitialisieren();
        });
        if (!ok) {
            name = AngemeldeterBenutzer();
            AbortAnyTransaction();
            continue;
        }
        if (done) {
            if (!FibuParams().Update && !fImmerAnmelden)
                EVUDPStarten();
            break;
        }
    }
    return result;
}

void TfmMainShared::Abmelden()
{
    CloseAllForms();
    QDir::setCurrent(ProgBasisOrdnerINST);
    if (FibuInfo)
        FibuInfo->Abmelden();
    fAnmeldename.clear();
    fAnmeldePasswort.fill(u'\0');
    fAnmeldePasswort.clear();
    TitelAktualisieren();
    NeuAnmelden();
}

void TfmMainShared::TitelAktualisieren() { }

void TfmMainShared::EVUDPStarten()
{
    if (ShellHooks().EVUDPStarten)
        ShellHooks().EVUDPStarten(*this);
}

void TfmMainShared::RestartInfoMerken()
{
    fRestartInfo.reset();
    if (fMandant != 0 && MandantIstOffen()) {
        fRestartInfo = std::make_unique<TRestartInfo>();
        fRestartInfo->Anmeldename = fAnmeldename;
        fRestartInfo->Passwort = fAnmeldePasswort;
        fRestartInfo->Mandant = fMandant;
    }
}

bool TfmMainShared::RestartAnmelden(int modus)
{
    if (!fRestartInfo)
        return DatabasesOpen() ? false : Startup();
    const std::unique_ptr<TRestartInfo> info = std::move(fRestartInfo);
    StartupUndAnmelden(info->Anmeldename, info->Passwort, modus, info->Mandant);
    return true;
}

void TfmMainShared::StartupUndAnmelden(const QString& anmeldename, const QString& passwort, int modus, int mandant)
{
    if (!Startup())
        return;
    if (StdAnmelden(anmeldename, passwort, true, modus, mandant) != 1) {
        ShellTerminate();
        return;
    }
    try {
        ReOpenMandant(true);
    } catch (std::exception& e) {
        Application().ShowException(e);
        ShellTerminate();
        return;
    }
    TitelAktualisieren();
}

bool TfmMainShared::BenutzerAngemeldet() const
{
    return FibuInfo && FibuInfo->Angemeldet() && systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fID > 0;
}

QString TfmMainShared::AngemeldeterBenutzer() const
{
    return BenutzerAngemeldet() ? systemInfo->Benutzer()->LAnmeldename() : QString();
}

bool TfmMainShared::MandantIstOffen() const
{
    return ShellHooks().MandantOffen ? ShellHooks().MandantOffen() : false;
}

void TfmMainShared::HandOverEmpfangen(const THandOver& handOver)
{
    raise();
    activateWindow();
    if (!DatabasesOpen())
        return;
    if (TfmAnmeldung* dlg = TfmAnmeldung::Offen()) {
        // The log-in dialog is open: the hand-over fills in who and which client; the password
        // is the user's to type.
        if (!handOver.Anmeldename.isEmpty()) {
            dlg->edAnmeldename->setText(AnsiUpperCase(handOver.Anmeldename));
            dlg->BenutzerAuswerten(true);
        }
        if (handOver.Mandant > 0) {
            dlg->edMandant->setText(QString::number(handOver.Mandant));
            dlg->MandantAuswerten();
        }
        dlg->raise();
        dlg->activateWindow();
        return;
    }
    const bool sameUser = BenutzerAngemeldet()
        && (handOver.Anmeldename.isEmpty()
            || handOver.Anmeldename.compare(AngemeldeterBenutzer(), Qt::CaseInsensitive) == 0);
    if (!sameUser) {
        // Another user logs in only with his own password: the interactive log-in asks for it.
        if (!CanCloseAllForms())
            return;
        if (StdAnmelden(handOver.Anmeldename, QString(), true, amInteraktiv, handOver.Mandant) != 1)
            return;
        mutexAnmeldung = true;
        TitelAktualisieren();
        ReOpenMandant(true);
    } else if (handOver.Mandant != 0 && (handOver.Mandant != fMandant || !MandantIstOffen())) {
        if (!CanCloseAllForms())
            return;
        if (StdAnmelden(AngemeldeterBenutzer(), QString(), true, amInteraktiv, handOver.Mandant) != 1)
            return;
        mutexAnmeldung = true;
        TitelAktualisieren();
        ReOpenMandant(true);
    }
    if (!handOver.GuiAction.isEmpty() && ShellHooks().GuiAktionAusfuehren)
        ShellHooks().GuiAktionAusfuehren(*this, handOver.GuiAction);
}

// ------------------------------------------------------------------------------ shutdown

void TfmMainShared::CloseAllForms()
{
    inCloseAllForms = true;
    QList<QWidget*> skip;
    auto candidates = [this, &skip] {
        QList<QWidget*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!skip.contains(w))
                list.append(w);
        for (QMdiSubWindow* s : MdiArea->subWindowList())
            if (QWidget* w = s->widget(); w && !skip.contains(w))
                list.append(w);
        return list;
    };
    for (;;) {
        const QList<QWidget*> list = candidates();
        QWidget* next = nullptr;
        for (QWidget* w : list) {
            auto* f = qobject_cast<TFormBase*>(w);
            bool permanent = false;
            for (const auto& p : fPermanentFormList)
                permanent = permanent || p == w;
            // The control centre stays open while it is switched on.
            permanent = permanent || (Regie1->active() && w == Regie1->formRegie());
            if (permanent || !f || f->IsModal() || (!w->isVisible() && f->FormStyle() != fsMDIChild)) {
                skip.append(w);
                continue;
            }
            next = w;
            break;
        }
        if (!next)
            break;
        QPointer<TFormBase> f = qobject_cast<TFormBase*>(next);
        const int before = int(candidates().size());
        f->Close();
        UiServices().ProcessMessages();
        UiServices().ProcessMessages();
        if (f && int(candidates().size()) >= before) {
            f->Release();
            UiServices().ProcessMessages();
            UiServices().ProcessMessages();
        }
        if (f && int(candidates().size()) >= before)
            skip.append(f.data());
    }
    inCloseAllForms = false;
}

void TfmMainShared::AlleFensterSchliessenUndFreigeben()
{
    // The client's child windows; windows of their own (the wait window among them, which its
    // proxy still holds) go as CloseAllForms lets them.
    QList<QPointer<TFormBase>> fenster;
    for (QMdiSubWindow* s : MdiArea->subWindowList())
        if (auto* f = qobject_cast<TFormBase*>(s->widget()); f && !fPermanentFormList.contains(QPointer<QWidget>(f)))
            fenster.append(f);
    CloseAllForms();
    // A closed window is freed later; its records must go before their database does.
    for (const QPointer<TFormBase>& f : fenster)
        if (f)
            QCoreApplication::sendPostedEvents(f, QEvent::DeferredDelete);
}

bool TfmMainShared::CanCloseAllForms()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<TFormBase*>(w);
        if (!f || f == this || !f->isVisible())
            continue;
        if (!f->CloseQuery())
            return false;
    }
    for (QMdiSubWindow* s : MdiArea->subWindowList())
        if (auto* f = qobject_cast<TFormBase*>(s->widget()); f && !f->CloseQuery())
            return false;
    return true;
}

int TfmMainShared::CloseableFormsCount()
{
    int n = 0;
    for (QMdiSubWindow* s : MdiArea->subWindowList())
        if (auto* f = qobject_cast<TFormBase*>(s->widget()); f && f->CloseQuery())
            ++n;
    return n;
}

void TfmMainShared::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    canClose = canClose && CanCloseAllForms();
}

void TfmMainShared::FormClose(TCloseAction& action)
{
    for (const auto& hook : ShellHooks().VorShutdown)
        hook(*this);
    CloseAllForms();
    hide();
    TFormBase::FormClose(action);
    // The main window's close ends the run.
    ShellTerminate();
}

void TfmMainShared::MandantSchliessen()
{
    if (ShellHooks().MandantSchliessen && MandantIstOffen())
        ShellHooks().MandantSchliessen();
    fMandantOpen = false;
}

void TfmMainShared::ShutdownInt()
{
    RestartInfoMerken();
    GetPluginEnvironment()->SetIsShuttingDown(true);
    if (*DFibu::Unit().global && MandantIstOffen())
        for (const auto& hook : ShellHooks().VorShutdown)
            hook(*this);
    if (TransactionActive())
        AbortAnyTransaction();
    if (ShellHooks().MandantSchliessen && MandantIstOffen())
        ShellHooks().MandantSchliessen();
    fMandantOpen = false;
    UnloadLatePlugins();
    DFibu::CloseDB();
    DSystem::CloseDB();
    UnloadEarlyPlugins();
    GetPluginEnvironment()->SetIsShuttingDown(false);
    Application().SetTitle(fSavedTitle);
    fStartupDone = false;
}

void TfmMainShared::FormDestroy()
{
    if (fDestroyed)
        return;
    fDestroyed = true;
    goingDown = true;
    tiBeenden->stop();
    tiBeendenCOM->stop();
    CloseAllForms();
    ShutdownInt();
    if (fDBStateMgr && StdDBStateMgr() == fDBStateMgr)
        SetStdDBStageMgr(nullptr);
    FMainSharedWachHalten::Beenden();
    // The client-info's question reaches this window; a later window puts its own in.
    if (fEigeneMandantOffen)
        DFibuKl::FibuInfoHooks().MandantOffen = nullptr;
    fRestartInfo.reset();
    fAnmeldePasswort.fill(u'\0');
    if (RunExitCode() == 259)
        SetRunExitCode(32767);
}

void TfmMainShared::SitzungBeenden()
{
    // The session ends: nothing half-written stays behind. The databases close in the orderly
    // shutdown once the loops have ended, when no dialog holds records of them any more.
    SetShellState(ssTerminating);
    if (TransactionActive())
        AbortAnyTransaction();
    ErzwungenBeenden();
}

bool TfmMainShared::WMQueryEndSession()
{
    const bool mayEnd = !TransactionActive() && isVisible() && CanCloseAllForms();
    return mayEnd;
}

void TfmMainShared::WMEndSession(bool ending)
{
    if (ending)
        SitzungBeenden();
}

// ------------------------------------------------------------------------------ exit timer

void TfmMainShared::tiBeendenTimer()
{
    if (goingDown || fLoginDialogOffen)
        return;
    if (fCountDown == CountDownNone) {
        if (TransactionActive()) {
            tiBeenden->setInterval(5000);
            return;
        }
        tiBeenden->setInterval(30000);
        if (BenutzerAngemeldet() && *DFibu::Unit().global) {
            DFibuKl::TPBenutzer p;
            try {
                p.GetPB()->SetStatusFilter({4});
                p.SetKeySBenutzerID(systemInfo->Benutzer()->fID);
                p.GetPB()->Get(5);
            } catch (std::exception& e) {
                BeendenFehler();
                LogException(&e);
                throw;
            }
            if (p.GetPB()->status() == 0)
                BeendenAnforderungPruefen(p.LZeitpunkt());
        } else if (DatabasesOpen()) {
            TDateTime lockTime;
            if (WartungssperrePruefen(lockTime)) {
                SetRunExitCode(3);
                BeendenCountdownStarten(TSystemProxy::GetNoErrMsg() ? 0 : 10, true, QString(), lockTime);
            }
        }
        return;
    }
    if (fCountDown == CountDownError) {
        fCountDown = CountDownNone;
        BeendenCountdownStarten(10, false, QStringLiteral("ERROR"), TDateTime::FromDateTime(UiServices().Now()));
        return;
    }
    --fCountDown;
    if (FfmProgBeendenD) {
        FfmProgBeendenD->RefreshTime(fCountDown);
    } else if (fCountDown <= 0) {
        tiBeenden->stop();
        fCountDown = 0;
        ErzwungenBeenden();
    }
}

void TfmMainShared::SitzungUeberwachen()
{
    if (std::uncaught_exceptions() > 0 || !DatabasesOpen() || ShellState() == ssTerminating || AutomationStart()
        || fCountDown != CountDownNone)
        return;
    const TDateTime now = TDateTime::FromDateTime(UiServices().Now());
    const QString name = AngemeldeterBenutzer();
    if (fInTimeOut) {
        fInTermination = now > fTimeOut;
        if (!fInTermination)
            return;
        SetShellState(ssTerminating);
        if (!TSystemProxy::GetNoErrMsg())
            UiServices().MessageDlg(QStringLiteral("Benutzer \"%1\" ist wiederholt aktiv!\nFibu wird beendet.").arg(name),
                                    mtWarning, mbOKOnly, 0);
        TSystemProxy::SetNoErrMsg(true);
        ShellTerminate();
        return;
    }
    if (fImmerAnmelden || !BenutzerAngemeldet() || !FibuInfo->PBenutzer() || !FibuInfo->PBenutzer()->LAktiv()
        || !(now > fTimeOut))
        return;
    fTimeOut = TDateTime(double(now) + 20.0 / 86400.0);
    DFibuKl::TPBenutzer* session = FibuInfo->PBenutzer();
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeySBenutzerID(session->fSBenutzer_ID);
    p.GetPB()->Get(5);
    if (p.GetPB()->status() != 0)
        return;
    if (BeendenAnforderungPruefen(p.LZeitpunkt()) || p.fAktivzaehler == session->fAktivzaehler)
        return;
    DSystemBase::TBaseSBenutzer* s = p.LSBenutzer();
    if (p.LAktiv() && s && s->fInteraktiv_Anmelden) {
        fInTimeOut = true;
        if (TSystemProxy::GetNoErrMsg()) {
            fTimeOut = TDateTime(double(now) - 1.0);
        } else {
            fTimeOut = TDateTime(double(now) + 1.0);
            UiServices().MessageDlg(
                QStringLiteral("Benutzer \"%1\" ist wiederholt aktiv!\nFibu wird in 2 Minuten beendet.").arg(name),
                mtWarning, mbOKOnly, 0);
            fTimeOut = TDateTime(double(TDateTime::FromDateTime(UiServices().Now())) + 2.0 / 1440.0);
        }
    } else {
        session->Anmelden(true);
    }
}

bool TfmMainShared::BeendenAnforderungPruefen(TDateTime zeitpunkt)
{
    if (fCountDown != CountDownNone || ZeitpunktLeer(zeitpunkt))
        return false;
    int seconds = 60;
    if (TSystemProxy::GetNoErrMsg()) {
        SetRunExitCode(3);
        seconds = 0;
    }
    BeendenCountdownStarten(seconds, false, QString(), zeitpunkt);
    return true;
}

void TfmMainShared::BeendenCountdownStarten(int seconds, bool anmeldungVerhindern, const QString& sperrBenutzer,
                                            TDateTime zeitpunkt)
{
    if (FfmProgBeendenD)
        return;
    fCountDown = seconds;
    tiBeenden->setInterval(1000);
    tiBeenden->start();
    if (TSystemProxy::GetNoErrMsg()) {
        StdLog().AddData(TDateTime::FromDateTime(UiServices().Now()), ProgBeendenHinweis(anmeldungVerhindern, zeitpunkt));
        return;
    }
    TSystemProxy::SetNoErrMsg(true);
    auto* dlg = new TfmProgBeendenD(this);
    TFormBase::Construct(dlg);
    dlg->fAnmeldungVerhindern = anmeldungVerhindern;
    dlg->fZeitpunkt = zeitpunkt;
    dlg->RefreshTime(seconds);
    dlg->FSperrBenBez = sperrBenutzer;
    FfmProgBeendenD = dlg;
    dlg->ShowModal();
    delete dlg;
    FfmProgBeendenD = nullptr;
}

void TfmMainShared::BeendenFehler()
{
    TSystemProxy::SetNoErrMsg(true);
    fCountDown = CountDownError;
    tiBeenden->setInterval(5000);
}

void TfmMainShared::ErzwungenBeenden()
{
    try {
        TSystemProxy::SetNoErrMsg(true);
        CloseAllForms();
        ShellTerminate();
    } catch (...) {
        std::_Exit(32767);
    }
}
