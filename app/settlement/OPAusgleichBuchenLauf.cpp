// Posting a whole settlement: the selected entries one after the other inside one transaction.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "platform/WaitIndicator.h"

namespace {

// From this many items on (besides the main one) a settlement always works with a rebooking.
int opLaufUmbuchungAb()
{
    return TIniFile(GetProgIniName(QString())).ReadInteger(QStringLiteral("Config"), QStringLiteral("OPAusgleichMitUmbuchungAb"), 20);
}

// A missing amount counts as zero, so the caller needs no null check of its own.
bool opLaufNichtNull(const TbetragRec* b) { return b && !b->CompareAllZero(); }

} // namespace

// Any one of the conditions is enough. Without a main entry the answer is no whatever the number
// of items, because the rebooking takes its voucher and account from the main entry.
bool TOPZusammenfuehrung::MitUmbuchung() const
{
    if (!FHauptOPItem)
        return false;
    if (firmenStamm && firmenStamm->fEinAus_Modus)
        return true;
    // The main entry is not counted: with the default of 20, a selection of 21 entries reaches the
    // limit and one of 20 does not.
    if (int(FSelectedList.size()) - 1 >= opLaufUmbuchungAb())
        return true;
    for (TOPBerechnungItem* e : FSelectedList) {
        if (e == FHauptOPItem)
            continue;
        // One other entry that shares the down payment or the collected kind with the main entry
        // is enough.
        if ((FHauptOPItem->ListAkontoZahlung() && e->ListAkontoZahlung())
            || (FHauptOPItem->ListVereinnahmt() && e->ListVereinnahmt()))
            return true;
    }
    return false;
}

// Posts the selection in this order: rebooking or alignment of the main period, foreign-currency
// items, offsetting entries, remaining entries, remainder. restIstNull asks for the remainder to
// be posted as an exchange difference; isRev marks a run started by BucheRueckZusammenfuehrung.
void TOPZusammenfuehrung::ErstelleBuchungen(bool restIstNull, bool isRev)
{
    frestIstNull = restIstNull;
    FAnzahlSchonGebucht = 0;
    // A copy of the selection, so the loops keep their entries even if FSelectedList changes while
    // posting.
    const std::vector<TOPBerechnungItem*> auswahl = FSelectedList;
    const int umbuchungAb = opLaufUmbuchungAb();
    const bool mitUmbuchung = MitUmbuchung();
    // The offsetting line of a failed run is taken back with it.
    const int32_t letzteGegenbuchung = FLetzteGegenbuchung_ID;

    auto ueberRueckZusammenfuehrung = [&](TOPBerechnungItem* e) {
        // Also false for the whole loop of a rebooking run, since FHauptOPItem is null by then;
        // there the entries all go through ErstelleSkontoBuchung.
        if (isRev || !FHauptOPItem || !e->LOPHeader() || !FHauptOPItem->LOPHeader())
            return false;
        TOPHeader& oph = *e->LOPHeader();
        // An item of the main item's kind but with a later date is posted from its own side: with
        // the main invoice dated 3 May, an invoice of 10 May goes through the reverse settlement.
        if (int(oph.LArt_Nr()) == FHauptHeaderArt && oph.LOP_Datum().Value() > FHauptOPItem->LOPHeader()->LOP_Datum().Value())
            return true;
        if (FHauptHeaderArt != ohaRechnung)
            return false;
        if (oph.LArt_Nr() == opZahlung)
            return true;
        const TbetragRec* nachher = e->LAktSummeOffen();
        // Under a main invoice, an item that ends up with nothing open goes the reverse way too,
        // unless it is a credit note. A missing open amount counts as nothing open.
        return e != FHauptOPItem && (!nachher || nachher->CompareAllZero()) && oph.LArt_Nr() != opGutschrift;
    };

    WaitIndicator().Init(0, int64_t(auswahl.size()), QStringLiteral("OPs und Skontobuchungen werden erstellt..."));
    // What the rebooking replaces for the run; put back however the run ends.
    struct Zurueck {
        TOPZusammenfuehrung& z;
        ~Zurueck()
        {
            // After a successful run the main entry and the payment are already back, so these two
            // conditions apply only when an exception leaves the function.
            if (z.fGesicherterHauptOP) {
                z.FHauptOPItem = z.fGesicherterHauptOP;
                z.fGesicherterHauptOP = nullptr;
            }
            if (z.fGesicherteZahlungsKB)
                z.fZahlungsKB = std::move(z.fGesicherteZahlungsKB);
            // While the main entry was replaced its payment counted towards the rest.
            z.restNeuBerechnen();
            // A set fUmbSoll is what switches the loop to rebooking, so it must not survive into
            // the next run.
            z.fUmbSoll.reset();
            z.fUmbHaben.reset();
            z.fUmbBetrag.reset();
        }
    } zurueck {*this};
    // The guard above lives outside the try. On failure the handler therefore runs first, and the
    // replaced members are put back afterwards.
    try {
        // Everything of the run is one write: a failure at any entry takes back the earlier ones.
        RunInTransaction([&] {
            if (mitUmbuchung) {
                FHauptOPItem->FillSelectedJHUVA();
                if (FOnOPZahlen) {
                    bool geaendert = false;
                    FOnOPZahlen(FHauptOPItem, nullptr, nullptr, true, geaendert);
                }
                // Needs FHauptOPItem and the current payment, so it comes before the main entry is
                // set aside. From then on the main entry is posted in the loop against the
                // rebooking like the others.
                umbuchungErstellen();
                fGesicherterHauptOP = FHauptOPItem;
                FHauptOPItem = nullptr;
                // Shown only when the number of items reached the limit, not when a setting or the
                // kind of an entry forced the rebooking.
                if (int(auswahl.size()) - 1 >= umbuchungAb)
                    glbQuestionMgr().ShowMessage(3118);
            } else {
                hauptUVAAngleichen();
            }
            fremdwaehrungBuchen();
            int64_t schritt = 0;
            // Goes through the selection twice, offsetting entries first and the others second.
            // Foreign-currency entries are skipped in both passes because fremdwaehrungBuchen has
            // dealt with them.
            for (const bool gegenverrechnung : {true, false}) {
                for (TOPBerechnungItem* e : auswahl) {
                    if (e->LIstGegenverrechnung() != gegenverrechnung || e->LIstFremdwaehrungsOP())
                        continue;
                    RunInTransaction([&] {
                        WaitIndicator().Info(++schritt, QString());
                        const bool rueck = ueberRueckZusammenfuehrung(e);
                        if (rueck) {
                            e->BucheRueckZusammenfuehrung();
                        } else {
                            // Gives this entry its own payment side and voucher from the
                            // rebooking, and has to be done before the entry posts.
                            if (fUmbSoll)
                                eintragMitUmbuchung(*e);
                            e->ErstelleSkontoBuchung(fUmbSoll != nullptr,
                                fGesicherterHauptOP ? fGesicherterHauptOP->LOPHeader() : nullptr);
                        }
                        if (e->LSofortFaelligSetzten() && e->LOPHeader() && e->LOPHeader()->fID != 0) {
                            // Read again after posting, so that writing the flag does not put
                            // older values back over what the posting stored.
                            TOPHeader oph;
                            if (OPLiesID(oph, e->LOPHeader()->fID)) {
                                oph.fSofortFaellig = true;
                                oph.GetPB()->Update();
                            }
                        }
                        ++FAnzahlSchonGebucht;
                    });
                }
            }
            // Main entry and payment are put back before the remainder is worked out, because both
            // the calculation and restAlsKursdifferenz depend on them.
            if (fGesicherterHauptOP) {
                FHauptOPItem = fGesicherterHauptOP;
                fGesicherterHauptOP = nullptr;
            }
            if (fGesicherteZahlungsKB)
                fZahlungsKB = std::move(fGesicherteZahlungsKB);
            restNeuBerechnen();
            if (restIstNull && opLaufNichtNull(FRestBetrag.get()))
                RunInTransaction([&] { restAlsKursdifferenz(); });
        });
    } catch (...) {
        // The transaction takes back the records only; the entries in memory have to forget their
        // postings separately, as does the remembered offsetting line.
        BuchungenZuruecknehmen();
        FLetzteGegenbuchung_ID = letzteGegenbuchung;
        throw;
    }
}

// Goes through the whole list, not just the selection, so it also reaches entries that posted
// nothing.
void TOPZusammenfuehrung::BuchungenZuruecknehmen()
{
    for (auto& e : fOPListe)
        e->BuchungZuruecknehmen();
}

// Writes a voucher with one line that debits and credits the main item's account with the same
// amount, so the account balance does not move. Its two sides then serve as the payment for the
// entries, chosen per entry in eintragMitUmbuchung.
void TOPZusammenfuehrung::umbuchungErstellen()
{
    TOPBerechnungItem& haupt = *FHauptOPItem;
    TOPBerechnungJHItem* hauptJH = haupt.LSelectedJH();
    if (!hauptJH || !hauptJH->LJournalHeader())
        throw Exception(QStringLiteral("Der Haupt-OP hat keinen Beleg für die Umbuchung."));
    // The amount is the total less the remainder and less the discounts of entries without
    // LPlusSkonto: 1000 with 50 left over and a discount of 20 gives 930.
    fUmbBetrag = fGesamtBetrag->CreateCopy();
    fUmbBetrag->Subtraktion(FRestBetrag.get());
    for (TOPBerechnungItem* e : FSelectedList)
        if (!e->LPlusSkonto() && e->LSkontoBetrag())
            fUmbBetrag->Subtraktion(e->LSkontoBetrag());

    TJournalHeader kopf;
    hauptJH->LJournalHeader()->AssignTo(&kopf);
    kopf.fID = 0;
    // A new voucher: the model's payment purpose stays the model's own.
    kopf.fVerwendungszweck_ID = 0;
    kopf.SQuelle(QStringLiteral("OP-Zus. UMB"));
    // The model may already have been processed; the new voucher must not inherit that state, its
    // date or its time.
    kopf.fVerarbeitet_Von_ID = 0;
    kopf.fVerarbeitet = false;
    kopf.SVerarbeitungsdatum(TDateTime());
    kopf.SVerarbeitungszeit(TDateTime());
    if (mandantInfo && mandantInfo->Benutzer())
        kopf.SBenutzer(mandantInfo->Benutzer());
    // Uses the latest of the model's date and the last movement dates of the selection: a model of
    // 3 March and a movement of 15 March give 15 March. The fiscal year follows this date.
    TDateTime datum = kopf.LBelegdatum();
    for (TOPBerechnungItem* e : FSelectedList)
        if (e->LLetzteBewegungDatum().Value() > datum.Value())
            datum = e->LLetzteBewegungDatum();
    kopf.SBelegdatum(datum);
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Belegdatum der OP-Umbuchung vorhanden!"));
    kopf.fBuchungsjahr_ID = bj->fID;
    kopf.GetPB()->Insert();
    if (kopf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Der Beleg der OP-Umbuchung kann nicht gespeichert werden."));

    TJournalZeile zeile;
    OPAutoZeile(zeile, kopf, QStringLiteral("autom. Buchung für OP-Ausgleich"), 1);
    auto soll = OPNeueSeite(haupt.LOPHeader()->fKonto_ID, *fUmbBetrag);
    // Copied before DoAdd stores either side, so the credit side starts with the same account and
    // amount as the debit side.
    auto haben = JournalBewegungKopie(*soll);
    zeile.DoAdd(soll.get(), haben.get(), true);
    // The members hold the stored movements, read back by ID. From here on fUmbSoll is set and the
    // run counts as one with rebooking.
    fUmbSoll = std::make_unique<TKontoBewegung>();
    fUmbHaben = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*fUmbSoll, soll->fID) || !OPLiesID(*fUmbHaben, haben->fID))
        throw Exception(QStringLiteral("Die Bewegungen der OP-Umbuchung fehlen."));
    // The real payment is set aside, since fZahlungsKB is replaced for each entry.
    // ErstelleBuchungen puts it back before the remainder.
    fGesicherteZahlungsKB = std::move(fZahlungsKB);
}

// Prepares one entry for ErstelleSkontoBuchung: picks its period, puts the matching side of the
// rebooking in place as the payment and points all four roles to the rebooking voucher.
void TOPZusammenfuehrung::eintragMitUmbuchung(TOPBerechnungItem& e)
{
    // Taken from the saved pointer, because FHauptOPItem is null while the rebooking is active.
    TOPBerechnungItem* haupt = fGesicherterHauptOP;
    TOPBerechnungJHItem* gewaehlt = e.LSelectedJH();
    TUVA* periode = nullptr;
    // The first period found wins, in this order of roles. An entry without any goes on with a
    // null period.
    if (gewaehlt)
        periode = gewaehlt->LUVA() ? gewaehlt->LUVA()
            : gewaehlt->LUVAAkontoAusgleich() ? gewaehlt->LUVAAkontoAusgleich()
            : gewaehlt->LUVAVereinnahmt() ? gewaehlt->LUVAVereinnahmt()
                                            : gewaehlt->LUVAAkonto();
    std::unique_ptr<TUVA> uva;
    // Works on a copy, so moving the period below does not change the one held by the voucher
    // choice.
    if (periode) {
        uva = std::make_unique<TUVA>();
        periode->AssignTo(uva.get());
    }
    TKonto hauptKonto;
    const bool kunde = haupt && haupt->LOPHeader() && OPLiesID(hauptKonto, haupt->LOPHeader()->fKonto_ID)
        && hauptKonto.LKontoart_Nr() == kaKundenkonto;
    const bool istHaupt = &e == haupt;
    // For a customer the main entry takes the debit side and the others the credit side. For any
    // other kind of account it is the other way round, so the main entry always faces the rest.
    TKontoBewegung* seite = kunde == istHaupt ? fUmbSoll.get() : fUmbHaben.get();
    fZahlungsKB = std::make_unique<TKontoBewegung>();
    seite->AssignTo(fZahlungsKB.get());
    TJournalHeader kopf;
    if (!OPLiesID(kopf, fUmbSoll->fJouHead_ID))
        throw Exception(QStringLiteral("Der Beleg der OP-Umbuchung fehlt."));
    // A period of an earlier month moves to the rebooking's own month.
    int jahr = 0, monat = 0, tag = 0;
    kopf.LBelegdatum().DecodeDate(jahr, monat, tag);
    // Periods are compared as year times 100 plus month: a voucher of 15 March 2024 gives 202403,
    // so 202402 is moved and 202403 stays. If the tax office cannot be read, the entry is left
    // without a period.
    if (uva && int32_t(uva->fMwst_Periode) < jahr * 100 + monat) {
        TBaseHausfinanzamt hf;
        std::unique_ptr<TUVA> neu;
        if (OPLiesID(hf, uva->fHausfinanzamt_ID))
            neu = TUVA::CreateUVAByDate(&hf, kopf.LBelegdatum());
        uva = std::move(neu);
    }
    e.JHAuswahlAlleRollen(kopf, fUmbSoll.get(), uva.get());
    if (istHaupt) {
        // The main entry pays the rebooked amount with the sign turned and without discount: 930
        // becomes -930. The steuer and EA list is filled again afterwards, because it follows the
        // new amounts.
        auto null = fUmbBetrag->CreateCopy();
        null->SetZero();
        e.SSkontoBetrag(null.get());
        auto zahlung = fUmbBetrag->CreateCopy();
        zahlung->Multiplikation(-1.0, false);
        e.SZahlbetrag(zahlung.get());
        e.FillGesamtListeFuerSteuerUndEA();
    }
}

// Settles the foreign-currency entries together. A conversion line puts their sum and its
// converted value on the settlement's account, the payment clears the converted side through an
// auxiliary item, and a settlement of its own uses the foreign side as payment.
void TOPZusammenfuehrung::fremdwaehrungBuchen()
{
    std::vector<TOPBerechnungItem*> fw;
    for (TOPBerechnungItem* e : FSelectedList)
        if (e->LIstFremdwaehrungsOP())
            fw.push_back(e);
    if (fw.empty())
        return;
    std::unique_ptr<TbetragRec> summe;
    for (TOPBerechnungItem* e : fw) {
        // An entry without a payment adds nothing. If none has one, summe stays empty and the
        // check below throws.
        if (!e->LZahlbetrag())
            continue;
        if (!summe)
            summe = e->LZahlbetrag()->CreateCopy();
        else
            summe->Addition(e->LZahlbetrag());
    }
    if (!summe || !fZahlungsKB)
        throw Exception(QStringLiteral("Offene Posten in Fremdwährung brauchen eine Zahlung zum Ausgleich."));
    TJournalHeader kopf;
    if (!OPLiesID(kopf, fZahlungsKB->fJouHead_ID))
        throw Exception(QStringLiteral("Der Beleg der Zahlung fehlt."));
    // The conversion line gets the sort number of the payment's line, or 1 if that line cannot be
    // read.
    int32_t sort = 1;
    {
        TBaseJournalZeile zz;
        if (OPLiesID(zz, fZahlungsKB->fJouZeile_ID))
            sort = zz.fhauptZeileSort;
    }
    // Converts a copy, because summe is still needed in the foreign currency for the other side.
    auto umgerechnet = summe->CreateCopy();
    umgerechnet->Umrechnen(FRestBetrag->LWaehrungPrimaer());
    auto fwSeite = OPNeueSeite(fKonto->fID, *summe);
    auto heimSeite = OPNeueSeite(fKonto->fID, *umgerechnet);
    TJournalZeile zeile;
    OPAutoZeile(zeile, kopf, QStringLiteral("autom. FW"), sort);
    // For a vendor account the foreign amount is debited and the converted one credited; for any
    // other kind the sides are swapped.
    if (fKonto->LKontoart_Nr() == kaLieferantenkonto)
        zeile.DoAdd(fwSeite.get(), heimSeite.get(), true);
    else
        zeile.DoAdd(heimSeite.get(), fwSeite.get(), true);

    // The auxiliary item of the converted side is settled by the payment at once.
    const QString waehrung = FRestBetrag->LWaehrungPrimaer() ? FRestBetrag->LWaehrungPrimaer()->Bezeichnung : QString();
    TOPHeader hilf;
    bool frei = false;
    for (int versuch = 0; versuch < 100 && !frei; ++versuch) {
        // For voucher 4711 and EUR the first try is FW_4711_EUR, then FW1_4711_EUR, up to
        // FW99_4711_EUR.
        const QString praefix = versuch == 0 ? QStringLiteral("FW") : QStringLiteral("FW%1").arg(versuch);
        const QString nummer = praefix + QStringLiteral("_") + kopf.LBelegnummer() + QStringLiteral("_") + waehrung;
        if (OPNummerBelegt(*fKonto, nummer))
            continue;
        hilf.Init();
        hilf.SKonto(fKonto.get());
        hilf.SOP_Nummer(nummer);
        hilf.SOP_Datum(kopf.LBelegdatum());
        hilf.SValuta(kopf.LBelegdatum());
        hilf.fBelegart_ID = kopf.fBelegart_ID;
        hilf.fWaehrung_ID = FRestBetrag->LWaehrungPrimaer() ? FRestBetrag->LWaehrungPrimaer()->ID : 0;
        hilf.GetPB()->Insert();
        frei = hilf.GetPB()->status() == 0;
    }
    // Without a stored item no movement may be written for it.
    if (!frei)
        throw Exception(QStringLiteral("Für den Fremdwährungsausgleich ist keine freie OP-Nummer mehr vorhanden."));
    TKontoBewegung heimKB, zahlungKB;
    if (!OPLiesID(heimKB, heimSeite->fID) || !OPLiesID(zahlungKB, fZahlungsKB->fID))
        throw Exception(QStringLiteral("Die Bewegungen des Fremdwährungsausgleichs fehlen."));
    auto minus = umgerechnet->CreateCopy();
    minus->Multiplikation(-1.0, false);
    // The auxiliary item takes the converted amount from the conversion line and the same amount
    // negated from the payment, for example 120 and -120, so the two cancel out.
    ErstelleOPBewegungenDirekt(hilf, &heimKB, umgerechnet.get(), nullptr, nullptr, nullptr);
    ErstelleOPBewegungenDirekt(hilf, &zahlungKB, minus.get(), nullptr, nullptr, nullptr);

    TKontoBewegung fwKB;
    if (!OPLiesID(fwKB, fwSeite->fID))
        throw Exception(QStringLiteral("Die Fremdwährungsbewegung fehlt."));
    TOPZusammenfuehrung sub;
    sub.SZahlungsKB(&fwKB);
    sub.CopyOPItemsFrom(*this, true);
    sub.ErstelleBuchungen(true, false);
    // The nested settlement posted with entries of its own, so the ones here have to be marked by
    // hand.
    for (TOPBerechnungItem* e : fw)
        e->SBereitsGebucht(true);
}

// Moves the main entry to the latest period found in the selection for its own tax office. With
// the main entry at 202401 and others at 202402 and 202403 it gets 202403. Only runs without
// rebooking need this, since a rebooking sets the periods per entry.
void TOPZusammenfuehrung::hauptUVAAngleichen()
{
    TOPBerechnungJHItem* hauptJH = FHauptOPItem ? FHauptOPItem->LSelectedJH() : nullptr;
    if (!hauptJH || !hauptJH->LUVA())
        return;
    const int32_t finanzamt = hauptJH->LUVA()->fHausfinanzamt_ID;
    TUVA* spaeteste = nullptr;
    for (TOPBerechnungItem* e : FSelectedList) {
        TOPBerechnungJHItem* jh = e->LSelectedJH();
        TUVA* uva = jh ? jh->LUVA() : nullptr;
        // Periods of another tax office are passed over, as they cannot be used for the main
        // entry.
        if (uva && uva->fHausfinanzamt_ID == finanzamt && (!spaeteste || uva->fMwst_Periode > spaeteste->fMwst_Periode))
            spaeteste = uva;
    }
    if (!spaeteste)
        return;
    // The setters copy: the source may be the main entry's own period.
    TUVA periode;
    spaeteste->AssignTo(&periode);
    hauptJH->SUVA(&periode);
    hauptJH->SUVAAkonto(&periode);
    hauptJH->SUVAAkontoAusgleich(&periode);
    hauptJH->SUVAVereinnahmt(&periode);
    hauptJH->SUVABereitsAusgewaehlt(true);
}

// Posts what is left in FRestBetrag by one of two ways: against the main item if there is one,
// otherwise against the payment and the movement of the main voucher choice.
void TOPZusammenfuehrung::restAlsKursdifferenz()
{
    if (fHauptOP) {
        TOPHeader oph;
        if (!OPLiesID(oph, fHauptOP->fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(fHauptOP->fID));
        // The difference is posted with reference to the movement that created the item, so
        // without it the run fails and is taken back.
        TOPBewegung* entstehung = FHauptOPItem ? FHauptOPItem->LEntstehung() : nullptr;
        if (!entstehung)
            throw Exception(QStringLiteral("Der Haupt-OP hat keine Entstehungsbewegung; der Restbetrag kann nicht gebucht werden."));
        BucheOPKursdiff(nullptr, *FRestBetrag, Currency(1), entstehung, true, false);
        // The item was read before the difference was posted. Clearing its cache and reading it
        // again lets the paid state take the new movement into account.
        oph.ClearCache();
        if (!OPLiesID(oph, fHauptOP->fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(fHauptOP->fID));
        if (oph.UpdateBezahlt(true, false))
            oph.GetPB()->Update();
        return;
    }
    TOPBerechnungJHItem* jh = LHauptJHItem();
    if (!jh || !jh->LKontoBewegung() || !fZahlungsKB)
        throw Exception(QStringLiteral("Der OP-Ausgleich hat keine Zahlung; der Restbetrag kann nicht gebucht werden."));
    TKontoBewegung kb;
    if (!OPLiesID(kb, jh->LKontoBewegung()->fID))
        throw Exception(QStringLiteral("Kontobewegung %1 fehlt.").arg(jh->LKontoBewegung()->fID));
    // Equal signs of the two movements keep the remainder as it is, opposite signs turn it: 1 * -1
    // gives -1.
    const Currency faktor(kb.LOPVorzeichen() * fZahlungsKB->LOPVorzeichen());
    BucheOPKursdiff(&kb, *FRestBetrag, faktor, nullptr, false, false);
}
