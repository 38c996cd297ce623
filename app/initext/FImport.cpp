/*
 * Lets the user pick import files by folder and ini description and then imports them. The path
 * and description edits drive a cached state (fPfadName, fIniDateiName, fSL) and the file list; a
 * run works from that state. nbImportClick chooses between Windows tables, merchandise DOS files
 * for the current client, and accounting DOS files that create one client per file. The ways meet
 * in TabellenLauf, which imports what is selected in the list, so the DOS ways first refill the
 * list with the files their split wrote. Negative results stop a run, positive ones count errors,
 * and messages go to the dialog and "error.log".
 */
#include "app/initext/FImport.h"

#include "app/initext/DosImport.h"
#include "app/initext/FExport.h"

#include "app/bookingimport/StdFormatImport.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/masterdata/FMandant.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"

#include "app/services/QxrLibDatei.h"
#include "base/controls/FCustDetail.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace IniText;

namespace {

// The dialog that is open now, or null. Both entry points at the end refuse to open a second one
// while it is set and clear it through a scope guard, so it never outlives the dialog it points
// to.
TfmImport* fmImport = nullptr;

// An empty path stays empty: adding the separator would turn it into "/", the root. "C:/imp"
// becomes "C:/imp/", and "C:/imp/" is returned as it is, so names can be appended directly to the
// result.
QString MitTrenner(const QString& p) { return p.isEmpty() || p.endsWith(u'/') ? p : p + u'/'; }

// Used both when the dialog is built and when a merchandise run starts, because FormShow may have
// put another heading over the list in between.
const QString kStandardKopf = QStringLiteral("Bravell-Import-Dateien:");

} // namespace

// Builds the controls and connects them; nothing is listed yet. The folder, the description and
// the state of the check boxes come in FormShow, because they depend on DatenZiel and
// AutoImportRLG, which the opener sets after construction.
TfmImport::TfmImport(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmImport"));
    setWindowTitle(QStringLiteral("Import"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    QAction* pfadWahl = nullptr;
    edPfadName = FExport::EditMitAuswahl(this, "edPfadName", pfadWahl);
    f->addRow(QStringLiteral("Import-&Verzeichnis:"), edPfadName);
    cbUserIni = FExport::Schalter(this, QStringLiteral("&Benutzer-Ini-Datei verwenden:"), "cbUserIni");
    cbMitKopfzeile = FExport::Schalter(this, QStringLiteral("Mit &Kopfzeile:"), "cbMitKopfzeile");
    cbWinFilesDelete = FExport::Schalter(this, QStringLiteral("&WIN-Import-Dateien löschen:"), "cbWinFilesDelete");
    cbDosFilesDelete = FExport::Schalter(this, QStringLiteral("&DOS-Import-Dateien löschen:"), "cbDosFilesDelete");
    f->addRow(cbUserIni);
    QAction* iniWahl = nullptr;
    edIniDateiName = FExport::EditMitAuswahl(this, "edIniDateiName", iniWahl);
    // The description name cannot be typed. It changes through cbUserIniClick, edPfadNameChange or
    // the file choice, and each change of the text rebuilds the list.
    edIniDateiName->setReadOnly(true);
    edIniDateiName->setMaxLength(254);
    f->addRow(QStringLiteral("Benutzer-Import.Ini-Datei&name:"), edIniDateiName);
    f->addRow(cbMitKopfzeile);
    f->addRow(cbWinFilesDelete);
    f->addRow(cbDosFilesDelete);
    haupt->addLayout(f);
    lbListHeader = new QLabel(kStandardKopf, this);
    lbListHeader->setObjectName(QStringLiteral("lbListHeader"));
    haupt->addWidget(lbListHeader);
    lxImportDateiListe = new QListWidget(this);
    lxImportDateiListe->setObjectName(QStringLiteral("lxImportDateiListe"));
    lxImportDateiListe->setSortingEnabled(true);
    lxImportDateiListe->setSelectionMode(QAbstractItemView::MultiSelection);
    haupt->addWidget(lxImportDateiListe, 2);
    haupt->addWidget(new QLabel(QStringLiteral("Fehlerliste:"), this));
    meFehlerListe = new QPlainTextEdit(this);
    meFehlerListe->setObjectName(QStringLiteral("meFehlerListe"));
    meFehlerListe->setReadOnly(true);
    haupt->addWidget(meFehlerListe, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbImport = new QPushButton(QStringLiteral("&Importieren"), this);
    nbImport->setObjectName(QStringLiteral("nbImport"));
    // Stays disabled until a file is selected; lxImportDateiListeClick enables it.
    // AutoImportStarten also relies on this state to see whether there is anything to import.
    nbImport->setEnabled(false);
    bbEnde = new QPushButton(QStringLiteral("&Schließen"), this);
    bbEnde->setObjectName(QStringLiteral("bbEnde"));
    knoepfe->addWidget(nbImport);
    knoepfe->addWidget(bbEnde);
    haupt->addLayout(knoepfe);
    miAllesSelektieren = new QAction(QStringLiteral("Alles selektieren"), this);
    miAllesSelektieren->setObjectName(QStringLiteral("miAllesSelektieren"));
    miAllesSelektieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    auto* miImport = new QAction(QStringLiteral("&Importieren"), this);
    miImport->setObjectName(QStringLiteral("miImport"));
    auto* miEnde = new QAction(QStringLiteral("&Schließen"), this);
    miEnde->setObjectName(QStringLiteral("miEnde"));
    miEnde->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // The list shows its own actions as context menu, which is what ActionsContextMenu below asks
    // for, so the three entries have to be added to the list itself.
    for (QAction* a : {miAllesSelektieren, miImport, miEnde})
        lxImportDateiListe->addAction(a);
    addAction(miAllesSelektieren);
    lxImportDateiListe->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Wraps a member function for connect: the outer lambda is the slot, the inner one the work
    // handed to the application's Guard. Qt does not support exceptions that leave a slot, so
    // handlers that can throw are connected through it.
    const auto guarded = [this](auto fn) { return [this, fn] { TApplication::Instance().Guard(this, [this, fn] { (this->*fn)(); }); }; };
    connect(edPfadName, &QLineEdit::textChanged, this, guarded(&TfmImport::edPfadNameChange));
    // clicked comes from the user's click and not from setChecked. Code that sets this box itself
    // therefore has to call cbUserIniClick or set the description name as well.
    connect(cbUserIni, &QCheckBox::clicked, this, guarded(&TfmImport::cbUserIniClick));
    // Besides rebuilding the list, this clears fDateienAnzeigen. When edPfadNameChange has changed
    // the description name, it sees from the cleared flag that the list is already up to date and
    // does not build it a second time.
    connect(edIniDateiName, &QLineEdit::textChanged, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            DateilisteAnzeigen();
            fDateienAnzeigen = false;
        });
    });
    connect(lxImportDateiListe, &QListWidget::itemSelectionChanged, this, guarded(&TfmImport::lxImportDateiListeClick));
    connect(miAllesSelektieren, &QAction::triggered, this, guarded(&TfmImport::miAllesSelektierenClick));
    connect(nbImport, &QPushButton::clicked, this, guarded(&TfmImport::nbImportClick));
    connect(miImport, &QAction::triggered, this, guarded(&TfmImport::nbImportClick));
    // Closing goes past the guarded wrapper because it only sets the modal result.
    // AutoImportStarten checks that result, so a window closed before the queued start imports
    // nothing.
    connect(bbEnde, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(miEnde, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    connect(pfadWahl, &QAction::triggered, this, guarded(&TfmImport::edPfadNameSelect));
    connect(iniWahl, &QAction::triggered, this, guarded(&TfmImport::edIniDateiNameSelect));
    resize(560, 560);
}

// Sets the start state from DatenZiel, AutoImportRLG and the current client. The order matters:
// fIniPfadName has to be known before the folder text is set, because edPfadNameChange and
// DosOrdner compare against it, and the files can be counted only after the list is built.
void TfmImport::FormShow()
{
    TFormBase::FormShow();
    // True only with a current client and its open database. Without them the dialog can do
    // nothing but the accounting DOS import, which creates its clients itself; nbImportClick and
    // DateilisteAnzeigen branch on this value.
    fWindowsImport = FibuInfo && FibuInfo->Mandant() && dbMandant;
    fMandantCode = fWindowsImport ? FibuInfo->Mandant()->fCode : 0;
    edPfadName->setEnabled(true);
    // The user's import folder; a folder "#" in it stands for the client's number.
    QString ordner = MitTrenner(QDir::fromNativeSeparators(ProgImportOrdnerUSR));
    fIniPfadName = ImportOrdner();
    if (fWindowsImport && DatenZiel < dzFakt) {
        // When ImportOrdner() differs from the user's folder as entered, the client's own
        // subfolder of it is used. The number is padded to at least three digits: client 7 gives
        // "007/", client 12345 gives "12345/".
        if (fIniPfadName != ordner)
            ordner = fIniPfadName + QStringLiteral("%1/").arg(fMandantCode, 3, 10, QChar(u'0'));
        if (DatenZiel == dzVoZi)
            lbListHeader->setText(QStringLiteral("WaWi-Import-Dateien:"));
        // The two automatic modes read from fixed subfolders below the folder found so far, so
        // these parts have to be appended after the client's number.
        if (AutoImportRLG == aiRLG)
            ordner += QStringLiteral("KTOPLAN/RLG/");
        else if (AutoImportRLG == aiRLGEA)
            ordner += QStringLiteral("KTOPLAN/RLG-Sammel/");
        // DOS files play no part in a Windows table import, so the box is switched off and locked.
        cbDosFilesDelete->setChecked(false);
        cbDosFilesDelete->setEnabled(false);
    } else {
        // The older DOS programs' files: the folder "dosimp" of the import folder.
        cbWinFilesDelete->setChecked(true);
        cbDosFilesDelete->setChecked(true);
        // This is the folder DosOrdner() recognises. Putting it into the edit is what makes
        // edPfadNameChange switch to the DOS description.
        ordner = fIniPfadName + QStringLiteral("dosimp/");
        lbListHeader->setText(DatenZiel == dzFakt ? QStringLiteral("DOS-VoZi-Import-Dateien:") : QStringLiteral("ZAR-IdIz-Import-Dateien:"));
        if (DatenZiel != dzFakt)
            edPfadName->setReadOnly(true);
    }
    // The description's own header setting is the default here. DateilisteAnzeigen sets the box
    // again from the description it loads, so a user description can change it.
    if (DatenZiel < dzFakt)
        cbMitKopfzeile->setChecked(IstWahr(CommonWert(DateiLesen(BeschreibungsPfad(QStringLiteral("import.ini"))), QStringLiteral("MitKopfZeile"),
                                                      QStringLiteral("n"))));
    else {
        cbMitKopfzeile->setChecked(false);
        cbMitKopfzeile->setEnabled(false);
    }
    edPfadName->setText(QDir::toNativeSeparators(ordner));
    // setText emits textChanged only if the text really changes. The direct call makes sure that
    // the list is built even when the edit already held this folder.
    edPfadNameChange();
    // Taken once, after the list is filled, and handed to the caller by Oeffnen. Later rebuilds of
    // the list do not change it.
    AngeboteneDateien = lxImportDateiListe->count();
    // Selecting the files enables the import button through itemSelectionChanged. If the folder
    // offered none, nothing gets selected, the button stays disabled and the queued start does
    // nothing, so the dialog stays open for the user.
    if (AutoImportRLG != aiNicht) {
        lxImportDateiListe->selectAll();
        // The run starts once the dialog is on screen.
        QMetaObject::invokeMethod(this, [this] { TApplication::Instance().Guard(this, [this] { AutoImportStarten(); }); }, Qt::QueuedConnection);
    }
}

// Runs from the event queue after FormShow, so the state may have changed meanwhile and is checked
// again. It goes through the button's click, so the automatic run takes the same way as a manual
// one, including the closing with mrOk at its end.
void TfmImport::AutoImportStarten()
{
    // A window the user closed before the start imports nothing.
    if (AutoImportRLG != aiNicht && nbImport->isEnabled() && ModalResult() == mrNone)
        nbImport->click();
}

// Brings the description, the check boxes and the list in line with the folder. It tells three
// kinds of folder apart: DOS files, the "Default/" and "Optional/" folders, and any other.
// nbImportClick also calls it after a run, to show what is left in the folder.
void TfmImport::edPfadNameChange()
{
    // The run later uses this field and not the edit: trimmed, with forward slashes and a closing
    // slash, so that file names can be appended and the prefix comparisons work.
    fPfadName = MitTrenner(QDir::fromNativeSeparators(edPfadName->text().trimmed()));
    // Assumes that the list still has to be built. If one of the steps below changes the
    // description name, the textChanged handler builds it and sets this to false, and the last
    // step is skipped.
    fDateienAnzeigen = true;
    const bool standard = fPfadName.compare(fIniPfadName + QStringLiteral("Default/"), Qt::CaseInsensitive) == 0
                          || fPfadName.compare(fIniPfadName + QStringLiteral("Optional/"), Qt::CaseInsensitive) == 0;
    // The name of a user description in the program folder, if one is found. The pattern also
    // matches "import.ini" itself, so that name has to be ruled out below before the result counts
    // as a user's own file.
    const QString gefunden = IniDateiSuchen(Programmordner(), QStringLiteral("import*.ini"));
    if (DosOrdner()) {
        // The DOS files are always read through the DOS description.
        if (!cbUserIni->isChecked())
            cbUserIniClick();
        // If the box was ticked, the call above was skipped and the edit still names the user's
        // description. With the box now off, the check below calls cbUserIniClick, which then
        // chooses "dos_imp.ini".
        cbUserIni->setChecked(false);
        cbUserIni->setEnabled(false);
        if (edIniDateiName->text() != QLatin1String("dos_imp.ini"))
            cbUserIniClick();
    } else if (standard) {
        if (cbUserIni->isChecked())
            cbUserIni->setChecked(false);
        cbUserIni->setEnabled(false);
        // Off and locked for these two folders, so a run over them never passes on the wish to
        // replace, which TabellenLauf takes from this box.
        cbWinFilesDelete->setChecked(false);
        cbWinFilesDelete->setEnabled(false);
        // setChecked raised no clicked signal, so the change to "import.ini" has to be made by
        // hand.
        cbUserIniClick();
    } else {
        cbWinFilesDelete->setEnabled(true);
        // A description is picked afresh only if there is none yet or the last folder was a DOS
        // one. Otherwise the user's choice survives a change of folder. With "import07.ini" found,
        // the box is ticked and that name entered; with only "import.ini" found, the box is off
        // and locked.
        if (edIniDateiName->text().isEmpty() || edIniDateiName->text() == QLatin1String("dos_imp.ini")) {
            const bool user = !gefunden.isEmpty() && gefunden != QLatin1String("import.ini");
            cbUserIni->setChecked(user);
            cbUserIni->setEnabled(user);
            edIniDateiName->setEnabled(user);
            if (edIniDateiName->text() == (user ? gefunden : QStringLiteral("import.ini")))
                DateilisteAnzeigen();
            edIniDateiName->setText(user ? gefunden : QStringLiteral("import.ini"));
        } else {
            cbUserIni->setEnabled(gefunden != QLatin1String("import.ini") && !gefunden.isEmpty());
        }
    }
    if (fDateienAnzeigen)
        DateilisteAnzeigen();
}

// Chooses the description for the state of the box: the user's file when ticked, otherwise the DOS
// or the standard one depending on the folder. DosOrdner() reads fPfadName, so that field has to
// be current when this is called.
void TfmImport::cbUserIniClick()
{
    const QString name = cbUserIni->isChecked() ? IniDateiSuchen(Programmordner(), QStringLiteral("import*.ini"))
                         : DosOrdner()          ? QStringLiteral("dos_imp.ini")
                                                : QStringLiteral("import.ini");
    edIniDateiName->setEnabled(cbUserIni->isChecked());
    // Setting an unchanged text emits no textChanged, so the list would not be rebuilt. For a new
    // name the signal does it, and a direct call as well would build the list twice.
    if (edIniDateiName->text() == name)
        DateilisteAnzeigen();
    else
        edIniDateiName->setText(name);
}

void TfmImport::edIniDateiNameSelect()
{
    // A description can be picked only while the box is ticked; otherwise its name follows from
    // the folder. A chosen file reaches the list through the edit's textChanged.
    if (cbUserIni->isChecked())
        FExport::BeschreibungWaehlen(edIniDateiName, QStringLiteral("Benutzer-Import.Ini-Datei auswählen"),
                                     QStringLiteral("Benutzer-Import.Ini-Dateien (ImportXX.Ini)|import??.ini"));
}

void TfmImport::edPfadNameSelect() { FExport::OrdnerWaehlen(edPfadName, QStringLiteral("Wählen Sie das Import-Verzeichnis."), false); }

// Loads the description into fSL and lists the files of the folder that fit the mode. Everything
// selected before is lost, so the import button is switched off until the user selects again.
void TfmImport::DateilisteAnzeigen()
{
    // While the dialog is being set up, one edit can be filled before the other. Nothing is
    // touched until both have a value.
    if (edPfadName->text().trimmed().isEmpty() || edIniDateiName->text().isEmpty())
        return;
    fIniDateiName = BeschreibungsPfad(edIniDateiName->text());
    nbImport->setEnabled(false);
    lxImportDateiListe->clear();
    if (!QFileInfo(fIniDateiName).isFile()) {
        // An empty fSL is the sign for "no description": nbImportClick tests it and refuses to
        // run. Without this line, the lines of the description loaded before would still be used.
        fSL.clear();
        UiServices().MessageDlg(
            QStringLiteral("Ini-Datei \"%1\" nicht gefunden!\r\nEs können keine Daten importiert werden.").arg(QDir::toNativeSeparators(fIniDateiName)),
            mtError, MsgBtn(mbOK), 0);
        edPfadName->setEnabled(false);
        bbEnde->setFocus();
        return;
    }
    fSL = DateiLesen(fIniDateiName);
    // The box follows the description each time the list is rebuilt. A tick set by hand therefore
    // lasts until the next change of folder or description, or the end of a run.
    cbMitKopfzeile->setChecked(IstWahr(CommonWert(fSL, QStringLiteral("MitKopfZeile"), QStringLiteral("n"))));
    // Without an open client only "dosfibu.N" files are offered, whatever DatenZiel is; the FP and
    // FK files need one, because they are imported into it.
    if (!fWindowsImport || DatenZiel == dzFakt) {
        // The merchandise program's master (FP) and movement (FK) files, or the accounting
        // program's "dosfibu.N" of clients 1 to 99999.
        for (const QString& n : QDir(fPfadName).entryList(QDir::Files)) {
            bool passt = false;
            if (fWindowsImport)
                passt = n.startsWith(QLatin1String("FP"), Qt::CaseInsensitive) || n.startsWith(QLatin1String("FK"), Qt::CaseInsensitive);
            else if (n.startsWith(QLatin1String("dosfibu."), Qt::CaseInsensitive)) {
                bool zahl = false;
                // "dosfibu." has eight characters, so mid(8) is the client number: "dosfibu.007"
                // gives 7. "dosfibu.000", "dosfibu.100000" and "dosfibu.bak" are left out.
                const int nr = n.mid(8).toInt(&zahl);
                // toInt also accepts a leading plus sign, so "dosfibu.+7" would pass as client 7
                // without the test for it.
                passt = zahl && nr >= 1 && nr <= 99999 && !n.mid(8).startsWith(u'+') && !n.mid(8).startsWith(u'-');
            }
            if (passt)
                lxImportDateiListe->addItem(QDir::toNativeSeparators(fPfadName + n));
        }
        return;
    }
    // Table files the description names; the booking files and the rejected copies stay out.
    const QString text = fSL.join(u'\n');
    for (const QString& n : QDir(fPfadName).entryList(QDir::Files)) {
        if (!n.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) || n.startsWith(QLatin1String("Buch"), Qt::CaseInsensitive) || n.contains(u'-'))
            continue;
        // The description is searched as one text, without regard to sections or case. The base
        // name with its dot is enough: "Konten.txt" is offered even if the description writes the
        // name with another extension.
        if (!text.contains(n, Qt::CaseInsensitive) && !text.contains(QFileInfo(n).completeBaseName() + u'.', Qt::CaseInsensitive))
            continue;
        lxImportDateiListe->addItem(QDir::toNativeSeparators(fPfadName + n));
    }
}

// Runs on every change of the selection. The menu entry goes back to its first wording, since
// after a change by hand the list may no longer be fully selected.
void TfmImport::lxImportDateiListeClick()
{
    nbImport->setEnabled(!lxImportDateiListe->selectedItems().isEmpty());
    miAllesSelektieren->setText(QStringLiteral("Alles selektieren"));
}

void TfmImport::miAllesSelektierenClick() { FExport::AllesSelektieren(lxImportDateiListe, miAllesSelektieren, nbImport); }

// Starts the run that fits the mode and, for Windows tables, reports its result. The two DOS runs
// show their own messages, and LaufErgebnis is set only by the Windows run.
void TfmImport::nbImportClick()
{
    bbEnde->setFocus();
    meFehlerListe->clear();
    // Runs on every way out, also after an error or an exception: the list is built anew from the
    // folder, and an automatic run closes the dialog. The DOS runs depend on it, because they fill
    // the list with their own table files.
    const auto fertig = qScopeGuard([this] {
        edPfadNameChange();
        if (AutoImportRLG != aiNicht)
            SetModalResult(mrOk);
    });
    if (fSL.isEmpty()) {
        UiServices().MessageDlg(
            QStringLiteral("Die Ini-Datei \"%1\" ist leer!\r\nEs konnten keine Daten importiert werden.").arg(QDir::toNativeSeparators(fIniDateiName)),
            mtError, MsgBtn(mbOK), 0);
        return;
    }
    if (!fWindowsImport) {
        ImportiereDosFiBuDateien();
        return;
    }
    if (DatenZiel == dzFakt) {
        lbListHeader->setText(kStandardKopf);
        ImportiereDosVoZiDateien();
        return;
    }
    fWinPfadName = fPfadName;
    fLogDateiName = fWinPfadName + QStringLiteral("error.log");
    // The error list starts empty for this run. ProtokollEinrichten reads the file back in, so
    // without the removal the messages of the last run would appear among the new ones.
    QFile::remove(fLogDateiName);
    // The result is a count of errors when positive or zero. Of the negative ones, -2 means that
    // the folder is missing and -1 that the run was aborted; the remaining ones fall through to
    // the last branch.
    const int r = ImportiereWinStammDateien();
    LaufErgebnis = r;
    if (r == -2)
        UiServices().MessageDlg(QStringLiteral("Das Import-Verzeichnis \"%1\" fehlt.\r\nEs konnten keine Bravell-Daten importiert werden.")
                                    .arg(QDir::toNativeSeparators(fPfadName)),
                                mtError, MsgBtn(mbOK), 0);
    else if (r == -1)
        UiServices().MessageDlg(QStringLiteral("Der Import wurde abgebrochen."), mtInformation, MsgBtn(mbOK), 0);
    else if (r == 0) {
        // An automatic run without errors ends silently; its caller gets the result from Oeffnen.
        // Errors are reported in both modes.
        if (AutoImportRLG == aiNicht)
            UiServices().MessageDlg(QStringLiteral("Datei-Import beendet."), mtInformation, MsgBtn(mbOK), 0);
    } else if (r > MaxImportFehler)
        UiServices().MessageDlg(QStringLiteral("Datei-Import beendet.\r\nEs sind mehr als %1 Fehler aufgetreten!\r\nDer Import wurde abgebrochen.")
                                    .arg(MaxImportFehler),
                                mtError, MsgBtn(mbOK), 0);
    else {
        // A failed fiscal-year or company line (-4) is counted as one error.
        const int n = r < 0 ? 1 : r;
        UiServices().MessageDlg(QStringLiteral("Datei-Import beendet.\r\nEs %1 %2 Fehler aufgetreten!").arg(n == 1 ? QStringLiteral("ist") : QStringLiteral("sind")).arg(n),
                                mtWarning, MsgBtn(mbOK), 0);
    }
}

// The run's error list: continued from "error.log" of the folder, shown in the dialog.
static void ProtokollEinrichten(TfmImport* d, TImportProtokoll& protokoll);

// The booking import's errors and warnings go into the error list; its progress lines stay out.
static void BewegungsMeldungen(const TBuchungsImportLauf& lauf, TImportProtokoll& protokoll)
{
    for (const QString& m : lauf.Protokoll)
        if (m != QLatin1String("Starte: Import") && m != QLatin1String("Beendet: Import"))
            protokoll.Protokollieren(m);
}

// The wait window with its abort button around one step.
static void MitAbbruch(const QString& text, const std::function<void()>& schritt)
{
    WaitStart();
    WaitEnableAbort();
    WaitInit(0, 100, text);
    // Takes the abort button and the window away even if the step throws, which is how an abort
    // leaves the conversion. The start and stop calls thus stay paired.
    const auto ende = qScopeGuard([] {
        WaitDisableAbort();
        WaitStop();
    });
    schritt();
}

int TfmImport::ImportiereWinStammDateien()
{
    TImportProtokoll protokoll;
    ProtokollEinrichten(this, protokoll);
    // Saves the messages on every way out, including exceptions. It is declared after the protocol
    // and so runs before that is destroyed. A run without messages writes no file.
    const auto ende = qScopeGuard([&] {
        if (!protokoll.eintraege.isEmpty())
            DateiSchreiben(fLogDateiName, protokoll.eintraege);
    });
    return TabellenLauf(false, protokoll);
}

static void ProtokollEinrichten(TfmImport* d, TImportProtokoll& protokoll)
{
    protokoll.mandant = d->fMandantCode;
    // A later run in the same folder continues its error list.
    protokoll.eintraege = DateiLesen(d->fLogDateiName);
    protokoll.anzeigen = [d](const QString& m) {
        d->meFehlerListe->appendPlainText(m);
        d->meFehlerListe->repaint();
    };
    // Marks the message shown last as corrected, so it has to be called before another message is
    // appended. Only the text in the dialog is changed here.
    protokoll.korrigiertAnzeigen = [d] {
        QStringList l = d->meFehlerListe->toPlainText().split(u'\n');
        if (!l.isEmpty())
            l.last() += QStringLiteral(" ==> korrigiert");
        d->meFehlerListe->setPlainText(l.join(u'\n'));
    };
}

// The DOS folder and everything below it count, in any case of letters. A merchandise import
// counts as DOS whatever the folder is.
bool TfmImport::DosOrdner() const
{
    return DatenZiel == dzFakt || fPfadName.startsWith(fIniPfadName + QStringLiteral("dosimp/"), Qt::CaseInsensitive);
}

// The table import shared by all modes. It expects the files to import selected in
// lxImportDateiListe, the description in fSL and the folder in fWinPfadName. The protocol is
// passed on by address, so it has to live until the run returns.
int TfmImport::TabellenLauf(bool dos, TImportProtokoll& protokoll)
{
    TStammImport lauf;
    TImportEinstellungen& e = lauf.einstellungen;
    // Read before the DOS overrides. The description speaks of the DOS file's own format, while
    // the files imported here are the ones the split wrote, so the two values below have to win
    // over it.
    CommonLesen(fSL, e.common);
    if (dos) {
        // The split wrote tab-separated lines in the program's code page.
        e.common.Del = u'\t';
        e.common.OEM2Ansi = false;
    }
    // For files written by the split the check box does not count: they are read as having no
    // header line, so their first line is data.
    e.kopfzeile = !dos && cbMitKopfzeile->isChecked();
    // True only for the accounting import without an open client. Merchandise files pass through
    // the same split but go into an existing client.
    e.dosImport = dos && !fWindowsImport;
    e.protokoll = &protokoll;
    // Lets the user correct a rejected record in its form. The modal result is reset first,
    // because the same form may be shown again and would still hold the last answer. True means
    // that the user confirmed with OK.
    e.korrigieren = [](TFormCustomDetail* form) {
        form->SetModalResult(mrNone);
        return form->ShowModal() == mrOk;
    };
    // At most twice a second: a repaint per line took longer than many a line.
    e.fortschritt = [](int n, int prozent) { WaitInfoLazy2(prozent, [n] { return QStringLiteral("Datensatz-Zähler: %1").arg(n); }); };
    lauf.beschreibung = fSL;
    lauf.ordner = fWinPfadName;
    lauf.ersetzen = cbWinFilesDelete->isChecked();
    // The list shows paths with the platform's separators, while the import works with forward
    // slashes. Converting back keeps the selected names comparable.
    for (QListWidgetItem* i : lxImportDateiListe->selectedItems())
        lauf.gewaehlt.insert(QDir::fromNativeSeparators(i->text()));
    // fVorTabelle runs before the table's name is shown. The accounting import uses it to add
    // standard data between two tables; in the other modes it is empty.
    lauf.tabelleBeginnt = [this](const QString& tabelle) {
        if (fVorTabelle)
            fVorTabelle();
        WaitInfo(0, QStringLiteral("Importiere Tabelle \"%1\" ...").arg(tabelle));
    };
    lxImportDateiListe->scrollToTop();
    WaitStart();
    WaitEnableAbort();
    const auto ende = qScopeGuard([&] {
        WaitDisableAbort();
        WaitStop();
    });
    return IniText::ImportiereWinStammDateien(lauf);
}

// Cuts the DOS file into table files and puts each new one into the list, from which TabellenLauf
// takes them. The caller sets its special fields in split beforehand; the fields common to both
// modes are filled here. A negative result means that the split failed.
int TfmImport::DosDateiSplitten(TDosSplit& split, TImportProtokoll& protokoll)
{
    split.dosDatei = fDosDateiName;
    split.beschreibung = fSL;
    split.ordner = fWinPfadName;
    split.protokoll = &protokoll;
    split.mandant = fMandantCode;
    split.dateiNeu = [this](const QString& datei) {
        lxImportDateiListe->addItem(QDir::toNativeSeparators(datei));
        lxImportDateiListe->scrollToBottom();
    };
    split.fortschritt = [](int n) { WaitInfoLazy2(0, [n] { return QStringLiteral("Datensatz-Zähler: %1").arg(n); }); };
    int s = 0;
    MitAbbruch(QStringLiteral("Splitte ZAR-Idiz-Datei \"%1\" ...").arg(QFileInfo(fDosDateiName).fileName()), [&] { s = AufsplittenDosDatei(split); });
    return s;
}

// Imports merchandise files into the current client in two passes. Each master file (FP) is
// converted to a "dosfibu" file, split into table files and imported; after that the movement
// files (FK) follow, but only if the first pass was neither stopped nor over the error limit.
// Errors of both passes add up in fAnzahlFehler.
void TfmImport::ImportiereDosVoZiDateien()
{
    fAnzahlFehler = 0;
    fWinPfadName = fIniPfadName + QStringLiteral("dosimp/%1/").arg(fMandantCode, 3, 10, QChar(u'0'));
    QDir().mkpath(fWinPfadName);
    fLogDateiName = fWinPfadName + QStringLiteral("error.log");
    QFile::remove(fLogDateiName);
    fVoziIniDateiName = BeschreibungsPfad(QStringLiteral("vozi.ini"));
    const bool dosLoeschen = cbDosFilesDelete->isChecked();
    // The selection is copied first, because the list is cleared and reused for the table files
    // during the run. The same holds for the delete box, which is read once above.
    QStringList gewaehlt;
    for (int i = 0; i < lxImportDateiListe->count(); ++i)
        if (lxImportDateiListe->item(i)->isSelected())
            gewaehlt << QDir::fromNativeSeparators(lxImportDateiListe->item(i)->text());
    const auto loeschen = [](const QString& datei) {
        if (!QFile::remove(datei))
            UiServices().MessageDlg(QStringLiteral("Die Dos-Import-Datei \"%1\" konnte nicht gelöscht werden").arg(QDir::toNativeSeparators(datei)),
                                    mtError, MsgBtn(mbOK), 0);
    };
    // The second letter tells the kinds apart, in either case: "FP..." is a master file, "fk..." a
    // movement file.
    const auto zweites = [](const QString& datei, QChar c) { return QFileInfo(datei).fileName().mid(1, 1).toUpper() == QString(c); };
    int r = 0;
    // Master data first, so that the movements find their accounts.
    for (const QString& fp : gewaehlt) {
        if (!zweites(fp, u'P'))
            continue;
        lxImportDateiListe->clear();
        fDosVoZiDateiName = fp;
        // The converted file is put beside the FP file and named after the client, for example
        // "dosfibu.007" for client 7.
        fDosDateiName = QFileInfo(fp).absolutePath() + QStringLiteral("/dosfibu.%1").arg(fMandantCode, 3, 10, QChar(u'0'));
        TImportProtokoll protokoll;
        ProtokollEinrichten(this, protokoll);
        // Saves at the end of each turn, so the next file's protocol, which starts by reading
        // "error.log", continues the list.
        const auto sichern = qScopeGuard([&] {
            if (!protokoll.eintraege.isEmpty())
                DateiSchreiben(fLogDateiName, protokoll.eintraege);
        });
        TVoziKonvertierung k;
        k.fpDatei = fp;
        k.dosDatei = fDosDateiName;
        k.beschreibung = fSL;
        k.vozi = TVoziUebersetzung(DateiLesen(fVoziIniDateiName));
        k.protokoll = &protokoll;
        k.mandant = fMandantCode;
        // A record without nation is of the client's own country.
        if (mandantInland && mandantInland->Nation())
            k.nationVorgabe = mandantInland->Nation()->Code.trimmed();
        k.fortschritt = [](int n) { WaitInfoLazy2(0, [n] { return QStringLiteral("Datensatz-Zähler: %1").arg(n); }); };
        int konvertiert = 0;
        try {
            MitAbbruch(QStringLiteral("Konvertiere DOS-VoZi-Datei \"%1\" ...").arg(QFileInfo(fDosDateiName).fileName()),
                       [&] { konvertiert = ConvertDosVoZi2DosFiBuDatei(k); });
            fAnzahlFehler += konvertiert;
        } catch (const EAbortWithTransaction&) {
            // An abort during the conversion arrives as an exception. It is turned into -1 here,
            // so that the common messages at the end report it and the movement files are not
            // started.
            protokoll.Protokollieren(QStringLiteral("Der Import wurde abgebrochen."));
            r = -1;
            break;
        }
        if (fAnzahlFehler > MaxImportFehler) {
            UiServices().MessageDlg(QStringLiteral("Beim Konvertieren der Dos-VoZi-Import-Datei für Mandant \"%1\" sind mehr als %2 Fehler "
                                                   "aufgetreten!\r\nDer Import wurde abgebrochen.")
                                        .arg(fMandantCode)
                                        .arg(MaxImportFehler),
                                    mtError, MsgBtn(mbOK), 0);
            return;
        }
        // The source file goes only if its conversion had no error. Errors of the later table
        // import do not keep it.
        if (dosLoeschen && konvertiert == 0)
            loeschen(fp);
        TDosSplit split;
        // The client already exists here, so the file need not bring a company record.
        split.firmaPflicht = false;
        if (DosDateiSplitten(split, protokoll) < 0)
            return;
        if (dosLoeschen)
            loeschen(fDosDateiName);
        // The list was cleared at the start of this turn, so it now holds just the files this
        // split wrote.
        lxImportDateiListe->selectAll();
        r = TabellenLauf(true, protokoll);
        if (r < 0)
            break;
        // Conversion and table errors count together over all files: 2 from converting and 3 from
        // the tables make 5, and the next file goes on from there until the limit is passed.
        fAnzahlFehler += r;
        if (fAnzahlFehler > MaxImportFehler)
            break;
    }
    if (r >= 0 && fAnzahlFehler <= MaxImportFehler) {
        TImportProtokoll protokoll;
        ProtokollEinrichten(this, protokoll);
        const auto sichern = qScopeGuard([&] {
            if (!protokoll.eintraege.isEmpty())
                DateiSchreiben(fLogDateiName, protokoll.eintraege);
        });
        // Here the wait window comes without its abort button, unlike the conversion and the table
        // import.
        WaitStart();
        WaitInit(0, 100, QStringLiteral("Importiere Bewegungsdaten"));
        const auto ende = qScopeGuard([] { WaitStop(); });
        for (const QString& fk : gewaehlt) {
            if (!zweites(fk, u'K'))
                continue;
            lxImportDateiListe->clear();
            fDosVoZiDateiName = fk;
            TBuchungsImportLauf lauf;
            int n = 0;
            try {
                // A file with rejected vouchers stays; its rejected lines are beside it (".ERR").
                n = ImportiereVoziDatei(fk, fVoziIniDateiName, dosLoeschen, lauf);
            } catch (const Exception& x) {
                protokoll.Protokollieren(x.Message());
                // An exception stops this file only. It is logged, counted as one error, and the
                // next movement file is still tried.
                n = 1;
            }
            BewegungsMeldungen(lauf, protokoll);
            if (n < 0) {
                r = -1;
                break;
            }
            fAnzahlFehler += n;
            if (fAnzahlFehler > MaxImportFehler)
                break;
        }
    }
    // Stops come first, then the error limit, then success. The count is tested after r, because
    // an aborted run may well have counted no error.
    if (r == -2)
        UiServices().MessageDlg(QStringLiteral("Das Import-Verzeichnis \"%1\" fehlt.\r\nEs konnten keine Bravell-Daten importiert werden.")
                                    .arg(QDir::toNativeSeparators(fWinPfadName)),
                                mtError, MsgBtn(mbOK), 0);
    else if (r == -1)
        UiServices().MessageDlg(QStringLiteral("Der Import wurde abgebrochen."), mtInformation, MsgBtn(mbOK), 0);
    else if (fAnzahlFehler > MaxImportFehler)
        UiServices().MessageDlg(
            QStringLiteral("Dos-VOZI-Datei-Import beendet.\r\nEs sind mehr als %1 Fehler aufgetreten!\r\nDer Import wurde abgebrochen.").arg(MaxImportFehler),
            mtError, MsgBtn(mbOK), 0);
    else if (fAnzahlFehler == 0)
        UiServices().MessageDlg(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert."), mtInformation, MsgBtn(mbOK), 0);
    else
        UiServices().MessageDlg(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert.\r\nEs %1 %2 Fehler aufgetreten!")
                                    .arg(fAnzahlFehler == 1 ? QStringLiteral("ist") : QStringLiteral("sind"))
                                    .arg(fAnzahlFehler),
                                mtWarning, MsgBtn(mbOK), 0);
}

namespace {

QString FolderText(const QString& ordner) { return QDir::toNativeSeparators(ordner); }

bool MandantVorhanden(int code)
{
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(code);
    m.GetPB()->Get(5);
    // Existence is judged by the status after the read: 0 means that a record with this code was
    // found.
    return m.GetPB()->status() == 0;
}

// The client database of the run's client goes; no client is current afterwards.
void DosMandantSchliessen()
{
    // A step that failed may have left a transaction open, so it is ended before the database
    // under it is closed.
    AbortAnyTransaction();
    const TShellHooks& hooks = ShellHooks();
    // Both hooks are optional. If there is no hook to ask whether a client is open, the closing
    // hook is called anyway.
    if (hooks.MandantSchliessen && (!hooks.MandantOffen || hooks.MandantOffen()))
        hooks.MandantSchliessen();
    if (FibuInfo)
        FibuInfo->SMandant(nullptr);
}

} // namespace

// Creates one new client per selected "dosfibu.N" file and imports that file into it. A client is
// either finished or removed again: errors in its data remove it and the run goes on with the next
// file, while an abort or a failed set-up removes it and ends the run. Clients finished earlier in
// the same run stay.
void TfmImport::ImportiereDosFiBuDateien()
{
    // The whole run reads and writes numbers with decimal comma and thousands point.
    const FMainFibuInit::TImportTrenner trenner;
    fMandantCode = 0;
    QStringList gewaehlt;
    for (int i = 0; i < lxImportDateiListe->count(); ++i)
        if (lxImportDateiListe->item(i)->isSelected())
            gewaehlt << QDir::fromNativeSeparators(lxImportDateiListe->item(i)->text());
    const auto* haupt = qobject_cast<TfmMainShared*>(Application().MainForm());
    const QString systemOrdner = haupt ? haupt->SystemOrdner() : ProgOrdnerINST;
    int importiert = 0;
    // The negative result that left the loop, and the client this run made and has not finished.
    int r = 0;
    bool halb = false;
    QString ordner;
    for (const QString& datei : gewaehlt) {
        lxImportDateiListe->clear();
        fDosDateiName = datei;
        // The extension is the client number: "dosfibu.012" gives 12, and the table files then go
        // into the subfolder "012/".
        const int n = QFileInfo(datei).suffix().toInt();
        fMandantCode = n;
        fWinPfadName = fPfadName + QStringLiteral("%1/").arg(n, 3, 10, QChar(u'0'));
        fLogDateiName = fWinPfadName + QStringLiteral("error.log");
        QDir().mkpath(fWinPfadName);
        fAnzahlFehler = 0;
        DFibuKl::TMandant m;
        m.fCode = n;
        m.SMatchcode(QString::number(n));
        m.SBezeichnung(QStringLiteral("Qxr-Dos-Import"));
        m.SOrdner(FMandant::OrdnerVorschlag(n));
        m.fAktiv = true;
        ordner = FMandant::OrdnerAbsolut(m);
        // Nothing of a client that exists is touched.
        if (MandantVorhanden(n)) {
            UiServices().MessageDlg(QStringLiteral("Mandant \"%1\" existiert schon.\r\nEs wurden keine Datensätze importiert.").arg(n), mtInformation,
                                    MsgBtn(mbOK), 0);
            continue;
        }
        // This check is also what allows the removal later: the folder is deleted with all its
        // contents, so it must not have existed before the run.
        if (QFileInfo::exists(ordner)) {
            UiServices().MessageDlg(
                QStringLiteral("Das Mandanten-Verzeichnis \"%1\" existiert schon.\r\nEs wurden keine Datensätze importiert.").arg(FolderText(ordner)),
                mtInformation, MsgBtn(mbOK), 0);
            continue;
        }
        QFile::remove(fLogDateiName);
        TImportProtokoll protokoll;
        ProtokollEinrichten(this, protokoll);
        // The log lies with the table files in the import folder and not in the client's folder,
        // so removing the client does not take it away.
        const auto sichern = qScopeGuard([&] {
            if (!protokoll.eintraege.isEmpty())
                DateiSchreiben(fLogDateiName, protokoll.eintraege);
        });
        // The movement lines in the standard booking format, beside the table files.
        const QString bewegungen = fWinPfadName + QStringLiteral("Bewegungen.std");
        TDosSplit split;
        split.bewegungsDatei = bewegungen;
        // The line numbers of the DOS file that belong to the converted movement lines. The split
        // fills them, and the movement import uses them to translate its messages.
        std::vector<int> dosZeilen;
        split.bewegungsZeilen = &dosZeilen;
        const int s = DosDateiSplitten(split, protokoll);
        // With -4 only this file is skipped; any other negative result ends the run. Nothing has
        // to be undone in either case, since the client record is inserted only after the split.
        if (s == -4)
            continue;
        if (s < 0)
            return;
        try {
            BeginTransaction();
            m.GetPB()->Insert();
            EndTransaction();
        } catch (const Exception& x) {
            AbortAnyTransaction();
            protokoll.Protokollieren(x.Message());
            UiServices().MessageDlg(QStringLiteral("Der Mandant \"%1\" konnte nicht angelegt werden!").arg(n), mtWarning, MsgBtn(mbOK), 0);
            continue;
        }
        // From here on the client exists and has to be removed if the run stops. The flag is
        // cleared once the set-up has ended without a stop.
        halb = true;
        // Empty as long as the client may stay. Otherwise it holds the reason, which keeps the
        // later steps from running and is shown to the user when the client is removed.
        QString entfernen;
        try {
            // The new client is the current one; opening its folder creates its database.
            DosMandantSchliessen();
            if (!ShellHooks().MandantOeffnen)
                throw Exception(QStringLiteral("Die Mandantendatenbank kann in dieser Version noch nicht geöffnet werden."));
            FibuInfo->SMandant(&m);
            {
                WaitStart();
                const auto ende = qScopeGuard([] { WaitStop(); });
                ShellHooks().MandantOeffnen(ordner);
            }
            // The standard data of a new client, the browse without cancel; EUR and the default
            // profit centre.
            if (!FMainFibuInit::NeuerMandantStandarddaten(systemOrdner, false, true)) {
                r = -1;
                break;
            }
            FMainFibuBJ::EuroInit();
            // Once the company is in, its nation's standard data follow as for every new client
            // (chart of accounts, areas with their collective accounts, payment terms, the
            // company's accounts), so that the DOS master data after it find them.
            bool nationsTabellen = false;
            // Called before each table and does its work once: as soon as the company record can
            // be read, the tables of its nation are imported. Until then it returns at once, so
            // the company has to come before the tables that need this data.
            fVorTabelle = [&nationsTabellen] {
                TBaseFirma firma;
                if (nationsTabellen || !FMainFibuInit::FirmaLesen(firma))
                    return;
                nationsTabellen = true;
                FMainFibuInit::NationsTabellenImportieren();
                if (mandantInland)
                    mandantInland->NeuLaden();
            };
            // The callback holds a reference to the local flag above. This guard is declared after
            // the flag and so runs first, which keeps a later table run from calling into a
            // variable that is gone.
            const auto ohne = qScopeGuard([this] { fVorTabelle = nullptr; });
            lxImportDateiListe->selectAll();
            const int t = TabellenLauf(true, protokoll);
            // The callback comes before a table, never after one. If the company was in the last
            // table, this call is the one that brings in the nation's data.
            if (t >= 0)
                fVorTabelle();
            if (t < 0) {
                r = t;
                break;
            }
            if (t > 0) {
                fAnzahlFehler = t;
                entfernen = QStringLiteral("Beim Zar-IdIz-Stammdaten-Import für Mandant \"%1\" sind %2 Fehler aufgetreten!").arg(n).arg(fAnzahlFehler);
            }
            // The client takes the name of its company.
            TBaseFirma f;
            if (entfernen.isEmpty()) {
            f.SetKeyID(0);
            f.GetPB()->SetStatusFilter({4, 9});
            f.GetPB()->Get(5);
            if (f.GetPB()->status() == 0) {
                // A failure here costs only the name: the client stays with its number as
                // matchcode, and the user gets a warning. That is why this step has its own
                // transaction and its own handler.
                try {
                    BeginTransaction();
                    DFibuKl::TMandant g;
                    g.SetKeyCode(n);
                    g.GetPB()->Get(5);
                    g.SMatchcode(f.LName_1().trimmed());
                    g.SBezeichnung(f.LName_1().trimmed());
                    g.GetPB()->Update();
                    EndTransaction();
                    FibuInfo->SMandant(&g);
                } catch (const Exception&) {
                    AbortAnyTransaction();
                    UiServices().MessageDlg(QStringLiteral("Die Bezeichnung für Mandant \"%1\" konnte nicht geändert werden!").arg(n), mtWarning,
                                            MsgBtn(mbOK), 0);
                }
            } else {
                UiServices().MessageDlg(QStringLiteral("Für Mandant \"%1\" wurde keine Firma angelegt!").arg(n), mtWarning, MsgBtn(mbOK), 0);
            }
            }
            // Movements are skipped if the master data had errors, since the client is removed
            // then anyway, or if the split wrote no movement file.
            const int b = !entfernen.isEmpty() || !QFileInfo::exists(bewegungen) ? 0 : ImportiereDosFiBuBewegungsDaten(bewegungen, dosZeilen, protokoll);
            if (b < 0) {
                r = b;
                break;
            }
            // Counts are added but the text names the movement errors alone. As master data errors
            // skip this step, the two numbers are the same here.
            if (b > 0) {
                fAnzahlFehler += b;
                entfernen = QStringLiteral("Beim Zar-IdIz-Bewegungsdaten-Import für Mandant \"%1\" sind %2 Fehler aufgetreten!").arg(n).arg(b);
            }
        } catch (const EAbortWithTransaction&) {
            r = -1;
            break;
        } catch (const Exception& x) {
            // Whatever stopped the client's set-up, it does not stay half made.
            protokoll.Protokollieren(x.Message());
            ++fAnzahlFehler;
            // Not a result of the import itself but a mark for the messages after the loop: it
            // leads to the last negative branch, which removes the client and names the number of
            // errors.
            r = -3;
            break;
        }
        halb = false;
        // Errors in its master or movement data: the client goes again with its folder.
        if (!entfernen.isEmpty()) {
            MandantEntfernen(n, ordner, entfernen);
            continue;
        }
        ++importiert;
        // The DOS file goes only after its client is complete. The cases that skipped or removed
        // the client have left the loop turn before, so their file stays for another try.
        if (cbDosFilesDelete->isChecked() && !QFile::remove(fDosDateiName))
            UiServices().MessageDlg(QStringLiteral("Die Dos-Import-Datei \"%1\" konnte nicht gelöscht werden").arg(FolderText(fDosDateiName)), mtError,
                                    MsgBtn(mbOK), 0);
        // Closes the finished client before the next file creates and opens its own, and leaves no
        // client current after the last one.
        DosMandantSchliessen();
    }
    if (r == -2) {
        const QString text = QStringLiteral("Das Import-Verzeichnis \"%1\" fehlt.\r\nEs konnten keine Bravell-Daten importiert werden.").arg(FolderText(fWinPfadName));
        if (halb)
            MandantEntfernen(fMandantCode, ordner, text);
        else
            UiServices().MessageDlg(text, mtError, MsgBtn(mbOK), 0);
    } else if (r == -1)
        MandantEntfernen(fMandantCode, ordner, QStringLiteral("Der Import wurde abgebrochen."));
    else if (r < 0)
        MandantEntfernen(fMandantCode, ordner,
                         QStringLiteral("Beim Default-Import für Mandant \"%1\" sind %2 Fehler aufgetreten!").arg(fMandantCode).arg(fAnzahlFehler));
    else
        UiServices().MessageDlg(QStringLiteral("Es wurde(n) %1 Zar-IDIZ-Mandanten-Import-Datei(en) importiert.").arg(importiert), mtInformation,
                                MsgBtn(mbOK), 0);
}

// Imports the movement lines the split wrote in the standard booking format. The result is the
// number of errors, or negative for a stop; an exception is logged and counted as one error, which
// is enough for the caller to remove the client.
int TfmImport::ImportiereDosFiBuBewegungsDaten(const QString& bewegungsDatei, const std::vector<int>& dosZeilen, TImportProtokoll& protokoll)
{
    WaitStart();
    WaitInit(0, 100, QStringLiteral("Importiere Bewegungsdaten"));
    const auto ende = qScopeGuard([] { WaitStop(); });
    TBuchungsImportLauf lauf;
    int n = 0;
    try {
        // The converted file is ours: it goes when it imported cleanly.
        n = ImportiereDosBewegungen(bewegungsDatei, true, lauf);
    } catch (const Exception& x) {
        protokoll.Protokollieren(x.Message());
        n = 1;
    }
    // The messages name the line of the DOS file, which the user has, not of the converted one.
    for (QString& m : lauf.Protokoll)
        m = DosZeileNennen(m, bewegungsDatei, fDosDateiName, dosZeilen);
    BewegungsMeldungen(lauf, protokoll);
    return n;
}

// Removes a client that the run has created: its folder with all contents, then its record. It may
// be called only for a folder the run made itself. The text gives the reason and is shown together
// with what could be removed.
void TfmImport::MandantEntfernen(int mandant, const QString& ordner, const QString& text)
{
    // The database has to be closed first, because its open files could keep the folder from being
    // deleted.
    DosMandantSchliessen();
    // The folder did not exist before the run made the client: all of it is the run's.
    const bool ordnerWeg = QDir(ordner).removeRecursively() || !QFileInfo::exists(ordner);
    bool satzWeg = false;
    try {
        BeginTransaction();
        DFibuKl::TMandant m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyCode(mandant);
        m.GetPB()->Get(5);
        if (m.GetPB()->status() == 0)
            m.GetPB()->Remove();
        EndTransaction();
        // Judged by a fresh read and not by the removal, so a record that was already missing also
        // counts as gone. If an exception comes first, this stays false and the message says that
        // the client could not be deleted.
        satzWeg = !MandantVorhanden(mandant);
    } catch (const Exception&) {
        AbortAnyTransaction();
    }
    const QString o = FolderText(ordner);
    QString was;
    if (ordnerWeg && satzWeg)
        was = QStringLiteral("Der Mandant \"%1\" und das Mandanten-Verzeichnis \"%2\" wurden gelöscht!").arg(mandant).arg(o);
    else if (satzWeg)
        was = QStringLiteral("Das Verzeichnis \"%1\" konnte nicht gelöscht werden!").arg(o);
    else if (ordnerWeg)
        was = QStringLiteral("Der Mandant \"%1\" konnte nicht gelöscht werden!").arg(mandant);
    else
        was = QStringLiteral("Das Verzeichnis \"%1\" konnte nicht gelöscht werden!\r\nDer Mandant \"%2\" konnte nicht gelöscht werden!").arg(o).arg(mandant);
    UiServices().MessageDlg(text + QStringLiteral("\r\n") + was, mtInformation, MsgBtn(mbOK), 0);
}

namespace FImport {

// Opens the dialog and returns the folder, the number of files offered at the start and the result
// of the last Windows run. If an import dialog is already open, the answer is an empty result and
// nothing is shown.
TAusgang Oeffnen(TfmImport::TDatenZiel ziel, TfmImport::TAutoImportRLGMode modus)
{
    if (fmImport)
        return {};
    std::unique_ptr<TfmImport> d(TFormBase::CreateForm<TfmImport>(QApplication::activeWindow()));
    // Both values have to be set before ShowModal, because FormShow derives the folder, the boxes
    // and the automatic start from them.
    d->DatenZiel = ziel;
    d->AutoImportRLG = modus;
    fmImport = d.get();
    const auto weg = qScopeGuard([] { fmImport = nullptr; });
    d->ShowModal();
    // The dialog has been closed but not destroyed: d still owns it, so its fields can be read
    // here.
    return {d->fPfadName, d->AngeboteneDateien, d->LaufErgebnis};
}

// Starts the accounting DOS import from the login window, before a client is chosen. Both
// descriptions are checked first: the DOS folder is read through "dos_imp.ini", and FormShow reads
// its header setting from "import.ini".
void DosImportAusAnmeldung(TfmAnmeldung& anmeldung)
{
    for (const QString& name : {QStringLiteral("dos_imp.ini"), QStringLiteral("import.ini")}) {
        const QString pfad = BeschreibungsPfad(name);
        if (!QFileInfo(pfad).isFile()) {
            UiServices().MessageDlg(
                QStringLiteral("Ini-Datei \"%1\" nicht gefunden!\r\nEs können keine Daten importiert werden.").arg(QDir::toNativeSeparators(pfad)),
                mtError, MsgBtn(mbOK), 0);
            return;
        }
    }
    if (!FibuInfo)
        return;
    // The dialog lives entirely inside this call, as the import needs the provisional login for as
    // long as it runs.
    anmeldung.VorlaeufigAngemeldet([&anmeldung] {
        if (fmImport)
            return;
        std::unique_ptr<TfmImport> d(TFormBase::CreateForm<TfmImport>(&anmeldung));
        d->DatenZiel = TfmImport::dzFiBu;
        fmImport = d.get();
        const auto weg = qScopeGuard([] { fmImport = nullptr; });
        d->SetTopLeftCenteredToMainForm();
        d->ShowModal();
    });
}

} // namespace FImport
