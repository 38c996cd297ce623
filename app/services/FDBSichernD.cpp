/*
 * Runs the dialog that backs up one client's folder, optionally with the system databases.
 * FormShow prepares the target and the comment, then queues autoStart; the user or autoStart
 * presses nbOk, and nbOkClick does the whole run. The order there is fixed: prepare and check, put
 * the servers into maintenance, close the databases, write the archive, leave maintenance, reopen
 * the databases. FMgr does the file work and calls back into fortschritt, which keeps the window
 * responsive. Two state groups tie the methods together: fInZipping with FMgr.Abort turns
 * cancelling and closing into an abort request, and the two Betreten flags record which servers
 * still have to leave maintenance.
 */
#include "app/services/FDBSichernD.h"
#include "base/values/SysFormat.h"

#include "app/services/FSystemInfoD.h"
#include "app/services/ZBISUtils.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QEvent>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

// Closes a section of the backup comment; FormShow puts it after the heading and again after the
// size.
const QString SichernStriche = QString(40, u'_');

// Adds up the file sizes in bytes over all subfolders, hidden and system files included. A folder
// that does not exist yields 0 rather than an error.
qint64 ordnerGroesse(const QString& ordner)
{
    qint64 summe = 0;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        summe += it.fileInfo().size();
    }
    return summe;
}

} // namespace

// May be null; nbOkClick then skips deleting the empty global forms.
extern TDictionary* dbMandant;

// Builds the controls around a path field and hands back their pointers, so that a dialog can add
// its own between them. Rows 0 and 1 hold path and comment; info, progress and buttons take the
// rows unten, unten + 1 and unten + 2. The caller's own rows must therefore lie from 2 to unten -
// 1: with the 6 passed by the backup dialog these are 2 to 5, and the buttons land in row 8.
TDBSichernSteuerung DBSichernSteuerung(QWidget* form, QGridLayout* grid, const QString& pfadText, const char* pfadName,
                                       const QString& okText, int unten)
{
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    TDBSichernSteuerung st{};
    auto* lbPfad = new QLabel(pfadText, form);
    st.pfad = new QLineEdit(form);
    named(st.pfad, pfadName);
    lbPfad->setBuddy(st.pfad);
    st.auswahl = st.pfad->addAction(QIcon(), QLineEdit::TrailingPosition);
    st.auswahl->setObjectName(QString::fromLatin1(pfadName) + QStringLiteral("Select"));
    st.auswahl->setText(QStringLiteral("..."));
    auto* lbKommentar = new QLabel(QStringLiteral("&Kommentar:"), form);
    st.kommentar = new QPlainTextEdit(form);
    named(st.kommentar, "meKommentar");
    // Without this the Tab key would type a tab into the comment and keep the keyboard user from
    // reaching the next control.
    st.kommentar->setTabChangesFocus(true);
    lbKommentar->setBuddy(st.kommentar);
    st.system = new QCheckBox(QStringLiteral("mit System DBs"), form);
    named(st.system, "cbSystem");
    st.info = new QLabel(form);
    named(st.info, "lbInfo");
    st.fortschritt = new QProgressBar(form);
    named(st.fortschritt, "pbInfo");
    st.fortschritt->setRange(0, 100);
    st.fortschritt->setValue(0);
    st.ok = new QPushButton(okText, form);
    named(st.ok, "nbOk");
    st.ok->setDefault(true);
    st.abbrechen = new QPushButton(QStringLiteral("Abbrechen"), form);
    named(st.abbrechen, "nbCancel");
    grid->addWidget(lbPfad, 0, 0);
    grid->addWidget(st.pfad, 0, 1, 1, 2);
    grid->addWidget(lbKommentar, 1, 0);
    grid->addWidget(st.kommentar, 1, 1, 1, 2);
    grid->addWidget(st.info, unten, 0, 1, 3);
    grid->addWidget(st.fortschritt, unten + 1, 0, 1, 3);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(st.ok);
    knoepfe->addWidget(st.abbrechen);
    grid->addLayout(knoepfe, unten + 2, 0, 1, 3);
    return st;
}

// Takes the shared controls and fills the rows 2 to 5 left free for it with password, hints and
// check boxes. The shared builder leaves cbSystem unchecked, so the default for a backup is set
// here.
TfmDBSichernD::TfmDBSichernD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDBSichernD"));
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    auto* grid = new QGridLayout(this);
    const TDBSichernSteuerung st = DBSichernSteuerung(this, grid, QStringLiteral("&Nach:"), "edZiel", QStringLiteral("&Sichern"), 6);
    edZiel = st.pfad;
    QAction* auswahl = st.auswahl;
    meKommentar = st.kommentar;
    cbSystem = st.system;
    lbInfo = st.info;
    pbInfo = st.fortschritt;
    nbOk = st.ok;
    nbCancel = st.abbrechen;
    lbPassword = new QLabel(QStringLiteral("Passwort (optional):"), this);
    named(lbPassword, "lbPassword");
    edPassword = new QLineEdit(this);
    named(edPassword, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    lbPassword->setBuddy(edPassword);
    lbPasswortInfo = new QLabel(QStringLiteral("Ersetzt nicht die verschlüsselte Kommunikation mit dem Steuerberater!"), this);
    named(lbPasswortInfo, "lbPasswortInfo");
    lbPasswortInfo->hide();
    // Which protection the archive gets, in plain words: only a password the user chose encrypts it.
    lbVerschluesselung = new QLabel(this);
    named(lbVerschluesselung, "lbVerschluesselung");
    lbVerschluesselung->setWordWrap(true);
    cbSystem->setChecked(true);
    cbDBPruefen = new QCheckBox(QStringLiteral("DBs vor dem Sichern prüfen"), this);
    named(cbDBPruefen, "cbDBPruefen");
    cbLoeschen = new QCheckBox(QStringLiteral("Datenträger &löschen"), this);
    named(cbLoeschen, "cbLoeschen");
    // No target is a removable medium here, so there is nothing to wipe.
    cbLoeschen->setEnabled(false);
    grid->addWidget(lbPassword, 2, 0);
    grid->addWidget(edPassword, 2, 1, 1, 2);
    auto* hinweise = new QVBoxLayout;
    hinweise->setContentsMargins(0, 0, 0, 0);
    hinweise->addWidget(lbVerschluesselung);
    hinweise->addWidget(lbPasswortInfo);
    grid->addLayout(hinweise, 3, 1, 1, 2);
    grid->addWidget(cbSystem, 4, 1);
    grid->addWidget(cbDBPruefen, 4, 2);
    grid->addWidget(cbLoeschen, 5, 1);

    ConnectGuarded(auswahl, &QAction::triggered, [this] { zielWaehlen(); });
    // The hint about the tax adviser appears with the first character typed and goes when the
    // field is emptied; setText from autoStart comes through here as well.
    ConnectGuarded(edPassword, &QLineEdit::textChanged, [this] {
        lbPasswortInfo->setVisible(!edPassword->text().isEmpty());
        verschluesselungZeigen();
    });
    // textChanged does not fire for the field's initial empty text, so the first wording is set by
    // hand.
    verschluesselungZeigen();
    // The tooltip follows each change of the text, but FMgr gets the folder when editing has
    // finished, not for half-typed paths. Code that sets the text itself has to call SetZielPfad
    // too, since setText does not emit editingFinished.
    ConnectGuarded(edZiel, &QLineEdit::textChanged, [this] { edZiel->setToolTip(absolutesZiel()); });
    ConnectGuarded(edZiel, &QLineEdit::editingFinished, [this] { FMgr.SetZielPfad(absolutesZiel()); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
    // The callback holds this dialog's pointer, so FMgr must not report progress after the dialog
    // is gone.
    FMgr.OnUpdateGUI = [this] { fortschritt(); };
    resize(560, 420);
}

void TfmDBSichernD::Create()
{
    TFormBase::Create();
    SetCaption(QStringLiteral("Daten sichern"));
}

// The hook through which the workflow server's maintenance is switched: true as first argument
// enters, false leaves. It is one object for all instances of the dialog and stays empty until
// someone assigns it; wartungBetreten refuses the backup while it is empty.
std::function<void(bool, int, bool)>& TfmDBSichernD::WorkflowWartung()
{
    static std::function<void(bool, int, bool)> wartung;
    return wartung;
}

void TfmDBSichernD::verschluesselungZeigen()
{
    lbVerschluesselung->setText(edPassword->text().isEmpty()
                                    ? QStringLiteral("Ohne Passwort wird die Sicherung nicht verschlüsselt.")
                                    : QStringLiteral("Die Sicherung wird mit diesem Passwort verschlüsselt (AES-256)."));
}

// Resolves the typed text, which may be relative, against the base folder. Tooltip and FMgr both
// take the folder from here, so the user sees the path that is used.
QString TfmDBSichernD::absolutesZiel() const { return DBSichernOrdner(edZiel->text(), DBSichernBasisordner()); }

// Fills what is still empty and keeps what the caller or the user has entered. The wait window
// lives in the inner block, so it has ended before the automatic start is queued.
void TfmDBSichernD::FormShow()
{
    TFormBase::FormShow();
    {
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        WaitInit(0, 0, QStringLiteral("Sichern"));
        WaitInfo(0, QStringLiteral("Dateien werden ermittelt."));
        FMgr.SetupFiles();
        // A text already in the field wins, then fDefaultPath, then "Sichern/" below the base
        // folder.
        if (edZiel->text().trimmed().isEmpty())
            edZiel->setText(!fDefaultPath.trimmed().isEmpty() ? fDefaultPath : DBSichernBasisordner() + QStringLiteral("Sichern/"));
        WaitInfo(0, QStringLiteral("Dateien werden ermittelt.."));
        FMgr.SetZielPfad(absolutesZiel());
        WaitInfo(0, QStringLiteral("Dateien werden ermittelt..."));
        // nbOkClick asks for visibility as well as the check mark, so hiding the box here also
        // switches the check off.
        cbDBPruefen->setVisible(StdDBStateMgr() != nullptr);
        WaitInfo(0, QStringLiteral("Dateigröße werden ermittelt..."));
        // Bytes to megabytes by 1024 twice: 5242880 bytes become 5.
        const double mb = double(ordnerGroesse(FMgr.MandantOrdner)) / 1024.0 / 1024.0;
        // The heading with client, date and versions is written when no comment exists yet; a
        // given comment is kept and gets the size appended.
        QString kommentar = meKommentar->toPlainText();
        if (kommentar.isEmpty())
            kommentar = QStringLiteral("Datensicherung des Mandant %1 %2").arg(fMandantCode).arg(fMatchcode) + QStringLiteral("\r\n")
                        + DBSichernDatumZeile(UiServices().Now()) + QStringLiteral("\r\n") + VeltaraConst::ProductName()
                        + u' ' + FSystemInfoD::VersionsText() + QStringLiteral("\r\n") + SichernStriche + QStringLiteral("\r\n");
        kommentar += QStringLiteral("Größe der Datenbank: ") + FloatToStrNumber(Extended(mb), 2) + QStringLiteral(" MB\r\n") + SichernStriche
                     + QStringLiteral("\r\n");
        meKommentar->setPlainText(kommentar);
        meKommentar->moveCursor(QTextCursor::End);
    }
    // Queued so that the automatic start runs from the event loop after FormShow has returned, not
    // in the middle of showing the window.
    QMetaObject::invokeMethod(this, [this] { TApplication::Instance().Guard(this, [this] { autoStart(); }); }, Qt::QueuedConnection);
}

// Starts the backup without a click when the caller asked for it. With "Schnellsichern" set in the
// program's ini, it stops short of that and leaves the dialog waiting at the password field.
void TfmDBSichernD::autoStart()
{
    // A dialog closed before it got so far starts nothing.
    if (!fAutoStart || ModalResult() != mrNone || !isVisible())
        return;
    cbDBPruefen->setEnabled(false);
    const std::unique_ptr<TIniFile> ini = CreateProgIni(ProgIniName);
    // A missing key reads as "N", so both options are off unless the ini says "J" or "j".
    const auto ja = [&ini](const char* key) {
        return ini->ReadString(QStringLiteral("ZIP"), QString::fromLatin1(key), QStringLiteral("N")).compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
    };
    if (ja("Schnellsichern")) {
        // The quick backup waits for the password the installation asks for.
        fAutoStart = false;
        // Password field and nbOk stay enabled, as the user still has to type the one and press
        // the other.
        for (QWidget* w : {static_cast<QWidget*>(edZiel), static_cast<QWidget*>(cbSystem), static_cast<QWidget*>(cbLoeschen),
                           static_cast<QWidget*>(meKommentar)})
            w->setEnabled(false);
        edPassword->setFocus();
    }
    // The client's PDF password, read from its protected settings, goes into the masked field only.
    if (ja("MandantPasswort") && MandantDivEinstellung2)
        edPassword->setText(MandantDivEinstellung2->LPDF_Passwort());
    // fAutoStart was cleared above for the quick backup, so that case ends here without a click.
    if (fAutoStart)
        nbOk->click();
}

// Lets the user pick a folder for the given field. Cancelling returns false and leaves the text as
// it was.
bool DBSichernZielWaehlen(QLineEdit* ziel)
{
    TFileDialogRequest r;
    r.directory = true;
    r.allowNewFolder = true;
    r.title = QStringLiteral("Sichern nach");
    r.initialDir = DBSichernOrdner(ziel->text(), DBSichernBasisordner());
    if (!UiServices().FileDialog(r))
        return false;
    // Shown relative to the base folder when it lies below it.
    QString ordner = DBSichernOrdner(r.fileName);
    // With the base "D:/Daten/" a picked "D:/Daten/Sichern/" is shown as "Sichern/", and
    // absolutesZiel puts the base in front again. A folder outside the base keeps its full path.
    const QString basis = DBSichernOrdner(DBSichernBasisordner());
    if (!basis.isEmpty() && ordner.startsWith(basis))
        ordner = ordner.mid(basis.size());
    ziel->setText(ordner);
    return true;
}

void TfmDBSichernD::zielWaehlen()
{
    if (DBSichernZielWaehlen(edZiel))
        FMgr.SetZielPfad(absolutesZiel());
}

// Called by FMgr during its work. A negative position is no percentage but the signal that a wait
// window has gone.
void TfmDBSichernD::fortschritt()
{
    if (FMgr.CurrPosition() < 0) {
        // Active again once a wait window went, so that Escape reaches "Abbrechen".
        raise();
        activateWindow();
    } else {
        const qint64 jetzt = UiServices().TickCount();
        // Redraws at most once a second, as FMgr may report far more often: at 5000 ms with the
        // last update at 4200 nothing is drawn. The final 100 is let through, or the bar could
        // stop short of the end.
        if (jetzt - lastUpdate >= 1000 || FMgr.CurrPosition() >= 100) {
            lastUpdate = jetzt;
            pbInfo->setValue(FMgr.CurrPosition());
            lbInfo->setText(FMgr.CurrInfo());
        }
    }
    // Handles waiting clicks and keys even when nothing was drawn. This is how nbCancelClick gets
    // to set FMgr.Abort while DoZIP is still running, and why handlers have to reckon with being
    // called inside a run.
    UiServices().ProcessMessages();
}

// nbCancel is left out on purpose of the list: it has to stay usable to abort a running backup.
void TfmDBSichernD::steuerungAktivieren(bool an)
{
    for (QWidget* w : std::initializer_list<QWidget*>{nbOk, edZiel, cbSystem, edPassword, meKommentar})
        w->setEnabled(an);
}

// Runs the backup from start to end. Each stage undoes just what was reached before it: an error
// while preparing has nothing to undo, a refused maintenance mode gives the controls back, and
// from CloseDBs on the databases must be reopened as well.
void TfmDBSichernD::nbOkClick()
{
    if (fInZipping)
        return;
    // Set again because the text may have changed without editingFinished having been emitted.
    FMgr.SetZielPfad(absolutesZiel());
    FMgr.MitSystem = cbSystem->isChecked();
    FMgr.MitPruefen = cbDBPruefen->isVisible() && cbDBPruefen->isChecked();
    FMgr.Kommentar = meKommentar->toPlainText();
    if (FMgr.ZielDateiname.isEmpty())
        FMgr.ZielDateiname = DBSichernDateiname(fMandantCode, FMgr.MandantOrdner);
    // Only a password the user chose encrypts the archive; one derived from the customer number
    // would open it for anyone who knows that number.
    FMgr.Password = edPassword->text();
    try {
        FMgr.PrepareZIP();
        FMgr.DBPruefen();
    } catch (...) {
        // An error before the zip run is shown and ends the dialog as failed.
        SetModalResult(mrCancel);
        throw;
    }
    steuerungAktivieren(false);
    try {
        WaitStart();
        // The guard ends the wait window while an exception unwinds, so it is gone before the
        // catch block runs.
        const auto warten = qScopeGuard([] { WaitStop(); });
        WaitInit(0, 0, QStringLiteral("Sichern..."));
        // The archive holds no copies of empty global forms.
        if (dbMandant)
            AlleLeerenGlbFormulareLoeschen();
        wartungBetreten();
    } catch (...) {
        // A server that refuses its maintenance mode stops the backup before anything closed.
        steuerungAktivieren(true);
        SetModalResult(mrCancel);
        throw;
    }
    // The databases come back and the controls with them, whatever the zip run did.
    const auto ende = [this](bool ok) {
        fInZipping = false;
        FMgr.Abort = false;
        steuerungAktivieren(true);
        // The dialog comes to the front again over the reopened main window.
        raise();
        activateWindow();
        if (fAutoClose)
            SetModalResult(ok ? mrOk : fCancelResult);
    };
    // After an error: the servers go on, whatever closed opens again.
    const auto zurueck = [this, &ende] {
        wartungVerlassen();
        try {
            FMgr.ReOpenDBs();
        } catch (...) {
        }
        ende(false);
    };
    bool ok = false;
    try {
        {
            WaitStart();
            const auto warten = qScopeGuard([] { WaitStop(); });
            WaitInit(0, 0, QStringLiteral("Sichern..."));
            FMgr.CloseDBs();
        }
    } catch (...) {
        // Databases that do not close are an error before the zip run: the dialog ends as failed.
        zurueck();
        SetModalResult(mrCancel);
        throw;
    }
    try {
        // Only now: the databases close only when every window, this one too, agrees.
        fInZipping = true;
        ok = FMgr.DoZIP();
    } catch (...) {
        // Unlike a failure to close the databases, this sets no mrCancel: without fAutoClose the
        // dialog stays open for another try.
        zurueck();
        throw;
    }
    // Copied now because ende clears the flag before the final message is chosen.
    const bool abgebrochen = FMgr.Abort;
    // The servers' refusal to go on is raised once the books are open again: a user without his
    // client could do nothing about it.
    const std::exception_ptr wartungFehler = wartungVerlassen();
    // A client that does not open again leaves the archive written: the backup is reported as
    // done and the reopening's error afterwards, for the caller to log in again.
    std::exception_ptr oeffnenFehler;
    try {
        FMgr.ReOpenDBs();
    } catch (...) {
        oeffnenFehler = std::current_exception();
    }
    if (ok) {
        meKommentar->setPlainText(FMgr.Kommentar);
        lbInfo->setText(QStringLiteral("Mandant %1 %2 gesichert.").arg(fMandantCode).arg(fMatchcode));
        pbInfo->setValue(pbInfo->maximum());
        nbCancel->setText(QStringLiteral("Schließen"));
        // Closing the dialog after a successful backup now answers OK, also through Escape, which
        // clicks the same button.
        fCancelResult = mrOk;
        fDefaultPath = edZiel->text();
        // "&Sichern" now offers to send the archive to support.
        if (!pmFTP) {
            // Built once; a later successful run in the same dialog reuses the menu with its
            // actions.
            pmFTP = new QMenu(this);
            pmFTP->setObjectName(QStringLiteral("pmFTP"));
            QAction* senden = pmFTP->addAction(QStringLiteral("Datensicherung übertragen..."));
            senden->setObjectName(QStringLiteral("miFTPUpload"));
            ConnectGuarded(senden, &QAction::triggered, [this] {
                // Asked for when the action is triggered, so the menu sends the latest archive and
                // not the one it was built after.
                const QString archiv = FMgr.ZipFileName();
                FSystemInfoD::DateiUebertragenFenster(QFileInfo(archiv).absolutePath() + u'/', QStringLiteral("Datensicherung"), archiv,
                                        QStringLiteral("Datensicherung übertragen"));
            });
            // Kept hidden: the mail after the dialog is the caller's choice, not the user's here.
            QAction* email = pmFTP->addAction(QStringLiteral("Datensicherung mittels E-Mail übertragen..."));
            email->setObjectName(QStringLiteral("miEmailSenden"));
            email->setVisible(false);
            email->setEnabled(false);
            ConnectGuarded(email, &QAction::triggered, [this] {
                FisEmailSendenOK = true;
                SetModalResult(mrOk);
            });
        }
        nbOk->setMenu(pmFTP);
    } else {
        lbInfo->setText(abgebrochen ? QStringLiteral("Sicherung abgebrochen!") : QStringLiteral("Sicherung fehlgeschlagen!"));
    }
    // Comes before the rethrows, so controls, flags and the dialog's result are in order even when
    // an error follows. If both errors exist, the reopening's is raised and the servers' is not.
    ende(ok);
    if (oeffnenFehler)
        std::rethrow_exception(oeffnenFehler);
    if (wartungFehler)
        std::rethrow_exception(wartungFehler);
    // The failure box is left out after a cancellation, which the user asked for, and with
    // fAutoClose, where it would hold up an unattended run.
    if (ok)
        nbCancel->setFocus();
    else if (!abgebrochen && !fAutoClose)
        UiServices().MessageDlg(QStringLiteral("Die Sicherung ist fehlgeschlagen.\r\n") + FMgr.Fehler(), mtError, mbOKOnly, 0);
}

// Puts the business server and then the workflow server into maintenance, or neither: if the
// second refuses, the first is released before the error goes on.
void TfmDBSichernD::wartungBetreten()
{
    // With the system databases the business server gets an empty text in place of a client
    // number; otherwise client 12 is passed as "12".
    const bool alle = cbSystem->isChecked();
    TZBISUtils& zbis = GetZBISUtils();
    // A refusal has to leave through an exception from ShowLastError, because nothing afterwards
    // looks at the result again.
    if (!zbis.enterMaintenanceMode(alle ? QString() : QString::number(fMandantCode)))
        zbis.ShowLastError();
    // Set before the workflow server is asked, as the catch block below relies on it to release
    // the business server.
    fZBISBetreten = true;
    try {
        if (!WorkflowWartung())
            throw Exception(QStringLiteral("Der Wartungsmodus des Workflow-Servers ist in dieser Version noch nicht verfügbar."));
        WorkflowWartung()(true, fMandantCode, alle);
        // Reached when the hook did not throw, so a server that refused is not asked to leave
        // later.
        fWorkflowBetreten = true;
    } catch (...) {
        // The business server goes on with the client that is not backed up after all.
        wartungVerlassen();
        throw;
    }
}

// Releases the servers entered and returns the first error instead of throwing, null if there was
// none. That way a failing business server does not keep the workflow server in maintenance, and
// nbOkClick can reopen the databases before raising the error.
std::exception_ptr TfmDBSichernD::wartungVerlassen()
{
    std::exception_ptr fehler;
    if (fZBISBetreten) {
        // Cleared before the call, so a failed release is not repeated and a second call of this
        // method does nothing.
        fZBISBetreten = false;
        TZBISUtils& zbis = GetZBISUtils();
        if (!zbis.leaveMaintenanceMode()) {
            try {
                zbis.ShowLastError();
            } catch (...) {
                fehler = std::current_exception();
            }
        }
    }
    if (fWorkflowBetreten) {
        fWorkflowBetreten = false;
        try {
            WorkflowWartung()(false, fMandantCode, false);
        } catch (...) {
            if (!fehler)
                fehler = std::current_exception();
        }
    }
    return fehler;
}

// While the archive is written this just asks FMgr to stop; the dialog stays until DoZIP has
// returned and the databases are open again.
void TfmDBSichernD::nbCancelClick()
{
    if (fInZipping) {
        FMgr.Abort = true;
        return;
    }
    SetModalResult(fCancelResult);
}

bool TfmDBSichernD::FormShortCut(QKeyEvent* key)
{
    // Escape is the cancel button's key: it stops a running backup or closes the dialog.
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbCancel->click();
        return true;
    }
    return TFormBase::FormShortCut(key);
}

// Closing the window during the zip run counts as cancelling: the abort is requested and the close
// refused, because nbOkClick is still running on this object. Outside the run the inherited answer
// stands, which lets CloseDBs get this window's consent.
void TfmDBSichernD::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (fInZipping) {
        FMgr.Abort = true;
        canClose = false;
    }
}
