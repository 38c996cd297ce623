/*
 * Runs a stored import definition: it finds the source (a local file, a download or a queued
 * message), opens it as a file, feeds it to the import manager and counts the run when it went
 * through. TImportHelper serves the interactive run and turns errors into a log entry and a false
 * result, while DatenImportFuerImp serves unattended callers and passes errors on. Both refuse to
 * start inside an open transaction, which lets them roll back everything still open after an
 * error. Both clear and refill the shared StdLog, so each run replaces the protocol of the one
 * before.
 */
#include "app/exchange/definitions/ImportLauf.h"

#include "app/accountingreports/FExImParameterD.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/Warteschlange.h"
#include "app/exchange/forms/FDateiauswahlD.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/services/FHttpFileDownloadClient.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/schema/MkImport.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>

namespace {

TDateTime jetzt() { return TDateTime::FromDateTime(UiServices().Now()); }
void logZeile(const QString& text) { StdLog().AddData(jetzt(), text); }

// Definitions come from other installations with the other system's separators.
QString pfad(QString name) { return name.replace(u'\\', u'/'); }

// Base for names that carry a folder part: the open client's folder, or the program's base folder
// when no client is open or its folder is blank.
QString mandantBasisOrdner() { return FibuInfo && !FibuInfo->Basisordner().isEmpty() ? FibuInfo->Basisordner() : ProgBasisOrdnerINST; }

// "daten.txt" has none, "ein\daten.txt" has one. This decides whether a name is looked for in an
// import folder or below the client's base folder.
bool hatOrdnerteil(const QString& name) { return pfad(name).contains(u'/'); }

void logBeginnen(const TBaseImport& d, const QString& quelle)
{
    // Has to run before the first line of the new run is logged, since it empties the log. The
    // source goes into the title without user name and password.
    StdLog().Clear();
    StdLog().setBezeichnung(QStringLiteral("Import '%1' von '%2'").arg(d.LBezeichnung().trimmed(), ImportDaten::OhneZugangsdaten(quelle)));
    StdLog().setZeitpunkt(jetzt());
}

// A run of its own: inside someone else's transaction it could not roll back only its work.
void ohneOffeneTransaktion()
{
    if (TransactionCount() > 0)
        throw Exception(QStringLiteral("Ein Import kann nicht innerhalb einer offenen Transaktion gestartet werden."));
}

// After an error: the transactions the run began go back (it began with none open).
void eigeneTransaktionenZurueck()
{
    // Closes every open transaction, whoever began it. It may be called only after
    // ohneOffeneTransaktion has passed at the start of the same run.
    while (TransactionCount() > 0)
        AbortTransaction();
}

// The source's folder, for formulas that read files beside it; none for a download.
QString quellOrdner(const QString& quelle) { return ImportDaten::IstWebAdresse(quelle) ? QString() : QFileInfo(quelle).absolutePath(); }

// A run that went through: one more, today.
void gezaehlt(TBaseImport& definition)
{
    // Reads the record again and raises the count found there, so a stale number in the caller's
    // object does no harm. The new values are then copied back into that object. A definition
    // deleted during the run is passed over silently.
    RunInTransaction([&] {
        TImport d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyID(int32_t(definition.fID));
        d.GetPB()->Get(5);
        if (d.GetPB()->status() != 0)
            return;
        d.fAnzahl_Importe = d.fAnzahl_Importe + 1;
        d.Szuletzt_importiert(TDateTime::Today());
        d.GetPB()->Update();
        definition.fAnzahl_Importe = d.fAnzahl_Importe;
        definition.Szuletzt_importiert(d.Lzuletzt_importiert());
    });
}

std::unique_ptr<TImportMgr> managerMitFiltern(TBaseImport& definition)
{
    std::unique_ptr<TImportMgr> mgr = FImportD::LadeImportMgr(definition);
    FImportD::LadeImportFilter(*mgr, definition);
    // Messages the manager reports while it works go into the protocol. This is why a run that
    // went through can still leave a log that is not empty.
    mgr->onError = [](const QString& msg, bool) { logZeile(msg); };
    return mgr;
}

// The wait window for the length of a run, also after an error.
struct TWarten {
    explicit TWarten(const TBaseImport& d)
    {
        WaitStart();
        WaitInfo(0, QStringLiteral("Import: %1").arg(d.LBezeichnung().trimmed()));
    }
    ~TWarten() { WaitStop(); }
};

// The errors that end a run as the engine's own: the rest of the program is fine.
bool importFehler(const std::exception_ptr& e)
{
    // Throws the stored exception again just to sort it by type. A type not listed here counts as
    // a program error: StarteImport then also shows a message box, and DatenImportFuerImp passes
    // the original on.
    try {
        std::rethrow_exception(e);
    } catch (const EValidationViolation&) {
        return true;
    } catch (const EImportException&) {
        return true;
    } catch (const EAbortWithTransaction&) {
        return true;
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString fehlerText(const std::exception_ptr& e)
{
    // Usable for anything that can be thrown; the last branch supplies a text for objects that
    // carry none.
    try {
        std::rethrow_exception(e);
    } catch (const Exception& x) {
        return x.Message();
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

} // namespace

namespace ImportDaten {

bool IstWebAdresse(const QString& text)
{
    // Only http and https with a host count. A path such as "C:/daten.txt" parses with the scheme
    // "c" and therefore stays a file name.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    return url.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

QString OhneZugangsdaten(const QString& adresse)
{
    // File names come back unchanged, so callers can pass any source through here before showing
    // or logging it.
    if (!IstWebAdresse(adresse))
        return adresse;
    return QUrl(adresse.trimmed()).adjusted(QUrl::RemoveUserInfo).toString();
}

TWebEinstellungen& WebEinstellungen()
{
    // One set of settings for the whole program, handed out by reference. A change takes effect
    // with the next download, which reads them when it starts.
    static TWebEinstellungen e;
    return e;
}

namespace {

// The download file of this run: a new name, also for two runs in one second.
QString downloadDatei(const QString& suffix)
{
    const QDir ordner(QDir(ProgImportOrdnerUSR.isEmpty() ? mandantBasisOrdner() : ProgImportOrdnerUSR).filePath(QStringLiteral("WEB-IMPORT")));
    if (!QDir().mkpath(ordner.path()))
        throw EImportQuelle(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner.path()));
    const QString stamm = QStringLiteral("WEB-IMPORT-%1-%2").arg(suffix, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = ordner.filePath(stamm + QStringLiteral(".txt"));
    // If the name with the time stamp is taken, "-2", "-3" and so on are appended until a free one
    // is found, so an earlier download is kept.
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = ordner.filePath(QStringLiteral("%1-%2.txt").arg(stamm).arg(i));
    return name;
}

bool gleicherRechner(const QUrl& a, const QUrl& b)
{
    // A missing port counts as the scheme's usual one: https without a port equals https with 443,
    // while http and https on the same host differ as 80 and 443.
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QByteArray herunterladen(const QString& quelle)
{
    QUrl url(quelle.trimmed());
    const QString gezeigt = OhneZugangsdaten(quelle);
    const bool mitZugang = !url.userName().isEmpty() || !url.password().isEmpty();
    const bool sicher = url.scheme().toLower() == QLatin1String("https");
    // Data that go into the books come only over a checked connection; credentials never in the clear.
    if (!sicher)
        throw EImportQuelle(mitZugang ? QStringLiteral("Die Adresse %1 nennt Zugangsdaten, verwendet aber kein https: Zugangsdaten werden nur "
                                                       "verschlüsselt gesendet.")
                                            .arg(gezeigt)
                                      : QStringLiteral("Die Adresse %1 verwendet kein https: der Import lädt nur über eine geprüfte "
                                                       "Verbindung.")
                                            .arg(gezeigt));
    THttpClientCurl client("Veltara-Import");
    client.VerbindungsTimeout = WebEinstellungen().verbindungsTimeout;
    client.LeseTimeout = WebEinstellungen().leseTimeout;
    client.ZertifikatsDatei = WebEinstellungen().zertifikatsDatei;
    // The client must not follow redirects by itself, because the loop below has to check each
    // target before a request goes there.
    client.UmleitungenFolgen = false;
    // URLs carry special characters percent-encoded, so "a%40b" has to become "a@b" before it is
    // encoded for the header. The header is set once and goes along with every request of the
    // loop, also after a redirect.
    if (mitZugang)
        client.Authorization = "Basic " + (url.userName(QUrl::FullyDecoded) + u':' + url.password(QUrl::FullyDecoded)).toUtf8().toBase64();
    // From here on the address is used without user name and password; these travel in the header
    // alone.
    QUrl ziel = url.adjusted(QUrl::RemoveUserInfo);
    for (int umleitungen = 0;; ++umleitungen) {
        THttpClientAntwort a;
        try {
            a = client.Get(ziel.toString(QUrl::FullyEncoded));
        } catch (const EHttpClientFehler& e) {
            throw EImportQuelle(QStringLiteral("Der Download von %1 ist fehlgeschlagen: %2").arg(gezeigt, e.Message()));
        }
        if (a.Status >= 300 && a.Status < 400 && !a.Umleitung.isEmpty()) {
            // The target may be relative, so it is resolved against the address just asked. A
            // redirect status without a target does not get here and ends as a failed download
            // below.
            const QUrl weiter = ziel.resolved(QUrl(QString::fromUtf8(a.Umleitung))).adjusted(QUrl::RemoveUserInfo);
            // The credentials belong to the host they were given for; https never falls back.
            if (!gleicherRechner(weiter, ziel) || (ziel.scheme() == QLatin1String("https") && weiter.scheme() != QLatin1String("https")))
                throw EImportQuelle(QStringLiteral("Der Download von %1 wird auf %2 umgeleitet; einer Umleitung auf einen anderen Rechner "
                                                   "folgt der Import nicht.")
                                        .arg(gezeigt, weiter.toString()));
            // The counter is 0 at the first answer, so five redirects are followed and a sixth
            // raises the error.
            if (umleitungen >= 5)
                throw EImportQuelle(QStringLiteral("Der Download von %1 wird zu oft umgeleitet.").arg(gezeigt));
            ziel = weiter;
            continue;
        }
        if (a.Status < 200 || a.Status >= 300)
            throw EImportQuelle(QStringLiteral("Der Download von %1 ist fehlgeschlagen: der Server antwortet mit %2.").arg(gezeigt).arg(a.Status));
        return a.Body;
    }
}

} // namespace

// The caller gets an open stream and owns it; failure is reported by exception, not by a null
// pointer. A download is first stored under a new name and then read like any other file, and it
// stays in its folder after the run.
std::unique_ptr<QIODevice> OeffneImportQuelle(const QString& quelle, const QString& suffix)
{
    QString datei = quelle;
    if (IstWebAdresse(quelle)) {
        const QByteArray daten = herunterladen(quelle);
        datei = downloadDatei(suffix);
        QSaveFile f(datei);
        if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
            throw EImportQuelle(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    }
    auto f = std::make_unique<QFile>(datei);
    if (!f->open(QIODevice::ReadOnly))
        throw EImportQuelle(QStringLiteral("Die Datei %1 kann nicht geöffnet werden: %2").arg(datei, f->errorString()));
    return f;
}

std::unique_ptr<TImport> KopiereImport(const TBaseImport& definition)
{
    // Loads the record by its id and does not copy the object's fields, so the result is the
    // stored state; unsaved changes in the object passed in are not part of it.
    auto kopie = std::make_unique<TImport>();
    kopie->GetPB()->SetStatusFilter({4, 9});
    kopie->SetKeyID(int32_t(definition.fID));
    kopie->GetPB()->Get(5);
    if (kopie->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Importdefinition \"%1\" gibt es nicht mehr.").arg(definition.LBezeichnung().trimmed()));
    return kopie;
}

} // namespace ImportDaten

TImportHelper::TImportHelper() = default;
// Defined here, where TImport is a complete type, as deleting the object held by fImport requires.
TImportHelper::~TImportHelper() = default;

void TImportHelper::SetImport(const TBaseImport* definition)
{
    if (!definition) {
        fImport.reset();
        return;
    }
    // The helper keeps a record of its own, so the caller may change or destroy its object
    // afterwards. Passing null empties the helper, and StarteImport then answers false.
    fImport = ImportDaten::KopiereImport(*definition);
}

QString TImportHelper::Quelle(bool useSTDDir) const
{
    if (!fImport)
        return QString();
    // Dateiname, when set, goes before the name in the definition. A bare "daten.txt" is looked
    // for in the standard or the user's import folder, "ein\daten.txt" below the client's base
    // folder. An absolute path keeps its place and a web address is returned as it is.
    QString s = Dateiname.trimmed().isEmpty() ? fImport->LDateiname().trimmed() : Dateiname.trimmed();
    if (s.isEmpty() || ImportDaten::IstWebAdresse(s))
        return s;
    s = pfad(s);
    if (hatOrdnerteil(s))
        return QDir::cleanPath(QDir(mandantBasisOrdner()).absoluteFilePath(s));
    return QDir::cleanPath(QDir(useSTDDir ? ProgImportOrdnerSTD : ProgImportOrdnerUSR).absoluteFilePath(s));
}

bool TImportHelper::StarteImport(bool useSTDDir)
{
    if (!fImport)
        return false;
    ohneOffeneTransaktion();
    // Loaded afresh, so changes saved since SetImport count. A definition deleted in the meantime
    // raises an exception here, before the log is touched.
    std::unique_ptr<TImport> d = ImportDaten::KopiereImport(*fImport);
    bool abgebrochen = false;
    {
        // The block ends the wait window before the protocol or a message is shown further down.
        // The early returns inside it close the window as well.
        const TWarten warten(*d);
        std::unique_ptr<TImportMgr> mgr = managerMitFiltern(*d);
        const QString quelle = Quelle(useSTDDir);
        if (quelle.isEmpty())
            return false;
        // Without a user interface nobody is asked and the manager keeps the parameter values it
        // has. Cancelling the dialog ends the run before the previous protocol is cleared.
        if (!mgr->paramNames.isEmpty() && !NoUI && !FExImParameterD::Abfragen(mgr->paramNames, mgr->paramValues))
            return false;
        logBeginnen(*d, quelle);
        try {
            std::unique_ptr<QIODevice> s = ImportDaten::OeffneImportQuelle(quelle, QStringLiteral("-"));
            // Set before ImportFrom, because formulas may look for neighbouring files while the
            // rows are being read.
            mgr->baseFolder = quellOrdner(quelle);
            mgr->ImportFrom(*s);
        } catch (...) {
            // The exception is held on to first, since its text is needed after the rollback and
            // for both the log and the message box.
            const std::exception_ptr e = std::current_exception();
            eigeneTransaktionenZurueck();
            const QString text = QStringLiteral("Import abgebrochen\r\n") + fehlerText(e);
            TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 8, text);
            logZeile(text);
            abgebrochen = true;
            if (!importFehler(e) && !NoUI)
                UiServices().MessageDlg(fehlerText(e), mtError, MsgBtn(mbOK), 0);
        }
        if (!abgebrochen)
            gezaehlt(*d);
    }
    if (!NoUI) {
        // An aborted run has logged its reason and therefore shows the protocol. The plain success
        // message appears only when nothing at all was logged.
        if (!StdLog().empty())
            FProtokollD::ProtokollAnzeigenWennNichtLeer(StdLog());
        else if (!abgebrochen)
            UiServices().MessageDlg(QStringLiteral("Der Import wurde durchgeführt."), mtInformation, MsgBtn(mbOK), 0);
    }
    return !abgebrochen;
}

namespace FImportB {

QString CalcFQFileName(const TBaseImport& definition, const QString& quelle)
{
    // A blank source means the definition's own file name. Of the rest, "FBStdDAT\" alone stands
    // for that file name inside the folder of this name below the standard import folder, a bare
    // name goes into the user's import folder, and a name with a folder is resolved against the
    // client's base folder.
    QString s = quelle.trimmed().isEmpty() ? definition.LDateiname().trimmed() : quelle.trimmed();
    const QString p = pfad(s);
    if (p.compare(QLatin1String("FBStdDAT/"), Qt::CaseInsensitive) == 0)
        s = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdDAT/") + pfad(definition.LDateiname().trimmed()));
    else if (ImportDaten::IstWebAdresse(s))
        return s;
    else if (!s.isEmpty() && !hatOrdnerteil(s))
        s = QDir(ProgImportOrdnerUSR).filePath(s);
    if (s.isEmpty())
        return s;
    return QDir::cleanPath(QDir(mandantBasisOrdner()).absoluteFilePath(pfad(s)));
}

void DatenImportFuerImp(TBaseImport& definition, const QString& quelle, bool isMSMQ, const QStringList* params, bool beistrichAlsKomma)
{
    ohneOffeneTransaktion();
    // Declared outside the condition so that the object, once created, lives until the method ends
    // and covers the whole import.
    std::unique_ptr<FMainFibuInit::TImportTrenner> trenner;
    if (beistrichAlsKomma)
        trenner = std::make_unique<FMainFibuInit::TImportTrenner>();
    const TWarten warten(definition);
    std::unique_ptr<TImportMgr> mgr = managerMitFiltern(definition);
    logBeginnen(definition, quelle);
    std::unique_ptr<TWarteschlange> schlange;
    std::unique_ptr<QIODevice> s;
    QString datei;
    try {
        if (isMSMQ) {
            // With no source given, the definition's file name is taken as the name of a local
            // queue, with ".\" put in front.
            schlange = std::make_unique<TWarteschlange>(quelle.trimmed().isEmpty() ? QStringLiteral(".\\") + definition.LDateiname().trimmed() : quelle);
            // An empty queue is no error: the method logs it and returns normally, without
            // counting a run.
            if (!schlange->Empfangen()) {
                logZeile(QStringLiteral("Die Warteschlange %1 enthält keine Nachricht.").arg(schlange->Ordner()));
                return;
            }
            datei = schlange->Datei();
            s = ImportDaten::OeffneImportQuelle(datei, QStringLiteral("-"));
        } else {
            datei = CalcFQFileName(definition, quelle);
            s = ImportDaten::OeffneImportQuelle(datei, QStringLiteral("-"));
        }
    } catch (const Exception& e) {
        // Failing to open the source is logged and passed on with its type unchanged. No data have
        // been imported at this point, so there is nothing to roll back.
        logZeile(e.Message());
        throw;
    }
    if (params) {
        for (int i = 0; i < mgr->paramNames.size(); ++i) {
            QString wert;
            for (const QString& zeile : *params) {
                const qsizetype gleich = zeile.indexOf(u'=');
                // Lines have the form "name=value". The name is compared without surrounding
                // blanks and without regard to case, the value is kept as written: "Jahr = 5" sets
                // Jahr to " 5". Of several lines with the same name the last wins, and a line
                // starting with "=" is ignored.
                if (gleich > 0 && zeile.left(gleich).trimmed().compare(mgr->paramNames[i].trimmed(), Qt::CaseInsensitive) == 0)
                    wert = zeile.mid(gleich + 1);
            }
            while (mgr->paramValues.size() <= i)
                mgr->paramValues << QString();
            // A parameter that no line names becomes empty, even if the manager came with a value
            // for it. The loop above first makes the list long enough for index i.
            mgr->paramValues[i] = wert;
        }
    }
    mgr->baseFolder = quellOrdner(datei);
    try {
        mgr->ImportFrom(*s);
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        eigeneTransaktionenZurueck();
        // Errors of the import itself are logged here in full and go on as an abort without text.
        // Others keep their type and message, so the caller can tell a program error from a failed
        // import.
        if (importFehler(e)) {
            logZeile(QStringLiteral("Import abgebrochen\r\n") + fehlerText(e));
            throw EAbortWithTransaction(QString());
        }
        logZeile(fehlerText(e));
        throw;
    }
    // For a queued message the stream is open on the queue's own file, so it is closed before
    // Commit takes the message out.
    s.reset();
    // The message leaves the queue only after the import went through.
    if (schlange)
        schlange->Commit();
    gezaehlt(definition);
}

void DatenImportFuerCode(bool standard, int32_t code, const QString& quelle, bool isMSMQ, const QStringList* params, bool beistrichAlsKomma)
{
    TImport d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(standard, code);
    d.GetPB()->Get(5);
    // An unknown code is no error: nothing is run and nothing is logged. Callers that need to know
    // have to look the definition up themselves.
    if (d.GetPB()->status() != 0)
        return;
    DatenImportFuerImp(d, quelle, isMSMQ, params, beistrichAlsKomma);
}

// The bare folder name makes CalcFQFileName add the definition's own file name, so the standard
// data shipped in that folder are read.
void StdDatenImportFuerCode(int32_t code) { DatenImportFuerCode(true, code, QStringLiteral("FBStdDAT\\"), false, nullptr, false); }
void StdDatenImportFuerImp(TBaseImport& definition) { DatenImportFuerImp(definition, QString(), false, nullptr, false); }
void SpezDatenImportFuerCode(int32_t code, const QString& quelle, bool isMSMQ) { DatenImportFuerCode(false, code, quelle, isMSMQ, nullptr, false); }

void DatenImportIA(TBaseImport& definition)
{
    if (UiServices().MessageDlg(QStringLiteral("Das Durchführen eines Imports kann die Integrität der Daten beschädigen.\r\nEine Datensicherung des "
                                               "betreffenden Mandanten wird daher dringend empfohlen.\r\nWollen Sie den Import durchführen?"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // Goes through the helper and not through DatenImportFuerImp, so the user is asked for
    // parameters and sees the protocol.
    TImportHelper helper;
    helper.SetImport(&definition);
    if (definition.LDateiname().trimmed().isEmpty()) {
        const QString datei = FDateiauswahlD::Waehlen(false, QStringLiteral("Import"), QStringLiteral("Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt"),
                                                      QStringLiteral("txt"), QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("*.txt")));
        if (datei.isEmpty())
            return;
        // Used for this run only; the chosen file is not written into the definition.
        helper.Dateiname = datei;
    }
    helper.StarteImport(false);
}

} // namespace FImportB
