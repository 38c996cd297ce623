/*
 * Condenses the open client into a small client of its own in a working folder, backs that up as
 * an archive and delivers it by mail or into a folder. Start gathers everything it needs from the
 * open client first, because the global database then changes to the working client, which is
 * filled with standard data, a company record, the fiscal years and one consolidation member: the
 * original client. TKonsolidierungsHelper carries the balances over, and the backup follows.
 * Whatever happens in between, the working folder is cleared and the original client is open again
 * before the delivery starts or an error is passed on.
 */
#include "app/consolidation/TVBKonsolidierung.h"

#include "app/consolidation/Konsolidierung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/services/DBSichern.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <vector>

namespace {

// Runs f between begin and end of a transaction. An exception from f or from the commit itself
// rolls back and is raised again, so the caller never goes on with half-written data.
template <class F>
void inTransaktion(F&& f)
{
    BeginTransaction();
    try {
        f();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Plain copies of the settings, since MandantDivEinstellung is used for the working client later
// in the run and the delivery still needs the original values.
struct TTVBEinstellungen {
    bool tvb = false, alsEmail = false;
    QString adresse, verbandsnummer;
};

} // namespace

namespace TVBKonsolidierung {

// Returns the path of the archive, which stays in "Sichern/Kons/" whichever way it is delivered.
// Errors of the delivery are raised only after the original client is open again, and they leave
// the archive in place.
QString Start(TfmMainFibu& main)
{
    if (!dbMandant || !FibuInfo || !FibuInfo->Mandant() || !MandantDivEinstellung)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    // The client as it was, in "Sichern/KonsOrig/".
    main.intSchnellSichern(2, 0, false);

    const int32_t code = FibuInfo->Mandant()->fCode;
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Curr();
    TTVBEinstellungen einst {MandantDivEinstellung->LTVB(), MandantDivEinstellung->LTVB_Konsolidierung_Als_Email(),
                             MandantDivEinstellung->LTVB_Konsolidierung_Adresse().trimmed(),
                             MandantDivEinstellung->LTVB_Verbandsnummer().trimmed()};
    bool zahl = false;
    // The association number counts only as a positive whole number: "0417" gives 417, while an
    // empty entry, "A12" or "0" falls back to the client's code.
    int32_t nummer = einst.verbandsnummer.toInt(&zahl);
    if (!zahl || nummer <= 0)
        nummer = code;
    // A copy without a file of its own: the client's database closes while it is kept.
    TBaseFirma firma;
    {
        TBaseFirma gelesen;
        if (!FMainFibuInit::FirmaLesen(gelesen))
            throw Exception(QStringLiteral("Firmenstamm Fehlt!"));
        firma.Assign(&gelesen);
    }
    // The home nation by its code: the new client's nations have other identifiers.
    const QString inland = [&firma] {
        // When the stored ID leads to no nation, the code of the company's own nation is used
        // instead.
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4});
        n.SetKeyID(firma.fInlandNation_ID);
        n.GetPB()->Curr();
        return n.GetPB()->status() == 0 ? n.LCode().trimmed() : firma.LNation_Code().trimmed();
    }();
    struct TJahr {
        TDateTime von, bis;
    };
    // The years are held as plain dates, because they are written only after this database has
    // been closed.
    std::vector<TJahr> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.push_back({bj.LVon_Datum(), bj.LBis_Datum()});
    }

    // A working folder of this run's own: no other client's folder is ever emptied.
    const QString arbeit = DBSichernBasisordner() + QStringLiteral("Sichern/Kons/Arbeit/K%1/").arg(code);
    // Remains of an aborted run are deleted first, so the new database starts in an empty folder.
    // For client 12 that folder ends in "Arbeit/K12/".
    QDir(arbeit).removeRecursively();
    if (!QDir().mkpath(arbeit))
        throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(arbeit)));
    // Used on the success and the error path. The database is closed only if it is the one in the
    // working folder, and before the folder is deleted; both paths go through DBSichernOrdner so
    // that they are compared in the same form.
    const auto aufraeumen = [&] {
        if (dbMandant && DBSichernOrdner(dbMandant->fLocation) == DBSichernOrdner(arbeit))
            DMandant::CloseDB();
        QDir(arbeit).removeRecursively();
    };
    const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/Kons/") + DBSichernDateiname(nummer, QString());
    try {
        DMandant::CloseDB();
        // From here the global database is the working client; the import and the transactions
        // below write into it, not into the original.
        DMandant::OpenDBNurLesen(arbeit);
        {
            // Kept in a block with the import, so it exists only for as long as that runs.
            const FMainFibuInit::TImportTrenner trenner;
            FMainFibuInit::StandardTabellenImportieren(ProgImportOrdnerSTD);
        }
        // The identifier of the euro comes from the data just imported and is therefore looked up
        // by its code; 0 means the import did not deliver it, and the run stops.
        const int32_t eurID = [] {
            TBaseWaehrung eur;
            eur.GetPB()->SetStatusFilter({4});
            eur.SetKeyWaehrung(QStringLiteral("EUR"));
            eur.GetPB()->Curr();
            return eur.GetPB()->status() == 0 ? int32_t(eur.fID) : int32_t(0);
        }();
        if (eurID == 0)
            throw Exception(QStringLiteral("Std. Import hat nicht funktioniert. Währung Euro konnte nicht gefunden werden!"));
        // Company, member and years are written together or not at all.
        inTransaktion([&] {
            TBaseFirma neu;
            neu.GetPB()->SetStatusFilter({4, 9});
            neu.SetKeyID(0);
            neu.GetPB()->Get(5);
            const bool da = neu.GetPB()->status() == 0;
            // Kept aside because Assign fills the record from the original company; an existing
            // record must keep its own ID to be updated, a new one starts with 0.
            const int32_t id = neu.fID;
            neu.Assign(&firma);
            neu.fID = da ? id : 0;
            // "Muster" and "Ort" become "HD Muster Ort". The receiving side recognises its clients
            // by this prefix and takes it off for the matchcode, so both sides must change
            // together.
            neu.SName_1((QStringLiteral("HD ") + firma.LName_1().trimmed() + u' ' + firma.LName_2().trimmed()).trimmed());
            // These IDs point at accounts of the original database and would mean nothing here, or
            // a different account.
            neu.fGuV_Konto_ID = neu.fEuroDiv_Konto_ID = neu.fEB_Konto_ID = 0;
            // With the euro as both currencies, the consolidation converts the client's amounts
            // into euro.
            neu.fWaehrung_Pri_ID = neu.fWaehrung_Sek_ID = eurID;
            // What names records of the client's own database is not carried over.
            for (int32_t* ref : {&neu.fHausfinanzamt_ID, &neu.fDefProfitcenter_ID, &neu.fGKKLieferant_ID, &neu.fGKKBelegart_ID,
                                 &neu.fOPZusBelegart_ID, &neu.fOPZusKonto_ID})
                *ref = 0;
            // The nations by their codes in the new client's standard data.
            const auto nation = [](const QString& code) {
                // Compares the trimmed codes one by one and answers 0, no nation, when none
                // matches.
                TBaseNation n;
                n.GetPB()->SetStatusFilter({9});
                for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                    if (n.LCode().trimmed() == code.trimmed())
                        return int32_t(n.fID);
                return int32_t(0);
            };
            neu.fNation_ID = nation(firma.LNation_Code());
            neu.fInlandNation_ID = nation(inland);
            if (da)
                neu.GetPB()->Update();
            else
                neu.GetPB()->Insert();
            // The original client is the only member, so the consolidation amounts to a condensed
            // copy of its balances.
            TBaseKonsolidierung k;
            k.Init();
            k.fMandant_Code = code;
            k.GetPB()->Insert();
            // The years from 2002 on.
            for (const TJahr& j : jahre) {
                // The start of the year decides: a year from 1 July 2001 to 30 June 2002 is left
                // out, one from 1 January 2002 is taken.
                if (j.von < TDateTime::EncodeDate(2002, 1, 1))
                    continue;
                TBuchungsjahr bj;
                bj.Init();
                bj.SVon_Datum(j.von);
                bj.SBis_Datum(j.bis);
                bj.SatBJEditor(true);
                bj.GetPB()->Insert();
            }
        });
        // Opened again, the client's currencies and company come from what was just written.
        DMandant::CloseDB();
        DMandant::OpenDBNurLesen(arbeit);
        inTransaktion([&] {
            // The settings record is now that of the working client and receives the values saved
            // at the start, so they travel with the archive.
            MandantDivEinstellung->SetKey();
            MandantDivEinstellung->GetPB()->Curr();
            MandantDivEinstellung->STVB(einst.tvb);
            MandantDivEinstellung->STVB_Konsolidierung_Adresse(einst.adresse);
            MandantDivEinstellung->STVB_Konsolidierung_Als_Email(einst.alsEmail);
            MandantDivEinstellung->STVB_Verbandsnummer(einst.verbandsnummer);
            MandantDivEinstellung->GetPB()->Update();
        });
        {
            // The helper is gone before the backup begins. Cost accounting is included as well,
            // since mitKore is on by default.
            TKonsolidierungsHelper h;
            h.mitGliederung = true;
            h.StarteBerechnung();
        }
        // The backup closes the working client and opens the client of the log-in again.
        TDBSichernMgr sichern;
        sichern.SicherungsArt = dbsaSchnell;
        sichern.SetZielPfad(DBSichernBasisordner() + QStringLiteral("Sichern/Kons/"));
        // An archive of an earlier run is removed first, so that the check for the file further
        // down speaks of this run.
        QFile::remove(archiv);
        sichern.SichernOhneGUIEx(nummer, firma.LName_1().trimmed());
    } catch (...) {
        // Cleaning up comes before the reopening: it closes the working client if that is still
        // open and deletes its folder, then the original client is opened.
        aufraeumen();
        main.ReOpenMandant(false);
        throw;
    }
    aufraeumen();
    // Normally the backup has already opened the original client; it is opened here only when none
    // or another one is open.
    if (!dbMandant || !FibuInfo || !FibuInfo->Mandant() || FibuInfo->Mandant()->fCode != code)
        main.ReOpenMandant(false);
    if (!QFileInfo::exists(archiv))
        throw Exception(QStringLiteral("Die Sicherung %1 wurde nicht erstellt.").arg(QDir::toNativeSeparators(archiv)));

    // The same setting holds the mail address or the target folder, depending on this switch.
    if (einst.alsEmail) {
        const QString text = QStringLiteral("Anbei übermitteln wir die Haushaltsdaten für den Tourismusverband: %1\r\n\r\n").arg(nummer)
                             + QStringList {firma.LName_1().trimmed(), firma.LName_2().trimmed(), firma.LName_3().trimmed(),
                                            firma.LStrasse().trimmed(), firma.LPlz().trimmed() + u' ' + firma.LOrt().trimmed()}
                                   .join(QStringLiteral("\r\n"));
        const QStringList dateien {archiv}, namen {QFileInfo(archiv).fileName()};
        if (!EmailTo(einst.adresse, QStringLiteral("Haushaltsdaten für Verbandsnummer: %1").arg(nummer), text, &dateien, &namen, true, false))
            throw Exception(QStringLiteral("Die E-Mail mit %1 konnte nicht erstellt werden.").arg(QDir::toNativeSeparators(archiv)));
        return archiv;
    }
    if (einst.adresse.isEmpty())
        throw Exception(QStringLiteral("Für die Übermittlung ist kein Zielordner eingetragen; die Sicherung liegt in %1.")
                            .arg(QDir::toNativeSeparators(archiv)));
    const QString ziel = QDir(einst.adresse).filePath(QFileInfo(archiv).fileName());
    // QFile::copy would refuse an existing target anyway; the separate check gives the user the
    // actual reason. A file delivered earlier under the same number has to be gone before the next
    // one can be placed.
    if (QFileInfo::exists(ziel))
        throw Exception(QStringLiteral("Im Zielordner liegt bereits %1; es wurde nicht überschrieben.").arg(QDir::toNativeSeparators(ziel)));
    if (!QFile::copy(archiv, ziel))
        throw Exception(QStringLiteral("%1 konnte nicht nach %2 kopiert werden.").arg(QDir::toNativeSeparators(archiv), QDir::toNativeSeparators(einst.adresse)));
    return archiv;
}

// All forms must be closed before Start, which closes the client's database beneath them; if one
// of them may not close, nothing is started. Errors from Start pass on to the caller.
void Uebermitteln(TfmMainFibu& main)
{
    if (UiServices().MessageDlg(QStringLiteral("Damit wird einer Datensicherung mit komprimierten Werten erstellt und\r\n"
                                               "in ein Email an die Abteilung für Tourismus eingebettet.\r\n"
                                               "Senden Sie anschließend das geöffnete Email durch Klicken auf den Button \"Senden\" ab."),
                                mtConfirmation, mbOKCancel, 0)
        != mrOk)
        return;
    if (!main.CanCloseAllForms())
        return;
    main.CloseAllForms();
    TWaitScope warten;
    Start(main);
}

} // namespace TVBKonsolidierung
