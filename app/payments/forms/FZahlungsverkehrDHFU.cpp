// The proposal editor's contractor-liability commands: the rebooking of part of a
// subcontractor's invoice to the social-insurance vendor, its undoing, "HFU" and
// "Alle DLZ-AGH Zahlungen löschen".

#include "app/payments/forms/FZahlungsverkehrD.h"

#include "app/payments/forms/SVAGHDAZV.h"
#include "app/payments/ZVZeilen.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

namespace {

QString tagText(TDateTime d) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

// Builds one side of the rebooking and leaves the ownership with the caller. The cast relies on
// the copy of a TKontoBewegung being one itself. Nothing is stored here; both sides get the same
// amount as a net amount.
std::unique_ptr<TKontoBewegung> umbuchungsSeite(int32_t kontoID, bool soll, const TbetragRec& betrag)
{
    TKontoBewegung vorlage;
    std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(JournalBewegungKopie(vorlage).release()));
    kb->Init();
    kb->fKonto_ID = kontoID;
    kb->fSollbuchung = soll;
    kb->SBetragstyp_Nr(btNetto);
    kb->SWaehrung_Auto_Nr(aeNicht);
    betrag.SaveToRecord(*kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    return kb;
}

// An item of the account with that project number, number and date exists already.
bool opSchonVorhanden(int32_t kontoID, const QString& projektnummer, const QString& nummer, TDateTime datum)
{
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, projektnummer, nummer, datum);
    // Status 0 means that a record with exactly this key was found.
    o.GetPB()->Curr();
    return o.GetPB()->status() == 0;
}

// The next number of a rebooked item: its first 10 characters with "_A", then "_B", ...
QString naechsteNummer(const QString& nummer)
{
    // The size test protects the access to the last character but one. "2024-00012345" becomes
    // "2024-00012_A", and as that now has the underscore in the tested place, the next call goes
    // to IncAlphaStr. A number that has an underscore there from the start is counted up without
    // being cut.
    if (nummer.size() < 2 || nummer.at(nummer.size() - 2) != u'_')
        return nummer.left(10) + QStringLiteral("_A");
    return IncAlphaStr(nummer, 1);
}

// The social-insurance vendor's project for the subcontractor: its account number, named by
// its short text.
int32_t gkkProjekt(int32_t gkkKontoID, TKonto& sub, QString& nummer)
{
    // The number is handed back through the reference on both paths, because the caller needs it
    // for the item's key as well as the project's id.
    nummer = sub.LKtonr().trimmed();
    TBaseProjekt p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyNummer(gkkKontoID, nummer);
    p.GetPB()->Curr();
    const QString name = sub.LKurztext().trimmed();
    if (p.GetPB()->status() != 0) {
        // Init has to precede the assignments, as the failed search leaves no usable record
        // behind.
        p.Init();
        p.fKonto_ID = gkkKontoID;
        p.SNummer(nummer);
        p.SBezeichnung(name);
        p.GetPB()->Insert();
    } else if (p.LBezeichnung().trimmed() != name) {
        // A project found is written only when the subcontractor's short text has changed since.
        p.SBezeichnung(name);
        p.GetPB()->Update();
    }
    return p.fID;
}

} // namespace

// Moves prozentsatz percent of the detail's payment from the subcontractor to the social-insurance
// vendor. The master data is checked first, outside the transaction. Then the journal entry, an
// open item per side and their proposal details are made in one transaction, so that they stand or
// fall together. userEdit adds the user and the time to the new details.
void TfmZahlungsverkehrD::GKKUmbuchungErstellen(TZahlungsZeileDetail& zvzd, bool userEdit, Currency prozentsatz)
{
    TBaseLieferant* gkkStamm = firmenStamm ? firmenStamm->LGKKLieferant() : nullptr;
    TLieferant gkk;
    if (!gkkStamm || !OPLiesID(gkk, gkkStamm->fAdresse_ID))
        throw EValidationViolation(QStringLiteral("GKK-Lieferant im Firmenstamm fehlt!"));
    TBaseBelegart* gkkArt = firmenStamm->LGKKBelegart();
    if (!gkkArt)
        throw EValidationViolation(QStringLiteral("GKK-Belegart im Firmenstamm fehlt!"));
    TAdresseBank ab;
    if (gkk.fAdresse_Bank_ID == 0 || !OPLiesID(ab, gkk.fAdresse_Bank_ID))
        throw EValidationViolation(QStringLiteral("Bankverbindung des GKK-Lieferant fehlt!"));
    const TZV_Zahlart zahlart = fLauf->LZV_Zahlart_Nr();
    if (zahlart == zzSEPAUeberw || zahlart == zzSEPAUeberw2) {
        TBaseBank bank;
        // A bank record that cannot be read counts as a missing BIC. Other payment types get by
        // with the bank connection alone.
        const bool bic = OPLiesID(bank, ab.fBank_ID) && !bank.LSwiftcode().trimmed().isEmpty();
        if (!bic || ab.LBankkontoeingabeart_Nr() != beIBAN)
            throw EValidationViolation(QStringLiteral("Bankverbindung des GKK-Lieferant muss mit IBAN und BIC befüllt sein!"));
    }
    TKonto* gkkKontoP = gkk.LKonto();
    if (!gkkKontoP)
        throw EValidationViolation(QStringLiteral("GKK-Lieferant im Firmenstamm fehlt!"));
    const int32_t gkkKonto = gkkKontoP->fID;
    TOPHeader op;
    TOPBewegung zahlung;
    TKonto sub;
    // The order matters: the account is looked up with the id from the item read just before it.
    if (!OPLiesID(op, zvzd.fOP_Header_ID) || !OPLiesID(zahlung, zvzd.fOP_Bewegung_ID) || !OPLiesID(sub, op.fKonto_ID))
        throw Exception(QStringLiteral("Der offene Posten der Zeile existiert nicht mehr."));
    const TDateTime datum = fLauf->LDatum();

    RunInTransaction([&] {
        // The run's date decides the fiscal year, and it is also the date of the voucher and of
        // both new items.
        auto bj = TBuchungsjahr::CreateByDate(datum);
        if (!bj)
            throw EValidationViolation(QStringLiteral("Datum ") + tagText(datum) + QStringLiteral(" nicht in einem Buchungsjahr!"));
        TJournalHeader kopf;
        kopf.Init();
        kopf.SQuelle(QStringLiteral("GKK Umbuchung"));
        kopf.fBelegart_ID = gkkArt->fID;
        kopf.SBelegdatum(datum);
        kopf.SBelegnummer(FormatDateTime(QStringLiteral("yyyymmdd"), datum));
        kopf.fBuchungsjahr_ID = bj->fID;
        kopf.SJournalart_Nr(jaFibu);
        if (mandantInfo && mandantInfo->Benutzer())
            kopf.SBenutzer(mandantInfo->Benutzer());
        kopf.fVerarbeitet = false;

        // The share of the payment: the subcontractor is paid that much less, the social insurance that much.
        TbetragRec betrag = *TbetragRec::CreateFromRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        // The rate is given in percent: 25 becomes the factor 0.25, so of a payment of 1,000.00 an
        // amount of 250.00 is rebooked.
        betrag.Multiplikation((prozentsatz.ToDouble()) / 100.0, true);
        betrag.SetAutoEuro_Nr(aeNicht);
        // Both sides carry the same amount, debit at the social-insurance vendor and credit at the
        // subcontractor, so the entry balances.
        auto soll = umbuchungsSeite(gkkKonto, true, betrag);
        auto haben = umbuchungsSeite(sub.fID, false, betrag);
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        hlp.Fill(&kopf, soll.get(), haben.get(), nullptr);
        hlp.GetSoll()->InitNichtSteuerbar();
        hlp.GetHaben()->InitFromStammdaten(false);
        hlp.GetSoll()->Validate();
        hlp.GetHaben()->Validate();
        // The header is stored only after both sides have passed validation, and before the
        // journal line that refers to it.
        kopf.GetPB()->Insert();

        TBaseBelegart opArt;
        const bool mitArt = op.fBelegart_ID != 0 && OPLiesID(opArt, op.fBelegart_ID);
        // Item 4711 of the kind "Rechnung" gives "AGH Rechnung 4711", followed by the item's date
        // and the rate with two decimals. If the kind is missing or unreadable, its word is left
        // out.
        const QString text = QStringLiteral("AGH") + (mitArt ? u' ' + opArt.LBezeichnung().trimmed() : QString()) + u' '
                             + op.LOP_Nummer().trimmed() + u' ' + tagText(op.LOP_Datum()) + u' '
                             + FormatFloat(QStringLiteral("#.00"), prozentsatz.ToDouble()) + u'%';
        TJournalZeile jz;
        jz.Init();
        jz.SJournal_Header(&kopf);
        jz.SJournalart_Nr(jaFibu);
        jz.SUST_Entrichtdatum(datum);
        jz.SEingabeart_Nr(eaNetto);
        jz.finSplitt_Nummer = 1;
        jz.fhauptZeileSort = 1;
        jz.SBuchungstext(text);
        // This must come before the open items, which read the two account movements back by their
        // ids.
        jz.DoAdd(soll.get(), haben.get(), true);

        // An open item per side, the social insurance's first.
        TZahlungsverkehrZeile zeile;
        // The subcontractor's new item keeps the bank connection of the original line, or gets 0
        // when that line cannot be read.
        const int32_t bankVerbindung = OPLiesID(zeile, zvzd.fZahlungsZeile_ID) ? int32_t(zeile.fAdresse_Bank_ID) : 0;
        // Creates the open item for one side and returns its id. The social insurance's item
        // belongs to a project for the subcontractor and gets no bank connection of its own, while
        // the subcontractor's item has no project.
        const auto opErstellen = [&](TKontoBewegung& kb, bool gkkSeite) {
            TKonto konto;
            if (!OPLiesID(konto, kb.fKonto_ID))
                throw Exception(QStringLiteral("Das Konto der Umbuchung existiert nicht mehr."));
            TOPHeader neu;
            neu.Init();
            neu.SKonto(&konto);
            neu.InitFromStammdaten(false);
            // Set after InitFromStammdaten so that the defaults from the master data do not
            // replace it.
            neu.fAdresse_Bank_ID = gkkSeite ? 0 : bankVerbindung;
            neu.SOP_Datum(datum);
            neu.SValuta(datum);
            QString projektnummer;
            // gkkProjekt fills projektnummer as it runs, so the project number can be assigned
            // only after this call.
            neu.fProjekt_ID = gkkSeite ? gkkProjekt(konto.fID, sub, projektnummer) : 0;
            neu.SProjektnummer(projektnummer);
            QString nummer = op.LOP_Nummer().trimmed();
            // Account, project number, item number and date together identify an item. If 4711 is
            // taken for this account and day, 4711_A is tried, then 4711_B, until one is free.
            while (opSchonVorhanden(konto.fID, projektnummer, nummer, datum))
                nummer = naechsteNummer(nummer);
            neu.SOP_Nummer(nummer);
            neu.fWaehrung_ID = kb.fWaehrung_1_ID;
            neu.GetPB()->Insert();
            TbetragRec b = *TbetragRec::CreateFromRecord(kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
            // The items need opposite signs although the movements carry the same amount: from
            // 250.00 the social insurance's item gets -250.00 and the subcontractor's 250.00.
            if (gkkSeite)
                b.Multiplikation(-1, false);
            TKontoBewegung gespeichert;
            // The movement is read back as stored; a result of 0 from the creation is treated as a
            // failure and ends the transaction with an exception.
            if (!OPLiesID(gespeichert, kb.fID) || ErstelleOPBewegungenDirekt(neu, &gespeichert, &b, nullptr, nullptr, nullptr) == 0)
                throw Exception(QStringLiteral("Der offene Posten der Umbuchung ist nicht anzulegen."));
            return int32_t(neu.fID);
        };
        const int32_t gkkOP = opErstellen(*soll, true);
        const int32_t subOP = opErstellen(*haben, false);

        // The flag applies to the two AddOP calls below and has to be cleared on both ways out, or
        // it would still be set for the next item a user adds.
        addHFUZahlung = true;
        std::vector<int32_t> details;
        try {
            for (int32_t id : {gkkOP, subOP})
                details.push_back(AddOP(id, false, 0));
        } catch (...) {
            addHFUZahlung = false;
            throw;
        }
        addHFUZahlung = false;
        for (int32_t did : details) {
            TZahlungsZeileDetail d;
            // A detail id of 0 means that the item did not get into the proposal. The exception
            // then gives up the whole rebooking, because half of it would pay the wrong total.
            if (did == 0 || !OPLiesID(d, did))
                throw Exception(QStringLiteral("Der offene Posten der Umbuchung ist nicht in den Zahlungsvorschlag zu übernehmen."));
            // This link marks the new details as copies of the invoice's detail.
            // AlleHFUZahlungenLoeschen relies on it: originals have 0 here.
            d.fGKKOrigZVZD_ID = zvzd.fID;
            // A rate of 25 is the sum of both parts and sets both flags, 20 and 5 set one each,
            // and another rate sets neither.
            d.fGKK20Prozent = prozentsatz == Currency(20) || prozentsatz == Currency(25);
            d.fGKK5Prozent = prozentsatz == Currency(5) || prozentsatz == Currency(25);
            if (userEdit) {
                d.SGKKEdit_MBenutzer(mandantInfo ? mandantInfo->Benutzer() : nullptr);
                d.SGKKEdit_DatumUndZeit(TDateTime::Now());
            }
            d.GetPB()->Update();
        }
    });
}

void TfmZahlungsverkehrD::GKKUmbuchungRueckgaengig(TZahlungsZeileDetail& zvzd, bool userEdit)
{
    // The detail serves for its id alone; the undoing itself works on the stored records.
    ZVLauf::GKKUmbuchungRueckgaengig(zvzd.fID, userEdit);
}

void TfmZahlungsverkehrD::nbHFUClick()
{
    if (fNeu || !nbHFU->isEnabled())
        return;
    // A date from an earlier query asks for confirmation first. Answering no leaves before the run
    // is saved or the list is queried.
    if (fLauf->LHFU_Datum() != TDateTime(NullDateTime)
        && UiServices().MessageDlg(QStringLiteral("Abfrage der HFU-Liste wurde bereits am ")
                                       + FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), fLauf->LHFU_DatumZeit())
                                       + QStringLiteral(" durchgeführt.\r\nSoll die Abfrage erneut durchgeführt werden? Durch eventuelle "
                                                        "Änderungen in der HFU-Liste kann es zu Änderungen\r\nim Vergleich zu bereits "
                                                        "gedruckten Auswertungen z.B. Zahlungsvorschlagslisten kommen!"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    // The run is saved before the manager works with it, so that both start from the same state.
    SpeichereZV();
    TSVAGHDAZV mgr;
    mgr.SZV(fLauf.get());
    mgr.SZVFm(this);
    if (!HFUAuswahl(mgr)) {
        UiServices().MessageDlg(QStringLiteral("Es befinden sich keine Bauleistungszahlungen im Zahlungsvorschlag!"), mtInformation, mbOKOnly, 0);
        return;
    }
    try {
        mgr.Speichern();
    } catch (...) {
        // The display is refreshed before the exception goes on, since part of the details may
        // have been stored by then.
        GlobalRefresh();
        throw;
    }
    // The order counts: reading the run after setting the time would overwrite the time again.
    OPLiesID(*fLauf, fLauf->fID);
    fLauf->SHFU_DatumZeit(mgr.ZV()->LHFU_DatumZeit());
    RunInTransaction([&] { fLauf->GetPB()->Update(); });
    GlobalRefresh();
}

void TfmZahlungsverkehrD::AlleHFUZahlungenLoeschen()
{
    if (fNeu)
        return;
    // nbHFUClick tests this date, so with it cleared the next query starts without the question
    // about repeating it.
    fLauf->SHFU_Datum(TDateTime(NullDateTime));
    SpeichereZV();
    const int32_t laufID = fLauf->fID;
    // The outer transaction spans the undoing for the whole run. A detail that an earlier pass has
    // removed fails to read and is passed over.
    RunInTransaction([&] {
        for (int32_t zid : ZVLauf::ZeilenSortiert(laufID))
            for (int32_t did : ZVLauf::DetailIDs(zid)) {
                TZahlungsZeileDetail d;
                // Only an invoice with contractor-liability copies has a rebooking to take back.
                if (OPLiesID(d, did) && d.fGKKOrigZVZD_ID == 0 && d.LGKKZahlungsZeileDetails())
                    GKKUmbuchungRueckgaengig(d, true);
            }
    });
    GlobalRefresh();
}
