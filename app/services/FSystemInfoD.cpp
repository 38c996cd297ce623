/*
 * Fills the program's info dialog: version, folders, database engine, logged-in users, memory, ini
 * files, printers and remote support. The free functions gather data and turn it into text or rows
 * without touching the dialog, and some can be replaced through hooks. The constructor builds the
 * pages, Create fills what stays fixed, and FormShow fills what may differ at each showing and
 * starts the refresh timer. That timer keeps the clock and the user list current. Closing normally
 * runs through a second timer that shrinks the window before the modal result is set.
 */
#include "app/services/FSystemInfoD.h"

#include "app/services/MutexComMgr.h"

#include "app/services/FDBSicherungFTPD.h"
#include "app/services/Fernwartung.h"
#include "app/services/QxrLibDatei.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/utils/DivUtils.h"
#include "base/utils/VersionUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSysInfo>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtGui/QRegion>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace FSystemInfoD {
// Replaces ProgrammBenutzer as the source of the user list when set. The other hooks without a
// default are likewise tested before use and fall back to the program's own routine or to doing
// without.
std::function<std::vector<TSystemInfoBenutzer>()> BenutzerLesen;
std::function<QString(int32_t id, bool global)> BenutzerDetails;
// When set and returning true, the form closes at once, without the shrinking animation.
std::function<bool()> TerminalServer;
std::function<IGenericArchivInfo*()> BelegarchivInfo;
std::function<void(const QString& sicherungsOrdner)> SupportanfrageSenden;
std::function<void()> FernwartungStarten;
// The one hook with a default. Its callers do not test it, so it may be replaced but must not be
// set to an empty function, which would throw when called.
std::function<bool(const QUrl&)> AdresseOeffnen = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
const char* const DruckerSeite = "http://localhost:631/printers/";
} // namespace FSystemInfoD

namespace {

// Adds a read-only field with its caption to a form page and returns it for the member pointer.
// The page owns the field.
QLineEdit* sysFeld(QWidget* seite, QFormLayout* form, const char* name, const QString& caption)
{
    auto* e = new QLineEdit(seite);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    form->addRow(caption, e);
    return e;
}

// Key "name" of /etc/os-release (the counterpart of the registry's version values).
QStringList sysOsReleaseWerte()
{
    // Stays empty when the file cannot be opened, so the tooltip built from it is then empty too.
    QStringList werte;
    QFile f(QStringLiteral("/etc/os-release"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return werte;
    const QStringList namen {QStringLiteral("NAME"), QStringLiteral("VERSION_ID"), QStringLiteral("BUILD_ID")};
    QHash<QString, QString> gelesen;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString zeile = in.readLine();
        const int gl = zeile.indexOf(QLatin1Char('='));
        // Lines without a key before the equals sign are skipped. NAME="Linux" gives the key NAME
        // and the value Linux, because all quotation marks are removed.
        if (gl > 0)
            gelesen.insert(zeile.left(gl), zeile.mid(gl + 1).remove(QLatin1Char('"')));
    }
    // The result follows the order of namen, not that of the file, and leaves out keys that do not
    // occur.
    for (const QString& n : namen)
        if (gelesen.contains(n))
            werte.append(gelesen.value(n));
    return werte;
}

// The kernel's version line, captured from a program run with an argument list.
QString sysKernelVersion()
{
    QProcess p;
    p.start(QStringLiteral("uname"), {QStringLiteral("-srvmo")});
    // Blocks for at most five seconds. A program that cannot be started or does not finish in time
    // gives an empty text, and the version label stays blank.
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Lets callers pass a dictionary that is not open; a null pointer gives an empty folder.
QString sysOrdner(const TDictionary* d)
{
    return d ? d->fLocation : QString();
}

} // namespace

namespace FSystemInfoD {

// Walks all user records and combines each with what the activity manager knows: whether the user
// is logged in, and how many locks are held. BenutzerZeilen later decides which of them become
// visible rows. Without the open dbFibu dictionary the list is empty.
std::vector<TSystemInfoBenutzer> ProgrammBenutzer()
{
    std::vector<TSystemInfoBenutzer> liste;
    if (!DFibuBase::dbFibu)
        return liste;
    TTaetigkeitsMgr& mgr = GlbTaetigkeitsMgr();
    // May be null when no current user is known; then no entry is marked as the current one.
    const DFibuKl::TPBenutzer* ich = FibuInfo ? FibuInfo->PBenutzer() : nullptr;
    DFibuKl::TPBenutzer b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The loop ends at the first status other than 0, so the status must be read right after First
    // and Next, before another access through b changes it.
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TSystemInfoBenutzer e;
        e.id = int32_t(b.fSBenutzer_ID);
        if (DSystemBase::TBaseSBenutzer* s = b.LSBenutzer())
            e.anmeldename = s->LAnmeldename();
        e.aktuell = ich && ich->fSBenutzer_ID == b.fSBenutzer_ID;
        e.aktiv = b.LAktiv();
        // The two questions differ only in their second argument. The wider one is asked just when
        // the first says no, so lebt and nurAutomation are never both true.
        e.lebt = mgr.BenutzerAngemeldet(true, true, &b);
        e.nurAutomation = !e.lebt && mgr.BenutzerAngemeldet(true, false, &b);
        e.global = mgr.getLockCount(&b, true);
        // Client locks can be counted only with a client open; otherwise the count is 0.
        e.mandant = dbMandant ? mgr.getLockCount(&b, false) : 0;
        liste.push_back(e);
    }
    return liste;
}

// Finds the record by key and returns the manager's description, for all clients or for the open
// one. A user that no longer exists gives an empty text, which can happen when the record goes
// between filling the list and the double click.
QString ProgrammBenutzerDetails(int32_t id, bool global)
{
    DFibuKl::TPBenutzer b;
    b.SetKeySBenutzerID(id);
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? GlbTaetigkeitsMgr().BenutzerDetailedInfo(global, &b) : QString();
}

void VersionLesen()
{
    // Copies the version into the global ProgVersion, so code reading that variable depends on
    // this call having run.
    ProgVersion = EXEVersionInfo().version().Version;
}

QString VersionsText()
{
    const TFileVersionInfo& v = EXEVersionInfo();
    // The second number has at least two digits: major 5, minor 3, release 1 and build 20 give
    // "5.03 (Release 1 Build 20)".
    return QString::asprintf("%d.%.2d (Release %d Build %d)", v.major(), v.minor(), v.release(), v.build());
}

QString BuildText()
{
    return QString::asprintf("(Build %d)", EXEVersionInfo().build());
}

// Three ranges by major version: below 7 Btrieve, 7 to 11 Pervasive.SQL, from 12 on PSQL. The last
// return is reached only by the middle range, so both tests must stay before it.
QString EngineName(int version)
{
    if (version >= 12)
        return QStringLiteral("PSQL");
    if (version < 7)
        return QStringLiteral("Btrieve");
    return QStringLiteral("Pervasive.SQL");
}

// The first line names the engine by the first entry and adds the client library; one line per
// component follows. Version 11 with revision 3 is written as 11.03.
QString DatenbankSystemText(const TVersionEx& versionen, const QString& clientBibliothek)
{
    QStringList zeilen;
    zeilen.append(EngineName(versionen.v[0].version) + QStringLiteral(" (") + clientBibliothek + QLatin1Char(')'));
    for (const TVersion& v : versionen.v) {
        // An os of 0 marks the end of the used entries, so the caller must pass a structure whose
        // unused entries are zero.
        if (v.os == 0)
            break;
        zeilen.append(QString::asprintf("%d.%.2d ", v.version, v.revision) + VersionOSToString(v.os));
    }
    return zeilen.join(QStringLiteral("\r\n"));
}

// Turns the collected users into display rows. A user without a status after all tests, meaning
// neither active nor holding locks, gets no row.
std::vector<TSystemInfoZeile> BenutzerZeilen(const std::vector<TSystemInfoBenutzer>& benutzer, bool mandantOffen)
{
    std::vector<TSystemInfoZeile> zeilen;
    for (const TSystemInfoBenutzer& b : benutzer) {
        TSystemInfoZeile z;
        z.id = b.id;
        z.name = b.anmeldename;
        // The current user comes first, whatever the other flags say. An active user is Aktiv with
        // a live login, Aktiv(COM) with an automation login only, and Absturz when the record says
        // active but no login exists.
        if (b.aktuell)
            z.status = QStringLiteral("Aktuell");
        else if (b.aktiv)
            z.status = b.lebt ? QStringLiteral("Aktiv") : b.nurAutomation ? QStringLiteral("Aktiv(COM)") : QStringLiteral("Absturz");
        // Without an open client its lock count is ignored, even if the data source supplied one.
        const int c = mandantOffen ? b.mandant : 0;
        // Locks held by a user who is not marked active are remains of an ended session; they get
        // a status of their own so that the row is not dropped below.
        if (z.status.isEmpty() && (b.global != 0 || c != 0))
            z.status = QStringLiteral("Absturz2");
        // With a client open, 2 global and 1 client lock read "2/1"; without one just "2". Zero
        // locks leave the column empty.
        if (mandantOffen && (b.global != 0 || c != 0))
            z.sperren = QStringLiteral("%1/%2").arg(b.global).arg(c);
        else if (!mandantOffen && b.global != 0)
            z.sperren = QString::number(b.global);
        if (!z.status.isEmpty())
            zeilen.push_back(z);
    }
    return zeilen;
}

// Returns the names without the extension, sorted by name; lxIniDateienClick and IniDateiEditieren
// append .ini again. Only the last extension is cut, so "a.b.ini" is listed as "a.b".
QStringList IniDateien(const QString& ordner)
{
    QStringList namen;
    const QFileInfoList dateien = QDir(ordner).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : dateien) {
        // Compares the first ten characters, the length of the prefix, without regard to case.
        // Changing the prefix means changing the number with it.
        if (f.fileName().left(10).compare(QLatin1String("QxrBrowser"), Qt::CaseInsensitive) == 0)
            continue;
        namen.append(f.completeBaseName());
    }
    return namen;
}

// Prefers the program in the given folder and otherwise starts the bare name, which leaves the
// search to the system path. The tool runs detached, so closing this program does not end it; only
// a failed start is reported.
void PSQLWerkzeugStarten(const QString& ordner, const QString& programm, const QString& caption)
{
    const QString imOrdner = QDir(ordner).filePath(programm);
    const QString start = !ordner.isEmpty() && QFileInfo(imOrdner).isFile() ? imOrdner : programm;
    if (!QProcess::startDetached(start, {}, ordner.isEmpty() ? QString() : ordner))
        VtlMessageDlg(QStringLiteral("Das Programm ") + caption + QLatin1Char('(') + programm
                          + QStringLiteral(") konnte nicht gestartet werden!"),
                      mtError, MsgBtn(mbOK), 0);
}

// Falls back to the folder of the running executable while systemInfo does not exist, so the ini
// page also works early.
QString ProgrammOrdner() { return systemInfo ? systemInfo->Programmordner() : QCoreApplication::applicationDirPath(); }

// Reads the address from the settings and hands it to AdresseOeffnen. A missing address, an
// unsuitable one and a failed opening each get their own message, and the first two end the method
// before anything is opened.
void QxrFernwartungOeffnen(const QString& programmOrdner)
{
    const QString adresse = Fernwartung::Einstellung(programmOrdner, QStringLiteral("BrowserURL"));
    if (adresse.isEmpty()) {
        VtlMessageDlg(QStringLiteral("Für die Fernwartung ist keine Adresse eingestellt (Bravell.ini, [Fernwartung] BrowserURL)."),
                      mtError, MsgBtn(mbOK), 0);
        return;
    }
    // Strict parsing makes an address with invalid characters invalid instead of silently
    // repairing it, so the test below judges what was really entered.
    const QUrl url(adresse, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    // The browser gets web pages only: a file or program address from the settings is no page.
    if (!url.isValid() || url.host().isEmpty() || !(schema == QLatin1String("http") || schema == QLatin1String("https"))) {
        VtlMessageDlg(QStringLiteral("Die Adresse der Fernwartung \"%1\" ist keine http- oder https-Adresse und wird nicht geöffnet.")
                          .arg(adresse),
                      mtError, MsgBtn(mbOK), 0);
        return;
    }
    if (!AdresseOeffnen(url))
        VtlMessageDlg(QStringLiteral("Die Adresse %1 konnte nicht geöffnet werden!").arg(adresse), mtError, MsgBtn(mbOK), 0);
}

// The table holds pointers to the global variables, so the text shows their values at the time of
// the call. Each name is followed by its value on the next line, also when the value is empty.
QString SonstigePfadeText()
{
    const std::pair<const char*, const QString*> werte[] = {
        {"ProgBasisOrdnerINST ", &ProgBasisOrdnerINST}, {"ProgExportOrdner    ", &ProgExportOrdner},
        {"ProgImportOrdnerSTD ", &ProgImportOrdnerSTD}, {"ProgImportOrdnerUSR ", &ProgImportOrdnerUSR},
        {"ProgBinOrdner       ", &ProgBinOrdner},       {"ProgOrdnerINST      ", &ProgOrdnerINST},
        {"ProgProductCode     ", &ProgProductCode},
    };
    QString text;
    for (const auto& [name, wert] : werte)
        text += QLatin1String(name) + QStringLiteral("\r\n") + *wert + QStringLiteral("\r\n");
    return text;
}

// One shared record, created empty at the first call. It is returned by reference so that start-up
// code can fill it; Create reads it, so values set later appear only in a dialog created
// afterwards.
TSystemInfoSupport& SupportKontakt()
{
    static TSystemInfoSupport kontakt;
    return kontakt;
}

// Builds a link for a rich text label. Any target other than a valid http, https or mailto address
// yields the caption alone, so the text stays readable but is not clickable.
QString LinkText(const QString& ziel, const QString& caption)
{
    const QUrl url(ziel, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || !(schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto")))
        return caption.toHtmlEscaped();
    // Target and caption are escaped for HTML separately, so quotation marks or angle brackets in
    // either cannot break out of the link markup.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), caption.toHtmlEscaped());
}

void SupportanfrageFenster(const QString& sicherungsOrdner)
{
    DateiUebertragenFenster(sicherungsOrdner, QStringLiteral("Supportanfrage"), QString(), QStringLiteral("Supportanfrage senden"));
}

void DateiUebertragenFenster(const QString& sicherungsOrdner, const QString& dateityp, const QString& datei,
                             const QString& caption)
{
    // The pointer owns the form and deletes it after the modal run, also when an exception leaves
    // the function. All fields are set before ShowModal, because that call returns only when the
    // window is closed.
    std::unique_ptr<TfmDBSicherungFTPD> fm(TFormBase::CreateForm<TfmDBSicherungFTPD>());
    fm->SetBaseDir(sicherungsOrdner);
    fm->SetDateityp(dateityp);
    fm->FFilename = datei;
    fm->SetTopLeftCenteredToMainForm();
    fm->SetCaption(caption);
    fm->ShowModal();
}

// Opens the file in the editor named in Bravell.ini, or in notepad.exe when none is named, and
// waits for it, so the caller can reload the file afterwards. A result of -1 from ExecuteAndWait
// counts as failure.
bool IniDateiEditieren(const QString& ordner, const QString& name)
{
    const QString editor = IniWertLesen(QDir(ordner).filePath(QStringLiteral("Bravell.ini")), QStringLiteral("Editor"),
                                         QStringLiteral("Name"), QStringLiteral("notepad.exe"));
    // One quoted argument, so a folder with blanks stays one file name for the editor.
    QString datei = QDir(ordner).filePath(name + QStringLiteral(".ini"));
    // Quotation marks inside the path are tripled, the way QProcess command strings write a
    // literal one, so they do not end the quoted argument early.
    datei.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return ExecuteAndWait(QStringLiteral("OPEN"), editor, QLatin1Char('"') + datei + QLatin1Char('"'), ordner, 1, true, -1, true) != -1;
}

} // namespace FSystemInfoD

// Builds all pages and connects them, but reads almost no data; Create and FormShow do that.
// Widgets, menu, action and timers have the form or a page as parent and are deleted with it.
TfmSystemInfoD::TfmSystemInfoD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmSystemInfoD"));
    auto* layout = new QVBoxLayout(this);
    imfibu = new QLabel(this);
    imfibu->setObjectName(QStringLiteral("imfibu"));
    layout->addWidget(imfibu);
    lbfibuVer = new QLabel(this);
    lbfibuVer->setObjectName(QStringLiteral("lbfibuVer"));
    lbOS1 = new QLabel(this);
    lbOS1->setObjectName(QStringLiteral("lbOS1"));
    lbOS2 = new QLabel(this);
    lbOS2->setObjectName(QStringLiteral("lbOS2"));
    for (QLabel* l : {lbfibuVer, lbOS1, lbOS2})
        layout->addWidget(l);
    pcInfo = new QTabWidget(this);
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    layout->addWidget(pcInfo, 1);

    tsSystem = new QWidget(pcInfo);
    tsSystem->setObjectName(QStringLiteral("tsSystem"));
    auto* fs = new QFormLayout(tsSystem);
    edProgramm = sysFeld(tsSystem, fs, "edProgramm", QStringLiteral("Programm:"));
    edProgrammBasis = sysFeld(tsSystem, fs, "edProgrammBasis", QStringLiteral("Basisordner für Programm:"));
    edDatenBasis = sysFeld(tsSystem, fs, "edDatenBasis", QStringLiteral("Basisordner für Daten:"));
    edSystem = sysFeld(tsSystem, fs, "edSystem", QStringLiteral("Ordner für Systemdaten:"));
    edfibuSystem = sysFeld(tsSystem, fs, "edfibuSystem", QStringLiteral("Ordner für FiBu-Daten:"));
    edMandant = sysFeld(tsSystem, fs, "edMandant", QStringLiteral("Ordner für Mandantendaten:"));
    edDBSystem = new QPlainTextEdit(tsSystem);
    edDBSystem->setObjectName(QStringLiteral("edDBSystem"));
    edDBSystem->setReadOnly(true);
    edDBSystem->setContextMenuPolicy(Qt::CustomContextMenu);
    fs->addRow(QStringLiteral("Datenbanksystem:"), edDBSystem);
    pmPervasiveTools = new QMenu(this);
    pmPervasiveTools->setObjectName(QStringLiteral("pmPervasiveTools"));
    mniQxrFernwartung = pmPervasiveTools->addAction(QStringLiteral("Qxr Fernwartung starten"));
    mniQxrFernwartung->setObjectName(QStringLiteral("mniQxrFernwartung"));
    SonstigePfade1 = pmPervasiveTools->addAction(QStringLiteral("Sonstige Pfade"));
    SonstigePfade1->setObjectName(QStringLiteral("SonstigePfade1"));
    pmPervasiveTools->addSeparator();
    mniPCC = pmPervasiveTools->addAction(QStringLiteral("PSQL Control Center"));
    mniPCC->setObjectName(QStringLiteral("mniPCC"));
    mniBtrvMaint = pmPervasiveTools->addAction(QStringLiteral("PSQL Maintenance Tool"));
    mniBtrvMaint->setObjectName(QStringLiteral("mniBtrvMaint"));
    edDatumZeit = sysFeld(tsSystem, fs, "edDatumZeit", QStringLiteral("Datum und Uhrzeit:"));
    cbMSXML = new QCheckBox(tsSystem);
    cbMSXML->setObjectName(QStringLiteral("cbMSXML"));
    cbMSXML->setEnabled(false);
    fs->addRow(QStringLiteral("MS-XML:"), cbMSXML);
    pcInfo->addTab(tsSystem, QStringLiteral("System"));

    tsDetail = new QWidget(pcInfo);
    tsDetail->setObjectName(QStringLiteral("tsDetail"));
    auto* ld = new QVBoxLayout(tsDetail);
    lbSupport = new QLabel(tsDetail);
    lbSupport->setObjectName(QStringLiteral("lbSupport"));
    lbHomepage = new QLabel(tsDetail);
    lbHomepage->setObjectName(QStringLiteral("lbHomepage"));
    lbEMail = new QLabel(tsDetail);
    lbEMail->setObjectName(QStringLiteral("lbEMail"));
    lbTechHotline = new QLabel(tsDetail);
    lbTechHotline->setObjectName(QStringLiteral("lbTechHotline"));
    for (QLabel* l : {lbSupport, lbTechHotline, lbHomepage, lbEMail}) {
        l->setOpenExternalLinks(true);
        // Address and hotline are plain text. Homepage and e-mail need rich text because LinkText
        // supplies them as links, which setOpenExternalLinks lets the label open by itself.
        l->setTextFormat(l == lbSupport || l == lbTechHotline ? Qt::PlainText : Qt::RichText);
        ld->addWidget(l);
    }
    SpeedButton1 = new QPushButton(QStringLiteral("Supportanfrage schicken"), tsDetail);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    ld->addWidget(SpeedButton1);
    ld->addWidget(new QLabel(QStringLiteral("Aktive Benutzer:"), tsDetail));
    lvBenutzer = new QTreeWidget(tsDetail);
    lvBenutzer->setObjectName(QStringLiteral("lvBenutzer"));
    lvBenutzer->setRootIsDecorated(false);
    lvBenutzer->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Name"), QStringLiteral(" ")});
    lvBenutzer->setColumnWidth(0, 60);
    lvBenutzer->setColumnWidth(1, 120);
    lvBenutzer->setColumnWidth(2, 30);
    ld->addWidget(lvBenutzer, 1);
    pcInfo->addTab(tsDetail, QStringLiteral("Detail"));

    // This page is built but not added to the tabs here. FormShow adds or removes it depending on
    // InternerAdmin.
    tsIntern = new QWidget(pcInfo);
    tsIntern->setObjectName(QStringLiteral("tsIntern"));
    auto* li = new QVBoxLayout(tsIntern);
    nbPBInfo = new QPushButton(QStringLiteral("PB Statistics"), tsIntern);
    nbPBInfo->setObjectName(QStringLiteral("nbPBInfo"));
    lvIntern = new QListWidget(tsIntern);
    lvIntern->setObjectName(QStringLiteral("lvIntern"));
    li->addWidget(nbPBInfo);
    li->addWidget(lvIntern, 1);

    tsSpeicher = new QWidget(pcInfo);
    tsSpeicher->setObjectName(QStringLiteral("tsSpeicher"));
    auto* lsp = new QVBoxLayout(tsSpeicher);
    lbSpeicher = new QLabel(tsSpeicher);
    lbSpeicher->setObjectName(QStringLiteral("lbSpeicher"));
    nbRefreshMemoryStatus = new QPushButton(QStringLiteral("&Aktualisieren"), tsSpeicher);
    nbRefreshMemoryStatus->setObjectName(QStringLiteral("nbRefreshMemoryStatus"));
    lsp->addWidget(lbSpeicher);
    lsp->addWidget(nbRefreshMemoryStatus);
    lsp->addStretch();
    pcInfo->addTab(tsSpeicher, QStringLiteral("Speicher"));

    tsIni = new QWidget(pcInfo);
    tsIni->setObjectName(QStringLiteral("tsIni"));
    auto* lin = new QHBoxLayout(tsIni);
    lxIniDateien = new QListWidget(tsIni);
    lxIniDateien->setObjectName(QStringLiteral("lxIniDateien"));
    meIniDatei = new QPlainTextEdit(tsIni);
    meIniDatei->setObjectName(QStringLiteral("meIniDatei"));
    meIniDatei->setReadOnly(true);
    nbEdit = new QPushButton(QStringLiteral("&Editieren"), tsIni);
    nbEdit->setObjectName(QStringLiteral("nbEdit"));
    nbEdit->setEnabled(false);
    lin->addWidget(lxIniDateien);
    lin->addWidget(meIniDatei, 1);
    lin->addWidget(nbEdit);
    pcInfo->addTab(tsIni, QStringLiteral("Ini-Dateien"));

    tsSonstiges = new QWidget(pcInfo);
    tsSonstiges->setObjectName(QStringLiteral("tsSonstiges"));
    auto* fso = new QFormLayout(tsSonstiges);
    oeDefaultPrinter = new QPlainTextEdit(tsSonstiges);
    oeDefaultPrinter->setObjectName(QStringLiteral("oeDefaultPrinter"));
    oeDefaultPrinter->setReadOnly(true);
    fso->addRow(QStringLiteral("Standarddrucker:"), oeDefaultPrinter);
    edProductCode = sysFeld(tsSonstiges, fso, "edProductCode", QStringLiteral("Installation:"));
    edBelegarchiv = sysFeld(tsSonstiges, fso, "edBelegarchiv", QStringLiteral("Belegarchiv:"));
    btnBelegarchivDiagnose = new QPushButton(QStringLiteral("Belegarchiv Diagnose"), tsSonstiges);
    btnBelegarchivDiagnose->setObjectName(QStringLiteral("btnBelegarchivDiagnose"));
    btnBelegarchivDiagnose->setEnabled(false);
    nbFernwartung = new QPushButton(QStringLiteral("Fernwartung Gastmodul starten"), tsSonstiges);
    nbFernwartung->setObjectName(QStringLiteral("nbFernwartung"));
    btPrinterSettings = new QPushButton(QStringLiteral("Druckerdialog anzeigen"), tsSonstiges);
    btPrinterSettings->setObjectName(QStringLiteral("btPrinterSettings"));
    fso->addRow(QString(), btPrinterSettings);
    lbMutex = new QLabel(TMutexComMgr::DefaultApplicationGuid(), tsSonstiges);
    lbMutex->setObjectName(QStringLiteral("lbMutex"));
    // Makes the identifier selectable with the mouse so that it can be copied.
    lbMutex->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fso->addRow(QString(), lbMutex);
    fso->addRow(QString(), btnBelegarchivDiagnose);
    fso->addRow(QString(), nbFernwartung);
    pcInfo->addTab(tsSonstiges, QStringLiteral("Sonstiges"));

    nbCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(nbCancel);
    layout->addLayout(unten);

    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miAbbrechen->setShortcutContext(Qt::WindowShortcut);
    // Without being added to the form, the action's Escape shortcut would have no widget to work
    // in.
    addAction(miAbbrechen);

    tiRefresh = new QTimer(this);
    tiRefresh->setObjectName(QStringLiteral("tiRefresh"));
    // Neither timer is started here: the one-second refresh begins in FormShow, the 50 millisecond
    // closing steps in FormCloseQuery.
    tiRefresh->setInterval(1000);
    tiClose = new QTimer(this);
    tiClose->setObjectName(QStringLiteral("tiClose"));
    tiClose->setInterval(50);

    const auto schliessen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbCancel, &QPushButton::clicked, schliessen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, schliessen);
    ConnectGuarded(tiRefresh, &QTimer::timeout, [this] { tiRefreshTimer(); });
    ConnectGuarded(tiClose, &QTimer::timeout, [this] { tiCloseTimer(); });
    ConnectGuarded(pcInfo, &QTabWidget::currentChanged, [this] {
        // Memory figures are read when the page is opened and then only by its button, since the
        // refresh timer does not serve this page.
        if (pcInfo->currentWidget() == tsSpeicher)
            SpeicherLesen();
    });
    ConnectGuarded(nbRefreshMemoryStatus, &QPushButton::clicked, [this] { SpeicherLesen(); });
    // Follows the current row and not the mouse click, so moving through the list with the arrow
    // keys also shows the file.
    ConnectGuarded(lxIniDateien, &QListWidget::currentRowChanged, [this] { lxIniDateienClick(); });
    ConnectGuarded(lxIniDateien, &QListWidget::itemDoubleClicked, [this] { lxIniDateienDblClick(); });
    ConnectGuarded(nbEdit, &QPushButton::clicked, [this] { lxIniDateienDblClick(); });
    ConnectGuarded(lvBenutzer, &QTreeWidget::itemDoubleClicked, [this] { lvBenutzerDblClick(); });
    ConnectGuarded(nbPBInfo, &QPushButton::clicked, [this] {
        // The statistics belong to the client's dictionary; without a client the old list stays as
        // it is.
        if (!dbMandant)
            return;
        QStringList zeilen;
        dbMandant->GetPBPoolStatistics(zeilen);
        lvIntern->clear();
        lvIntern->addItems(zeilen);
    });
    ConnectGuarded(SpeedButton1, &QPushButton::clicked, [this] {
        // Without systemInfo the folder stays empty and is passed on like that.
        const QString ordner = systemInfo ? systemInfo->Basisordner() + QStringLiteral("Sichern/") : QString();
        if (FSystemInfoD::SupportanfrageSenden)
            FSystemInfoD::SupportanfrageSenden(ordner);
        else
            FSystemInfoD::SupportanfrageFenster(ordner);
        // Brings this dialog back to the front after the support window has closed.
        raise();
    });
    // The print system's list of printers stands in for the desktop's printers folder.
    ConnectGuarded(btPrinterSettings, &QPushButton::clicked,
                   [] { FSystemInfoD::AdresseOeffnen(QUrl(FSystemInfoD::DruckerSeite)); });
    // Each folder field opens its folder (the program's field the folder of the program).
    for (QLineEdit* feld : {edProgramm, edProgrammBasis, edDatenBasis, edSystem, edfibuSystem, edMandant}) {
        QAction* oeffnen = feld->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
        // The name derives from the field, for example edSystemSelect, and stays unique because
        // the field names are.
        oeffnen->setObjectName(feld->objectName() + QStringLiteral("Select"));
        oeffnen->setToolTip(QStringLiteral("Ordner öffnen"));
        // feld is captured by value, since the loop variable is gone when the action is triggered.
        ConnectGuarded(oeffnen, &QAction::triggered, [this, feld] { edOrdnerSelect(feld); });
    }
    ConnectGuarded(btnBelegarchivDiagnose, &QPushButton::clicked,
                   [] { glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegArchivDiagnose")); });
    ConnectGuarded(nbFernwartung, &QPushButton::clicked, [] {
        if (FSystemInfoD::FernwartungStarten)
            FSystemInfoD::FernwartungStarten();
        else
            Fernwartung::HerunterladenUndStarten(FSystemInfoD::ProgrammOrdner());
    });
    connect(edDBSystem, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmPervasiveTools->popup(edDBSystem->mapToGlobal(p)); });
    ConnectGuarded(mniQxrFernwartung, &QAction::triggered, [this] { mniQxrFernwartungClick(); });
    ConnectGuarded(SonstigePfade1, &QAction::triggered, [this] { SonstigePfade1Click(); });
    ConnectGuarded(mniPCC, &QAction::triggered, [this] { mniPCCClick(); });
    ConnectGuarded(mniBtrvMaint, &QAction::triggered, [this] { mniBtrvMaintClick(); });
    resize(560, 460);
}

// Fills everything that does not change while the dialog exists. It runs before FormShow, so lists
// that must be fresh at each showing do not belong here.
void TfmSystemInfoD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Info"));
    const TFileVersionInfo& v = EXEVersionInfo();
    lbfibuVer->setText(QStringLiteral("%1 %2 %3").arg(VeltaraConst::ProductName(), FSystemInfoD::VersionsText(),
                                                        FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), v.dateTime())));
    TDynImageStore* bilder = TDynImageStore::GetGlb();
    try {
        if (bilder->GetImageCollectionByID(FSystemInfoD::DynImageGroup_Info, 3))
            imfibu->setPixmap(*bilder->GetImageByID(FSystemInfoD::DynImageGroup_Info, 3, 64, 64));
    } catch (const EAssertionFailed&) {
        // The store refuses a group no brand module registered: the dialog then has no logo.
    }
    const FSystemInfoD::TSystemInfoSupport& kontakt = FSystemInfoD::SupportKontakt();
    QStringList support;
    // Empty parts of the contact are left out, so no blank lines appear between the others.
    for (const QString& t : {kontakt.Firma, kontakt.Adresse, kontakt.Hotline})
        if (!t.isEmpty())
            support << t;
    lbSupport->setText(support.join(u'\n'));
    lbTechHotline->setText(kontakt.TechHotline);
    // With the hook unset, or when it returns null, the archive field stays empty and the
    // diagnosis button stays disabled from the constructor.
    if (IGenericArchivInfo* archiv = FSystemInfoD::BelegarchivInfo ? FSystemInfoD::BelegarchivInfo() : nullptr) {
        edBelegarchiv->setText(archiv->GetProductName() + u' ' + archiv->GetVersion());
        // A known archive product is not enough: the diagnosis is offered only when the archive is
        // also active.
        btnBelegarchivDiagnose->setEnabled(glbBelegArchivAktiv);
    }
    // The hotline shows only when it has a text and the program's clock is before a fixed day; on
    // that day itself it is already hidden.
    lbTechHotline->setVisible(!kontakt.TechHotline.isEmpty() && UiServices().Now().date() < QDate(2023, 2, 1));
    // Text 1 of the image group is the link target, text 2 the caption; both default to empty when
    // the store has none.
    lbHomepage->setText(FSystemInfoD::LinkText(bilder->GetTextByID(FSystemInfoD::DynImageGroup_Info, 1, QString()),
                                               bilder->GetTextByID(FSystemInfoD::DynImageGroup_Info, 2, QString())));
    lbEMail->setText(kontakt.EMail.isEmpty() ? QString() : FSystemInfoD::LinkText(QStringLiteral("mailto:") + kontakt.EMail, kontakt.EMail));
        lbOS1->setText(QSysInfo::prettyProductName());
    lbOS2->setText(sysKernelVersion());
    QString hinweis;
    for (const QString& w : sysOsReleaseWerte())
        hinweis += w + QStringLiteral("\r\n");
    lbOS2->setToolTip(hinweis);
    edProgramm->setText(QCoreApplication::applicationFilePath());
    edProgrammBasis->setText(ProgBasisOrdnerINST);
    edDatenBasis->setText(systemInfo ? systemInfo->MandantBasisOrdner() : QString());
    edSystem->setText(sysOrdner(DSystemBase::dbSystem));
    edfibuSystem->setText(sysOrdner(DFibuBase::dbFibu));
    // The dash shows that no client is open. edOrdnerSelect receives it as a folder name and must
    // not open anything for it.
    edMandant->setText(dbMandant ? sysOrdner(dbMandant) : QStringLiteral("-"));
    edProductCode->setText(ProgProductCode);
    // Zeroed beforehand, so entries that VersionEx does not fill have os 0, which
    // DatenbankSystemText takes as the end of the list.
    TVersionEx versionen {};
    VersionEx(versionen);
    edDBSystem->setPlainText(FSystemInfoD::DatenbankSystemText(versionen, GetGlueDLLPath()));
    // The System page was added first and is therefore the current one here, so this call fills
    // date and time at once instead of leaving the field empty until a tick.
    tiRefreshTimer();
}

// Runs at each showing: rereads ini files and printers, sets up the internal page, resets the
// closing state and starts the refresh. The user list is filled directly so that the page is not
// empty until the timer fires.
void TfmSystemInfoD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetTopLeftCenteredToMainForm();
    // Clearing can report a change of the current row, which ends up in lxIniDateienClick with no
    // current item; its null test covers that.
    lxIniDateien->clear();
    lxIniDateien->addItems(FSystemInfoD::IniDateien(FSystemInfoD::ProgrammOrdner()));
    // The platform list's default, the print system's default name and the default printer's own.
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    const QStringList drucker {standard.printerName(), QPrinterInfo::defaultPrinterName(),
                               standard.isNull() ? QString() : standard.printerName()};
    oeDefaultPrinter->setPlainText(drucker.join(QStringLiteral("\r\n")));
    // indexOf gives -1 while the page is not among the tabs, so repeated showings neither insert
    // it twice nor remove it wrongly. removeTab does not delete the page, which can therefore be
    // inserted again later.
    const int intern = pcInfo->indexOf(tsIntern);
    if (InternerAdmin && intern < 0)
        pcInfo->insertTab(2, tsIntern, QStringLiteral("Internal"));
    else if (!InternerAdmin && intern >= 0)
        pcInfo->removeTab(intern);
    // Start radius of the closing animation, half the width: 280 for a form 560 wide. It is taken
    // here, so a later change of size does not alter it.
    rgnSize = width() / 2;
    // Reset so that a dialog shown again starts its animation once more on closing.
    intCanClose = false;
    pcInfo->setCurrentWidget(tsDetail);
    BenutzerListeFuellen();
    // Starts at 1 because the list has just been filled. The next ticks take the counter to 2 and
    // to 0, and the third one refills, three seconds after showing.
    fTimerZaehler = 1;
    tiRefresh->start();
}

// Rebuilds the list and keeps the scroll position by row number, not by user. Because the items
// are replaced, the selection is lost at each refill.
void TfmSystemInfoD::BenutzerListeFuellen()
{
    QTreeWidgetItem* oben = lvBenutzer->itemAt(0, 0);
    const int obenIndex = oben ? lvBenutzer->indexOfTopLevelItem(oben) : 0;
    // Painting is suspended while the rows are replaced, otherwise the list would flicker at every
    // refresh.
    lvBenutzer->setUpdatesEnabled(false);
    lvBenutzer->clear();
    const std::vector<TSystemInfoBenutzer> benutzer =
        FSystemInfoD::BenutzerLesen ? FSystemInfoD::BenutzerLesen() : FSystemInfoD::ProgrammBenutzer();
    for (const TSystemInfoZeile& z : FSystemInfoD::BenutzerZeilen(benutzer, dbMandant != nullptr)) {
        auto* item = new QTreeWidgetItem(lvBenutzer, {z.status, z.name, z.sperren});
        // The user id is kept with the item because the double click needs a key and the visible
        // columns hold only texts.
        item->setData(0, Qt::UserRole, z.id);
    }
    // Row 0 needs no scrolling. If row 5 was at the top and only 3 rows remain, the condition
    // fails and the new list stays at its beginning.
    if (obenIndex > 0 && obenIndex < lvBenutzer->topLevelItemCount())
        lvBenutzer->scrollToItem(lvBenutzer->topLevelItem(obenIndex), QAbstractItemView::PositionAtTop);
    lvBenutzer->setUpdatesEnabled(true);
}

// Shows names and activity of the chosen user. The record is read again by id; if it cannot be
// found, the login name from the list is used and the full name stays empty.
void TfmSystemInfoD::lvBenutzerDblClick()
{
    QTreeWidgetItem* item = lvBenutzer->currentItem();
    if (!item)
        return;
    const int32_t id = item->data(0, Qt::UserRole).toInt();
    const auto details = [id](bool global) {
        return FSystemInfoD::BenutzerDetails ? FSystemInfoD::BenutzerDetails(id, global)
                                             : FSystemInfoD::ProgrammBenutzerDetails(id, global);
    };
    QString anmeldename = item->text(1), name;
    if (DFibuBase::dbFibu) {
        DFibuKl::TPBenutzer b;
        b.SetKeySBenutzerID(id);
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->Curr();
        // The linked system record is asked for only after a successful read, and may itself be
        // null, in which case the names from above stay.
        if (DSystemBase::TBaseSBenutzer* s = b.GetPB()->status() == 0 ? b.LSBenutzer() : nullptr) {
            anmeldename = s->LAnmeldename();
            name = s->LName();
        }
    }
    QString text = QStringLiteral("Anmeldename: ") + anmeldename + QStringLiteral("\r\nName: ") + name
        + QStringLiteral("\r\n\r\nGlobal:\r\n") + details(true);
    // Client details make sense only with a client open; the global part is shown in both cases.
    if (dbMandant)
        text += QStringLiteral("\r\n\r\nMandant:\r\n") + details(false);
    VtlMessageDlg(text, mtInformation, MsgBtn(mbOK), 0);
}

// Reads the kernel's memory table into a map and writes one line for main memory and one for swap.
// A file that cannot be read or a missing key counts as 0.
void TfmSystemInfoD::SpeicherLesen()
{
    QHash<QString, qint64> kb;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QStringList teile = in.readLine().simplified().split(QLatin1Char(' '));
            // A line such as "MemTotal: 8000 kB" splits into three parts; the colon is cut from
            // the first, and the second becomes the number.
            if (teile.size() >= 2)
                kb.insert(teile[0].chopped(1), teile[1].toLongLong());
        }
    }
    const auto zeile = [](const QString& was, qint64 gesamt, qint64 frei) {
        const qint64 belegt = gesamt - frei;
        const auto prozent = [gesamt](qint64 teil) {
            // Guards against division by zero, as on a system without swap, where the percentage
            // stays empty. With 8000 in total and 2000 free, 6000 are used, which is 75 and 25
            // percent.
            return gesamt > 0 ? FormatFloat(QStringLiteral("0.0"), Extended(teil) * 100 / Extended(gesamt)) : QString();
        };
        // All values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign or digit in an inserted text is not taken for a marker.
        return QStringLiteral("%1: gesamt %2 KByte, belegt %3 KByte (%4 %), frei %5 KByte (%6 %)")
            .arg(was, FormatFloat(QStringLiteral("#,###"), Extended(gesamt)), FormatFloat(QStringLiteral("#,###"), Extended(belegt)),
                 prozent(belegt), FormatFloat(QStringLiteral("#,###"), Extended(frei)), prozent(frei));
    };
    // MemAvailable includes cache the kernel can give back, so the used figure is lower than one
    // based on MemFree.
    lbSpeicher->setText(zeile(QStringLiteral("Physikalischer Speicher"), kb.value(QStringLiteral("MemTotal")),
                              kb.value(QStringLiteral("MemAvailable")))
                        + QLatin1Char('\n')
                        + zeile(QStringLiteral("Auslagerungsdatei"), kb.value(QStringLiteral("SwapTotal")),
                                kb.value(QStringLiteral("SwapFree"))));
}

// Shows the selected file read-only and enables the edit button. If the file cannot be opened, the
// view is emptied, so the previous file's text does not stand under the new name.
void TfmSystemInfoD::lxIniDateienClick()
{
    QListWidgetItem* item = lxIniDateien->currentItem();
    if (!item)
        return;
    nbEdit->setEnabled(true);
    const QString ordner = FSystemInfoD::ProgrammOrdner();
    QFile f(QDir(ordner).filePath(item->text() + QStringLiteral(".ini")));
    meIniDatei->setPlainText(f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString());
}

// Serves both the double click and the edit button. The text is read again only when the editor
// ran, because the file may have changed meanwhile.
void TfmSystemInfoD::lxIniDateienDblClick()
{
    QListWidgetItem* item = lxIniDateien->currentItem();
    if (!item)
        return;
    const QString ordner = FSystemInfoD::ProgrammOrdner();
    if (FSystemInfoD::IniDateiEditieren(ordner, item->text()))
        lxIniDateienClick();
}

// Called every second and works only for the visible page. The counter advances only on the Detail
// page, so the user list, the costly part, is refilled on every third tick there, while the clock
// on the System page changes with each one.
void TfmSystemInfoD::tiRefreshTimer()
{
    if (pcInfo->currentWidget() == tsDetail) {
        if (fTimerZaehler == 0)
            BenutzerListeFuellen();
        fTimerZaehler = (fTimerZaehler + 1) % 3;
    } else if (pcInfo->currentWidget() == tsSystem) {
        edDatumZeit->setText(FormatDateTime(QStringLiteral("dddddd hh:nn:ss"), TDateTime::FromDateTime(UiServices().Now())));
    }
}

// The base class may refuse first, and its refusal stands. Otherwise the first request is turned
// down to start the animation, and the next one, with intCanClose already set, goes through
// unchanged.
void TfmSystemInfoD::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    if (!canClose || intCanClose)
        return;
    // On a terminal server the form closes without animation; intCanClose stays false, which is
    // harmless because FormShow resets it anyway.
    if (FSystemInfoD::TerminalServer && FSystemInfoD::TerminalServer())
        return;
    // The first request starts the shrinking animation, which closes the form at its end.
    intCanClose = true;
    canClose = false;
    tiClose->start();
}

// One animation step: the radius drops by 40 and the window is cut to a circle around its middle.
// From 280 the seventh step reaches 0 and the eighth falls below it, so a form 560 wide closes
// after about 400 milliseconds.
void TfmSystemInfoD::tiCloseTimer()
{
    rgnSize -= 40;
    if (rgnSize < 0) {
        tiClose->stop();
        // The mask is removed before closing, otherwise a later showing of the same form would
        // begin cut down to a dot.
        clearMask();
        // intCanClose is already true at this point, so a close query arising from this does not
        // start the animation again.
        SetModalResult(mrCancel);
        return;
    }
    const int mx = width() / 2, my = height() / 2;
    setMask(QRegion(QRect(QPoint(mx - rgnSize, my - rgnSize), QPoint(mx + rgnSize, my + rgnSize)), QRegion::Ellipse));
}

void TfmSystemInfoD::mniQxrFernwartungClick() { FSystemInfoD::QxrFernwartungOeffnen(FSystemInfoD::ProgrammOrdner()); }

// Opens the folder shown in the field through AdresseOeffnen as a local file address. The text is
// trimmed first, so a field holding only blanks counts as empty.
void TfmSystemInfoD::edOrdnerSelect(QLineEdit* feld)
{
    QString ordner = feld->text().trimmed();
    // This field holds the full path of the executable, so the file name is cut off to get its
    // folder.
    if (feld == edProgramm)
        ordner = QFileInfo(ordner).path();
    // "-" (no client open) and folders that are not there open nothing.
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir())
        return;
    FSystemInfoD::AdresseOeffnen(QUrl::fromLocalFile(ordner));
}

void TfmSystemInfoD::SonstigePfade1Click() { VtlMessageDlg(FSystemInfoD::SonstigePfadeText(), mtInformation, MsgBtn(mbOK), 0); }

void TfmSystemInfoD::mniPCCClick()
{
    // The tool is looked for beside the database client library first. The menu text serves as the
    // program's name in the message if the start fails.
    FSystemInfoD::PSQLWerkzeugStarten(QFileInfo(GetGlueDLLPath()).absolutePath(), QStringLiteral("pcc.exe"), mniPCC->text());
}

void TfmSystemInfoD::mniBtrvMaintClick()
{
    // Uses the same folder and the same fallback as the control center, with the maintenance
    // program's file name.
    FSystemInfoD::PSQLWerkzeugStarten(QFileInfo(GetGlueDLLPath()).absolutePath(), QStringLiteral("w32maint.exe"), mniBtrvMaint->text());
}
