/*
 * Turns an account selection and a date range into the lines of a trial balance or turnover list,
 * and publishes those lines, their sums and the options by property name for printing and export.
 * BerechneSaldenListe first has UeberpruefeDaten settle the period and the fiscal year. It then
 * collects the account IDs and passes them one by one to berechneKonto, which computes a line and
 * appends it, merges it, adds it to a zero-balance group or drops it. The property getters and the
 * export generator reach the running computation through the pointer behind
 * glbSaldenlisteBerechnung. That pointer must therefore be set before account, cost or sum
 * properties are read.
 */
#include "app/balances/Saldenliste.h"
#include "base/values/SysFormat.h"

#include "datamodel/posting/SyncKontoBew.h"
#include "app/balances/BilanzDruck.h"
#include "app/balances/BilanzHilfen.h"
#include "app/services/ValFilter.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/MkExport.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>
#include <set>

using namespace Bilanzlisten;

namespace {



// The parts of an account's balance at a date, in one currency.
struct Stand {
    // Debits and credits are running totals from the start of the fiscal year, with the opening
    // balance kept apart in eb. The turnover of a period is therefore the difference of two Stand
    // values.
    Currency eb, soll, haben, budget;
};
// Asks the account itself for its balance. This route serves own-currency and prior-year figures,
// because a KontoSalden is tied to one fiscal year and one currency.
Stand standAm(TKonto& k, const QDate& tag, const TWaehrungDaten* w)
{
    TbetragRec eb, soll, haben, budget, budgetJahr;
    k.Saldo_Am(Tdt(tag), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
    return {eb.CurrencyFromWEH(w), soll.CurrencyFromWEH(w), haben.CurrencyFromWEH(w), Currency()};
}

// One year earlier; a month's last day stays a month's last day (29 February included).
QDate einJahrFrueher(const QDate& d)
{
    // Must be tested on the original date, because addYears already turns 29 February into the
    // 28th. In the other direction, 28.02.2025 first becomes 28.02.2024 and is then raised to
    // 29.02.2024, while 27.02.2025 simply becomes 27.02.2024.
    const bool monatsende = d.day() == d.daysInMonth();
    QDate r = d.addYears(-1);
    if (monatsende)
        r = QDate(r.year(), r.month(), r.daysInMonth());
    return r;
}

// The year and month balance rows of one account in a fiscal year, read once by key range; the
// balance at any date comes from them, and only a date inside a month reads that month's
// movements.
class KontoSalden {
public:
    // Reads the rows at once but keeps a reference to the account and the currency pointer for
    // later calls of Am, so both must outlive this object.
    KontoSalden(TKonto& k, const TBuchungsjahr& bj, const TWaehrungDaten* w)
        : m_konto(k)
        , m_w(w)
        , m_von(Qd(bj.LVon_Datum()))
    {
        TBaseSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        sj.SetKeyNach_Jahr(bj.fID, k.fID, 0);
        // The key only sets the starting point, so the loop itself checks year and account to find
        // the end. Several rows can belong to one account and are added up. A row already kept in
        // the wanted currency is taken as it stands, and any other is converted through
        // SaldoBetrag.
        for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj.fID && sj.fKonto_ID == k.fID;
             sj.GetPB()->Next())
            m_eb += w && int32_t(sj.fWaehrung_1_ID) == w->ID ? Currency(sj.fEB) : SaldoBetrag(sj, QStringLiteral("EB"))->CurrencyFromWEH(w);
        const QDate bis = Qd(bj.LBis_Datum());
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Starts at the first month of the fiscal year. Earlier months of the account sort before
        // this key and are never read.
        m.SetKeyNach_Konto(k.fID, int16_t(m_von.year()), int16_t(m_von.month()), 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k.fID; m.GetPB()->Next()) {
            // Numbers the months consecutively, so that a fiscal year crossing New Year stays in
            // order: December 2023 gives 2023 * 12 + 11 = 24287 and January 2024 gives 24288.
            const int nr = int(m.fJahr) * 12 + int(m.fMonat) - 1;
            if (nr > bis.year() * 12 + bis.month() - 1)
                break;
            // Rows of the same month, for instance in different currencies, meet in one entry. The
            // index operator creates it with zero amounts on first use.
            Monat& e = m_monate[nr];
            if (w && int32_t(m.fWaehrung_1_ID) == w->ID) {
                e.soll += Currency(m.fSoll_Umsatz);
                e.haben += Currency(m.fHaben_Umsatz);
            } else {
                e.soll += SaldoBetrag(m, QStringLiteral("Soll_Umsatz"))->CurrencyFromWEH(w);
                e.haben += SaldoBetrag(m, QStringLiteral("Haben_Umsatz"))->CurrencyFromWEH(w);
            }
        }
    }
    Currency EB() const { return m_eb; }
    // Debits and credits of the fiscal year up to and including the day.
    Stand Am(const QDate& tag) const
    {
        Stand r;
        r.eb = m_eb;
        // Before the first day of the fiscal year there is no turnover yet, so just the opening
        // balance is returned. berechneKonto relies on this when a turnover list starts before its
        // fiscal year.
        if (tag < m_von)
            return r;
        const int grenze = tag.year() * 12 + tag.month() - 1;
        const bool monatsende = tag.day() == tag.daysInMonth();
        for (const auto& [nr, e] : m_monate) {
            // Decides which months can be taken whole. For 31 March the March row is included; for
            // 15 March the loop stops after February and the movements of 1 to 15 March are added
            // below. Stopping at the first later month needs the ascending order of the map.
            if (nr > grenze || (nr == grenze && !monatsende))
                break;
            r.soll += e.soll;
            r.haben += e.haben;
        }
        if (!monatsende) {
            // The movements of the partial month: the slow path of a to date inside a month.
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            // Starts at the first of the month, exactly where the whole months added above end, so
            // no day is counted twice or left out.
            b.SetKeyKonto(m_konto.fID, Tdt(QDate(tag.year(), tag.month(), 1)), QString(), 0, 0);
            // The movements of an account come in document date order under this key, so the first
            // one after the day ends the reading. Each amount goes to the debit or the credit side
            // according to its posting flag.
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == m_konto.fID && Qd(b.LBelegdatum()) <= tag;
                 b.GetPB()->Next())
                (b.fSollbuchung ? r.soll : r.haben) += BewegungsBetrag(b, m_w);
        }
        return r;
    }

private:
    struct Monat {
        Currency soll, haben;
    };
    TKonto& m_konto;
    const TWaehrungDaten* m_w;
    QDate m_von;
    Currency m_eb;
    // Keyed by the consecutive month number. Am walks it in order and breaks early, so an
    // unordered container would give wrong balances.
    std::map<int, Monat> m_monate;
};

// Needs a single read: the key lands on the first movement at or after the start of the year. If
// that row belongs to another account or lies after the last day, the account has no movement in
// the year.
bool hatBewegungImJahr(int32_t kontoID, const TBuchungsjahr& bj)
{
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, bj.LVon_Datum(), QString(), 0, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fKonto_ID == kontoID && b.LBelegdatum() <= bj.LBis_Datum();
}

} // namespace

int Bilanzlisten::IndexNummer(const QString& sortierung, const TTable* tabelle)
{
    // The order by value is made by sorting after the computation. Reading in the order of index 1
    // also makes BerechneSaldenListe close the zero-balance groups at each account class.
    if (sortierung == QLatin1String("W"))
        return 1;
    bool zahl = false;
    const int n = sortierung.trimmed().toInt(&zahl);
    // Text that is no number, a negative number, a missing table or an index the table doesn't
    // have leads to index 0. The order "S" takes this way too, as its sorting follows after the
    // computation.
    return zahl && n >= 0 && tabelle && tabelle->GetIndexByNo(n) ? n : 0;
}

// Builds a key that sorts correctly as plain text. Numbers are padded with zeros to ten digits,
// because 7 and 12 would otherwise compare as "12" before "7"; as "0000000007" and "0000000012"
// they are in order. Texts are filled with blanks to fixed widths so that the next part starts at
// the same place.
QString Bilanzlisten::PersonenSortString(int32_t gebiet, int32_t branche, int32_t gruppe, const QString& nation, const QString& plz,
                                         const QString& matchcode)
{
    auto zehn = [](int32_t v) { return QStringLiteral("%1").arg(v, 10, 10, QLatin1Char('0')); };
    return zehn(gebiet) + zehn(branche) + zehn(gruppe) + nation.trimmed().leftJustified(5, u' ') + plz.trimmed().leftJustified(10, u' ')
           + matchcode.trimmed().leftJustified(40, u' ');
}

namespace {

// Indexed by SachkontoEAArt, in the same order as kSummenNamen and the ten sums of the
// computation. A change of order here must be made there as well.
const char* const kEAArtTexte[10] = {"Undefiniert",   "Erträge",      "Aufwände",            "Geldkonto",   "Verrechnungskonto",
                                     "Anlagekonto",   "Aufwände (mit WEB)", "Privatkonto", "Aktiva",      "Passiva"};

// A date as a published property holds it (none as 0).
Extended datumWert(const QDate& d) { return d.isValid() ? Extended(Tdt(d).Value()) : 0; }

} // namespace

// Returns a reference to the pointer, so callers can set it as well as read it. It owns nothing:
// whoever sets it keeps the object alive, and it is null while no computation is current.
TSaldenlisteBerechnung*& glbSaldenlisteBerechnung()
{
    static TSaldenlisteBerechnung* aktuell = nullptr;
    return aktuell;
}

QString TKontoSaldoDaten::SachkontoEAArt_Text() const
{
    // A kind outside the ten known ones gives an empty text instead of reading past the table.
    return SachkontoEAArt >= 0 && SachkontoEAArt < 10 ? QString::fromUtf8(kEAArtTexte[SachkontoEAArt]) : QString();
}

bool TKontoSaldoDaten::IstNull() const
{
    const Currency z;
    // Own-currency and current-month amounts are not compared, so they cannot keep a line alive by
    // themselves. Debits and credits are tested along with the balance: 100 against 100 has a zero
    // balance but is not null here.
    for (Currency c : {EB, EBVorjahr, Soll, Haben, Saldo, UmNachbuchung_Soll, UmNachbuchung_Haben, SollVorjahr, HabenVorjahr,
                       SaldoVorjahr, Budget, BudgetVorjahr, Umsatz_Soll, Umsatz_Haben, Umsatz_Saldo, Umsatz_SollMonat,
                       Umsatz_HabenMonat, Umsatz_SaldoMonat, Umsatz_SollVorjahr, Umsatz_HabenVorjahr, Umsatz_SaldoVorjahr,
                       Umsatz_SollVorjahrMonat, Umsatz_HabenVorjahrMonat, Umsatz_SaldoVorjahrMonat})
        if (c != z)
            return false;
    // berechneKonto calls this twice with different meaning. While the flag is still unset the
    // answer says whether the amounts are zero; after the flag is set, an account whose postings
    // cancel out no longer counts as null.
    return !HatBewegungImJahr;
}

// Takes the published name and the member pointer from one token, so the two cannot drift apart.
#define QK_BETRAG(f) TKontoSaldoDaten::TBetragFeld {#f, &TKontoSaldoDaten::f}
// The one table behind both the addition of lines and the published amounts. A new amount field
// that is missing here is neither summed nor visible to a print or export. The position of an
// entry is also the Index of its property.
const std::vector<TKontoSaldoDaten::TBetragFeld>& TKontoSaldoDaten::Betraege()
{
    static const std::vector<TBetragFeld> felder = {
        QK_BETRAG(EB), QK_BETRAG(Soll), QK_BETRAG(Haben), QK_BETRAG(Saldo), QK_BETRAG(EB_FW), QK_BETRAG(Soll_FW),
        QK_BETRAG(Haben_FW), QK_BETRAG(Saldo_FW), QK_BETRAG(SollVorjahr), QK_BETRAG(HabenVorjahr), QK_BETRAG(SaldoVorjahr),
        QK_BETRAG(EBVorjahr), QK_BETRAG(SollMonat), QK_BETRAG(HabenMonat), QK_BETRAG(SaldoMonat), QK_BETRAG(SollVorjahrMonat),
        QK_BETRAG(HabenVorjahrMonat), QK_BETRAG(SaldoVorjahrMonat), QK_BETRAG(UmNachbuchung_Soll), QK_BETRAG(UmNachbuchung_Haben),
        QK_BETRAG(UmNachbuchung_Saldo), QK_BETRAG(Budget), QK_BETRAG(BudgetVorjahr), QK_BETRAG(Umsatz_Soll),
        QK_BETRAG(Umsatz_Haben), QK_BETRAG(Umsatz_Saldo), QK_BETRAG(Umsatz_SollMonat), QK_BETRAG(Umsatz_HabenMonat),
        QK_BETRAG(Umsatz_SaldoMonat), QK_BETRAG(Umsatz_SollVorjahr), QK_BETRAG(Umsatz_HabenVorjahr),
        QK_BETRAG(Umsatz_SaldoVorjahr), QK_BETRAG(Umsatz_SollVorjahrMonat), QK_BETRAG(Umsatz_HabenVorjahrMonat),
        QK_BETRAG(Umsatz_SaldoVorjahrMonat)};
    return felder;
}
#undef QK_BETRAG

const std::vector<TKontoSaldoDaten::TDatumFeld>& TKontoSaldoDaten::Daten()
{
    static const std::vector<TDatumFeld> felder = {{"Umsatz_MonatVonDatum", &TKontoSaldoDaten::Umsatz_MonatVonDatum},
                                                   {"Umsatz_MonatBisDatum", &TKontoSaldoDaten::Umsatz_MonatBisDatum},
                                                   {"Umsatz_MonatVonDatumVorjahr", &TKontoSaldoDaten::Umsatz_MonatVonDatumVorjahr},
                                                   {"Umsatz_MonatBisDatumVorjahr", &TKontoSaldoDaten::Umsatz_MonatBisDatumVorjahr}};
    return felder;
}

void TKontoSaldoDaten::AdditionAll(const TKontoSaldoDaten& o)
{
    // Adds the amounts and merges the movement flag, nothing else. Account, texts, kinds and dates
    // stay those of the line added to, which is why merged lines and group lines keep the identity
    // of their first account.
    for (const auto& [name, f] : Betraege())
        this->*f += o.*f;
    HatBewegungImJahr = HatBewegungImJahr || o.HatBewegungImJahr;
}

// The published fields: the amounts and dates by their table's position (the property's index),
// the texts and kinds by name, and the account through the current computation.
QK_DEFINE_CLASS_EX(TKontoSaldoDaten, "Saldenliste", [](auto& m) {
    using Z = TKontoSaldoDaten;
    // The getter captures nothing, so one function serves every amount. It finds its field through
    // the Index set on the property right after AddProp. Without that assignment a property would
    // read the wrong field.
    for (size_t i = 0; i < Z::Betraege().size(); ++i)
        m.AddProp(QString::fromLatin1(Z::Betraege()[i].first), GetTypeInfoPP(tikCurrency),
                  [](void* inst, const TPropInfo& pi, TPropData& o) { o.Curr = qk_rtti::cast<Z>(inst)->*Z::Betraege()[size_t(pi.Index)].second; },
                  nullptr)
            .Index = int32_t(i);
    for (size_t i = 0; i < Z::Daten().size(); ++i)
        m.AddProp(QString::fromLatin1(Z::Daten()[i].first), GetTypeInfoPP(tikTDateTime),
                  [](void* inst, const TPropInfo& pi, TPropData& o) { o.Float = datumWert(qk_rtti::cast<Z>(inst)->*Z::Daten()[size_t(pi.Index)].second); },
                  nullptr)
            .Index = int32_t(i);
    m.AddProp(QStringLiteral("Konto"), TKonto::StaticClass()->ClassInfo(),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  // The line holds just the account ID, and the record comes from the small cache
                  // of the current computation. Without a current computation, or for a sum line
                  // without an account, the property is null. The record may be refilled for
                  // another account later, so it should be used at once.
                  TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
                  o.Obj = TInstance(b ? b->KontoSatz(qk_rtti::cast<Z>(inst)->Konto_ID) : nullptr);
              },
              nullptr);
    m.AddProp(QStringLiteral("AnzahlKorezeilen"), GetTypeInfoPP(tikInteger),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  // Kore creates the cost detail on first use, so a print that never asks for it
                  // doesn't pay for it. Without a current computation the count is 0.
                  TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
                  o.Ord = b ? b->Kore().AnzahlKorezeilen(*qk_rtti::cast<Z>(inst)) : 0;
              },
              nullptr);
    m.AddProp(QStringLiteral("SpezialSortStr"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<Z>(inst)->SpezialSortStr; }, nullptr);
    m.AddProp(QStringLiteral("ErsatzText"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<Z>(inst)->ErsatzText; }, nullptr);
    m.AddProp(QStringLiteral("KontoKlasse"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<Z>(inst)->KontoKlasse; }, nullptr);
    m.AddProp(QStringLiteral("SachkontoEAArt_Text"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<Z>(inst)->SachkontoEAArt_Text(); }, nullptr);
    m.AddProp(QStringLiteral("SachkontoArt"), GetTypeInfoPP(tikInteger),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<Z>(inst)->SachkontoArt; }, nullptr);
    m.AddProp(QStringLiteral("SachkontoEAArt"), GetTypeInfoPP(tikInteger),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<Z>(inst)->SachkontoEAArt; }, nullptr);
})

namespace {

// The position is the kind, as in kEAArtTexte, and becomes the property's Index into EASummen.
const char* const kSummenNamen[10] = {"Summe_Undefiniert", "Summe_Ertraege", "Summe_Aufwaende", "Summe_Geldkonto",
                                      "Summe_Verrechnungskonto", "Summe_Anlagekonto", "Summe_Aufwaende_mit_WEB",
                                      "Summe_Privatkonto", "Summe_Aktiva", "Summe_Passiva"};

using TSchalter = std::pair<const char*, bool TSaldoListeStatic::*>;
// Pairs each published option name with its member. The getters below look entries up by position,
// so the table must stay unchanged once the class is defined, which the constant static
// guarantees.
const std::vector<TSchalter>& schalter()
{
    static const std::vector<TSchalter> s = {
        {"Sachkonten", &TSaldoListeStatic::Sachkonten}, {"Kundenkonten", &TSaldoListeStatic::Kundenkonten},
        {"Lieferantenkonten", &TSaldoListeStatic::Lieferantenkonten}, {"Bestandskonten", &TSaldoListeStatic::Bestandskonten},
        {"Aufwandskonten", &TSaldoListeStatic::Aufwandskonten}, {"UmNachbuchungen", &TSaldoListeStatic::UmNachbuchungen},
        {"Umsatzliste", &TSaldoListeStatic::Umsatzliste}, {"Umsatzliste_Skonto", &TSaldoListeStatic::Umsatzliste_Skonto},
        {"Umsatzliste_Ueberzahlung", &TSaldoListeStatic::Umsatzliste_Ueberzahlung},
        {"BudgetDrucken", &TSaldoListeStatic::BudgetDrucken}, {"VorjahrDrucken", &TSaldoListeStatic::VorjahrDrucken},
        {"KontoNachMatchcode", &TSaldoListeStatic::KontoNachMatchcode}, {"NurPersKonto", &TSaldoListeStatic::NurPersKonto}};
    return s;
}

using TTextFeld = std::pair<const char*, QString TSaldoListeStatic::*>;
const std::vector<TTextFeld>& textFelder()
{
    static const std::vector<TTextFeld> t = {{"IE_Waehrung", &TSaldoListeStatic::IE_Waehrung},
                                             {"VonKtonr", &TSaldoListeStatic::VonKtonr},
                                             {"BisKtonr", &TSaldoListeStatic::BisKtonr},
                                             {"Sortierung", &TSaldoListeStatic::Sortierung}};
    return t;
}

// The computation whose options these are, while it is the current one.
TSaldenlisteBerechnung* berechnungVon(void* optionen)
{
    TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
    // Compares addresses, so a separate copy of the options is not taken for those of the running
    // computation. Properties that need the computation, such as fiscal year and sums, are then
    // null instead of showing another run's values.
    return b && &b->StaticData() == qk_rtti::cast<TSaldoListeStatic>(optionen) ? b : nullptr;
}

// The property record takes a non-const object pointer, hence the cast. A null line stays a null
// instance.
TInstance zeile(const TKontoSaldoDaten* z) { return TInstance(const_cast<TKontoSaldoDaten*>(z)); }

} // namespace

QK_DEFINE_CLASS_EX(TSaldoListeStatic, "Saldenliste", [](auto& m) {
    using O = TSaldoListeStatic;
    m.AddProp(QStringLiteral("VonDatum"), GetTypeInfoPP(tikTDateTime),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Float = datumWert(qk_rtti::cast<O>(inst)->VonDatum); }, nullptr);
    m.AddProp(QStringLiteral("BisDatum"), GetTypeInfoPP(tikTDateTime),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Float = datumWert(qk_rtti::cast<O>(inst)->BisDatum); }, nullptr);
    m.AddProp(QStringLiteral("Buchungsjahr"), TBuchungsjahr::StaticClass()->ClassInfo(),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  TSaldenlisteBerechnung* b = berechnungVon(inst);
                  o.Obj = TInstance(b ? const_cast<TBuchungsjahr*>(b->Buchungsjahr()) : nullptr);
              },
              nullptr);
    for (size_t i = 0; i < schalter().size(); ++i)
        m.AddProp(QString::fromLatin1(schalter()[i].first), GetTypeInfoPP(tikBoolean),
                  [](void* inst, const TPropInfo& pi, TPropData& o) { o.Ord = qk_rtti::cast<O>(inst)->*schalter()[size_t(pi.Index)].second; },
                  nullptr)
            .Index = int32_t(i);
    for (size_t i = 0; i < textFelder().size(); ++i)
        m.AddProp(QString::fromLatin1(textFelder()[i].first), GetTypeInfoPP(tikString),
                  [](void* inst, const TPropInfo& pi, TPropData& o) { o.Str = qk_rtti::cast<O>(inst)->*textFelder()[size_t(pi.Index)].second; },
                  nullptr)
            .Index = int32_t(i);
    // The masks one a line.
    m.AddProp(QStringLiteral("Umsatzliste_Filter"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<O>(inst)->Umsatzliste_Filter.join(QStringLiteral("\r\n")); },
              nullptr);
    m.AddProp(QStringLiteral("Umsatzliste_Filter_Aktiv"), GetTypeInfoPP(tikBoolean),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<O>(inst)->Umsatzliste_Filter_Aktiv(); }, nullptr);
    // The user's filter as its conditions read: the filter object itself has nothing to print.
    m.AddProp(QStringLiteral("Filter"), GetTypeInfoPP(tikString),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  // The conditions are explained against TSaldoJahr, the same record class that
                  // zeileDurch fills, so field names mean the same in the printed text and in the
                  // test.
                  TValueFilter* f = qk_rtti::cast<O>(inst)->KontoFilter;
                  o.Str = f ? f->SimpleExplanation(TSaldoJahr::StaticClass()) : QString();
              },
              nullptr);
    m.AddProp(QStringLiteral("EndsummeErlaubt"), GetTypeInfoPP(tikBoolean),
              [](void* inst, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<O>(inst)->EndsummeErlaubt(); }, nullptr);
    m.AddProp(QStringLiteral("NichtGedruckte1"), TKontoSaldoDaten::StaticClass()->ClassInfo(),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  TSaldenlisteBerechnung* b = berechnungVon(inst);
                  o.Obj = zeile(b ? b->NichtGedruckte1() : nullptr);
              },
              nullptr);
    m.AddProp(QStringLiteral("NichtGedruckte2"), TKontoSaldoDaten::StaticClass()->ClassInfo(),
              [](void* inst, const TPropInfo&, TPropData& o) {
                  TSaldenlisteBerechnung* b = berechnungVon(inst);
                  o.Obj = zeile(b ? b->NichtGedruckte2() : nullptr);
              },
              nullptr);
    for (int k = 0; k < 10; ++k)
        m.AddProp(QString::fromLatin1(kSummenNamen[k]), TKontoSaldoDaten::StaticClass()->ClassInfo(),
                  [](void* inst, const TPropInfo& pi, TPropData& o) {
                      TSaldenlisteBerechnung* b = berechnungVon(inst);
                      o.Obj = zeile(b ? &b->EASummen()[size_t(pi.Index)] : nullptr);
                  },
                  nullptr)
            .Index = k;
})

Bilanzlisten::TSaldenlisteKore& TSaldenlisteBerechnung::Kore()
{
    // Takes the period at the moment of the first request. BerechneSaldenListe drops the object at
    // the start of each run, so a changed period leads to a new one.
    if (!fKore)
        fKore = std::make_unique<Bilanzlisten::TSaldenlisteKore>(fStaticData.VonDatum, fStaticData.BisDatum);
    return *fKore;
}

// Looks the account up in a small fixed set of records and reads it on a miss. The pointer belongs
// to the cache: once enough other accounts have been requested, the same record object is filled
// with a different account, so callers must not keep it.
TKonto* TSaldenlisteBerechnung::KontoSatz(int32_t kontoID)
{
    if (kontoID == 0)
        return nullptr;
    for (auto& k : fKonten)
        if (k && int32_t(k->fID) == kontoID)
            return k.get();
    // The oldest row is read again as the newest.
    std::rotate(fKonten.rbegin(), fKonten.rbegin() + 1, fKonten.rend());
    // The rotation has moved the last slot to the front and the others one back. A record is
    // created just once per slot and then reused, with its status filter still in place. A hit
    // does not change the order, so records are replaced by the age of their reading, not by their
    // last use.
    if (!fKonten[0]) {
        fKonten[0] = std::make_unique<TKonto>();
        fKonten[0]->GetPB()->SetStatusFilter({4, 9});
    }
    TKonto& k = *fKonten[0];
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() == 0)
        return &k;
    // Empties the slot after a failed read, so that a later search cannot find a record whose
    // content no longer fits its ID.
    fKonten[0].reset();
    return nullptr;
}

namespace {

// The export's object list over the current computation's lines. Outside a print the run is a
// batch export of the trial balance: the G/L accounts of the current fiscal year, its first to
// its last day, accounts without turnover included, computed once for the run and current while
// it lasts (the lines' account and cost detail read through it).
class TSaldenListeExportObjectListGenerator : public TObjectListExportGenerator {
public:
    ~TSaldenListeExportObjectListGenerator() override
    {
        // Clears the pointer only if it still refers to this batch run. Another computation may
        // have become current in the meantime and must stay so.
        if (fEigene && glbSaldenlisteBerechnung() == fEigene.get())
            glbSaldenlisteBerechnung() = nullptr;
    }
    QString ListName() const override { return QStringLiteral("Saldenliste"); }
    const TClassInfo* ItemClass() const override { return TKontoSaldoDaten::StaticClass(); }
    std::vector<TObject*>* ObjectList() override
    {
        // A computation that is already current, such as that of a running print, has precedence.
        // The batch run is made only if there is none.
        TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
        if (!b)
            b = stapelBerechnung();
        if (!b)
            return nullptr;
        // The engine asks at every step: the list is made again only for another computation.
        const std::vector<TKontoSaldoDaten>& linien = b->SaldenListe();
        // The list holds pointers into the computation's own lines, so it is rebuilt when the
        // computation, the number of lines or the address of the first line differs. The address
        // catches a line vector that has moved in memory.
        if (b != fVon || linien.size() != fListe.size() || (!linien.empty() && fListe.front() != &linien.front())) {
            fListe.clear();
            for (const TKontoSaldoDaten& z : linien)
                fListe.push_back(const_cast<TKontoSaldoDaten*>(&z));
            fVon = b;
        }
        return &fListe;
    }
    void PrepareList() override { }

private:
    TSaldenlisteBerechnung* stapelBerechnung()
    {
        if (fEigene)
            return fEigene.get();
        // Without a current fiscal year there is no period to compute, so the export gets no list.
        if (!AktBuchungsJahr)
            return nullptr;
        auto b = std::make_unique<TSaldenlisteBerechnung>();
        TSaldoListeStatic& o = b->StaticData();
        o.Buchungsjahr_ID = int32_t(AktBuchungsJahr->fID);
        o.VonDatum = AktBuchungsJahr->LVon_Datum().ToDate();
        o.BisDatum = AktBuchungsJahr->LBis_Datum().ToDate();
        o.MitNullUmsaetzen = true;
        o.KeineNullSalden = false;
        o.Sachkonten = true;
        o.Kundenkonten = o.Lieferantenkonten = false;
        o.IE_Waehrung = QStringLiteral("E");
        o.Sortierung = QStringLiteral("1");
        // Computed before it is stored and made current. If the computation throws, the local
        // pointer frees it and neither fEigene nor the global pointer refers to a half-finished
        // run.
        b->BerechneSaldenListe();
        fEigene = std::move(b);
        glbSaldenlisteBerechnung() = fEigene.get();
        return fEigene.get();
    }

    std::vector<TObject*> fListe;
    // Used just for comparison and never dereferenced, so it does no harm if that computation has
    // since been destroyed.
    const TSaldenlisteBerechnung* fVon = nullptr;
    std::unique_ptr<TSaldenlisteBerechnung> fEigene;
};

} // namespace

void SaldenlisteExportRegistrieren()
{
    // The initialiser of a local static runs once, so repeated calls do not register the generator
    // a second time.
    static const bool einmal = [] {
        TObjectListExport::RegisterObjectListExportGenerator([] { return std::make_unique<TSaldenListeExportObjectListGenerator>(); });
        return true;
    }();
    (void)einmal;
}

TSaldenlisteBerechnung::TSaldenlisteBerechnung()
{
    for (int k = 0; k < 10; ++k)
        FEASummen[size_t(k)].SachkontoEAArt = k;
}

TSaldenlisteBerechnung::~TSaldenlisteBerechnung()
{
    // Only the current computation withdraws itself. Destroying an older one must not unhook the
    // one that replaced it.
    if (glbSaldenlisteBerechnung() == this)
        glbSaldenlisteBerechnung() = nullptr;
}

void TSaldenlisteBerechnung::UeberpruefeDaten()
{
    TSaldoListeStatic& s = fStaticData;
    if (!s.VonDatum.isValid() || !s.BisDatum.isValid())
        throw EValidationViolation(QStringLiteral("Von-/Bisdatum muss innerhalb des Buchungsjahres liegen!"));
    // Dates entered in reverse are exchanged in the options themselves, so every later step can
    // rely on VonDatum not being after BisDatum.
    if (s.BisDatum < s.VonDatum)
        std::swap(s.VonDatum, s.BisDatum);
    fBJ.reset();
    if (s.Buchungsjahr_ID != 0) {
        fBJ = std::make_unique<TBuchungsjahr>();
        fBJ->GetPB()->SetStatusFilter({4});
        fBJ->SetKeyID(s.Buchungsjahr_ID);
        fBJ->GetPB()->Curr();
        // A year that cannot be read is treated like no year at all: a trial balance is refused
        // below, while a turnover list still gets a second try with the to date.
        if (fBJ->GetPB()->status() != 0)
            fBJ.reset();
    } else {
        // Without a chosen year, the one containing the from date applies.
        fBJ = TBuchungsjahr::CreateByDate(Tdt(s.VonDatum));
    }
    // A turnover list may span fiscal years; its balances are those of the selected (or the
    // to date's) year.
    if (!fBJ && s.Umsatzliste)
        fBJ = TBuchungsjahr::CreateByDate(Tdt(s.BisDatum));
    // For a calendar fiscal year 2024, the period 01.11.2023 to 29.02.2024 is refused for a trial
    // balance but accepted for a turnover list. After this check fBJ is set, and the rest of the
    // computation uses it without testing.
    if (!fBJ || (!s.Umsatzliste && (Tdt(s.VonDatum) < fBJ->LVon_Datum() || Tdt(s.BisDatum) > fBJ->LBis_Datum())))
        throw EValidationViolation(QStringLiteral("Von-/Bisdatum muss innerhalb des Buchungsjahres liegen!"));
}

void TSaldenlisteBerechnung::BerechneSaldenListe()
{
    // Reads every account's balances and writes nothing: one snapshot for the whole list.
    const TEngineReadScope einSchnappschuss;
    // Must come first: it may swap the dates and sets the fiscal year that the following lines
    // use.
    UeberpruefeDaten();
    const TSaldoListeStatic& s = fStaticData;
    // A detail made for an earlier run's period is no detail of this one.
    fKore.reset();
    // The prior year is found as the year containing the day before this one begins, so fiscal
    // years of other lengths work too. If there is none, vj stays null and the prior-year balances
    // remain zero.
    vj = TBuchungsjahr::CreateByDate(TDateTime(fBJ->LVon_Datum().DatePart() - 1));
    fSaldenListe.clear();
    for (int k = 0; k < 10; ++k) {
        FEASummen[size_t(k)] = TKontoSaldoDaten();
        FEASummen[size_t(k)].SachkontoEAArt = k;
        FEASummen[size_t(k)].ErsatzText = FEASummen[size_t(k)].SachkontoEAArt_Text();
    }
    fNichtGedruckte1.reset();
    fNichtGedruckte2.reset();
    // The stored answers are keyed by document type alone, although they depend on whether
    // customers or vendors are listed. Answers from an earlier run of the other kind would be
    // wrong here.
    fUmsatzrelevant.clear();

    // One run lists one kind of account. If several are switched on, G/L accounts win over
    // customers and customers over vendors; with neither of the first two, vendors are listed.
    const TKontoart art = s.Sachkonten ? kaSachkonto : s.Kundenkonten ? kaKundenkonto : kaLieferantenkonto;
    // The accounts of the kind in the order of the chosen index of their table, read once
    // before computing.
    struct Eintrag {
        int32_t id;
        QString ktonr, sortStr;
    };
    std::vector<Eintrag> konten;
    bool nachKontonummer = false;
    // Both bounds are inclusive and an empty one is open. The comparison is by text and ignores
    // case, so "1000" lies before "200": a range from "200" to "300" leaves "1000" out but
    // contains "2500".
    auto imBereich = [&](const QString& schluessel) {
        return (s.VonKtonr.isEmpty() || QString::compare(schluessel, s.VonKtonr, Qt::CaseInsensitive) >= 0)
               && (s.BisKtonr.isEmpty() || QString::compare(schluessel, s.BisKtonr, Qt::CaseInsensitive) <= 0);
    };
    // The user filter's conditions on fields of the account table read, copied onto that table;
    // those on the other fields of the line's account ("Konto.") test each account row, the rest
    // (with the formula condition) each computed line. Every kind of condition goes along, not
    // only ranges.
    std::unique_ptr<TValueFilter> bereiche, kontoBereiche;
    fZeilenFilter.reset();
    if (s.KontoFilter) {
        const QString praefix = art == kaSachkonto ? QStringLiteral("Konto.Sachkonto.")
                                : art == kaKundenkonto ? QStringLiteral("Konto.Kunde.")
                                                       : QStringLiteral("Konto.Lieferant.");
        const QString kontoPraefix = QStringLiteral("Konto.");
        const QStringList tabellen {QStringLiteral("Konto.Sachkonto."), QStringLiteral("Konto.Kunde."), QStringLiteral("Konto.Lieferant.")};
        enum Ziel { kTabelle, kKonto, kZeile, kKeins };
        // The order of the tests matters, since the names of the three tables also begin with
        // "Konto.". In a G/L run, a name under "Konto.Sachkonto." goes to the table, one under
        // "Konto.Kunde." is dropped, any other "Konto." name goes to the account row and the rest
        // to the line.
        const auto zielVon = [&](const QString& name) {
            if (name.startsWith(praefix, Qt::CaseInsensitive))
                return kTabelle;
            // A condition on another kind's table has no record here.
            if (std::any_of(tabellen.begin(), tabellen.end(), [&](const QString& t) { return name.startsWith(t, Qt::CaseInsensitive); }))
                return kKeins;
            return name.startsWith(kontoPraefix, Qt::CaseInsensitive) ? kKonto : kZeile;
        };
        const auto teil = [&](Ziel ziel) -> std::unique_ptr<TValueFilter> {
            std::unique_ptr<TValueFilter> f = ValFilterKopie(*s.KontoFilter);
            // Runs backwards because DeleteEntry shifts the later entries down. The conditions
            // that stay lose their prefix when they are to be tested on the table or account row
            // itself, whose field names carry none.
            for (int i = f->Count() - 1; i >= 0; --i) {
                TReference* ref = f->Reference(i);
                if (zielVon(ref->name) != ziel)
                    f->DeleteEntry(i);
                else if (ziel != kZeile)
                    ref->name = ref->name.mid(ziel == kTabelle ? praefix.size() : kontoPraefix.size());
            }
            if (ziel != kZeile)
                f->SetExpression(QString());
            // A part without conditions becomes null, which the tests read as "no restriction". It
            // also spares kontoDurch the additional read of each account.
            return f->GetIsEmpty() ? nullptr : std::move(f);
        };
        bereiche = teil(kTabelle);
        kontoBereiche = teil(kKonto);
        fZeilenFilter = teil(kZeile);
    }
    // An account the filter's account ranges leave out gets no line.
    auto kontoDurch = [&](int32_t kontoID) {
        if (!kontoBereiche)
            return true;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 && kontoBereiche->Filter(&k);
    };
    auto lesen = [&](auto& r, auto&& eintrag) {
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({4, 9});
        // The sort option picks the index, so the accounts arrive in list order and, except for
        // "W" and "S", no later sorting is needed.
        const int index = IndexNummer(s.Sortierung, r.GetTable());
        nachKontonummer = index == 1;
        pb->SetKeyNo(int8_t(index));
        ClearKeyBuffer(pb->keyBuffer());
        for (pb->First(); pb->status() == 0; pb->Next())
            if (!bereiche || bereiche->Filter(&r))
                eintrag(r);
    };
    // Finds the account row belonging to a G/L account, customer or vendor. The result 0 means
    // that there is none, and the callers then leave the entry out.
    auto kontoZu = [](auto setKey) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        setKey(k);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
    };
    if (art == kaSachkonto) {
        TSachkonto sk;
        lesen(sk, [&](TSachkonto& r) {
            const QString nr = r.LKtonr().trimmed();
            // With the matchcode option, the range bounds are compared with the matchcode instead
            // of the account number.
            if (!imBereich(s.KontoNachMatchcode ? r.LMatchcode().trimmed() : nr))
                return;
            if (s.NurPersKonto && !r.LIstPersSammelkontoAktuell())
                return;
            if (const int32_t id = kontoZu([&](TBaseKonto& k) { k.SetKeyRSachkonto(r.fID); }))
                konten.push_back({id, nr, nr});
        });
    } else {
        auto person = [&](auto& r) {
            const QString nr = r.LKtonr().trimmed();
            if (!imBereich(s.KontoNachMatchcode ? r.LAdresse_Matchcode().trimmed() : nr))
                return;
            const int32_t adresse = r.fAdresse_ID;
            // Customers and vendors are linked to their accounts by address ID. Each kind has its
            // own key, so the same address can lead to two different accounts.
            const int32_t id = art == kaKundenkonto ? kontoZu([&](TBaseKonto& k) { k.SetKeyRKunde(adresse); })
                                                    : kontoZu([&](TBaseKonto& k) { k.SetKeyRLieferant(adresse); });
            if (id != 0)
                konten.push_back({id, nr, PersonenSortString(int32_t(r.fGebiet_Code), int32_t(r.fBranche_Code), int32_t(r.fGruppe_Code),
                                                             r.LAdresse_Nation_Code(), r.LAdresse_Plz(), r.LAdresse_Matchcode())});
        };
        if (art == kaKundenkonto) {
            TBaseKunde ku;
            lesen(ku, person);
        } else {
            TBaseLieferant li;
            lesen(li, person);
        }
    }

    WaitIndicator().Start();
    WaitIndicator().Init(0, int64_t(konten.size()), QStringLiteral("Berechne Saldenliste"));
    QChar letzteKlasse;
    int64_t n = 0;
    for (const Eintrag& e : konten) {
        if (!kontoDurch(e.id))
            continue;
        // Puts the zero-balance groups at the end of their account class, so it must run before
        // the next account adds its line. With accounts 2800, 2900 and 3000, the groups collected
        // under class 2 are written when 3000 comes up. In other orders the first digit may jump
        // back and forth, so the groups wait until the end.
        if (art == kaSachkonto && nachKontonummer && !letzteKlasse.isNull() && !e.ktonr.isEmpty() && e.ktonr.at(0) != letzteKlasse)
            nullSaldoGruppenAbschliessen();
        berechneKonto(e.id, e.sortStr);
        if (!e.ktonr.isEmpty())
            letzteKlasse = e.ktonr.at(0);
        if (++n % 50 == 0)
            WaitIndicator().Info(n, QString::number(n));
    }
    // Writes the groups of the last class, or of the whole run where no class change closed them.
    // It has to precede the sorting so that the group lines are sorted too.
    nullSaldoGruppenAbschliessen();

    WaitIndicator().Info(n, QStringLiteral("Sortieren..."));
    if (s.Sortierung == QLatin1String("W")) {
        // Larger values first; equal values by account number, so that every run prints alike.
        const bool budget = s.BudgetDrucken, umsatz = s.Umsatzliste;
        std::stable_sort(fSaldenListe.begin(), fSaldenListe.end(), [budget, umsatz](const TKontoSaldoDaten& a, const TKontoSaldoDaten& b) {
            // The key is the turnover or the ordinary balance, plus the budget where one is
            // printed. A balance of 500 with a budget of 200 ranks as 700, ahead of a balance of
            // 600 without one.
            const Currency va = (umsatz ? a.Umsatz_Saldo : a.Saldo) + (budget ? a.Budget : Currency());
            const Currency vb = (umsatz ? b.Umsatz_Saldo : b.Saldo) + (budget ? b.Budget : Currency());
            if (va != vb)
                return va > vb;
            return a.Ktonr < b.Ktonr;
        });
    } else if (s.Sortierung == QLatin1String("S")) {
        // Counts comparisons, merely to refresh the progress display during a long sort. It has no
        // influence on the order.
        int64_t vergleiche = 0;
        std::stable_sort(fSaldenListe.begin(), fSaldenListe.end(), [&](const TKontoSaldoDaten& a, const TKontoSaldoDaten& b) {
            if (++vergleiche % 50 == 0)
                WaitIndicator().Info(n, QStringLiteral("Sortieren..."));
            return ACSCompareStr(a.SpezialSortStr, b.SpezialSortStr) < 0;
        });
    }
    WaitIndicator().Stop();
}

bool TSaldenlisteBerechnung::zeileDurch(const TKontoSaldoDaten& z)
{
    if (!fZeilenFilter)
        return true;
    // The account's book-currency row of the year; a missing one leaves its other fields empty.
    TSaldoJahr gelesen, leer;
    gelesen.GetPB()->SetStatusFilter({4, 9});
    gelesen.SetKeyNach_Konto(z.Konto_ID, int32_t(fBJ->fID), 0);
    gelesen.GetPB()->Curr();
    TSaldoJahr& sj = gelesen.GetPB()->status() == 0 ? gelesen : leer;
    sj.fKonto_ID = z.Konto_ID;
    sj.fBuchungsjahr_ID = int32_t(fBJ->fID);
    // The computed amounts replace those of the stored row, so the conditions test what the list
    // shows for its period and not the turnover of the whole year. The row is changed in memory
    // and not written back.
    sj.fEB = z.EB;
    sj.fSoll_Umsatz = z.Soll;
    sj.fHaben_Umsatz = z.Haben;
    return fZeilenFilter->Filter(&sj);
}

// Computes one line from scratch and decides where it goes. Accounts that cannot be read, and G/L
// kinds that are switched off, leave before any balance is computed. The zero test, the filters
// and the sums follow once the amounts are complete, because they depend on them.
void TSaldenlisteBerechnung::berechneKonto(int32_t kontoID, const QString& sortStr)
{
    const TSaldoListeStatic& s = fStaticData;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return;
    const bool sach = k.LKontoart_Nr() == kaSachkonto;
    TKontoSaldoDaten z;
    z.Konto_ID = kontoID;
    z.Ktonr = k.LKtonr().trimmed();
    z.SpezialSortStr = sortStr;
    bool geloescht = false;
    int32_t sachWaehrung = 0;
    if (sach) {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        z.Bezeichnung = sk.LBezeichnung().trimmed();
        z.SachkontoArt = int(sk.LArt_Nr());
        geloescht = sk.fGeloescht;
        sachWaehrung = int32_t(sk.fWaehrung_1_ID);
        if ((z.SachkontoArt == saAufwand && !s.Aufwandskonten) || (z.SachkontoArt == saBestand && !s.Bestandskonten))
            return;
        if (TEAGldSachkontoEAHlpBase* hlp = glbEAGldSachkontoEAHlpBase())
            z.SachkontoEAArt = int(hlp->SachkontoEAArt(kontoID));
        z.KontoKlasse = z.Ktonr.left(1);
        // The key by which neighbouring accounts are merged in order "4". With a state account it
        // has five parts, such as "1-10-20-30-40", which several accounts can share. Without one
        // it ends in the account's own number, such as "1-4000", which keeps the line separate.
        z.LandString = sk.fLand_Konto != 0
                           ? QStringLiteral("%1-%2-%3-%4-%5").arg(z.SachkontoEAArt).arg(int32_t(sk.fLand_Haushaltsstelle))
                                 .arg(int32_t(sk.fLand_Ansatz)).arg(int32_t(sk.fLand_Finanzkz)).arg(int32_t(sk.fLand_Konto))
                           : QStringLiteral("%1-%2").arg(z.SachkontoEAArt).arg(z.Ktonr);
    } else {
        z.Bezeichnung = k.LKurztext().trimmed();
        // A deleted customer or vendor is listed only with amounts, as a deleted G/L account is.
        if (k.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde ku;
            // A customer record that cannot be read counts as not deleted, so its account is
            // treated like any other.
            geloescht = OPLiesID(ku, k.fKunde_Adresse_ID) && ku.fGeloescht;
        } else {
            TBaseLieferant li;
            geloescht = OPLiesID(li, k.fLieferant_Adresse_ID) && li.fGeloescht;
        }
    }

    if (s.Umsatzliste) {
        const int art = int(k.LKontoart_Nr());
        // A vendor's turnovers are purchases: both sides turn.
        auto umsatz = [&](const QDate& von, const QDate& bis, Currency& soll, Currency& haben, Currency& saldo) {
            const auto [so, ha] = berechneUmsatz(kontoID, art, von, bis);
            soll = art == kaLieferantenkonto ? -so : so;
            // For a vendor invoice with a net 500 on the credit side, the credit becomes -500 and
            // the balance 0 - (-500) = 500. Purchases thus appear as positive turnover, just like
            // sales to customers.
            haben = art == kaLieferantenkonto ? -ha : ha;
            saldo = soll - haben;
        };
        umsatz(s.VonDatum, s.BisDatum, z.Umsatz_Soll, z.Umsatz_Haben, z.Umsatz_Saldo);
        // The month begins no earlier than the period: from 15.01. to 25.03. it starts on 01.03.,
        // but from 10.03. to 25.03. it starts on 10.03.
        z.Umsatz_MonatVonDatum = std::max(QDate(s.BisDatum.year(), s.BisDatum.month(), 1), s.VonDatum);
        z.Umsatz_MonatBisDatum = s.BisDatum;
        umsatz(z.Umsatz_MonatVonDatum, z.Umsatz_MonatBisDatum, z.Umsatz_SollMonat, z.Umsatz_HabenMonat, z.Umsatz_SaldoMonat);
        if (s.VorjahrDrucken) {
            const QDate ende = einJahrFrueher(s.BisDatum), start = s.VonDatum.addYears(-1);
            umsatz(start, ende, z.Umsatz_SollVorjahr, z.Umsatz_HabenVorjahr, z.Umsatz_SaldoVorjahr);
            z.Umsatz_MonatVonDatumVorjahr = std::max(start, QDate(ende.year(), ende.month(), 1));
            z.Umsatz_MonatBisDatumVorjahr = ende;
            umsatz(z.Umsatz_MonatVonDatumVorjahr, ende, z.Umsatz_SollVorjahrMonat, z.Umsatz_HabenVorjahrMonat,
                   z.Umsatz_SaldoVorjahrMonat);
        }
    }

    const TWaehrungDaten* heim = HeimWaehrung();
    const QDate bjVon = Qd(fBJ->LVon_Datum());
    // Decides whether the opening balance belongs to the period. For a later start, EB stays zero
    // and the balance shows the movement of the period alone.
    const bool abJahresbeginn = s.VonDatum == bjVon;

    // The period is the balance at the to date less the one at the day before the from date.
    const KontoSalden salden(k, *fBJ, heim);
    const Stand bis = salden.Am(s.BisDatum);
    z.Soll = bis.soll;
    z.Haben = bis.haben;
    Stand vor;
    if (!abJahresbeginn) {
        // With debits of 900 up to 30 June and 300 up to 31 March, the period from 1 April to 30
        // June shows 600. The value at the day before is kept, because the adjustment columns need
        // it again.
        vor = salden.Am(s.VonDatum.addDays(-1));
        z.Soll -= vor.soll;
        z.Haben -= vor.haben;
    } else {
        z.EB = bis.eb;
    }
    z.Saldo = z.Soll - z.Haben + z.EB;

    // The account's own currency: period values as the home-currency columns show them.
    z.WaehrungID = sach ? sachWaehrung : k.LWaehrungID();
    const TWaehrungDaten* eigene = heim;
    // A separate own-currency computation is needed just for an account kept in a currency other
    // than the home one. In all other cases the columns below repeat the home amounts.
    TWaehrung* w = z.WaehrungID != 0 && (!heim || z.WaehrungID != heim->ID) ? WehForBetragRec(z.WaehrungID) : nullptr;
    std::optional<TWaehrungDaten> eigeneDaten;
    if (w) {
        eigeneDaten = w->Daten();
        // Points into eigeneDaten, which is therefore declared outside this block and lives as
        // long as the pointer.
        eigene = &*eigeneDaten;
        const Stand fb = standAm(k, s.BisDatum, eigene);
        z.Soll_FW = fb.soll;
        z.Haben_FW = fb.haben;
        if (abJahresbeginn) {
            z.EB_FW = fb.eb;
        } else {
            const Stand fv = standAm(k, s.VonDatum.addDays(-1), eigene);
            z.Soll_FW -= fv.soll;
            z.Haben_FW -= fv.haben;
        }
    } else {
        z.Soll_FW = z.Soll;
        z.Haben_FW = z.Haben;
        z.EB_FW = z.EB;
    }
    z.Saldo_FW = z.Soll_FW - z.Haben_FW + z.EB_FW;

    if (s.UmNachbuchungen) {
        TbetragRec us, uh;
        k.BilanzierungsSaldo_Am(Tdt(s.BisDatum), 0, heim, us, uh);
        // Year to date without the adjustment bookings.
        const Currency jahrSoll = z.Soll + (abJahresbeginn ? Currency() : vor.soll);
        const Currency jahrHaben = z.Haben + (abJahresbeginn ? Currency() : vor.haben);
        z.UmNachbuchung_Soll = jahrSoll - us.CurrencyFromWEH(heim);
        z.UmNachbuchung_Haben = jahrHaben - uh.CurrencyFromWEH(heim);
        // Unlike the ordinary balance, this one includes the opening balance whatever the from
        // date is, because both of its sides run from the start of the year.
        z.UmNachbuchung_Saldo = z.UmNachbuchung_Soll - z.UmNachbuchung_Haben + bis.eb;
    }

    // The month of the to date, from its month balance rows.
    {
        const QDate monatVon = std::max(QDate(s.BisDatum.year(), s.BisDatum.month(), 1), s.VonDatum);
        // Subtracts the state at the day before the month part: for a to date of 20 May, that of
        // 30 April. If the month part begins with the fiscal year, nothing precedes it and an
        // empty Stand will do. The opening balance stays out of the month's balance.
        const Stand mv = monatVon != bjVon ? salden.Am(monatVon.addDays(-1)) : Stand();
        z.SollMonat = bis.soll - mv.soll;
        z.HabenMonat = bis.haben - mv.haben;
        z.SaldoMonat = z.SollMonat - z.HabenMonat;
    }

    if (s.VorjahrDrucken && vj) {
        const QDate vjVon = Qd(vj->LVon_Datum()), vjBis = Qd(vj->LBis_Datum());
        // Both ends are moved back a year and then limited to the prior fiscal year, so that no
        // day outside it is included when the two years differ in their dates.
        const QDate ende = std::min(einJahrFrueher(s.BisDatum), vjBis);
        const QDate start = std::max(s.VonDatum.addYears(-1), vjVon);
        const Stand pb = standAm(k, ende, heim);
        z.SollVorjahr = pb.soll;
        z.HabenVorjahr = pb.haben;
        // The same rule as for the current year: a later start subtracts what came before, while a
        // start on the first day takes the opening balance instead.
        if (start > vjVon) {
            const Stand pv = standAm(k, start.addDays(-1), heim);
            z.SollVorjahr -= pv.soll;
            z.HabenVorjahr -= pv.haben;
        } else {
            z.EBVorjahr = pb.eb;
        }
        z.SaldoVorjahr = z.SollVorjahr - z.HabenVorjahr + z.EBVorjahr;
        const QDate vm1(ende.year(), ende.month(), 1);
        const QDate vmVon = std::max(vm1, start);
        Stand vmv;
        if (vmVon != vjVon)
            vmv = standAm(k, vmVon.addDays(-1), heim);
        z.SollVorjahrMonat = pb.soll - vmv.soll;
        z.HabenVorjahrMonat = pb.haben - vmv.haben;
        z.SaldoVorjahrMonat = z.SollVorjahrMonat - z.HabenVorjahrMonat;
    }

    if (s.BudgetDrucken) {
        TbetragRec soll, haben, budget, gesamt;
        // Only the budget of the period is taken from this call. The debits and credits it also
        // delivers are not used, as they have been computed above.
        k.CreateMonatsSaldo_VonBis(Tdt(s.VonDatum), Tdt(s.BisDatum), heim, false, soll, haben, budget, gesamt);
        z.Budget = budget.CurrencyFromWEH(heim);
    }

    // Only an account without any amount needs the look at its movements.
    z.HatBewegungImJahr = z.IstNull() && hatBewegungImJahr(kontoID, *fBJ);

    // A turnover list judges by the turnover balance, a trial balance by IstNull. A deleted
    // account therefore still appears in a trial balance if it has amounts or postings, even
    // though the option for accounts without turnover does not apply to it.
    bool aufnehmen = s.Umsatzliste ? s.MitNullUmsaetzen || z.Umsatz_Saldo != Currency()
                                         || (s.VorjahrDrucken && z.Umsatz_SaldoVorjahr != Currency())
                                   : (s.MitNullUmsaetzen && !geloescht) || !z.IstNull();
    if (aufnehmen && ((s.Filter && !s.Filter(z)) || !zeileDurch(z)))
        aufnehmen = false;
    if (!aufnehmen)
        return;

    // An account with debits and credits of 100 each has a zero balance and goes into a group, so
    // its turnover still shows in the list. One without amounts and movements is dropped. When the
    // prior year is printed, a balance there keeps the account as a line of its own.
    if (s.KeineNullSalden && z.Saldo == Currency() && !(s.VorjahrDrucken && z.SaldoVorjahr != Currency())) {
        if (z.IstNull())
            return;
        // Expense accounts are collected in the second group; balance sheet and personal accounts
        // go to the first.
        auto& gruppe = sach && z.SachkontoArt == saAufwand ? fNichtGedruckte2 : fNichtGedruckte1;
        if (!gruppe) {
            gruppe = std::make_unique<TKontoSaldoDaten>();
            gruppe->SachkontoArt = sach ? z.SachkontoArt : 0;
            gruppe->ErsatzText = !sach                      ? QStringLiteral("Konten mit Null-Saldo")
                                 : z.SachkontoArt == saAufwand ? QStringLiteral("Aufwandskonten mit Null-Saldo")
                                                              : QStringLiteral("Bestandskonten mit Null-Saldo");
            gruppe->KontoKlasse = sach ? z.KontoKlasse : QString();
            // The group takes the sort text and number of its first account, so a later sort by
            // text places it where that account would have stood.
            gruppe->SpezialSortStr = z.SpezialSortStr;
            gruppe->Ktonr = z.Ktonr;
        }
        gruppe->AdditionAll(z);
        return;
    }
    // The clamp keeps an unknown kind inside the array of ten. Accounts moved into a zero-balance
    // group have already returned and do not enter these sums. Lines merged below do, since they
    // are added here first.
    FEASummen[size_t(std::clamp(z.SachkontoEAArt, 0, 9))].AdditionAll(z);
    // The public-sector order: consecutive accounts of one state account print as one line.
    if (sach && s.Sortierung == QLatin1String("4") && !fSaldenListe.empty() && !z.LandString.isEmpty()
        && fSaldenListe.back().LandString == z.LandString) {
        // Compares with the last line only, so accounts to be merged must arrive next to each
        // other, which the reading order has to provide. The merged line keeps the number and name
        // of the first account.
        fSaldenListe.back().AdditionAll(z);
        return;
    }
    fSaldenListe.push_back(std::move(z));
}

void TSaldenlisteBerechnung::nullSaldoGruppenAbschliessen()
{
    for (auto* g : {&fNichtGedruckte1, &fNichtGedruckte2}) {
        if (!*g)
            continue;
        const TKontoSaldoDaten& d = **g;
        // Debits and credits are tested too, because the balance of a group is usually zero by its
        // nature. Two accounts of 100 against 100 add up to 200 on each side, and that line is
        // worth printing.
        const bool leer = d.EB == Currency() && d.Soll == Currency() && d.Haben == Currency() && d.Saldo == Currency();
        // Personal accounts keep their group even when it sums to nothing: it says that accounts
        // were left out.
        if (!leer || !fStaticData.Sachkonten)
            fSaldenListe.push_back(d);
        // The next account class starts a new group. Without this the amounts of the finished one
        // would be written again.
        g->reset();
    }
}

TKontoSaldoDaten TSaldenlisteBerechnung::Gesamtsumme() const
{
    TKontoSaldoDaten s;
    s.ErsatzText = QStringLiteral("Summe");
    // Adds up the finished lines, which include the zero-balance groups, so their turnover is part
    // of the total.
    for (const TKontoSaldoDaten& z : fSaldenListe)
        s.AdditionAll(z);
    return s;
}

// Returns the net debit and credit turnover of a customer or vendor account. It goes from each
// relevant movement to the journal lines of the same split and adds up the contra postings there,
// because these carry the net amounts. G/L accounts have no such turnover and give zero.
std::pair<Currency, Currency> TSaldenlisteBerechnung::berechneUmsatz(int32_t kontoID, int kontoart, const QDate& von, const QDate& bis)
{
    if (kontoart == kaSachkonto)
        return {};
    const TSaldoListeStatic& s = fStaticData;
    const bool kunde = kontoart == kaKundenkonto;
    // Remembers the answer per document type, since a whole run meets the same few types again and
    // again. A missing or unreadable type counts as not relevant, and that is remembered as well.
    auto relevant = [&](int32_t belegartID) {
        auto it = fUmsatzrelevant.find(belegartID);
        if (it == fUmsatzrelevant.end()) {
            TBaseBelegart a;
            const bool r = belegartID != 0 && OPLiesID(a, belegartID) && (kunde ? bool(a.fKU_Umsatzrelevant) : bool(a.fLI_Umsatzrelevant));
            it = fUmsatzrelevant.emplace(belegartID, r).first;
        }
        return it->second;
    };
    std::vector<QRegularExpression> masken;
    // These masks exclude contra accounts. The converted pattern has to match the whole number:
    // "48*" leaves out 4800 and 4850 but not 1480. Blank masks are skipped.
    for (const QString& m : s.Umsatzliste_Filter)
        if (!m.trimmed().isEmpty())
            masken.emplace_back(QRegularExpression::wildcardToRegularExpression(m.trimmed(), QRegularExpression::DefaultWildcardConversion),
                                QRegularExpression::CaseInsensitiveOption);
    const TWaehrungDaten* heim = HeimWaehrung();
    Currency soll, haben;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, Tdt(von), QString(), 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == kontoID && Qd(b.LBelegdatum()) <= bis; b.GetPB()->Next()) {
        TBaseJournalHeader kopf;
        bool zaehlt = OPLiesID(kopf, b.fJouHead_ID) && relevant(int32_t(kopf.fBelegart_ID));
        if (!zaehlt && (s.Umsatzliste_Skonto || s.Umsatzliste_Ueberzahlung)) {
            // A discount or overpayment on an open item of a revenue-relevant document type.
            TBaseOPBewegung ob;
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyRKonto_Bewegung(b.fID);
            // The movement counts as soon as one of its open item entries qualifies, so the loop
            // ends at the first hit.
            for (ob.GetPB()->Get(9); !zaehlt && ob.GetPB()->status() == 0 && ob.fKontoBew_ID == b.fID; ob.GetPB()->Next()) {
                const TBuchvorgang v = ob.LBuchvorgang_Nr();
                if ((v == bvSkonto && s.Umsatzliste_Skonto) || (v == bvUeberzahlung && s.Umsatzliste_Ueberzahlung)) {
                    TBaseOPHeader op;
                    zaehlt = OPLiesID(op, ob.fOPHeader_ID) && relevant(int32_t(op.fBelegart_ID));
                }
            }
        }
        if (!zaehlt)
            continue;
        // The movement's own journal line supplies the split number by which the contra lines are
        // found. If it cannot be read, the movement adds nothing.
        TBaseJournalZeile eigene;
        if (!OPLiesID(eigene, b.fJouZeile_ID))
            continue;
        const bool sollSeite = b.fSollbuchung;
        // Every line of the same split: the net amounts of the contra accounts.
        TBaseJournalZeile jz;
        jz.GetPB()->SetStatusFilter({4, 9});
        jz.SetKeyJouHeadIDinSplittNummerID(b.fJouHead_ID, eigene.finSplitt_Nummer, 0);
        for (jz.GetPB()->Get(9); jz.GetPB()->status() == 0 && jz.fJouHead_ID == b.fJouHead_ID && jz.finSplitt_Nummer == eigene.finSplitt_Nummer;
             jz.GetPB()->Next()) {
            TBaseKontoBewegung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyRJournal_Zeile(jz.fID);
            for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fJouZeile_ID == jz.fID; g.GetPB()->Next()) {
                // Just the main postings on the opposite side are of interest. For an invoice of
                // 120 debited to a customer, these are the credits of 100 for revenue and 20 for
                // tax. The tax is left out below, so 100 is added to the customer's debit
                // turnover.
                if (bool(g.fSollbuchung) == sollSeite || g.LBuchungstyp_Nr() != btHaupt)
                    continue;
                if (g.LBetragstyp_Nr() != btMwst) {
                    // Account numbers are kept because the same contra accounts recur constantly.
                    // An account that cannot be read is stored with an empty number, so it isn't
                    // looked up again.
                    auto nrIt = fGegenKtonr.find(int32_t(g.fKonto_ID));
                    if (nrIt == fGegenKtonr.end()) {
                        TBaseKonto gk;
                        gk.GetPB()->SetStatusFilter({4, 9});
                        gk.SetKeyKonto_ID(g.fKonto_ID);
                        gk.GetPB()->Curr();
                        nrIt = fGegenKtonr.emplace(int32_t(g.fKonto_ID), gk.GetPB()->status() == 0 ? gk.LKtonr().trimmed() : QString()).first;
                    }
                    const QString& nr = nrIt->second;
                    const bool gefiltert = std::any_of(masken.begin(), masken.end(), [&](const QRegularExpression& r) { return r.match(nr).hasMatch(); });
                    if (!gefiltert) {
                        const Currency netto = heim && int32_t(g.fWaehrung_1_ID) == heim->ID ? Currency(g.fNetto_KB)
                                                                                              : SaldoBetrag(g, QStringLiteral("Netto_KB"))->CurrencyFromWEH(heim);
                        (sollSeite ? soll : haben) += netto;
                    }
                }
                // The first main contra posting settles the journal line, even if it was tax or
                // excluded by a mask. Further movements of the same line must not add the amount
                // again.
                break;
            }
        }
    }
    return {soll, haben};
}

// Lists the days on which the combined balance of the personal collective accounts, tax clearing
// accounts and accounts named in the Bereich records changes. Each text line holds the date and
// the new sum.
QString TSaldoListeStatic::TestEinAusKontenNull()
{
    BeginSnapshot();
    // Ended also when an error leaves, so that an outer snapshot stays intact.
    const auto ende = qScopeGuard([] { EndSnapshot(); });
    // A set, because the same account can be named in several places. Counted twice, it would
    // falsify the sum.
    std::set<int32_t> sachkonten;
    {
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
            if (sk.LIstPersSammelkonto() || sk.LIstPersSammelkonto2() || sk.LIstPersSammelkontoAktuell())
                sachkonten.insert(int32_t(sk.fID));
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
            for (int32_t id : {int32_t(hf.fUST_Zwischenkonto_ID), int32_t(hf.fVST_Zwischenkonto_ID)})
                if (id != 0)
                    sachkonten.insert(id);
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            for (int32_t id : {int32_t(b.fErl_Evidenz_Kto_ID), int32_t(b.fAufw_Evidenz_Kto_ID), int32_t(b.fAktiv_Evidenz_Kto_ID),
                               int32_t(b.fPassi_Evidenz_Kto_ID)})
                if (id != 0)
                    sachkonten.insert(id);
    }
    std::vector<std::unique_ptr<TKonto>> konten;
    for (int32_t sach : sachkonten) {
        auto k = std::make_unique<TKonto>();
        k->GetPB()->SetStatusFilter({4, 9});
        k->SetKeyRSachkonto(sach);
        k->GetPB()->Curr();
        // A G/L account without an account row has no balance to ask for and is left out.
        if (k->GetPB()->status() == 0)
            konten.push_back(std::move(k));
    }
    QDate erster, letzter;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
            const QDate v = Qd(bj.LVon_Datum()), b = Qd(bj.LBis_Datum());
            // Finds the earliest start and the latest end over all fiscal years, whatever order
            // the rows come in.
            if (!erster.isValid() || v < erster)
                erster = v;
            if (!letzter.isValid() || b > letzter)
                letzter = b;
        }
    }
    const TWaehrungDaten* heim = HeimWaehrung();
    QString r;
    Currency vorher;
    // Without a fiscal year the first date is invalid and the result stays empty. Otherwise the
    // loop asks every account for its balance on every day: 20 accounts over ten years make about
    // 73,000 calls.
    for (QDate tag = erster; erster.isValid() && tag <= letzter; tag = tag.addDays(1)) {
        Currency summe;
        for (auto& k : konten) {
            TbetragRec eb, soll, haben, budget, budgetJahr;
            k->Saldo_Am(Tdt(tag), 0, heim, eb, soll, haben, budget, budgetJahr, false, false);
            summe += eb.CurrencyFromWEH(heim) + soll.CurrencyFromWEH(heim) - haben.CurrencyFromWEH(heim);
        }
        // Reports changes and not states. Daily sums of 0, 0, 5, 5, 0 give two lines, one for the
        // third day with 5.00 and one for the fifth with 0.00. An empty text means that the sum
        // was zero throughout.
        if (summe != vorher)
            r += tag.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + FormatCurr(QStringLiteral("0.00"), summe) + QStringLiteral("\r\n");
        vorher = summe;
    }
    return r;
}
