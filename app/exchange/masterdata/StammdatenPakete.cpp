/*
 * Exports master data into packages and imports master and movement data from them, with the menu
 * entries that ask for the file and show the log. The table lists serve both directions: an export
 * writes the tables of its kind, and an import accepts only tables of these lists and a few more.
 * A run works through a manager object that needs matching support information from before opening
 * until it has stopped. The global helper carries the log and the result of the last journal run,
 * so its state is reset before a movement import. Movement packages bring master data first and
 * the journal second; a failure in the first part keeps the journal from being posted.
 */
#include "app/exchange/masterdata/StammdatenPakete.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/ExImTableMgr.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/forms/FDateiauswahlD.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "app/services/MeldungenInsProtokoll.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/LogUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>

#include <functional>
#include <memory>

namespace StammdatenPakete {

namespace {

// Turns a list of record types into their class infos, in the order in which the types are
// written.
template <class... T>
std::vector<const TRecordClassInfo*> Klassen()
{
    return {static_cast<const TRecordClassInfo*>(T::StaticClass())...};
}

// Gives 0 without an open client, so the file names built from it still come out complete.
int32_t Mandantennummer() { return FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0; }

QString MitTrenner(QString ordner)
{
    // An empty folder stays empty: a separator added to it would turn "no folder" into the root
    // directory. "C:/Export" becomes "C:/Export/", while a trailing slash or backslash is left as
    // it is.
    if (!ordner.isEmpty() && !ordner.endsWith(u'/') && !ordner.endsWith(u'\\'))
        ordner += u'/';
    return ordner;
}

// The wait cursor for the length of a run.
struct TWarteZeiger {
    TWarteZeiger()
    {
        // The cast yields null without an application object or with a mere QCoreApplication, so a
        // run without a user interface leaves the cursor alone.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWarteZeiger()
    {
        // Qt stacks override cursors, so each one set needs exactly one restore; the condition is
        // the same as in the constructor to keep the pair balanced.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and take away one that a surrounding run has
    // set.
    TWarteZeiger(const TWarteZeiger&) = delete;
    TWarteZeiger& operator=(const TWarteZeiger&) = delete;
};

// Makes sure the run's log ends with what stopped it.
void FehlerInsLog(TLogHeader& log, const QString& text)
{
    // Only the last entry is compared, so an error already logged as the final line isn't doubled,
    // while the same text further up doesn't suppress it. The test for an empty log comes first
    // because the index would otherwise be -1.
    if (log.empty() || log.GetItem(log.Count() - 1)->text() != text)
        log.AddData(TDateTime::Now(), text);
}

// The address kinds for which an export's support information is made. The accounting export falls
// through to the plain address kind, which the imports use too.
TAdresseFilter Filter(TExport art)
{
    switch (art) {
    case TExport::KundenLieferanten: return AdresseArt(aaKunde) | AdresseArt(aaLieferant);
    case TExport::Kunden: return AdresseArt(aaKunde);
    case TExport::Lieferanten: return AdresseArt(aaLieferant);
    case TExport::Fibu: break;
    }
    return AdresseArt(aaAdresse);
}

} // namespace

// The tables of an export, in the order in which they are added to the package. In each list the
// address precedes its contacts, banks and VAT numbers, and customers and vendors close the list.
// Because StammdatenTabelle reads these lists as well, a table added here is also accepted by the
// imports.
std::vector<const TRecordClassInfo*> ExportTabellen(TExport art)
{
    switch (art) {
    case TExport::KundenLieferanten:
        return Klassen<TSprache, TWaehrung, TNation, TPostleitzahl, TKostenart, TKostenstelle, TKostentraeger, TSachkonto, TPreisliste,
                       TTour, TZahlungsbedingung, TLieferbedingung, TVersandart, TGruppe, TBranche, TGebiet, TAbteilung, TUVADetail,
                       TBank, THausbank, TVertreter, TBereich, TAnrede, TFinanzamt, THausfinanzamt, TMahnart, TAdresse, TAnsprechpartner,
                       TAdresseBank, TAdresseUIDNR, TKunde, TLieferant>();
    // Against the combined list this leaves out cost accounting, ledger accounts, the advance VAT
    // details and the tax offices. The vendors' list below additionally lacks price lists and
    // representatives.
    case TExport::Kunden:
        return Klassen<TSprache, TWaehrung, TNation, TPostleitzahl, TPreisliste, TTour, TZahlungsbedingung, TLieferbedingung, TVersandart,
                       TGruppe, TBranche, TGebiet, TAbteilung, TBank, THausbank, TVertreter, TBereich, TAnrede, TMahnart, TAdresse,
                       TAnsprechpartner, TAdresseBank, TAdresseUIDNR, TKunde>();
    case TExport::Lieferanten:
        return Klassen<TSprache, TWaehrung, TNation, TPostleitzahl, TTour, TZahlungsbedingung, TLieferbedingung, TVersandart, TGruppe,
                       TBranche, TGebiet, TAbteilung, TBank, THausbank, TBereich, TAnrede, TMahnart, TAdresse, TAnsprechpartner,
                       TAdresseBank, TAdresseUIDNR, TLieferant>();
    case TExport::Fibu: break;
    }
    // Holds everything of the combined customer and vendor list plus the two VAT tables
    // TMwstBereich and TMwstProzent.
    return Klassen<TSprache, TWaehrung, TNation, TPostleitzahl, TKostenart, TKostenstelle, TKostentraeger, THausfinanzamt, TSachkonto,
                   TMwstBereich, TMwstProzent, TUVADetail, TPreisliste, TTour, TZahlungsbedingung, TLieferbedingung, TVersandart,
                   TGruppe, TBranche, TGebiet, TAbteilung, TBank, THausbank, TVertreter, TBereich, TAnrede, TFinanzamt, TMahnart,
                   TAdresse, TAnsprechpartner, TAdresseBank, TAdresseUIDNR, TKunde, TLieferant>();
}

// Writes the tables of one export kind into the file. An explicitly given sub-signature replaces
// the one derived from the kind. Errors pass to the caller as exceptions; only ExportMenue adds
// them to the log.
void Exportiere(TExport art, const QString& datei, const QString& subSignatur)
{
    TabellenKlassenRegistrieren();
    TWarteZeiger warten;
    TExCompMgr mgr;
    // Without client settings the older format of the else branch is written. The sub-version has
    // to be settled here, since the support information below is made for it.
    if (MandantDivEinstellung && MandantDivEinstellung->LExportFormat() == ef6) {
        mgr.fSubVersion = 1;
    } else {
        mgr.fBaseVersion = 5;
        mgr.fSubVersion = 0;
    }
    // The three customer and vendor exports share one signature; only the accounting export has
    // its own.
    mgr.fSubSignature = !subSignatur.isEmpty() ? subSignatur : art == TExport::Fibu ? QStringLiteral("FIBU") : QStringLiteral("FBWW");
    // The descriptors are prepared with the support information they are added under.
    const std::unique_ptr<TFWSupportInfos> infos = ErzeugeFWSupportInfos(Filter(art), mgr.fSubVersion);
    glbFibuExImHelper().SetzeSupportInfos(&mgr, infos.get());
    // Declared after the support information and therefore run before its destruction, so the
    // helper lets go of it while it still exists, also when the export throws.
    const auto frei = qScopeGuard([&mgr] { glbFibuExImHelper().SetzeSupportInfos(&mgr, nullptr); });
    glbFibuExImHelper().ApplyTo(&mgr);
    for (const TRecordClassInfo* c : ExportTabellen(art))
        mgr.AddTable(c);
    glbFibuExImHelper().Log().setBezeichnung(QStringLiteral("Stammdatenexport von ") + datei);
    mgr.ExportToFile(datei);
}

void ExportiereStammdatenKuLi(const QString& datei) { Exportiere(TExport::KundenLieferanten, datei); }
void ExportiereStammdatenKunden(const QString& datei) { Exportiere(TExport::Kunden, datei); }
void ExportiereStammdatenLieferanten(const QString& datei) { Exportiere(TExport::Lieferanten, datei); }
void ExportiereStammdatenFibu(const QString& datei) { Exportiere(TExport::Fibu, datei); }

// Decides for the imports whether a table of a package may be read; a null table is refused.
bool StammdatenTabelle(const TTable* table)
{
    if (!table)
        return false;
    // These two kinds suffice, because the separate customer and vendor lists contain nothing that
    // the combined list lacks.
    for (TExport art : {TExport::Fibu, TExport::KundenLieferanten})
        for (const TRecordClassInfo* c : ExportTabellen(art))
            if (c->GetTable() == table)
                return true;
    // Tables that no export list names but an import may bring. The movement import reads the
    // profit centers and both additional cost fields as roots, so they have to be admitted here.
    for (const TRecordClassInfo* c : Klassen<TInteressent, TLieferadresse, TProfitcenter, TKoreZusatzfeld1, TKoreZusatzfeld2>())
        if (c->GetTable() == table)
            return true;
    return false;
}

namespace {

// Opens a package with the accounting's support information of its sub-version: the package's
// descriptors are prepared under it while it opens, so a package of another sub-version than
// expected is opened once more.
void StarteMitSupportInfos(TBaseMgr& mgr, std::unique_ptr<TFWSupportInfos>& infos, const std::function<void()>& start,
                           const std::function<void()>& stop)
{
    // Opening can overwrite the manager's sub-version with that of the package, so the expected
    // value is kept for the comparison. With 1 expected and 0 read, the package is stopped,
    // information for 0 is made and the package is opened again.
    const int erwartet = mgr.fSubVersion;
    infos = ErzeugeFWSupportInfos(AdresseArt(aaAdresse), erwartet);
    glbFibuExImHelper().SetzeSupportInfos(&mgr, infos.get());
    start();
    if (mgr.fSubVersion == erwartet)
        return;
    // Taken before the stop, so the value doesn't depend on what stopping leaves in the manager.
    const int gelesen = mgr.fSubVersion;
    stop();
    std::unique_ptr<TFWSupportInfos> passend = ErzeugeFWSupportInfos(AdresseArt(aaAdresse), gelesen);
    // The new information is attached before the move below destroys the old one; in the reverse
    // order the manager would refer to a deleted object in between.
    glbFibuExImHelper().SetzeSupportInfos(&mgr, passend.get());
    infos = std::move(passend);
    start();
}

} // namespace

// Returns whether the package was written. A failure arrives in one of two ways: as an exception,
// which is logged and passed on, or as false, with the manager's last message put into the log.
bool ImportiereStammdaten(const QString& datei)
{
    TabellenKlassenRegistrieren();
    TWarteZeiger warten;
    TImCompMgr mgr;
    mgr.fSubSignature = QStringLiteral("WWFB");
    // Only the expected sub-version; a package with another one is handled by
    // StarteMitSupportInfos.
    mgr.fSubVersion = 1;
    // A package brings master data only: anything else of it stays out of the books.
    mgr.fTabelleErlaubt = [](const TTable* t) { return StammdatenTabelle(t); };
    TFibuExImHelper& helfer = glbFibuExImHelper();
    helfer.ApplyTo(&mgr);
    helfer.Log().setBezeichnung(QStringLiteral("Stammdatenimport von ") + datei);
    std::unique_ptr<TFWSupportInfos> infos;
    // Runs before infos is destroyed, because it is declared later; the manager itself outlives
    // both.
    const auto frei = qScopeGuard([&mgr] { glbFibuExImHelper().SetzeSupportInfos(&mgr, nullptr); });
    try {
        StarteMitSupportInfos(mgr, infos, [&] { mgr.Start(datei); }, [&] { mgr.Stop(); });
        mgr.ReadAll();
    } catch (const Exception& e) {
        mgr.Stop();
        FehlerInsLog(helfer.Log(), e.Message());
        throw;
    }
    mgr.Stop();
    // A package can be left unwritten without an exception. Without this entry the log could be
    // empty and the user would learn nothing of the reason.
    if (!mgr.fGeschrieben && !mgr.fMeldungen.isEmpty())
        helfer.Log().AddData(TDateTime::Now(), mgr.fMeldungen.back());
    return mgr.fGeschrieben;
}

namespace {

// The package's own data files in the folder of an unpacked package; empty when the folder holds
// anything else, which an import must never remove.
QStringList EigeneDateien(const QString& ordner, const QStringList& datenDateien)
{
    const QDir d(ordner);
    QStringList eigene;
    // Hidden and system entries and subfolders are listed too, so that they count as foreign
    // content. The dot entries are left out, as they would make every folder look foreign.
    for (const QString& name : d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        bool bekannt = false;
        // Only the file names are compared, without regard to case: "x/Kunde.dat" in the package's
        // list matches "KUNDE.DAT" in the folder.
        for (const QString& f : datenDateien)
            bekannt = bekannt || QFileInfo(f).fileName().compare(name, Qt::CaseInsensitive) == 0;
        // One unknown entry discards the whole list, so the caller never gets a partial one to
        // delete.
        if (!bekannt)
            return {};
        eigene << d.filePath(name);
    }
    return eigene;
}

} // namespace

// Mode 2 takes a folder with an unpacked package, mode 0 decides by the file extension, and other
// modes treat the file as a plain booking file. The result is false when errors in the master data
// stopped the run or the journal had faulty bookings. The source folder matters only for plain
// booking files.
bool ImportiereBewegungsdaten(const QString& datei, int modus, const QString& quellOrdner)
{
    TabellenKlassenRegistrieren();
    TWarteZeiger warten;
    glbBewegungsdatenImportLaeuft = true;
    TFibuExImHelper& helfer = glbFibuExImHelper();
    // Passes messages of this level to the helper for as long as it lives; the refusal message
    // sent further down also arrives this way.
    TEventBroadcastRecv empfaenger(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                   [&helfer](const TBroadcastNachricht& n) { helfer.onBroadcastMsg(n.text); });
    const auto ende = qScopeGuard([] { glbBewegungsdatenImportLaeuft = false; });
    // Nobody answers a message box in the middle of the import: what the booking or the master
    // data would ask or tell goes to the run's protocol at level 6.
    const TMeldungenInsProtokoll meldungen(TLogMessage::HoeheresLevel);
    helfer.Log().setBezeichnung(QStringLiteral("Bewegungsdatenimport von ") + datei);
    // The helper is global and still holds the results of the previous run, which would otherwise
    // be taken for those of this one.
    helfer.fLetzterJournalLauf = TBuchungsImportLauf();
    helfer.fStammdatenAbgelehnt = false;
    // The last four characters are compared in upper case, so "daten.zds" counts as a package in
    // mode 0.
    const bool paket = modus == 2 || (modus == 0 && datei.right(4).toUpper() == QLatin1String(".ZDS"));
    if (!paket)
        return BuchungsImport::ImportiereDatei(datei, quellOrdner, &helfer.fLetzterJournalLauf);

    TImTableMgr mgr;
    mgr.fSubSignature = QStringLiteral("WWFB");
    mgr.fSubVersion = 1;
    mgr.fTabelleErlaubt = [](const TTable* t) { return StammdatenTabelle(t); };
    helfer.ApplyTo(&mgr);
    helfer.Log().setBezeichnung(QStringLiteral("Bewegungsdatenimport von ") + datei);
    std::unique_ptr<TFWSupportInfos> infos;
    // Covers every way out from here. The manager is stopped before its support information is
    // detached, and infos, declared earlier, is destroyed only afterwards.
    const auto frei = qScopeGuard([&mgr] {
        mgr.Stop();
        glbFibuExImHelper().SetzeSupportInfos(&mgr, nullptr);
    });
    // Only modes 0 and 2 get this far, so the second argument tells a packed file from a folder.
    StarteMitSupportInfos(mgr, infos, [&] { mgr.Start(datei, modus == 0); }, [&] { mgr.Stop(); });
    QStringList ordnerDateien;
    // Checked before anything is read: a folder that could not be cleared afterwards is refused
    // while nothing has been imported yet.
    if (modus == 2) {
        ordnerDateien = EigeneDateien(datei, mgr.fDataFiles);
        if (ordnerDateien.isEmpty())
            throw Exception(QStringLiteral("Der Ordner %1 enthält außer dem Paket weitere Dateien und wird nicht importiert.")
                                .arg(QDir::toNativeSeparators(datei)));
    }
    const auto nichtImportiert = [&helfer] {
        helfer.fStammdatenAbgelehnt = true;
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                     QStringLiteral("Die Bewegungsdaten werden aufgrund eines Fehlers in den Stammdaten nicht importiert!"));
    };
    // Master data comes before the journal, whose posting depends on this part having succeeded.
    try {
        for (const TRecordClassInfo* c : Klassen<TKunde, TLieferant, TKostenart, TKostenstelle, TKostentraeger, TProfitcenter,
                                                 TKoreZusatzfeld1, TKoreZusatzfeld2>())
            mgr.ReadRoot(c);
    } catch (const Exception& e) {
        FehlerInsLog(helfer.Log(), e.Message());
        nichtImportiert();
        throw;
    }
    // The package stays as it came: nothing of its journal was posted.
    if (mgr.fNonRecoverableErrorCount > 0) {
        nichtImportiert();
        return false;
    }
    // Stays true for a package without a journal, which is then put away like any other.
    bool sauber = true;
    helfer.fJournalGeleert = false;
    // The stream lives only within this block, so it is closed before the journal is opened again
    // below.
    if (std::unique_ptr<QIODevice> journal = mgr.CreateStreamExtra(JournalStreamArt, QStringLiteral("Journal"))) {
        helfer.ImportiereJournalStream(*journal);
        sauber = helfer.fLetzterJournalLauf.Fehler == 0;
    }
    // An emptied journal is in the opened package now (an unpacked one keeps it in its folder); a
    // packed one is packed again over the file, so whatever the next run finds of it, it finds no
    // journal to post twice.
    if (helfer.fJournalGeleert) {
        // Reads the journal back instead of relying on the flag alone: it must consist of exactly
        // the four bytes of the marker, lowest byte first. A missing stream or any additional byte
        // raises the error.
        const std::unique_ptr<QIODevice> jetzt = mgr.CreateStreamExtra(JournalStreamArt, QStringLiteral("Journal"));
        QByteArray marke(4, '\0');
        qToLittleEndian<int32_t>(JournalGeleertMarke, marke.data());
        if (!jetzt || jetzt->readAll() != marke)
            throw EInOutError(QStringLiteral("Das Journal des Pakets %1 kann nicht als importiert vermerkt werden.").arg(QDir::toNativeSeparators(datei)));
    }
    if (helfer.fJournalGeleert && modus != 2)
        mgr.Zip(datei);
    // The package has to be closed before its files are deleted or renamed, as Windows refuses
    // that for open files; the guard at the end of the function would come too late.
    mgr.Stop();
    if (modus == 2) {
        // Only the package's own files go, and the folder once it is empty.
        for (const QString& f : ordnerDateien)
            QFile::remove(f);
        QDir().rmdir(datei);
    } else {
        const QFileInfo fi(datei);
        // Only the last extension is replaced: "A.B.zds" becomes "A.B.bak".
        const QString bak = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".bak"));
        // QFile::rename does not overwrite an existing file, so the previous backup has to go
        // first; just one is kept.
        QFile::remove(bak);
        if (!QFile::rename(datei, bak))
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht nach %2 umbenannt werden").arg(datei, bak));
    }
    return sauber;
}

// ---------------------------------------------------------------- the menu entries

void ExportMenue(TExport art)
{
    if (!MandantDivEinstellung)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    const bool fibu = art == TExport::Fibu;
    const QString caption = fibu ? QStringLiteral("Export Stammdaten für Fibu") : QStringLiteral("Export Stammdaten für Vozi");
    // The number is padded to four digits: client 12 gets "FIBU0012.zdk" or "FBWW0012.zdk", and a
    // longer number is not cut.
    const QString vorschlag = MitTrenner(ProgExportOrdner) + (fibu ? QStringLiteral("FIBU") : QStringLiteral("FBWW"))
                              + QStringLiteral("%1.zdk").arg(Mandantennummer(), 4, 10, QLatin1Char('0'));
    QString datei = FDateiauswahlD::Waehlen(true, caption, QStringLiteral("Veltara Datenaustausch komplett|*.zdk"), QStringLiteral("zdk"), vorschlag);
    if (datei.isEmpty())
        return;
    // Only a name without any extension is completed; "Test.dat" stays as typed.
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zdk");
    QDir().mkpath(QFileInfo(datei).absolutePath());
    TLogHeader& log = TLogHeader::GlobalLog();
    // Runs after the catch block below, so the protocol shown already contains the error that
    // ended the export.
    const auto protokoll = qScopeGuard([&log] { FProtokollD::ProtokollAnzeigenWennNichtLeer(log); });
    try {
        Exportiere(art, datei);
    } catch (const Exception& e) {
        FehlerInsLog(log, e.Message());
        throw;
    }
    // Any log entry suppresses the success message; the guard then shows the protocol instead.
    if (log.empty())
        UiServices().MessageDlg(QStringLiteral("Die Stammdaten wurden nach %1 exportiert.").arg(QDir::toNativeSeparators(datei)),
                                mtInformation, mbOKOnly, 0);
}

void StammdatenImportieren()
{
    if (!MandantDivEinstellung)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    TMandantDivEinstRec& div = *MandantDivEinstellung;
    // Stores the import folder in the client's settings. The record is read again within the
    // transaction before the change, and a failure rolls back and is passed on.
    const auto merken = [&div](const QString& ordner) {
        BeginTransaction();
        try {
            div.SetKey();
            div.GetPB()->Curr();
            div.SImportPfadVonVoziStamm(ordner);
            div.GetPB()->Update();
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
    };
    // On first use the general import folder becomes the stored one, so the dialog has a starting
    // point.
    if (div.LImportPfadVonVoziStamm().isEmpty())
        merken(MitTrenner(ProgImportOrdnerUSR));
    const QString ordner = MitTrenner(div.LImportPfadVonVoziStamm());
    TFileDialogRequest r;
    r.title = QStringLiteral("Import Stammdaten von VOZI");
    r.filter = QStringLiteral("Veltara Datenaustausch komplett|*.zdk");
    r.initialDir = ordner;
    r.fileName = ordner + QStringLiteral("WWFB%1.zdk").arg(Mandantennummer(), 4, 10, QLatin1Char('0'));
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zdk");
    // Remembered before the import, so the next dialog opens in this folder even if the package
    // fails.
    merken(MitTrenner(QFileInfo(datei).absolutePath()));
    TLogHeader& log = TLogHeader::GlobalLog();
    // The inner function limits the guard's scope: the protocol appears as soon as the import
    // ends, before the success check, and also when an exception leaves it.
    const bool geschrieben = [&] {
        // The log tells what went wrong also when the package could not be read at all.
        const auto protokoll = qScopeGuard([&log] {
            if (!log.empty())
                FProtokollD::ProtokollAnzeigen(log);
        });
        return ImportiereStammdaten(datei);
    }();
    if (geschrieben && log.empty())
        UiServices().MessageDlg(QStringLiteral("Die Stammdaten wurden fehlerfrei importiert!"), mtInformation, mbOKOnly, 0);
}

} // namespace StammdatenPakete
