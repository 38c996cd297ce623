// Backup and restore of the open client from the main window's "Extras" > "Datenbank".

#include "app/mainwindow/FMainFibu.h"

#include "app/services/DBSichern.h"
#include "app/services/FAlleMandantenJobsSichernD.h"
#include "app/services/FDBPruefenAlleMandantenD.h"
#include "app/services/FDBPruefenD.h"
#include "app/services/FDBReorgD.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FDBStatus.h"
#include "app/services/FSystemInfoD.h"
#include "app/services/FProtokollD.h"
#include "app/services/FernoxSperre.h"
#include "app/services/Taetigkeit.h"
#include "app/shell/DBStateMgr.h"
#include "app/shell/FibuParams.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/shell/FMainSharedKomponenten.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccDict.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTemporaryFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

// Drives backup, restore, check and reorganisation of the open client from the main window, and a
// backup run started without it being shown. The backup and restore paths share one shape:
// SichernVorbereiten clears users and windows away, a dialog receives the client's code, matchcode
// and folder, and ShowModal does the work. The databases may be closed meanwhile, so
// anmeldungMerken captures the log-in beforehand. A null dbMandant afterwards means that the
// client did not open again, and NachRuecksicherung then logs in anew. Restores go through
// RuecksichernAusfuehren, which calls NachRuecksicherung in every case.
extern TDictionary* dbMandant;

namespace {

QString matchcode() { return FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->LMatchcode().trimmed() : QString(); }
// 0 stands for "no client"; ScreenshotSchicken relies on it to leave the mail text empty.
int mandantCode() { return FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0; }
QString mandantOrdner()
{
    // Unlike matchcode() and mandantCode(), which fall back to an empty text and 0, this one
    // throws: a backup or restore dialog cannot work without the client's folder.
    if (!dbMandant)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    return DBSichernOrdner(dbMandant->fLocation);
}

} // namespace

// The folder comes from "Schnellsicherung" in section "Pfade" of the program's ini file; a missing
// or blank entry gives "Sichern/" below the base folder. DatenbankSchnellRuecksichern appends the
// file name with a plain +, so the result has to end with a separator.
QString TfmMainFibu::SchnellsicherungOrdner()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
    const QString pfad = ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("Schnellsicherung"), QString());
    if (pfad.trimmed().isEmpty())
        return DBSichernBasisordner() + QStringLiteral("Sichern/");
    return DBSichernOrdner(pfad, DBSichernBasisordner());
}

// False means that a window could not be closed; the caller must then stop before it touches the
// databases. Other obstacles may arrive as exceptions from the steps in between.
bool TfmMainFibu::SichernVorbereiten(bool nurDieserMandant)
{
    // The remote-controlled instances (of this client, or of every client) go now; while the
    // databases are closed the state manager keeps new ones out.
    {
        // The block ends this object's life at once, so it is not held while the windows are asked
        // or a dialog stands.
        const TFernoxSperre fernox(nurDieserMandant ? QString::number(mandantCode()) : QString(), false);
    }
    AktiveBenutzerPruefen();
    return CanCloseAllForms();
}

// Shows the log of the bank-details check, if one lies in the export folder, and does nothing
// otherwise. Called after each restore or new log-in and after EVUDPStarten, so finding no file is
// the normal case.
void TfmMainFibu::BankverbindungsLogAnzeigen()
{
    const QString log = ProgExportOrdner + QStringLiteral("AdrBank.log");
    if (ProgExportOrdner.isEmpty() || !QFileInfo(log).isFile())
        return;
    // Each log is shown once and kept under the next free number.
    int n = 1;
    // Finds the first free number, gaps included: with "AdrBank.log1" and "AdrBank.log2" present n
    // becomes 3; with only "AdrBank.log2" it stays 1.
    while (QFileInfo::exists(log + QString::number(n)))
        ++n;
    const QString alt = log + QString::number(n);
    // Renamed before it is read, so that the same log is not found again by the next call, even if
    // reading or showing it fails.
    if (!QFile::rename(log, alt))
        throw EInOutError(QStringLiteral("%1 kann nicht umbenannt werden.").arg(log));
    QFile f(alt);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1 kann nicht gelesen werden.").arg(alt));
    // A closing line break leaves an empty last piece: "a\r\nb\r\n" splits into "a", "b" and "".
    // The loop below drops such pieces at the end only; blank lines between entries stay.
    QStringList zeilen = AnsiToStr(f.readAll()).split(QRegularExpression(QStringLiteral("\\r\\n|\\n")));
    while (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    // A log with nothing but line breaks opens no window, but it has already been renamed and is
    // not looked at again.
    if (zeilen.isEmpty())
        return;
    const TDateTime jetzt = TDateTime::FromDateTime(UiServices().Now());
    // StdLog() is one shared log, which SichernOhneGUI fills as well; whatever it held before is
    // cleared here. All lines get the same time, that of showing them, as the file's lines are
    // taken as plain text.
    TLogHeader& std = StdLog();
    std.Clear();
    std.setZeitpunkt(jetzt);
    std.setBezeichnung(QStringLiteral("Bankverbindungen prüfen"));
    for (const QString& z : zeilen)
        std.AddData(jetzt, z);
    FProtokollD::ProtokollAnzeigenWennNichtLeer(std);
}

void TfmMainFibu::DatenbankSichern()
{
    if (!SichernVorbereiten(false))
        return;
    std::unique_ptr<TfmDBSichernD> fm(TFormBase::CreateForm<TfmDBSichernD>());
    fm->SetMandant(mandantCode(), matchcode());
    fm->GetMgr().MandantOrdner = mandantOrdner();
    fm->GetMgr().SicherungsArt = dbsaNormal;
    if (MandantDivEinstellung) {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        fm->fDefaultPath = MandantDivEinstellung->LSicherungsPfad().trimmed();
    }
    fm->cbDBPruefen->setChecked(true);
    fm->SetTopLeftCenteredToMainForm();
    // Taken before the dialog runs, because NachRuecksicherung needs the name, password and client
    // number as they were while the client was still open.
    const TRuecksicherungsAnmeldung anmeldung = anmeldungMerken();
    fm->ShowModal();
    // A client that did not open again after the backup: the user logs in anew.
    if (!dbMandant)
        NachRuecksicherung(anmeldung, QString());
}

void TfmMainFibu::DatenbankAlleMandantenSichern()
{
    if (!SichernVorbereiten(false))
        return;
    // The run logs in to one client after the other: the user's profile stays as it is now.
    FMainSharedKomponenten::ProfilSpeichern(*this);
    const TRuecksicherungsAnmeldung anmeldung = anmeldungMerken();
    // Raised only after the profile has been saved. It is a counter, so each path out must lower
    // it exactly once: the catch block does so for an error, the line after it for the normal end,
    // before any new log-in.
    ++ProfileLockCount;
    try {
        std::unique_ptr<TfmAlleMandantenJobsSichernD> fm(TFormBase::CreateForm<TfmAlleMandantenJobsSichernD>());
        fm->SetTopLeftCenteredToMainForm();
        fm->ShowModal();
    } catch (...) {
        --ProfileLockCount;
        throw;
    }
    --ProfileLockCount;
    if (!dbMandant)
        NachRuecksicherung(anmeldung, QString());
    // Tested a second time because NachRuecksicherung may return without a client, when the user
    // gives up the log-in and the program ends. Only an open client gets its profile loaded.
    if (dbMandant)
        FMainSharedKomponenten::ProfilLaden(*this);
}

void TfmMainFibu::DatenbankPruefen(bool alleMandanten)
{
    // Both dialogs are handled through the type of the single-client check, so the steps below
    // serve either one. Windows and other users are not dealt with here, unlike in the backup
    // paths.
    std::unique_ptr<TfmDBPruefenD> fm(alleMandanten ? TFormBase::CreateForm<TfmDBPruefenAlleMandantenD>()
                                                    : TFormBase::CreateForm<TfmDBPruefenD>());
    // Every line of the check's protocol also goes to the log panel while the dialog stands.
    TLogHeader& log = TLogHeader::GlobalLog();
    // The log is global and may already have a listener; it is kept here and put back when the
    // method ends.
    const TLogNotifyEvent vorher = log.onNotify();
    bool sendet = false;
    log.setOnNotify([&sendet](TLogHeader*, TLogOp op, TLogData* zeile) {
        // Only added lines are passed on. sendet stops recursion: should the message to the panel
        // itself add a line to this log, the handler is entered again with sendet true and returns
        // at once.
        if (op != loAdd || !zeile || sendet)
            return;
        const QScopedValueRollback weiter(sendet, true);
        ProtokollLogMeldung(zeile->text(), ProtokollStufeStandard);
    });
    // Declared last, so it runs first on leaving: the handler, which refers to the local sendet,
    // is gone before that variable and the dialog are destroyed, also after an exception.
    const auto ende = qScopeGuard([&log, &vorher] { log.setOnNotify(vorher); });
    fm->SetTopLeftCenteredToMainForm();
    fm->ShowModal();
}

void TfmMainFibu::DatenbankReorganisieren()
{
    std::unique_ptr<TfmDBReorgD> fm(TFormBase::CreateForm<TfmDBReorgD>());
    fm->SetTopLeftCenteredToMainForm();
    fm->ShowModal();
}

// The result is true or there is none: every failure leaves as an exception. Callers therefore
// must not wait for false.
bool TfmMainFibu::intSchnellSichern(int fuerTVBKons, int newCode, bool emailMenu)
{
    try {
        schnellSichern(fuerTVBKons, newCode, emailMenu);
    } catch (const EAbort&) {
        // An abort already carries the right meaning for the caller and passes unchanged, whether
        // or not the client is open.
        throw;
    } catch (const std::exception&) {
        if (dbMandant)
            throw;
        // The client did not open again after the backup and the program ends: nothing more is
        // shown, but a caller still learns that the backup failed.
        AbortAnyTransaction();
        throw EAbort(QStringLiteral("Fehler beim Schnellsichern!"));
    }
    return true;
}

// fuerTVBKons selects the target: 0 is the ordinary quick backup into the configured folder, 1
// goes to "Sichern/Kons/" under the code newCode, any other value to "Sichern/KonsOrig/". newCode
// matters only for 1. A failed or cancelled backup throws EAbort.
void TfmMainFibu::schnellSichern(int fuerTVBKons, int newCode, bool emailMenu)
{
    // A caller that goes on after the backup (the fiscal-year copy deletes its copy) must learn
    // that none was made; from the menu the error stays silent.
    if (!SichernVorbereiten(true))
        throw EAbort(QStringLiteral("Keine Schnellsicherung: nicht alle Fenster konnten geschlossen werden!"));
    // Read once while the client is open; the rename after the dialog needs the same code, even if
    // the client did not come back.
    const int code = mandantCode();
    std::unique_ptr<TfmDBSichernD> fm(TFormBase::CreateForm<TfmDBSichernD>());
    fm->SetMandant(code, matchcode());
    fm->GetMgr().MandantOrdner = mandantOrdner();
    fm->GetMgr().SicherungsArt = dbsaSchnell;
    const QString kons = DBSichernBasisordner() + (fuerTVBKons == 1 ? QStringLiteral("Sichern/Kons/") : QStringLiteral("Sichern/KonsOrig/"));
    fm->fDefaultPath = fuerTVBKons == 0 ? SchnellsicherungOrdner() : kons;
    fm->cbSystem->setChecked(false);
    QString kommentar = QStringLiteral("Schnellsicherung des Mandant %1 %2").arg(fuerTVBKons == 1 ? newCode : code).arg(matchcode())
                        + QStringLiteral("\r\n") + DBSichernDatumZeile(UiServices().Now()) + QStringLiteral("\r\n");
    if (fuerTVBKons == 1)
        kommentar += QStringLiteral("(Automatische Konsolidierung)\r\n");
    kommentar += QString(40, u'_') + QStringLiteral("\r\n");
    fm->meKommentar->setPlainText(kommentar);
    // The dialog always starts by itself but closes by itself only for the consolidation values;
    // from the menu it stays so that the user can see the outcome.
    fm->fAutoStart = true;
    fm->fAutoClose = fuerTVBKons != 0;
    fm->ProgIniName = ShellIniName();
    // Goes in as the caller's wish and is read again after the dialog, where it decides whether
    // the mail is made.
    fm->FisEmailSendenOK = emailMenu;
    fm->SetTopLeftCenteredToMainForm();
    const TRuecksicherungsAnmeldung anmeldung = anmeldungMerken();
    const bool gesichert = fm->ShowModal() == mrOk;
    // Comes before the result is judged, so that a failed backup, too, first brings the user back
    // to a client and only then reports the error.
    if (!dbMandant)
        NachRuecksicherung(anmeldung, QString());
    if (!gesichert)
        throw EAbort(QStringLiteral("Fehler beim Schnellsichern!"));
    // The dialog writes the archive under the open client's code. With client 5 open and newCode
    // 9, the file named for 5 is renamed to the name for 9, matching the 9 in the comment text.
    if (fuerTVBKons == 1 && newCode != code) {
        const QString alt = kons + DBSichernDateiname(code, QString());
        const QString neu = kons + DBSichernDateiname(newCode, QString());
        // QFile::rename does not overwrite, so an archive left by an earlier run has to go first.
        // If it cannot be removed, the rename fails and throws.
        QFile::remove(neu);
        if (!QFile::rename(alt, neu))
            throw Exception(QStringLiteral("%1 kann nicht umbenannt werden.").arg(alt));
    }
    if (fm->FisEmailSendenOK)
        SchnellsicherungMailen(fm->GetMgr().ZipFileName());
}

void TfmMainFibu::SchnellsicherungMailen(const QString& archiv)
{
    // The user's mail program shows the mail; he adds the recipient.
    TBaseFirma f;
    // Without a company record the mail still goes out: its text is empty and the subject names
    // the matchcode instead of the company.
    const bool firma = FMainFibuInit::FirmaLesen(f);
    QStringList zeilen;
    if (firma)
        zeilen << f.LName_1().trimmed() << f.LName_2().trimmed() << f.LName_3().trimmed() << f.LStrasse().trimmed()
               << f.LPlz().trimmed() + u' ' + f.LOrt().trimmed();
    const QString betreff = QStringLiteral("Datensicherung von ") + (firma ? f.LName_1().trimmed() : matchcode());
    // The two lists run in parallel: the entry in namen is the name shown for the file at the same
    // position in dateien.
    const QStringList dateien {archiv};
    const QStringList namen {QFileInfo(archiv).fileName()};
    if (!EmailTo(QString(), betreff, zeilen.join(QStringLiteral("\r\n")), &dateien, &namen, true, true))
        throw Exception(QStringLiteral("Die E-Mail mit der Datensicherung %1 konnte nicht erstellt werden.").arg(archiv));
}

void TfmMainFibu::ScreenshotSchicken()
{
    // The screen this window stands on, which matters with several monitors; the primary one is
    // the fallback.
    QScreen* schirm = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!schirm)
        throw Exception(QStringLiteral("Kein Bildschirm für den Screenshot gefunden."));
    // Window id 0 takes the whole screen, other programs' windows included, not just this window.
    const QPixmap bild = schirm->grabWindow(0);
    // Qt replaces the XXXXXX with a unique part and keeps the ".png" ending. The file is deleted
    // when datei goes out of scope.
    QTemporaryFile datei(QDir::tempPath() + QStringLiteral("/screenXXXXXX.png"));
    // Flushing is part of the test, so that an error such as a full disk is noticed here and not
    // as a damaged attachment.
    if (!datei.open() || !bild.save(&datei, "PNG") || !datei.flush())
        throw EInOutError(QStringLiteral("Der Screenshot kann nicht gespeichert werden: %1").arg(datei.fileName()));
    // Closes the handle so that the mail step can read the file; the file itself stays until datei
    // is destroyed at the end of the method.
    datei.close();
    const int code = mandantCode();
    const QString text = code != 0 ? QString::number(code) + u' ' + matchcode() : QString();
    // The mail program gets a copy under the attachment's name; the picture itself goes with the
    // temporary file.
    const QStringList dateien {datei.fileName()};
    const QStringList namen {QStringLiteral("ScreenShot.png")};
    if (!EmailTo(FSystemInfoD::SupportKontakt().EMail, QStringLiteral("Screenshot"), text, &dateien, &namen, true, true))
        throw Exception(QStringLiteral("Die E-Mail mit dem Screenshot konnte nicht erstellt werden."));
}

// Also called after a cancelled or failed dialog. With the client open, the first round skips the
// log-in and only runs the follow-up steps. If these fail, the second round logs in with
// amErsteAnmeldung and further rounds with amInteraktiv, until the steps succeed or the log-in is
// given up. pfad is empty when no restore path is to be stored.
void TfmMainFibu::NachRuecksicherung(const TRuecksicherungsAnmeldung& anmeldung, const QString& pfad)
{
    // The state manager reopened the client already, or left it closed when that failed; until
    // the client is open again the user logs in anew (first silently, then in the dialog), and
    // one who gives up ends the program rather than stand without a client.
    bool neuAnmelden = !dbMandant;
    int modus = amErsteAnmeldung;
    for (;;) {
        if (neuAnmelden) {
            if (StdAnmelden(anmeldung.Name, anmeldung.Passwort, true, modus, anmeldung.Mandant) != 1) {
                // This return can leave dbMandant null, so a caller that goes on working with the
                // client has to test it.
                ShellTerminate();
                return;
            }
            modus = amInteraktiv;
        }
        // Guard keeps an exception from leaving the loop and reports it as false, which leads to
        // another round.
        const bool ok = TApplication::Instance().Guard(this, [&] {
            if (neuAnmelden)
                ReOpenMandant(true);
            // The restored client's print forms follow the installation's again.
            AlleStdGlbFormulareSynchronisieren(true);
            BankverbindungsLogAnzeigen();
        });
        if (ok)
            break;
        // A failed step may have left a transaction open; it is ended before the next log-in works
        // on the databases.
        AbortAnyTransaction();
        neuAnmelden = true;
    }
    // The path is written only now because the restore replaces the client's data: stored earlier,
    // it would be lost with the old contents.
    if (pfad.isEmpty() || !MandantDivEinstellung)
        return;
    BeginTransaction();
    try {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        MandantDivEinstellung->SRueckSicherungsPfad(pfad);
        MandantDivEinstellung->GetPB()->Update();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    EndTransaction();
}

// Only fills and places the dialog; RuecksichernAusfuehren opens it. Must run while the client is
// still open, since matchcode() and the folders are read from the open databases.
static void ruecksichernZeigen(TfmDBRuecksichernD& fm, int code, const QString& ordner)
{
    fm.SetMandant(code, matchcode());
    fm.fSystemOrdner = DBSichernOrdner((*DSystem::Unit().global)->fLocation);
    fm.fProgOrdner = DBSichernOrdner((*DFibu::Unit().global)->fLocation);
    fm.fMandantOrdner = ordner;
    fm.SetTopLeftCenteredToMainForm();
}

// Returns copies, so closing the client or a later log-in does not change what was remembered.
TfmMainFibu::TRuecksicherungsAnmeldung TfmMainFibu::anmeldungMerken() const
{
    return {AngemeldeterBenutzer(), fAnmeldePasswort, Mandant()};
}

// pfadMerken decides whether the dialog's path becomes the client's stored restore path, which
// also needs a dialog ended with OK. The caller prepares fm and has SichernVorbereiten succeed
// first.
bool TfmMainFibu::RuecksichernAusfuehren(TfmDBRuecksichernD& fm, bool pfadMerken)
{
    TRuecksicherungsAnmeldung anmeldung = anmeldungMerken();
    // Overwrites this copy of the password on every way out. QString detaches before filling, so
    // the session's own fAnmeldePasswort is not changed by it.
    const auto vergessen = qScopeGuard([&anmeldung] { anmeldung.Passwort.fill(u'\0'); });
    AlleFensterSchliessenUndFreigeben();
    // The re-login after the restore is ours, with its errors.
    const auto mgr = std::dynamic_pointer_cast<TDBStateMgr>(StdDBStateMgr());
    // The cast gives null when the standard state manager is of another type; the restore then
    // runs without this setting.
    if (mgr)
        mgr->SetAufruferMeldetAn(true);
    bool ok = false;
    {
        // The inner block ends the setting as soon as the dialog is closed, also after an
        // exception, and thus before NachRuecksicherung does its own log-in.
        const auto zurueck = qScopeGuard([&mgr] {
            if (mgr)
                mgr->SetAufruferMeldetAn(false);
        });
        ok = fm.ShowModal() == mrOk;
    }
    NachRuecksicherung(anmeldung, ok && pfadMerken ? fm.fDefaultPath : QString());
    // OK alone only says how the dialog ended; success needs the dialog's own fErfolgreich as
    // well.
    return ok && fm.fErfolgreich;
}

void TfmMainFibu::DatenbankRuecksichern()
{
    if (!SichernVorbereiten(false))
        return;
    // Code and folder are taken now, as both come from the open client, which the restore closes.
    const int code = mandantCode();
    const QString ordner = mandantOrdner();
    std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
    if (MandantDivEinstellung) {
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        fm->fDefaultPath = MandantDivEinstellung->LSicherungsPfad().trimmed();
    }
    // Reached with an empty path when the settings record is absent or holds no backup path; the
    // dialog then starts in the base folder's "Sichern/".
    if (fm->fDefaultPath.isEmpty())
        fm->fDefaultPath = DBSichernBasisordner() + QStringLiteral("Sichern/");
    ruecksichernZeigen(*fm, code, ordner);
    RuecksichernAusfuehren(*fm, true);
}

void TfmMainFibu::DatenbankSchnellRuecksichern()
{
    const int code = mandantCode();
    const QString ordner = mandantOrdner();
    const QString archiv = SchnellsicherungOrdner() + DBSichernDateiname(code, ordner);
    // Checked before SichernVorbereiten, so that a missing archive neither closes windows nor
    // disturbs other users.
    if (!QFileInfo(archiv).isFile())
        throw Exception(QStringLiteral("Datei ") + archiv + QStringLiteral(" existiert nicht!"));
    if (!SichernVorbereiten(true))
        return;
    std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
    fm->fDefaultPath = SchnellsicherungOrdner();
    fm->fAutoStart = true;
    ruecksichernZeigen(*fm, code, ordner);
    // The quick restore leaves the client's restore path as it is.
    RuecksichernAusfuehren(*fm, false);
}

// Restores the given archive into the open client. False means that windows stayed open or the
// restore did not succeed; a missing file throws. With automatisch the dialog starts and closes by
// itself.
bool TfmMainFibu::ArchivRuecksichern(const QString& archiv, bool automatisch)
{
    if (!QFileInfo(archiv).isFile())
        throw Exception(QStringLiteral("Datei ") + archiv + QStringLiteral(" existiert nicht!"));
    if (!SichernVorbereiten(true))
        return false;
    const int code = mandantCode();
    const QString ordner = mandantOrdner();
    std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
    // The folder gets its closing slash here: "D:/Daten/a.zip" gives "D:/Daten/".
    fm->fDefaultPath = QFileInfo(archiv).absolutePath() + u'/';
    fm->edQuelle->setText(QDir::toNativeSeparators(archiv));
    fm->fAutoStart = automatisch;
    fm->fAutoClose = automatisch;
    ruecksichernZeigen(*fm, code, ordner);
    return RuecksichernAusfuehren(*fm, false);
}

void TfmMainFibu::EVUDPStarten()
{
    // The base class's run comes first, because the log is looked for only after it has returned.
    TfmMainShared::EVUDPStarten();
    BankverbindungsLogAnzeigen();
}

namespace {

// The command line's user must exist and may not be working already.
void kommandozeilenBenutzerPruefen(const QString& anmeldename)
{
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({4, 9});
    // The key is searched in capitals, so "meier" on the command line looks for "MEIER".
    s.SetKeyAnmeldename(anmeldename.toUpper());
    s.GetPB()->Get(5);
    if (s.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Benutzer ") + anmeldename + QStringLiteral(" existiert nicht!"));
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeySBenutzerID(s.fID);
    p.GetPB()->Get(5);
    // A system user without a program user record passes: there is then no entry to check for
    // activity. The status test also keeps an unread record from being handed to the activity
    // manager.
    if (p.GetPB()->status() == 0 && GlbTaetigkeitsMgr().BenutzerAngemeldet(true, false, &p))
        throw Exception(QStringLiteral("Benutzer ") + anmeldename + QStringLiteral(" (")
                        + GlbTaetigkeitsMgr().BenutzerDetailedInfo(true, &p) + QStringLiteral(") bereits aktiv!"));
}

} // namespace

// Answers 0 on success and -1 after any standard exception. ziel is the backup's target, or
// "STATUS" in any case of letters to show the database status instead. hauptfenster must create a
// TfmMainFibu, as the result is cast to it unchecked; this method deletes it.
int TfmMainFibu::SichernOhneGUI(const QString& ziel, const std::function<TfmMainShared*()>& hauptfenster)
{
    const TFibuParams& params = FibuParams();
    const QString logDatei = params.Log.trimmed().isEmpty() ? QString() : QDir::cleanPath(params.Log.trimmed());
    TLogHeader& log = StdLog();
    log.Clear();
    log.setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
    log.setBezeichnung(QStringLiteral("Externe Sicherung"));
    // With a log file nobody waits at the screen: errors go into the file instead of a dialog.
    if (!logDatei.isEmpty()) {
        log.AppendToFileContinuously(logDatei);
        TSystemProxy::SetNoErrMsg(true);
    }
    const auto jetzt = [] { return TDateTime::FromDateTime(UiServices().Now()); };
    int result = -1;
    // Never shown: its creation opens the installation's databases, its log-in the client.
    TfmMainShared* main = nullptr;
    try {
        // Created inside the try block, so that an error while opening the databases also reaches
        // the log file and the result.
        main = hauptfenster();
        if (!main || !main->DatabasesOpen())
            throw Exception(QStringLiteral("Fehler dbSystem oder dbProg nich offen!"));
        if (params.UpdContinue)
            throw Exception(QStringLiteral("Fehler ContinueUpdate"));
        log.AddData(jetzt(), QStringLiteral("Start: ") + QStringLiteral(" Mandant: ") + QString::number(params.Mandant));
        // Runs before the log-in, since afterwards the user would count as active through this
        // very run.
        kommandozeilenBenutzerPruefen(params.Anmeldename);
        static_cast<TfmMainFibu*>(main)->fImmerAnmelden = true;
        if (FibuInfo)
            FibuInfo->SetimmerAnmelden(true);
        if (main->StdAnmelden(params.Anmeldename, params.Passwort, false, 3, params.Mandant) != 1)
            throw Exception(QStringLiteral("Fehler Anmeldung"));
        // Stands after the log-in because the administrator test needs the logged-in user.
        if (ziel.trimmed().compare(QLatin1String("STATUS"), Qt::CaseInsensitive) == 0) {
            // Who works where and the installation's folders are for administrators only.
            if (!systemInfo || !systemInfo->Benutzer() || !systemInfo->Benutzer()->fAdministrator)
                throw Exception(QStringLiteral("Der Datenbankstatus ist nur für Administratoren verfügbar."));
            std::unique_ptr<TfmDBStatus> fm(TFormBase::CreateForm<TfmDBStatus>());
            fm->SetTopLeftCenteredToMainForm();
            WaitHide();
            // Brings the wait window back even if the dialog throws.
            const auto wieder = qScopeGuard([] { WaitShow(); });
            fm->ShowModal();
        } else {
            main->ReOpenMandant(true);
            TDBSichernMgr::SichernOhneGUI(ziel);
        }
        log.AddData(jetzt(), QStringLiteral("Ende: "));
        result = 0;
    } catch (std::exception& e) {
        AbortAnyTransaction();
        if (!logDatei.isEmpty()) {
            // The program's own exceptions carry their text as a QString; others only offer
            // what(), which is read in the local 8-bit encoding.
            const auto* ex = dynamic_cast<const Exception*>(&e);
            log.AddData(jetzt(), ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
        }
        Application().HandleException(main, e);
    }
    // Both flags are reset on success and on failure alike, here while the window still exists.
    if (main)
        static_cast<TfmMainFibu*>(main)->fImmerAnmelden = false;
    if (FibuInfo)
        FibuInfo->SetimmerAnmelden(false);
    // main is null when its creation failed, which delete accepts.
    delete main;
    // Continuous writing stops only after the window is gone, so lines logged while it closes
    // still reach the file.
    if (!logDatei.isEmpty())
        log.StopContinuous();
    return result;
}
