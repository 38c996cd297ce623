// The booking dialog's pre-save dialogs of a line: the VAT payment date of import VAT and the
// period of a VAT return already printed, the donor and national-bank data of a side, the
// archive document used twice, a side with cost accounting while its entry is not available;
// and the post-save steps the check sum and the partly taxable split take.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/booking/FUstEntr.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/Spender.h"
#include "app/masterdata/StammLesen.h"
#include "app/services/HBBase.h"
#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Asks the questions a line must have answered before it is saved, and takes the steps that change
// stored vouchers, splits and open items. A refused question throws, which stops the save. The VAT
// choices are shared state: UstPeriodenWaehlen remembers date and periods across the lines of a
// voucher, UstWahlVergessen drops them, and UstWahlInDenBeleg writes them into earlier lines.
// Periods are numbers of year times 100 plus month, so a day in March 2024 gives 202403. The
// open-item methods collect ids before they write, and recount an item's paid state after its
// movements changed.
int32_t buchenDSPeriodeVon(TDateTime d)
{
    const QDate q = d.ToDate();
    return q.year() * 100 + q.month();
}

} // namespace

// The movement is copied into a TKontoBewegung because the VAT collective account is asked there.
// No collective account, or one without a payment date, means no import VAT here.
bool TfmBuchenD::IstEUStBewegung(TBaseKontoBewegung& kb)
{
    TKontoBewegung such;
    kb.AssignTo(&such);
    auto sammel = such.LMwst_Sammelkonto();
    return sammel && sammel->fEntrDatumEnabled && sammel->LSteuer_Art_Nr() == svEinfuhr;
}

// NullDateTime and -1 stand for "not chosen yet". UstPeriodenWaehlen tests for exactly these
// values, so resetting them makes it ask again.
void TfmBuchenD::UstWahlVergessen()
{
    SavedUst_Entr = TDateTime(NullDateTime);
    SavedMwst_Periode = -1;
    SavedMwst_PeriodeEust = -1;
}

// Works in three stages: collect the sides concerned, ask for the import VAT date, then ask for a
// period where the return is already printed. Only when every question is answered do the results
// go into the line and, in a split, into the earlier lines. A refusal throws before any movement
// is changed.
void TfmBuchenD::UstPeriodenWaehlen()
{
    const TDateTime beleg = TDateTime::FromDate(BelegDatum());
    // Remembered choices belong to the original document date; for another date they no longer
    // hold and are dropped.
    if (beleg != OrigBelegdatum)
        UstWahlVergessen();
    const bool gewaehlt = SavedUst_Entr != TDateTime(NullDateTime);
    TDateTime ustDatum = gewaehlt ? SavedUst_Entr : beleg;
    // Without a remembered choice the period follows from the date: a voucher of 28 March 2024
    // starts with 202403 for both kinds. Ordinary and import VAT are tracked apart because they
    // can end in different periods.
    int32_t periode = SavedMwst_Periode != -1 ? SavedMwst_Periode : buchenDSPeriodeVon(ustDatum);
    int32_t periodeEust = SavedMwst_PeriodeEust != -1 ? SavedMwst_PeriodeEust : buchenDSPeriodeVon(ustDatum);

    // A side asked for its choices: the line's own, or a main movement of the voucher's earlier lines.
    struct Seite {
        TBaseKontoBewegung* kb;
        bool sach, eust;
        QString zeile;
        bool eigen;
    };
    std::vector<Seite> eigene;
    bool mitDetail = false;
    for (QLineEdit* ed : {edSoll, edHaben}) {
        TBaseKontoBewegung* kb = ed == edSoll ? fSoll.get() : fHaben.get();
        if (!SeiteNimmtTeil(ed) || !kb || kb->fKonto_ID == 0)
            continue;
        auto k = KontoZu(ed);
        const bool sach = k && k->LKontoart_Nr() == kaSachkonto;
        // Import VAT is looked up for general-ledger sides only; a personal account takes part
        // with eust false.
        eigene.push_back({kb, sach, sach && IstEUStBewegung(*kb), fZeile->IdText(), true});
        mitDetail = mitDetail || kb->fUVA_Detail_ID != 0;
    }
    // In a split the voucher's earlier lines are asked in their order before the line, each for
    // its own movements, once the date changed or the line reports VAT.
    const bool belegWeit = !NoSplit() && fHeader && fHeader->fID != 0 && (mitDetail || beleg != OrigBelegdatum);
    // Owns the copies that seiten points to, so it has to live as long as seiten. Each copy is a
    // separate heap object, which keeps its address valid while the vector grows.
    std::vector<std::unique_ptr<TBaseKontoBewegung>> frueher;
    std::vector<Seite> seiten;
    if (belegWeit) {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
        std::vector<std::pair<int32_t, QString>> zeilen;
        // The key starts at the voucher's first line and the loop ends at split number 2: lines
        // numbered 0, 1, 1, 2 give the first three. The line being saved is left out, since its
        // current state is in fSoll and fHaben and not in the table.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == fHeader->fID && z.finSplitt_Nummer < 2; z.GetPB()->Next())
            if (!fZeile || z.fID != fZeile->fID)
                zeilen.emplace_back(int32_t(z.fID), z.IdText());
        for (const auto& [id, text] : zeilen) {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Zeile(id);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == id; m.GetPB()->Next()) {
                // From earlier lines just the main movements on general-ledger accounts are asked
                // about; their remaining movements take the result later, in UstWahlInDenBeleg.
                if (m.LBuchungstyp_Nr() != btHaupt || m.LKontoart_Nr() != kaSachkonto)
                    continue;
                auto kopie = std::make_unique<TBaseKontoBewegung>();
                m.AssignTo(kopie.get());
                kopie->fID = m.fID;
                seiten.push_back({kopie.get(), true, IstEUStBewegung(*kopie), text, false});
                frueher.push_back(std::move(kopie));
            }
        }
    }
    seiten.insert(seiten.end(), eigene.begin(), eigene.end());

    // The payment date of import VAT, asked for the first side that carries it.
    for (const Seite& s : seiten) {
        if (!s.eust || SavedUst_Entr != TDateTime(NullDateTime))
            continue;
        std::unique_ptr<TfmUstEntr> f(TFormBase::CreateForm<TfmUstEntr>());
        f->fUstDatum = ustDatum;
        f->FKB = s.kb;
        if (f->ShowModal() != mrOk)
            throw Exception(QStringLiteral("Abbruch bei Ust-Entrichtungsdatum-Eingabe!"));
        ustDatum = f->fUstDatum;
        SavedUst_Entr = ustDatum;
        // The payment date moves the import VAT period alone. A voucher of 28 March 2024 with VAT
        // paid on 15 April gets 202404 here, while its ordinary period stays 202403.
        periodeEust = buchenDSPeriodeVon(ustDatum);
        // Across a split the period counts as chosen from here on, so the loop below does not ask
        // for import VAT again.
        if (belegWeit)
            SavedMwst_PeriodeEust = periodeEust;
        break;
    }

    // A booking dated into a VAT return already printed goes into the period the bookkeeper chooses.
    for (const Seite& s : seiten) {
        // A reference to the remembered value of the side's kind. Once it is filled, further sides
        // of the same kind are skipped, so each kind is asked at most once.
        int32_t& gespeichert = s.eust ? SavedMwst_PeriodeEust : SavedMwst_Periode;
        if (gespeichert != -1 || !s.sach || s.kb->fUVA_Detail_ID == 0 || s.kb->fMwst_Hausf_ID == 0)
            continue;
        const TDateTime datum = s.eust ? ustDatum : beleg;
        auto hf = StammLiesID<TBaseHausfinanzamt>(s.kb->fMwst_Hausf_ID);
        if (!hf)
            continue;
        auto uva = TUVA::CreateUVAByDate(hf.get(), datum);
        // Without a return for that date, or with one not printed yet, the period worked out above
        // stays and nobody is asked.
        if (!uva || !uva->fGedruckt)
            continue;
        const QString titel = QStringLiteral("UVA-Auswahl") + (s.eust ? QStringLiteral(" Einfuhrumsatzsteuer") : QString());
        int32_t p = 0;
        if (const auto& waehlen = BuchenDDialoge().UVAAuswaehlen) {
            const QString log = fHeader->IdText() + QStringLiteral("\r\n") + s.zeile + QStringLiteral("\r\n") + s.kb->IdText();
            p = waehlen(int32_t(hf->fID), datum, log, titel);
        } else {
            // Without the choice the booking may still go into the printed period, when the
            // bookkeeper says so: its return then has to be corrected by hand.
            const QDate d = datum.ToDate();
            if (QxrLib::FrageJaNein(QStringLiteral("UVA-Periode für das Belegdatum ") + d.toString(QStringLiteral("dd.MM.yyyy"))
                                    + QStringLiteral(" wurde bereits gedruckt!")
                                    + (s.eust ? QStringLiteral(" (Einfuhrumsatzsteuer)") : QString())
                                    + QStringLiteral("\r\nDie Auswahl einer anderen UVA-Periode ist noch nicht verfügbar.\r\n"
                                                     "Soll trotzdem in die gedruckte Periode ")
                                    + d.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" gebucht werden?")))
                p = buchenDSPeriodeVon(datum);
        }
        // 0 stands for no choice, from the selection as well as from a "no" to the question, and
        // ends the save.
        if (p == 0)
            throw Exception(QStringLiteral("Abbruch bei UVA-Perioden-Auswahl!"));
        gespeichert = p;
        (s.eust ? periodeEust : periode) = p;
    }

    // The choices go into the line and its movements.
    bool mitEust = false;
    // Only the line's own movements are changed in memory. The entries for earlier lines point to
    // copies, so changing them here would not reach the table.
    for (const Seite& s : eigene) {
        mitEust = mitEust || s.eust;
        s.kb->fMwst_Periode = s.eust ? periodeEust : periode;
    }
    fUstEntrichtdatum = mitEust ? ustDatum : beleg;
    // In a split the voucher's earlier lines take the choices of its period.
    if (belegWeit)
        UstWahlInDenBeleg(ustDatum, periode, periodeEust);
}

// Writes the choices into the voucher's other lines with split numbers below 2, in one
// transaction, so that all of them are changed or none. Ids and movements are read completely
// before the first update, which keeps the reading loops apart from the writes.
void TfmBuchenD::UstWahlInDenBeleg(TDateTime ustDatum, int32_t periode, int32_t periodeEust)
{
    const TDateTime beleg = TDateTime::FromDate(BelegDatum());
    BuchenDTransaktion([&] {
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == fHeader->fID && z.finSplitt_Nummer < 2; z.GetPB()->Next())
            if (!fZeile || z.fID != fZeile->fID)
                zeilen.push_back(int32_t(z.fID));
        for (int32_t id : zeilen) {
            std::vector<std::unique_ptr<TBaseKontoBewegung>> bewegungen;
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Zeile(id);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == id; m.GetPB()->Next()) {
                auto kopie = std::make_unique<TBaseKontoBewegung>();
                m.AssignTo(kopie.get());
                kopie->fID = m.fID;
                bewegungen.push_back(std::move(kopie));
            }
            // A side carries import VAT when its main movement does.
            bool eustSoll = false, eustHaben = false;
            // This needs a pass of its own: the main movement decides for its whole side, and
            // other movements of that side may come before it in the list.
            for (const auto& b : bewegungen)
                if (b->LBuchungstyp_Nr() == btHaupt && b->LKontoart_Nr() == kaSachkonto && IstEUStBewegung(*b))
                    (b->fSollbuchung ? eustSoll : eustHaben) = true;
            for (const auto& b : bewegungen) {
                // With import VAT on the debit side, periods 202403 and 202404 give every debit
                // movement 202404 and every credit movement 202403.
                const int32_t p = (b->fSollbuchung ? eustSoll : eustHaben) ? periodeEust : periode;
                if (b->fMwst_Periode == p)
                    continue;
                b->fMwst_Periode = p;
                // A movement without a UID period keeps 0. Dividing by 100 drops the month, so
                // 202404 is tested as 2024.
                if (b->fUID_Periode != 0 && p / 100 >= 2006)
                    b->fUID_Periode = p;
                // The record is read afresh and gets just the two periods, so its other fields
                // stay as they are stored.
                TBaseKontoBewegung gespeichert;
                gespeichert.GetPB()->SetStatusFilter({4});
                gespeichert.SetKeyID(b->fID);
                gespeichert.GetPB()->Curr();
                gespeichert.fMwst_Periode = b->fMwst_Periode;
                gespeichert.fUID_Periode = b->fUID_Periode;
                gespeichert.GetPB()->Update();
            }
            TBaseJournalZeile zeile;
            zeile.GetPB()->SetStatusFilter({4});
            zeile.SetKeyID(id);
            zeile.GetPB()->Curr();
            // One side with import VAT is enough for the line to take the payment date; otherwise
            // it carries the document date. An unchanged line is not written.
            const TDateTime datum = eustSoll || eustHaben ? ustDatum : beleg;
            if (zeile.LUST_Entrichtdatum() != datum) {
                zeile.SUST_Entrichtdatum(datum);
                zeile.GetPB()->Update();
            }
        }
    });
}

// Completes the movement in place with the national-bank and donor data its general-ledger account
// asks for. An account without these settings leaves it untouched, and cancelling either dialog
// throws.
void TfmBuchenD::OenbUndSpenderAbfragen(TBaseKontoBewegung& kb)
{
    auto sk = buchenDKSachkonto(kb.fKonto_ID);
    if (!sk)
        return;
    const TDateTime beleg = TDateTime::FromDate(BelegDatum());
    if (sk->fOeNB_Leistungsart_ID != 0 || sk->fOeNB_Leist_Nation_ID != 0) {
        // The national-bank statistics want services with foreign partners.
        auto nation = StammLiesID<TBaseNation>(kb.fMwst_Nation_ID);
        // A movement without a nation counts as foreign here; the VAT treatment below can still
        // rule it out.
        bool gilt = !nation || nation->LInterne_Zuordnung_Nr() != lrOesterreich;
        if (gilt) {
            const TMwstart art = kb.LMwst_Art_Nr();
            auto detail = StammLiesID<TBaseUVADetail>(kb.fUVA_Detail_ID);
            const TKUUIDLieferart ku = kb.LKU_UID_Lieferart_Nr();
            const TLIUIDLieferart li = kb.LLI_UID_Lieferart_Nr();
            gilt = (art == maUmsatzsteuer && (ku == lkDreiecksgeschaeft || ku == lkBauleistung || ku == lkReverseCharge))
                   || (art == maVorsteuer && (li == llEmpfaenger || li == llBauleistung))
                   || (art == maVorsteuer && detail && detail->fCode == 77) || art == maKeine;
        }
        // A movement with a tax office is reported only if that office belongs to Austria. An
        // office or nation that cannot be read rules it out too, while a movement without an
        // office passes.
        if (gilt && kb.fMwst_Hausf_ID != 0) {
            auto hf = StammLiesID<TBaseHausfinanzamt>(kb.fMwst_Hausf_ID);
            auto hfNation = hf ? StammLiesID<TBaseNation>(hf->fNation_ID) : nullptr;
            gilt = hfNation && hfNation->LInterne_Zuordnung_Nr() == lrOesterreich;
        }
        // The document type's service kind fills a gap and does not replace one already set. The
        // nation is not preset, so the dialog below still opens while that is missing.
        if (gilt && miBilanzierungsoptionenausBelegartverwenden->isChecked() && fBelegart && kb.fOeNB_Leistungsart_ID == 0)
            kb.fOeNB_Leistungsart_ID = fBelegart->fBIL_OeNB_Leistart_ID;
        if (!gilt) {
            kb.fOeNB_Leistungsart_ID = 0;
            kb.fOeNB_Leist_Nation_ID = 0;
        } else {
            auto leistung = StammLiesID<TBaseOeNBLeistungsart>(kb.fOeNB_Leistungsart_ID);
            // An empty limit means open-ended. A service valid until 31 December 2023 is invalid
            // for a voucher of 5 January 2024, so the dialog opens although both fields are
            // filled.
            const bool ungueltig = leistung
                && ((leistung->LGueltigVon() != TDateTime(NullDateTime) && leistung->LGueltigVon() > beleg)
                    || (leistung->LGueltigBis() != TDateTime(NullDateTime) && leistung->LGueltigBis() < beleg));
            if (miOeNBImmerAnzeigen->isChecked() || kb.fOeNB_Leistungsart_ID == 0 || kb.fOeNB_Leist_Nation_ID == 0 || ungueltig) {
                // The dialog edits a copy, and its three fields reach the movement after OK only.
                TKontoBewegung arbeit;
                kb.AssignTo(&arbeit);
                arbeit.fID = kb.fID;
                // Opened as its own editor opens it: on the movement's data, which OK takes over.
                std::unique_ptr<TfmOenbKontoeinstellung> f(TFormBaseDetail::CreateForParent<TfmOenbKontoeinstellung>(nullptr, nullptr));
                f->SetKontoBewegung(&arbeit);
                if (f->ShowData(dmChange) != mrOk)
                    throw Exception(QStringLiteral("Abbruch bei Eingabe der Leistungsart!"));
                kb.fOeNB_Leistungsart_ID = arbeit.fOeNB_Leistungsart_ID;
                kb.fOeNB_Leist_Nation_ID = arbeit.fOeNB_Leist_Nation_ID;
                kb.fOeNB_IstExport = arbeit.fOeNB_IstExport;
                auto gewaehlt = StammLiesID<TBaseNation>(kb.fOeNB_Leist_Nation_ID);
                // Choosing Austria as the partner's nation means there is nothing to report, so
                // both ids are cleared again.
                if (gewaehlt && gewaehlt->LInterne_Zuordnung_Nr() == lrOesterreich) {
                    kb.fOeNB_Leistungsart_ID = 0;
                    kb.fOeNB_Leist_Nation_ID = 0;
                }
            }
        }
    }
    if (sk->fIstSpendenkonto) {
        std::unique_ptr<TfmSpendenKontoeinstellung> f(TFormBase::CreateForm<TfmSpendenKontoeinstellung>());
        // This dialog receives the movement itself rather than a copy, so its entries are not
        // copied back here.
        f->KontoBewegung = &kb;
        f->SpenderID = kb.fSpender_ID;
        if (f->ShowModal() != mrOk)
            throw Exception(QStringLiteral("Abbruch bei Eingabe der Spender Daten!"));
    }
}

// Writes the data chosen for the voucher's main movement into its stored record. Moving the member
// into a local empties it at once, so a choice is written at most once, even if this method
// throws.
void TfmBuchenD::HauptGegenseiteSchreiben()
{
    const std::unique_ptr<TBaseKontoBewegung> haupt = std::move(fHauptGegenseite);
    if (!haupt)
        return;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyID(haupt->fID);
    m.GetPB()->Curr();
    if (m.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Hauptbuchung des Belegs fehlt."));
    // Only the fields of the two dialogs are taken over; the rest of the main movement stays as
    // stored.
    m.fOeNB_Leistungsart_ID = haupt->fOeNB_Leistungsart_ID;
    m.fOeNB_Leist_Nation_ID = haupt->fOeNB_Leist_Nation_ID;
    m.fOeNB_IstExport = haupt->fOeNB_IstExport;
    m.fSpender_ID = haupt->fSpender_ID;
    m.GetPB()->Update();
}

// The number goes into the header first, because the header itself is asked whether the document
// is in use elsewhere. The override flag is cleared on every call, so consent given for an earlier
// line does not carry over.
void TfmBuchenD::BelegMehrfachVerwendungPruefen()
{
    const QString ext = ExtBelegnummerZumSpeichern();
    fHeader->SExterneUID(ext);
    OverrideBelegarchBelMultiUse = false;
    if (!glbBelegArchivAktiv)
        return;
    // The number the voucher came with may stay without a question: changing such a voucher does
    // not attach the document anew.
    if (!OrigExtBelegnummerKorr.isEmpty() && ext == OrigExtBelegnummerKorr) {
        OverrideBelegarchBelMultiUse = true;
        return;
    }
    if ((fBelegart && fBelegart->fBelegarchBelMultiUse) || !fHeader->GetUID_still_in_use(ext))
        return;
    if (!QxrLib::FrageJaNein(QStringLiteral("Der Beleg ist bereits bei mindestens einer anderen Buchung hinterlegt.\r\n"
                                            "Laut Belegart ist die mehrfache Zuordnung nicht erlaubt!\r\n"
                                            "Buchung trotzdem durchführen und Beleg mehrfach zuordnen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    OverrideBelegarchBelMultiUse = true;
}

// Returns the side's general-ledger account if it needs cost accounting, otherwise null; the
// caller owns the result. A reserved account takes precedence over the booked one. If the counter
// side is booked on the same account, no cost entry is expected.
std::unique_ptr<TBaseSachkonto> TfmBuchenD::KoreSachkontoZu(TBaseKontoBewegung& kb, TBaseKontoBewegung* gegen) const
{
    const int32_t konto = kb.fVormerk_Konto_ID != 0 ? int32_t(kb.fVormerk_Konto_ID) : int32_t(kb.fKonto_ID);
    if (konto == 0 || (gegen && gegen->fKonto_ID == konto))
        return nullptr;
    auto sk = buchenDKSachkonto(konto);
    if (!sk || sk->LKostenrechnung_Nr() == kkOhne)
        return nullptr;
    return sk;
}

// Asks just when no cost entry is installed and a side taking part needs one. fOhneKore starts as
// false and becomes true on consent only, so an earlier agreement does not cover the next line.
// The counter side is passed along only if it takes part as well.
void TfmBuchenD::KoreNichtVerfuegbarPruefen()
{
    fOhneKore = false;
    if (BuchenDDialoge().KoreErfassen)
        return;
    const bool teilSoll = SeiteNimmtTeil(edSoll), teilHaben = SeiteNimmtTeil(edHaben);
    QStringList konten;
    if (teilSoll)
        if (auto sk = KoreSachkontoZu(*fSoll, teilHaben ? fHaben.get() : nullptr))
            konten << sk->LKtonr().trimmed();
    if (teilHaben)
        if (auto sk = KoreSachkontoZu(*fHaben, teilSoll ? fSoll.get() : nullptr))
            konten << sk->LKtonr().trimmed();
    if (konten.isEmpty())
        return;
    // The line is not booked without its cost movements unless the bookkeeper agrees.
    if (!QxrLib::FrageJaNein(QStringLiteral("Die Kostenrechnung ist nicht verfügbar: für das Sachkonto ")
                             + konten.join(QStringLiteral(", "))
                             + QStringLiteral(" werden keine Kostenrechnungsbuchungen erfasst.\r\nBuchung ohne Kostenrechnung durchführen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Kore-Buchung!"));
    fOhneKore = true;
}

// Concerns foreign currency alone. 0 USD against 5 EUR is refused unless the document type settles
// items, in which case it is asked about; 100 USD against 0 EUR is also asked about. If both
// amounts are zero, this check lets the line through without a question.
void TfmBuchenD::NullbetragPruefen()
{
    if (InternerAdmin)
        return;
    const TbetragRec& brutto = beBrutto->Betrag();
    const TWaehrungDaten* primaer = brutto.LWaehrungPrimaer();
    auto weh = primaer ? StammLiesID<TWaehrung>(primaer->ID) : nullptr;
    if (!weh || !weh->LIstFremdwaehrung())
        return;
    const bool primaerNull = brutto.LBetragPrimaer() == Currency();
    const bool inlandNull = brutto.LBetragInland() == Currency();
    if (primaerNull && !inlandNull && (!fBelegart || fBelegart->LOP_Bearbeitung_Nr() != opAusgleich))
        throw EValidationViolation(QStringLiteral("Fremdwährung mit Null ist nur mit einer \"Zahlungs-Belegart\" erlaubt. "));
    if (primaerNull != inlandNull
        && !QxrLib::FrageJaNein(QStringLiteral("Achtung ein Betrag ist Null! Soll die Buchung trotzdem durchgeführt werden?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch weil Betrag Null!"));
}

Currency TfmBuchenD::PruefSummeZeile()
{
    // Within an open split only the voucher's first line counts.
    if (!NoSplit() && FSplitEroeffnet && ErsteSplitZeileID() != fZeile->fID)
        return Currency();
    if (isNurSteuer)
        return beMwst->Betrag().LBetragPrimaer();
    bool gegenUVA = false;
    for (TBaseKontoBewegung* kb : {fSoll.get(), fHaben.get()}) {
        // The flag is read from the stored movement, so one with id 0, which has not been stored
        // yet, cannot contribute it.
        if (!kb || kb->fID == 0)
            continue;
        TKontoBewegung gespeichert;
        gespeichert.GetPB()->SetStatusFilter({4, 9});
        gespeichert.SetKeyID(kb->fID);
        gespeichert.GetPB()->Curr();
        gegenUVA = gegenUVA || (gespeichert.GetPB()->status() == 0 && gespeichert.fMitGegenUVADetail);
    }
    // For 100 net plus 20 VAT the line counts 100 if a side was booked with a counter VAT detail,
    // otherwise 120. A pure tax line has already returned its VAT amount above.
    return (gegenUVA ? beNetto : beBrutto)->Betrag().LBetragPrimaer();
}

// Rebuilds from stored movements what the voucher contributed to the check sum. With a
// general-ledger main movement of 100 and a VAT movement of 20 the share is 120; a main movement
// on a personal account counts as it stands. Without a main movement the share is zero.
Currency TfmBuchenD::PruefSummeAnteilKopf(TJournalHeader& kopf)
{
    std::unique_ptr<TKontoBewegung> haupt = kopf.CreateHauptKtoBew();
    if (!haupt)
        return Currency();
    auto primaer = [](TKontoBewegung& m) {
        TbetragRec* b = m.LKonto_Betrag();
        return b ? b->LBetragPrimaer() : Currency();
    };
    Currency anteil = primaer(*haupt);
    // Booked with a counter VAT detail the line counted by its net amount alone.
    if (haupt->LKontoart_Nr() == kaSachkonto && !haupt->fMitGegenUVADetail)
        if (std::unique_ptr<TKontoBewegung> mwst = haupt->SucheMwstKto())
            anteil += primaer(*mwst);
    return anteil;
}

void TfmBuchenD::TwStbAufteilen()
{
    // The visibility test is needed because TwStbBoxAnpassen can hide the box and leave it ticked.
    if (!cbTwStb->isVisibleTo(gbBetrag) || !cbTwStb->isChecked())
        return;
    int32_t letzte = 0;
    // The results leave the transaction through these locals and reach the members after it has
    // succeeded. If the split fails, fSoll and fHaben are still the dialog's former objects.
    std::unique_ptr<TBaseKontoBewegung> soll, haben;
    try {
        BuchenDTransaktion([&] {
            TJournalZeile z;
            z.GetPB()->SetStatusFilter({4});
            z.SetKeyID(fZeile->fID);
            z.GetPB()->Curr();
            z.TwStbAufteilen();
            // The line object holds the last line of the split; the dialog goes on with it.
            letzte = z.fID;
            for (auto [m, ziel] : {std::pair {z.FastSollKontoRec(), &soll}, std::pair {z.FastHabenKontoRec(), &haben}})
                if (m) {
                    *ziel = JournalBewegungKopie(*m);
                    (*ziel)->fID = m->fID;
                }
        });
    } catch (const Exception& e) {
        throw Exception(e.Message() + QStringLiteral("\r\n\r\nTeilweise Steuerbar Aufteilung nicht durchgeführt!"));
    }
    if (letzte == 0)
        return;
    fZeile->GetPB()->SetStatusFilter({4, 9});
    fZeile->SetKeyID(letzte);
    fZeile->GetPB()->Curr();
    // The line object now holds another record, so what it cached for the former line has to go.
    fZeile->ClearCache();
    if (soll)
        fSoll = std::move(soll);
    if (haben)
        fHaben = std::move(haben);
}

// Carries a changed document date or number into the voucher's cost movements and open items. An
// empty original date or number counts as unchanged, and if neither differs nothing is read or
// written. ohneZeile names the line to leave out; 0 leaves out none.
void TfmBuchenD::BelegAenderungUebertragen(int32_t ohneZeile)
{
    const TDateTime datumNeu = fHeader->LBelegdatum();
    const QString nummerNeu = fHeader->LBelegnummer().trimmed();
    const bool datumGeaendert = OrigBelegdatum != TDateTime() && OrigBelegdatum != TDateTime(NullDateTime)
        && OrigBelegdatum != datumNeu;
    const bool nummerGeaendert = !OrigBelegnummer.trimmed().isEmpty() && OrigBelegnummer.trimmed() != nummerNeu;
    if (!datumGeaendert && !nummerGeaendert)
        return;
    // A signed number of days. Moving a voucher from 10 to 25 March gives 15, so a cost movement
    // of 12 March goes to 27 March; moving it back gives -15. The document date itself is
    // replaced, not shifted.
    const double tage = datumGeaendert ? datumNeu.Value() - OrigBelegdatum.Value() : 0.0;
    // The voucher's stored movements, line by line; the line saved now is written anew by its save.
    std::vector<int32_t> bewegungen;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(fHeader->fID, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == fHeader->fID; z.GetPB()->Next()) {
        if (ohneZeile != 0 && z.fID == ohneZeile)
            continue;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(z.fID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == z.fID; m.GetPB()->Next())
            bewegungen.push_back(m.fID);
    }
    std::vector<int32_t> alteOPs;
    for (int32_t kbID : bewegungen) {
        // The cost movements keep their distance to the document date.
        std::vector<int32_t> kore;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(kbID);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kbID; k.GetPB()->Next())
            kore.push_back(k.fID);
        for (int32_t id : kore) {
            TBaseKoreBewegung r;
            if (!OPLiesID(r, id))
                continue;
            r.fKontoBew_ID = kbID;
            if (datumGeaendert)
                r.SDatum(TDateTime(r.LDatum().Value() + tage));
            r.SBelegdatum(datumNeu);
            if (nummerGeaendert)
                r.SBelegnummer(nummerNeu);
            r.GetPB()->Update();
        }
        // Items dated and numbered as the voucher was move to its new date and number.
        std::vector<int32_t> opBew;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(kbID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kbID; b.GetPB()->Next())
            opBew.push_back(b.fID);
        for (int32_t id : opBew) {
            TOPBewegung ob;
            TOPHeader alt;
            if (!OPLiesID(ob, id) || !OPLiesID(alt, ob.fOPHeader_ID))
                continue;
            // An item that no longer carries the voucher's original date and number has its own
            // identity and keeps it.
            if (alt.LOP_Datum() != OrigBelegdatum || alt.LOP_Nummer().trimmed() != OrigBelegnummer.trimmed())
                continue;
            TOPHeader neu;
            neu.GetPB()->SetStatusFilter({4, 9});
            neu.SetKeyKontoIDProjektnummerOPNummerOPDatum(alt.fKonto_ID, alt.LProjektnummer(), nummerNeu, datumNeu);
            neu.GetPB()->Curr();
            // An item already stored under the same account, project, number and date is reused,
            // so several movements of a voucher meet in one item. Otherwise the old item is
            // copied, with the id set to 0 so that the insert creates a new record.
            if (neu.GetPB()->status() != 0) {
                alt.AssignTo(&neu);
                neu.fID = 0;
                neu.SOP_Datum(datumNeu);
                neu.SOP_Nummer(nummerNeu);
                neu.GetPB()->Insert();
            }
            const int32_t neuID = neu.fID;
            ob.fOPHeader_ID = neuID;
            ob.GetPB()->Update();
            // The movement's write touched the item: its paid state is counted on what is stored now.
            TOPHeader bezahlt;
            if (OPLiesID(bezahlt, neuID) && bezahlt.UpdateBezahlt(true, false))
                bezahlt.GetPB()->Update();
            // The old item is only noted here, and once: movements handled later may still belong
            // to it.
            if (std::find(alteOPs.begin(), alteOPs.end(), int32_t(alt.fID)) == alteOPs.end())
                alteOPs.push_back(alt.fID);
        }
    }
    for (int32_t id : alteOPs) {
        TOPHeader alt;
        if (!OPLiesID(alt, id))
            continue;
        TBaseOPBewegung rest;
        rest.GetPB()->SetStatusFilter({4, 9});
        rest.SetKeyROP_Header(id);
        rest.GetPB()->Get(9);
        // After all movements have moved, an old item with none left is deleted. One that still
        // has some stays, and its paid state is counted again.
        if (rest.GetPB()->status() != 0 || rest.fOPHeader_ID != id)
            alt.GetPB()->Remove();
        else if (alt.UpdateBezahlt(true, false))
            alt.GetPB()->Update();
    }
}

void TfmBuchenD::OPFelderAnpassen()
{
    if (!fBelegart)
        return;
    const TOPBearbeitung art = fBelegart->LOP_Bearbeitung_Nr();
    if (art != opBildung) {
        // Unticking is done by the program here, so slots on the check box are kept from reacting
        // as they would to the user.
        const QSignalBlocker sperre(cbAkontoRechung);
        cbAkontoRechung->setChecked(false);
    }
    cbAkontoRechung->setVisible(art == opBildung);
    for (QLineEdit* e : {edOPZuweisungS, edOPZuweisungH}) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Qt::white);
        e->setPalette(p);
    }
    const bool opNummer = (art == opBildung || art == opErweiterung) && !cbOPZuweisen->isChecked();
    edOPEingabe->setVisible(opNummer);
    lbOP->setVisible(opNummer);
    // The item number is typed only where the type books with the invoice number.
    const bool tabStopp = fBelegart->fBuchen_mit_Rechnr && NoSplit();
    // Where the number is not meant to be typed, Tab skips the field but a mouse click still
    // reaches it.
    edOPEingabe->setFocusPolicy(tabStopp ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette p = edOPEingabe->palette();
    p.setColor(QPalette::Base, tabStopp ? QColor(Qt::white) : QColor(160, 160, 160));
    edOPEingabe->setPalette(p);
    // The item number follows the voucher number until fOPNummerEigen marks it as entered
    // separately.
    if (!tabStopp && !fOPNummerEigen)
        edOPEingabe->setText(edBelegnummer->text());
}

void TfmBuchenD::TwStbBoxAnpassen(bool setzen)
{
    auto teilweise = [](TBaseKontoBewegung* kb) {
        auto sk = kb ? buchenDKSachkonto(kb->fKonto_ID) : nullptr;
        return sk && sk->LBezeichnung().contains(QStringLiteral("twStb. "));
    };
    // The split is offered for a line to be newly inserted, not for one being changed, and one
    // side's account is enough to call for it.
    const bool gilt = fZeileInsertAtSave && (teilweise(fSoll.get()) || teilweise(fHaben.get()));
    // With setzen the box is set completely anew. Otherwise it is touched only when its visibility
    // changes, so a tick the user removed stays removed while the accounts still qualify.
    if (setzen) {
        cbTwStb->setVisible(gilt);
        cbTwStb->setChecked(gilt);
    } else if (gilt != cbTwStb->isVisibleTo(gbBetrag)) {
        cbTwStb->setVisible(gilt);
        if (gilt)
            cbTwStb->setChecked(true);
    }
}

namespace {

// The id is set explicitly so that the copy still refers to the stored item.
std::unique_ptr<TOPHeader> buchenDSOPKopie(TBaseOPHeader& op)
{
    auto kopie = std::make_unique<TOPHeader>();
    op.AssignTo(kopie.get());
    kopie->fID = op.fID;
    return kopie;
}

} // namespace

// Keeps a copy for the later assignment, slot 1 for the debit side and slot 2 for the credit side,
// replacing what the slot held. Without the down-payment tick nothing is noted.
void TfmBuchenD::ZuweisungMerken(TOPHeader& op, bool soll)
{
    if (cbAkontoRechung->isChecked())
        (soll ? OPHeaderFuerZuweisung1 : OPHeaderFuerZuweisung2) = buchenDSOPKopie(op);
}

// Adds the line to an existing item. All checks come before the first write, so a refused
// combination leaves the item unchanged.
void TfmBuchenD::OPErweitern(TOPHeader& vorhanden, const TOPHeader& vorlage, TKontoBewegung& kb, const TbetragRec& betrag, bool soll)
{
    auto zahlung = betrag.CreateCopy();
    // The sign is turned in a copy for all three internal amounts, so a line of 120 goes into the
    // settlement as -120 and the caller's amount stays as it was.
    zahlung->SetInternBetragPri(-zahlung->InternBetragPri());
    zahlung->SetInternBetragEuro(-zahlung->InternBetragEuro());
    zahlung->SetInternBetragF(-zahlung->InternBetragF());
    if (vorhanden.fWaehrung_ID != vorlage.fWaehrung_ID)
        throw Exception(QStringLiteral("Währung von bestehedem OP und Kontobewegung müssen Identisch sein!"));
    // An item must not mix down-payment and ordinary invoices, nor their tax treatment.
    const auto einstellung = [](const char* name) {
        return QStringLiteral("Einstellung \"") + QString::fromUtf8(name)
               + QStringLiteral("\" von bestehedem OP und Kontobewegung müssen Identisch sein!");
    };
    const auto pruefen = [](bool gleich, const QString& text) {
        if (gleich)
            return;
        // For an internal administrator these differences end in a warning and the booking goes
        // on. A different currency, tested above, stops everyone.
        if (!InternerAdmin)
            throw Exception(text);
        QxrLib::WarnMeldung(QStringLiteral("Warnung: ") + text);
    };
    pruefen(bool(vorhanden.fIstAkontoRechnung) == bool(vorlage.fIstAkontoRechnung), einstellung("Anzahlungsrechnung"));
    pruefen(vorhanden.LSteuerUndEA_Nr() == vorlage.LSteuerUndEA_Nr(), einstellung("Steuer und EA"));

    fZeile->UpdateVereinnahmtOPHeader(vorhanden);
    // Settled against this item alone, with the line's amount as payment and no discount.
    OPMitBewegungAusgleichen(vorhanden, kb, *zahlung);
    // The settlement has written to the stored item, so it is read again before the paid state is
    // counted, and the instalments are written for this fresh record.
    TOPHeader nachher;
    nachher.GetPB()->SetStatusFilter({4});
    nachher.SetKeyID(vorhanden.fID);
    nachher.GetPB()->Curr();
    if (nachher.GetPB()->status() == 0 && nachher.UpdateBezahlt(true, true))
        nachher.GetPB()->Update();

    RatenplanSchreiben(nachher, soll);
}

void TfmBuchenD::RatenplanSchreiben(TOPHeader& op, bool soll)
{
    // The item's instalments follow the side's plan, or go with it.
    const TRatenMgrRec* raten = ZeilenRaten(soll);
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyROP_Header(op.fID);
    plan.GetPB()->Get(9);
    const bool da = plan.GetPB()->status() == 0 && plan.fOPHeader_ID == op.fID;
    // With a plan on the side it is written to the item, and a message appears only if
    // PlanSchreiben returns true. Without one, a stored plan is removed; if there is neither,
    // nothing happens.
    if (raten) {
        if (TRatenMgrRecOP::PlanSchreiben(op, *raten))
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                         QStringLiteral("Ratenkonfiguration wurde überschrieben!"));
    } else if (da) {
        plan.GetPB()->Remove();
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel, QStringLiteral("Ratenkonfiguration wurde gelöscht!"));
    }
}

void TfmBuchenD::ZahlungZuweisen(std::unique_ptr<TOPHeader>& op)
{
    if (!op)
        return;
    // Taken out of the caller's slot before the dialog opens, so the same assignment is not
    // offered again after a cancel or an exception. The local keeps the item alive while the
    // dialog uses it.
    const std::unique_ptr<TOPHeader> oph = std::move(op);
    const bool ok = OPAusgleichMitAusgleichsbeleg(*oph, TDateTime::FromDate(BelegDatum()), [&](TfmOPAusgleich4& dlg) {
        // The current project is preset only if it belongs to the item's account.
        if (fProjekt && fProjekt->fKonto_ID == oph->fKonto_ID)
            dlg.OPZusammenfuehrung()->SProjekt(fProjekt.get());
        dlg.ClassicMode = true;
    });
    if (!ok)
        return;
    UpdateListView(false, 0);
}
