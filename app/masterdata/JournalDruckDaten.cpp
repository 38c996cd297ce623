/*
 * Decides what the journal lists contain, from settings the caller has put into the data objects
 * beforehand. ZeileDrucken tests a line and its voucher, BelegDrucken a voucher header alone, and
 * UebersichtFuellen walks the journal indexes to collect processing runs or authors in
 * VerarbListe. Two process-wide pointers make the settings of the running print reachable without
 * owning them.
 */
#include "app/masterdata/JournalDruckDaten.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/StammLesen.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/records/Filters.h"
#include "base/utils/PelkitStrUtils.h"

#include <algorithm>
#include <climits>

namespace {

// Joins a stored date and a stored time of day; an invalid date gives an invalid result, whatever
// the time.
QDateTime jdZeit(TDateTime datum, TDateTime zeit)
{
    const QDate d = BJRegeln::Datum(datum);
    if (!d.isValid())
        return QDateTime();
    // The records keep hundredths of a second; the overview counts whole seconds (cut, not rounded).
    const double bruch = double(zeit) - std::floor(double(zeit));
    // A day has 8640000 hundredths. Rounding to hundredths first keeps a fraction stored a hair
    // below a full second from being cut to the second before: 0.5 gives 4320000, then 43200
    // seconds, 12:00:00.
    const qint64 hundertstel = std::llround(bruch * 8640000.0);
    return QDateTime(d, QTime(0, 0).addMSecs(hundertstel / 100 * 1000));
}

QString jdBenutzer(int32_t id)
{
    auto u = StammLiesID<DSystemBase::TBaseSBenutzer>(id);
    return u ? u->LAnmeldename().trimmed() : QString();
}

// Both ends belong to the range.
bool jdImBereich(const QString& nr, const QString& von, const QString& bis)
{
    return ACSCompareStr(nr, von) >= 0 && ACSCompareStr(nr, bis) <= 0;
}

} // namespace

// ZeileDrucken compares with these same two texts to recognise that no account range is set, so
// the defaults and that test must stay in step.
TErfJournalStaticData::TErfJournalStaticData() : VonKtoNr(NiedrigsterText()), BisKtoNr(HoechsterText()) { }
TErfJournalStaticData::~TErfJournalStaticData() = default;

QString TErfJournalStaticData::NiedrigsterText() { return QString(); }
QString TErfJournalStaticData::HoechsterText() { return QString(20, QChar(0xFF)); }

// The tests on the header and on z itself come first; the voucher's other lines are read only if
// an account range, account filter or line filter is set.
bool TErfJournalStaticData::ZeileDrucken(TJournalZeile& z)
{
    TBaseJournalHeader* kopf = z.LJournal_Header();
    if (!kopf || kopf->LJournalart_Nr() != jaFibu)
        return false;
    // An automatic open-item transfer prints only when it moves nothing.
    if (JournalZeileIstAutomOPUmbuchung(z.LBuchungstext())) {
        // One amount other than zero, in any of the three, drops the line; a missing net amount
        // counts as moving nothing.
        const TbetragRec* netto = z.LNetto_Betrag();
        if (netto && (netto->InternBetragPri() != Currency() || netto->InternBetragEuro() != Currency() || netto->InternBetragF() != Currency()))
            return false;
    }
    if (glbKeineEAInternenKB && z.LIstEAIntern())
        return false;
    if (ValueFilterJH && !ValueFilterJH->GetIsEmpty() && !ValueFilterJH->Filter(kopf))
        return false;
    // The number range binds unprocessed vouchers only. With 10 to 20, number 25 is dropped while
    // unprocessed but stays once processed.
    const bool inNummern = kopf->fZeilennummer >= ZeilennummerVon && kopf->fZeilennummer <= ZeilennummerBis;
    if (!kopf->fVerarbeitet && !inNummern)
        return false;
    const QDate beleg = BJRegeln::Datum(kopf->LBelegdatum());
    if ((VonDatum.isValid() && beleg < VonDatum) || (BisDatum.isValid() && beleg > BisDatum))
        return false;
    if (fuerBenutzer != 0 && kopf->fBenutzer_ID != fuerBenutzer)
        return false;
    // One changed bound is enough to switch the range test on.
    const bool bereich = VonKtoNr != NiedrigsterText() || BisKtoNr != HoechsterText();
    const bool kbFilter = ValueFilterKtoB && !ValueFilterKtoB->GetIsEmpty();
    const bool jzFilter = ValueFilterJZ && !ValueFilterJZ->GetIsEmpty();
    if (!bereich && !kbFilter && !jzFilter)
        return true;
    // The whole voucher prints when one of its lines names an account in the range.
    std::vector<int32_t> zeilen;
    {
        // Only the ids are gathered during the walk; filters and account reads follow when it is
        // finished. The header id is checked at each step because Next runs on into the following
        // voucher.
        TJournalZeile l;
        l.SetKeyRJournal_Header(kopf->fID);
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->Get(9); l.GetPB()->status() == 0 && l.fJouHead_ID == kopf->fID; l.GetPB()->Next())
            zeilen.push_back(l.fID);
    }
    for (int32_t id : zeilen) {
        auto l = StammLiesID<TJournalZeile>(id);
        if (!l || (jzFilter && !ValueFilterJZ->Filter(l.get())))
            continue;
        if (!bereich && !kbFilter)
            return true;
        // Debit or credit side may match, but range and account filter must both hold for the same
        // side. A side whose account cannot be read does not count.
        for (TBaseKontoBewegung* b : {l->LSollKontoRec(), l->LHabenKontoRec()}) {
            if (!b)
                continue;
            TKonto k;
            k.SetKeyKonto_ID(b->fKonto_ID);
            k.GetPB()->SetStatusFilter({4});
            k.GetPB()->Get(5);
            if (k.GetPB()->status() != 0)
                continue;
            const QString nr = (NachMatchcode ? k.LMatchcode() : k.LKtonr()).trimmed();
            if (bereich && !jdImBereich(nr, VonKtoNr, BisKtoNr))
                continue;
            if (kbFilter && !ValueFilterKtoB->Filter(b))
                continue;
            return true;
        }
    }
    return false;
}

void TErfJournalStaticData::UebersichtFuellen(int32_t bjID)
{
    // Read by the journal indexes, one seek per row: the read jumps past every line of a
    // processing run or of an author instead of reading each line of the year.
    VerarbListe.clear();
    const auto aufnehmen = [&](int32_t benutzer, const QDateTime& zeit) {
        auto r = std::make_unique<TVerarbeitungsUebersichtDetail>();
        r->Benutzer_ID = benutzer;
        r->DatumZeit = zeit;
        VerarbListe.push_back(std::move(r));
    };
    const bool einBenutzer = fuerBenutzer != 0;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // A seek can land behind the wanted part of the index, so state and year are checked again
    // after it.
    const auto imTeil = [&] {
        return z.GetPB()->status() == 0 && bool(z.fVerarbeitet) == Verarbeitet && int32_t(z.fBuchungsjahr_ID) == bjID;
    };
    if (Verarbeitet) {
        // For a single user the index with the user ahead of the date is taken, which keeps that
        // user's runs together. The last three key parts all get rest: 0 seeks the start of a
        // moment, INT_MAX the place behind its last line.
        const auto suchen = [&](TDateTime datum, TDateTime zeit, int32_t rest) {
            if (einBenutzer)
                z.SetKeyVerarbeitungsjournal(true, bjID, fuerBenutzer, jaFibu, datum, zeit, rest, rest, rest);
            else
                z.SetKeyVerarbeitungsjournal_Alle(true, bjID, jaFibu, datum, zeit, rest, rest, rest);
            z.GetPB()->Get(9);
        };
        if (VerarbeitetVon.isValid()) {
            const QTime t = VerarbeitetVon.time();
            suchen(TDateTime::FromDateTime(QDateTime(VerarbeitetVon.date(), QTime(0, 0))),
                   TDateTime::EncodeTime(t.hour(), t.minute(), t.second(), 0), 0);
        } else {
            suchen(TDateTime(NullDateTime), TDateTime(NullDateTime), 0);
        }
        while (imTeil() && z.LJournalart_Nr() == jaFibu && (!einBenutzer || int32_t(z.fBenutzer_ID) == fuerBenutzer)) {
            // The time is cut to seconds before the comparison, so a run at 17:00:00.50 still
            // falls within an end of 17:00:00. Later index entries are no earlier, so the first
            // one past the end finishes the walk.
            const QDateTime t = jdZeit(z.LVerarbeitungsdatum(), z.LVerarbeitungszeit());
            if (VerarbeitetBis.isValid() && t > VerarbeitetBis)
                break;
            // A run processed within the same second as the last row belongs to it.
            if (TBaseJournalHeader* kopf = z.LJournal_Header();
                kopf && (VerarbListe.empty() || VerarbListe.back()->DatumZeit != t))
                aufnehmen(kopf->fVerarbeitet_Von_ID, t);
            // The seek takes the stored time with its hundredths. With 0 instead of INT_MAX it
            // would find the same moment again and the loop would not end.
            suchen(z.LVerarbeitungsdatum(), z.LVerarbeitungszeit(), INT_MAX);
        }
        return;
    }
    // The entry journal: one row per author, by the index of the lines' authors.
    int32_t benutzer = einBenutzer ? fuerBenutzer : 1;
    // With authors 3 and 7 the seek for 1 lands on 3, a second seek finds the financial lines of
    // 3, and the seek for 4 lands on 7. An author without such lines gets no row.
    for (;;) {
        z.SetKeyErfassungsjournal(false, bjID, benutzer, jaFibu, 0, 0, 0);
        z.GetPB()->Get(9);
        if (!imTeil() || (einBenutzer && int32_t(z.fBenutzer_ID) != fuerBenutzer))
            break;
        if (int32_t(z.fBenutzer_ID) != benutzer) {
            benutzer = z.fBenutzer_ID; // the next author: seek their FIBU lines
            continue;
        }
        if (z.LJournalart_Nr() == jaFibu) {
            // The index runs by the line's user, but the row names the header's. Two index users
            // can therefore lead to the same author, which is why the whole list is searched and
            // not just its last row.
            if (TBaseJournalHeader* kopf = z.LJournal_Header();
                kopf && std::none_of(VerarbListe.begin(), VerarbListe.end(), [&](const auto& r) {
                    return r->Benutzer_ID == int32_t(kopf->fBenutzer_ID);
                }))
                aufnehmen(kopf->fBenutzer_ID, QDateTime());
        }
        // The check for the highest id comes before the increment, which would otherwise overflow.
        if (einBenutzer || benutzer == INT32_MAX)
            break;
        ++benutzer;
    }
}

QString TVerarbeitungsUebersichtDetail::LBenutzer() const { return jdBenutzer(Benutzer_ID); }

bool TBuchungsjournalStatic::BelegDrucken(TJournalHeader& h, int32_t bjID) const
{
    if (!h.fVerarbeitet || h.LJournalart_Nr() != jaFibu)
        return false;
    const QDate d = BJRegeln::Datum(h.LBelegdatum());
    // Every order keeps to the date range, the fiscal-year order too.
    if ((Belegdatum_Von.isValid() && d < Belegdatum_Von) || (Belegdatum_Bis.isValid() && d > Belegdatum_Bis))
        return false;
    if (Belegart_ID != 0 && h.fBelegart_ID != Belegart_ID)
        return false;
    // Only order 3 looks at bjID; in the other orders a date range from November to February takes
    // vouchers of both fiscal years.
    return IndexNo != 3 || h.fBuchungsjahr_ID == bjID;
}

// Returns the pointer itself by reference, so that it can be set and cleared through the call. It
// starts as null, and the object stays the property of whoever set it.
TErfJournalStaticData*& AktErfJournalStaticData()
{
    static TErfJournalStaticData* daten = nullptr;
    return daten;
}

TBuchungsjournalStatic*& AktBuchungsjournalStatic()
{
    static TBuchungsjournalStatic* daten = nullptr;
    return daten;
}

// Without setters the forms can only read. The time is published as finished text, which is empty
// for the author rows of the entry journal because they carry no time.
QK_DEFINE_CLASS_EX(TVerarbeitungsUebersichtDetail, "JournalDruckDaten", [](auto& m) {
    m.AddProp(QStringLiteral("Benutzer"), GetTypeInfoPP(tikString), QK_GETSTR(TVerarbeitungsUebersichtDetail, LBenutzer), nullptr);
    m.AddProp(QStringLiteral("DatumZeit"), GetTypeInfoPP(tikString), QK_GETSTR(TVerarbeitungsUebersichtDetail, LDatumZeit), nullptr);
})
QK_DEFINE_CLASS_EX(TErfJournalStaticData, "JournalDruckDaten", [](auto& m) {
    m.AddProp(QStringLiteral("VonKtoNr"), GetTypeInfoPP(tikString), QK_GETSTR(TErfJournalStaticData, LVonKtoNr), nullptr);
    m.AddProp(QStringLiteral("BisKtoNr"), GetTypeInfoPP(tikString), QK_GETSTR(TErfJournalStaticData, LBisKtoNr), nullptr);
    m.AddProp(QStringLiteral("Verarbeitet"), GetTypeInfoPP(tikBoolean), QK_GETORD(TErfJournalStaticData, LVerarbeitet), nullptr);
})
QK_DEFINE_CLASS(TBuchungsjournalStatic, "JournalDruckDaten")
