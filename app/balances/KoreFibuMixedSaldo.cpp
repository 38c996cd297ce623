/*
 * Builds a balance list from cost-accounting postings, grouped by up to six freely chosen columns.
 * Start reads postings either through the account postings they belong to or directly by booking
 * type; initFromRec turns each into an entry and buchen adds it to two tables, fSaldo for the
 * period and fSaldoJahr for the whole range read. The text key from SortString decides which
 * postings fall into one entry, so the columns must be final before the first posting is read. At
 * the end the period entries are sorted, given their range amounts and then their group totals, in
 * that order, since each step needs the one before.
 */
#include "app/balances/KoreFibuMixedSaldo.h"

#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/LiesID.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>

#include <algorithm>

QK_DEFINE_CLASS(TKoreFibuMixedSaldoCfg, "KoreFibuMixedSaldo")

using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace {

constexpr int kTeil = 30;

// Pads with blanks or cuts, so that a part always fills exactly 30 characters of the sort key.
QString teil30(const QString& s) { return s.leftJustified(kTeil, u' ', true); }
QDate monatsLetzter(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }
QDate monatsErster(const QDate& d) { return QDate(d.year(), d.month(), 1); }

enum StammArt { saKostenart, saKostenstelle, saKostentraeger, saProfitcenter };

// The public-sector number of a G/L account; without a state account number the account number.
QString landNummer(const std::array<int32_t, 4>& n, const QString& ktonr)
{
    // The parts 1, 234, 5 and 6789 give "1 - 002345 - 0006789". When the last part is 0, account
    // 4000 gives "0 - 000000 - 4000", which keeps the number distinct per account.
    if (n[3] == 0)
        return QStringLiteral("0 - 000000 - ") + ktonr;
    return QStringLiteral("%1 - %2%3 - %4")
        .arg(n[0])
        .arg(n[1], 5, 10, QChar(u'0'))
        .arg(n[2])
        .arg(n[3], 7, 10, QChar(u'0'));
}

} // namespace

// The texts also serve as input for SetDatentyp_SpalteAsText, so they must stay distinct; a
// changed text no longer matches where the old one was kept.
QString KoreFibuDatentypText(TKoreFibuMixedSaldoDatentyp t)
{
    switch (t) {
    case kfOhne: return QStringLiteral("Keine");
    case kfSachkonto: return QStringLiteral("Sachkonto");
    case kfKostenstelle: return QStringLiteral("Kostenstelle");
    case kfKostentraeger: return QStringLiteral("Kostenträger");
    case kfKostenart: return QStringLiteral("Kostenart");
    case kfSachkontoLand: return QStringLiteral("Sachkonto (LandNr)");
    case kfKostenstelleLand: return QStringLiteral("Kostenstelle (LandNr)");
    case kfKostentraegerLand: return QStringLiteral("Kostentraeger (LandNr)");
    case kfMonat: return QStringLiteral("Monat");
    case kfFixVariabel: return QStringLiteral("Fix/Variabel");
    case kfBuchungsart: return QStringLiteral("Buchungsart");
    }
    return QString();
}

// ---------------------------------------------------------------- configuration

TKoreFibuMixedSaldoCfg::TKoreFibuMixedSaldoCfg(TKoreFibuMixedSaldoMgr* parent)
    : fParent(parent)
{
    // The columns are numbered 1 to 6 and slot 0 stays unused, which is why searches over the
    // array start at begin() + 1.
    fSpalten.fill(kfOhne);
    fSpalten[1] = kfSachkonto;
    fSpalten[2] = kfKostenstelle;
}

TKoreFibuMixedSaldoCfg::~TKoreFibuMixedSaldoCfg() = default;

// Decides along with the date whether postings before the period still create an entry in the
// period list. This is switched off only when the range touches different months and a month
// column exists, for example January to March by month. Von_Datum and the columns count as they
// stand at this call, so they have to be set first.
void TKoreFibuMixedSaldoCfg::SetBis_Datum(const QDate& d)
{
    fBis_Datum = d;
    const bool andererMonat = Von_Datum.isValid() && d.isValid() && monatsErster(Von_Datum) != monatsErster(d);
    JahreswerteImmer = !(andererMonat && MonateEinzeln());
}

TKoreFibuMixedSaldoDatentyp TKoreFibuMixedSaldoCfg::GetDatentyp_Spalte(int index) const
{
    // An index outside 1 to 6 reads as an unused column; the setter ignores such an index in the
    // same way.
    return index >= 1 && index <= 6 ? fSpalten[index] : kfOhne;
}

void TKoreFibuMixedSaldoCfg::SetDatentyp_Spalte(int index, TKoreFibuMixedSaldoDatentyp t)
{
    if (index >= 1 && index <= 6 && t >= kfOhne && t < kKoreFibuDatentypen)
        fSpalten[index] = t;
}

QString TKoreFibuMixedSaldoCfg::GetDatentyp_SpalteAsText(int index) const { return KoreFibuDatentypText(GetDatentyp_Spalte(index)); }

void TKoreFibuMixedSaldoCfg::SetDatentyp_SpalteAsText(int index, const QString& text)
{
    // A text that matches no type leaves the column as it was.
    for (int t = kfOhne; t < kKoreFibuDatentypen; ++t)
        if (KoreFibuDatentypText(TKoreFibuMixedSaldoDatentyp(t)) == text) {
            SetDatentyp_Spalte(index, TKoreFibuMixedSaldoDatentyp(t));
            return;
        }
}

bool TKoreFibuMixedSaldoCfg::KstAuswertung() const
{
    return std::any_of(fSpalten.begin() + 1, fSpalten.end(), [](auto t) { return t == kfKostenstelle || t == kfKostenstelleLand; });
}

bool TKoreFibuMixedSaldoCfg::KtrAuswertung() const
{
    return std::any_of(fSpalten.begin() + 1, fSpalten.end(), [](auto t) { return t == kfKostentraeger || t == kfKostentraegerLand; });
}

bool TKoreFibuMixedSaldoCfg::MonateEinzeln() const
{
    return std::find(fSpalten.begin() + 1, fSpalten.end(), kfMonat) != fSpalten.end();
}

// The first day whose postings count as period amounts. For 1 January to 31 March this is 1
// January with a month column, but 1 March without one: the period is then the last month alone,
// and the earlier months enter just the range amounts.
QDate TKoreFibuMixedSaldoCfg::Von_DatumEff() const
{
    if (MonateEinzeln() || !fBis_Datum.isValid())
        return Von_Datum;
    return monatsErster(fBis_Datum);
}

// ---------------------------------------------------------------- manager

TKoreFibuMixedSaldoMgr::TKoreFibuMixedSaldoMgr()
    : fcfg(std::make_unique<TKoreFibuMixedSaldoCfg>(this))
{
}

TKoreFibuMixedSaldoMgr::~TKoreFibuMixedSaldoMgr() = default;

// Moves later columns to the left over an unused one and stores the position of the last used
// column in fMaxLevel, which gruppenSummen needs. Sachkonto, nothing, Kostenstelle becomes
// Sachkonto, Kostenstelle with fMaxLevel 2. The configuration itself is changed, so its column
// numbers may differ after a run.
void TKoreFibuMixedSaldoMgr::spaltenSchliessen()
{
    auto& s = fcfg->fSpalten;
    int maxLevel = 0;
    for (int p = 1; p <= 6; ++p) {
        if (s[p] != kfOhne) {
            maxLevel = p;
            continue;
        }
        const bool spaeter = std::any_of(s.begin() + p + 1, s.end(), [](auto t) { return t != kfOhne; });
        for (int q = p; q < 6; ++q)
            s[q] = s[q + 1];
        s[6] = kfOhne;
        // With no used column behind this one, nothing is left to move and fMaxLevel keeps the
        // last used position.
        if (!spaeter)
            break;
        maxLevel = p;
    }
    fcfg->fMaxLevel = maxLevel;
}

// Reads an account once and then answers from the cache. An id of 0 or a missing record is cached
// too, with da unset and an empty code. Callers keep the returned reference while other accounts
// are added, so the container must not move its elements.
const TKoreFibuMixedSaldoMgr::Stamm& TKoreFibuMixedSaldoMgr::konto(int32_t id)
{
    auto [it, neu] = fKonten.try_emplace(id);
    if (neu && id != 0) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            it->second.da = true;
            it->second.code = k.LKtonr().trimmed();
            it->second.sachkontoID = k.fSachkonto_ID;
        }
    }
    return it->second;
}

const TKoreFibuMixedSaldoMgr::Stamm& TKoreFibuMixedSaldoMgr::sachkonto(int32_t id)
{
    auto [it, neu] = fSachkonten.try_emplace(id);
    TBaseSachkonto sk;
    if (neu && LiesID(sk, id)) {
        it->second.da = true;
        it->second.bezeichnung = sk.LBezeichnung().trimmed();
        it->second.art = sk.LArt_Nr();
        it->second.landNr = {int32_t(sk.fLand_Haushaltsstelle), int32_t(sk.fLand_Ansatz), int32_t(sk.fLand_Finanzkz),
                             int32_t(sk.fLand_Konto)};
    }
    return it->second;
}

// Shared lookup for the four kinds of cost-accounting master data. The cache passed in has to
// belong to the kind: the key is the bare id, and equal ids of different tables would otherwise
// return each other's record.
const TKoreFibuMixedSaldoMgr::Stamm& TKoreFibuMixedSaldoMgr::stamm(std::map<int32_t, Stamm>& cache, int kind, int32_t id)
{
    auto [it, neu] = cache.try_emplace(id);
    if (!neu || id == 0)
        return it->second;
    Stamm& s = it->second;
    auto uebernehmen = [&](auto& r, bool land) {
        if (!LiesID(r, id))
            return;
        s.da = true;
        s.code = r.LCode().trimmed();
        s.bezeichnung = r.LBezeichnung().trimmed();
        // Checked at compile time, because not every record class passed in needs to have a state
        // code; the land flag then decides at run time.
        if constexpr (requires { r.LLand_Code(); })
            if (land)
                s.land = r.LLand_Code().trimmed();
    };
    switch (kind) {
    case saKostenart: {
        TBaseKostenart r;
        uebernehmen(r, false);
        break;
    }
    case saKostenstelle: {
        TBaseKostenstelle r;
        uebernehmen(r, true);
        break;
    }
    case saKostentraeger: {
        TBaseKostentraeger r;
        uebernehmen(r, true);
        break;
    }
    default: {
        TBaseProfitcenter r;
        uebernehmen(r, false);
        break;
    }
    }
    return s;
}

// Gives the text by which an entry sorts and is told apart in one column. It differs from the code
// shown to the user, which gruppenSetzen creates.
QString TKoreFibuMixedSaldoMgr::teil(const TKoreFibuMixedSaldo& e, TKoreFibuMixedSaldoDatentyp t, bool jahrModus) const
{
    switch (t) {
    case kfOhne: return QString();
    case kfSachkonto:
    case kfSachkontoLand:
        if (e.Konto_ID != 0)
            return t == kfSachkonto ? e.Konto : e.fSachkontoLand;
        // A posting without an account is represented by its cost type. The prefix keeps cost type
        // 4100, as "ZZZ4100", apart from a real account 4100.
        return e.Kostenart_ID != 0 ? QStringLiteral("ZZZ") + e.Kostenart : QString();
    case kfKostenstelle: return e.Kostenstelle;
    case kfKostentraeger: return e.Kostentraeger;
    case kfKostenart: return e.Kostenart;
    case kfKostenstelleLand: return e.fKstLand;
    case kfKostentraegerLand: return e.fKtrLand;
    // Year before month makes the text order chronological. In range mode the month is left blank,
    // so that all months of otherwise equal entries meet under one key.
    case kfMonat: return jahrModus ? QString() : e.Monat.toString(QStringLiteral("yyyyMM"));
    case kfFixVariabel: return e.Fix ? QStringLiteral("F") : QStringLiteral("V");
    case kfBuchungsart: return QString::number(int(e.Buchungsart));
    }
    return QString();
}

// Joins all six columns, also the unused ones, into a key of 180 characters. The fixed width
// replaces a separator: "1" with "23" and "12" with "3" remain different keys.
QString TKoreFibuMixedSaldoMgr::SortString(const TKoreFibuMixedSaldo& e, bool jahrModus) const
{
    QString s;
    s.reserve(6 * kTeil);
    for (int p = 1; p <= 6; ++p)
        s += teil30(teil(e, fcfg->fSpalten[p], jahrModus));
    return s;
}

// Fills the codes and names for the five group levels from the entry's fields, so it must run
// after those are set and again whenever one shown in a column changes. The sixth column has no
// group level; it only separates entries through the sort key.
void TKoreFibuMixedSaldoMgr::gruppenSetzen(TKoreFibuMixedSaldo& e)
{
    const Stamm& k = konto(e.Konto_ID);
    const Stamm& sk = sachkonto(e.Sachkonto_ID);
    const Stamm& ka = stamm(fKostenarten, saKostenart, e.Kostenart_ID);
    const Stamm& kst = stamm(fKostenstellen, saKostenstelle, e.Kostenstelle_ID);
    const Stamm& ktr = stamm(fKostentraeger, saKostentraeger, e.Kostentraeger_ID);
    for (int level = 1; level <= 5; ++level) {
        QString code, bez;
        switch (fcfg->fSpalten[level]) {
        case kfOhne: break;
        case kfSachkonto:
        case kfSachkontoLand: {
            const bool land = fcfg->fSpalten[level] == kfSachkontoLand;
            if (e.Konto_ID != 0) {
                code = land ? e.fSachkontoLand : e.Konto;
                bez = sk.da ? sk.bezeichnung : k.bezeichnung;
            } else if (e.Kostenart_ID != 0) {
                code = QStringLiteral("E: ") + e.Kostenart;
                bez = QStringLiteral("Sachkontoersatz: Kostenart ") + ka.bezeichnung;
            } else {
                bez = QStringLiteral("Sachkonto");
            }
            break;
        }
        case kfKostenstelle:
        case kfKostenstelleLand:
            code = fcfg->fSpalten[level] == kfKostenstelle ? kst.code : e.fKstLand;
            bez = kst.da ? kst.bezeichnung : QStringLiteral("Kostenstelle");
            break;
        case kfKostentraeger:
        case kfKostentraegerLand:
            code = fcfg->fSpalten[level] == kfKostentraeger ? ktr.code : e.fKtrLand;
            bez = ktr.da ? ktr.bezeichnung : QStringLiteral("Kostenträger");
            break;
        case kfKostenart:
            code = ka.code;
            bez = ka.da ? ka.bezeichnung : QStringLiteral("Kostenart");
            break;
        case kfMonat: code = e.Monat.toString(QStringLiteral("MM.yyyy")); break;
        case kfFixVariabel:
            code = e.Fix ? QStringLiteral("F") : QStringLiteral("V");
            bez = e.Fix ? QStringLiteral("Fix") : QStringLiteral("Variabel");
            break;
        case kfBuchungsart:
            switch (e.Buchungsart) {
            case kbBuchhaltung: code = QStringLiteral("B"), bez = QStringLiteral("aus Buchhaltung"); break;
            case kbHaendisch: code = QStringLiteral("K"), bez = QStringLiteral("kalk. Kore"); break;
            case kbWaelzen: code = QStringLiteral("W"), bez = QStringLiteral("Wälzen"); break;
            case kbUmlegen: code = QStringLiteral("U"), bez = QStringLiteral("Umlegen"); break;
            }
            break;
        }
        // An empty code gets a visible text, so postings without a value form a group of their
        // own.
        e.fCode[level - 1] = code.isEmpty() ? QStringLiteral("(ohne)") : code;
        e.fBezeichnung[level - 1] = bez;
    }
}

// Fills an entry from one cost-accounting posting. The account posting m is null for postings read
// directly by booking type; they keep account 0 and are grouped by cost type in an account column.
// Everything is reset first, because callers reuse the same entry for posting after posting.
void TKoreFibuMixedSaldoMgr::initFromRec(TKoreFibuMixedSaldo& e, const TBaseKontoBewegung* m, const TBaseKoreBewegung& k)
{
    e = TKoreFibuMixedSaldo();
    if (m) {
        e.Konto_ID = m->fKonto_ID;
        const Stamm& kt = konto(e.Konto_ID);
        e.Konto = kt.code;
        e.Sachkonto_ID = kt.sachkontoID;
        e.Sachkonto = kt.code;
        e.fSachkontoLand = landNummer(sachkonto(e.Sachkonto_ID).landNr, e.Konto);
    }
    e.Kostenart_ID = k.fKostenart_ID;
    e.Kostenart = stamm(fKostenarten, saKostenart, e.Kostenart_ID).code;
    // The cost centre is taken over only when a column asks for it; the same holds for the cost
    // object below. Otherwise the id stays unset and no master record is read for it.
    if (fcfg->KstAuswertung()) {
        e.Kostenstelle_ID = k.fKostenstelle_ID;
        const Stamm& kst = stamm(fKostenstellen, saKostenstelle, e.Kostenstelle_ID);
        e.Kostenstelle = kst.code;
        // Without a state code the ordinary code takes its place, so the column is not left blank.
        e.fKstLand = kst.land.isEmpty() ? kst.code : kst.land;
    }
    if (fcfg->KtrAuswertung()) {
        e.Kostentraeger_ID = k.fKostentraeger_ID;
        const Stamm& ktr = stamm(fKostentraeger, saKostentraeger, e.Kostentraeger_ID);
        e.Kostentraeger = ktr.code;
        e.fKtrLand = ktr.land.isEmpty() ? ktr.code : ktr.land;
    }
    e.Betrag = Currency(k.fBetrag);
    // The net amount always equals debit minus credit. A credit posting of -100 gives Betrag -100
    // and Betrag_Haben 100; a posting without an account posting counts as debit.
    if (!m || m->fSollbuchung) {
        e.Betrag_Soll = e.Betrag;
    } else {
        e.Betrag_Haben = -e.Betrag;
    }
    // Postings without a cost centre count with the opposite sign in all three amounts, so the
    // relation between them holds: a debit of 50 becomes Betrag -50 and Betrag_Soll -50. The test
    // uses the posting itself, since the entry's own id is also empty when no column shows cost
    // centres.
    if (k.fKostenstelle_ID == 0) {
        e.Betrag = -e.Betrag;
        e.Betrag_Soll = -e.Betrag_Soll;
        e.Betrag_Haben = -e.Betrag_Haben;
    }
    e.Monat = monatsLetzter(Qd(k.LDatum()));
    e.Fix = k.LKoartTyp_Nr() == kaFix;
    e.Buchungsart = k.LBuchungsart_Nr();
    gruppenSetzen(e);
}

// Decides whether a posting takes part at all, for the period and the range amounts alike. Both
// profit-centre limits are inclusive and an empty limit is open; LeereFiltern drops postings
// without a cost centre or cost object, but only if a column shows that dimension.
bool TKoreFibuMixedSaldoMgr::filter(const TBaseKoreBewegung& k)
{
    const QString profit = stamm(fProfitcenter, saProfitcenter, k.fProfitcenter_ID).code;
    if (!fcfg->VonProfit.isEmpty() && ACSCompareStr(profit, fcfg->VonProfit) < 0)
        return false;
    if (!fcfg->BisProfit.isEmpty() && ACSCompareStr(profit, fcfg->BisProfit) > 0)
        return false;
    if (fcfg->LeereFiltern) {
        if (fcfg->KstAuswertung() && k.fKostenstelle_ID == 0)
            return false;
        if (fcfg->KtrAuswertung() && k.fKostentraeger_ID == 0)
            return false;
    }
    return true;
}

// Adds one posting to the range table and, where it applies, to the period table. With January to
// March and no month column, 100 from January and 40 from March give one entry with a period
// amount of 40 and a range amount of 140.
void TKoreFibuMixedSaldoMgr::buchen(TKoreFibuMixedSaldo& scratch, bool periode)
{
    if (periode || fcfg->JahreswerteImmer || !fcfg->MonateEinzeln()) {
        TKoreFibuMixedSaldo e = scratch;
        if (!periode) {
            // A posting from before the period is listed under the closing month, and the group
            // texts must be rebuilt because the month code may have changed.
            e.Monat = monatsLetzter(fcfg->fBis_Datum);
            gruppenSetzen(e);
        }
        const QString key = SortString(e, false);
        if (TKoreFibuMixedSaldo* vorhanden = fSaldo.index.value(key)) {
            if (periode) {
                vorhanden->Betrag += e.Betrag;
                vorhanden->Betrag_Soll += e.Betrag_Soll;
                vorhanden->Betrag_Haben += e.Betrag_Haben;
            }
        } else {
            // Such a posting creates the line with zero amounts, so that keys with range amounts
            // alone still appear. A later period posting with the same key adds to this line.
            if (!periode)
                e.Betrag = e.Betrag_Soll = e.Betrag_Haben = Currency();
            auto neu = std::make_unique<TKoreFibuMixedSaldo>(e);
            // The index holds plain pointers, while eintraege owns the entries. They stay valid
            // when the list is sorted, because only the owning pointers move and not the entries.
            fSaldo.index.insert(key, neu.get());
            fSaldo.eintraege.push_back(std::move(neu));
        }
    }
    // Every posting that reaches this point counts here, whether or not it lies in the period.
    const QString jahr = SortString(scratch, true);
    if (TKoreFibuMixedSaldo* vorhanden = fSaldoJahr.index.value(jahr)) {
        vorhanden->Betrag += scratch.Betrag;
        vorhanden->Betrag_Soll += scratch.Betrag_Soll;
        vorhanden->Betrag_Haben += scratch.Betrag_Haben;
    } else {
        auto neu = std::make_unique<TKoreFibuMixedSaldo>(scratch);
        fSaldoJahr.index.insert(jahr, neu.get());
        fSaldoJahr.eintraege.push_back(std::move(neu));
    }
}

void TKoreFibuMixedSaldoMgr::koreZuKontoBewegung(const TBaseKontoBewegung& m)
{
    // The account posting's document date decides for all its cost-accounting postings together,
    // while their own dates set the month of the entry.
    const bool periode = Qd(m.LBelegdatum()) >= fcfg->Von_DatumEff();
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(m.fID, 0);
    TKoreFibuMixedSaldo scratch;
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == m.fID; k.GetPB()->Next()) {
        if (!filter(k))
            continue;
        initFromRec(scratch, &m, k);
        buchen(scratch, periode);
    }
}

// Reads one account from the date BJ_Von_Datum gives up to and including the closing date; this
// start, not the period's, is what gives the range amounts their earlier postings. The account is
// noted in fIstMitKontoList even when it has no postings.
void TKoreFibuMixedSaldoMgr::kontoLesen(int32_t kontoID)
{
    fIstMitKontoList.insert(kontoID);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyKonto(kontoID, Tdt(fcfg->BJ_Von_Datum()), QString(), 0, 0);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == kontoID && Qd(m.LBelegdatum()) <= fcfg->fBis_Datum;
         m.GetPB()->Next())
        koreZuKontoBewegung(m);
}

// Runs the whole computation. Each run needs a fresh manager, because new amounts are added to the
// balances already held.
void TKoreFibuMixedSaldoMgr::Start()
{
    if (!fcfg->Von_Datum.isValid() || !fcfg->fBis_Datum.isValid() || fcfg->fBis_Datum < fcfg->Von_Datum)
        throw EValidationViolation(QStringLiteral("Ungültiger Zeitraum!"));
    // Must come before any posting is read: keys and group texts depend on the final column
    // positions.
    spaltenSchliessen();
    WaitIndicator().Start();
    const auto stop = qScopeGuard([] { WaitIndicator().Stop(); });
    BeginSnapshot();
    const auto ende = qScopeGuard([] { EndSnapshot(); });

    if (fcfg->Buchhaltung) {
        if (fcfg->Konto_ID != 0) {
            kontoLesen(fcfg->Konto_ID);
            const Stamm& k = konto(fcfg->Konto_ID);
            const Stamm& sk = sachkonto(k.sachkontoID);
            // With the state number in the first column, other G/L accounts of the same kind with
            // the same four-part number belong to the chosen line and are read as well. Without a
            // state account number there is nothing to look for, because landNummer then uses the
            // account's own number.
            if (fcfg->fSpalten[1] == kfSachkontoLand && sk.da && sk.landNr[3] != 0) {
                std::vector<int32_t> andere;
                TBaseSachkonto s;
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyArtLandHaushaltsstelleLandAnsatzLandFinanzkzLandKontoID(sk.art, sk.landNr[0], sk.landNr[1], sk.landNr[2],
                                                                              sk.landNr[3], 0);
                for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LArt_Nr() == sk.art
                                        && std::array<int32_t, 4> {int32_t(s.fLand_Haushaltsstelle), int32_t(s.fLand_Ansatz),
                                                                   int32_t(s.fLand_Finanzkz), int32_t(s.fLand_Konto)}
                                               == sk.landNr;
                     s.GetPB()->Next())
                    if (int32_t(s.fID) != k.sachkontoID)
                        andere.push_back(s.fID);
                for (int32_t sachID : andere) {
                    std::vector<int32_t> konten;
                    TBaseKonto kt;
                    kt.GetPB()->SetStatusFilter({4, 9});
                    kt.SetKeyRSachkonto(sachID);
                    for (kt.GetPB()->Get(9); kt.GetPB()->status() == 0 && int32_t(kt.fSachkonto_ID) == sachID; kt.GetPB()->Next())
                        konten.push_back(kt.fID);
                    for (int32_t id : konten)
                        if (!IstMitKonto(id))
                            kontoLesen(id);
                }
            }
        } else {
            // Progress from the date position: the engine's percentage call counts the table.
            const QDate von = fcfg->BJ_Von_Datum(), bis = fcfg->fBis_Datum;
            // Both end days count, so 1 to 31 January gives 30 + 1 = 31 steps.
            WaitIndicator().Init(0, von.daysTo(bis) + 1, QStringLiteral("Berechne Daten..."));
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            // The journal header's date selects what is read, while the date of each account
            // posting below it decides between period and range.
            h.SetKeyJournalartBelegdatum(jaFibu, Tdt(von));
            int64_t n = 0;
            for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && Qd(h.LBelegdatum()) <= bis;
                 h.GetPB()->Next()) {
                if (++n % 100 == 0)
                    WaitIndicator().Info(von.daysTo(Qd(h.LBelegdatum())), QStringLiteral("Berechne Daten..."));
                TBaseKontoBewegung m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyRJournal_Header(h.fID);
                for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == h.fID; m.GetPB()->Next())
                    koreZuKontoBewegung(m);
            }
        }
    }

    const QDate eff = fcfg->Von_DatumEff();
    TKoreFibuMixedSaldo scratch;
    // These postings have no account posting and are read by their own date. The loop does not
    // look at Konto_ID, so a run for a single account includes them too if their option is set;
    // budget postings are left out.
    for (auto [an, art] : {std::pair {fcfg->Waelzen, kbWaelzen}, std::pair {fcfg->Umlegen, kbUmlegen}, std::pair {fcfg->Haendisch, kbHaendisch}}) {
        if (!an)
            continue;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyBuchungsartDatumID(art, Tdt(fcfg->BJ_Von_Datum()), 0);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LBuchungsart_Nr() == art && Qd(k.LDatum()) <= fcfg->fBis_Datum;
             k.GetPB()->Next()) {
            if (k.fBudgetbuchung || !filter(k))
                continue;
            initFromRec(scratch, nullptr, k);
            buchen(scratch, Qd(k.LDatum()) >= eff);
        }
    }

    WaitIndicator().Init(0, 0, QStringLiteral("Sortieren..."));
    std::vector<std::pair<QString, std::unique_ptr<TKoreFibuMixedSaldo>>> sortiert;
    sortiert.reserve(fSaldo.eintraege.size());
    for (auto& e : fSaldo.eintraege) {
        // The key is built once per entry instead of in each comparison, and before the entry is
        // moved into the pair.
        QString s = SortString(*e, false);
        sortiert.emplace_back(std::move(s), std::move(e));
    }
    std::stable_sort(sortiert.begin(), sortiert.end(), [](const auto& a, const auto& b) { return ACSCompareStr(a.first, b.first) < 0; });
    fSaldo.eintraege.clear();
    for (auto& [s, e] : sortiert)
        fSaldo.eintraege.push_back(std::move(e));

    // The range values of each period entry: its key's amount over the whole range.
    for (auto& e : fSaldo.eintraege) {
        const TKoreFibuMixedSaldo* j = fSaldoJahr.index.value(SortString(*e, true));
        // An entry without a range counterpart gets zero.
        e->BetragJahr = j ? j->Betrag : Currency();
        e->fJahr = j ? j->fJahr : std::array<Currency, 5> {};
    }
    // Needs the sorted list, since groups are recognised by neighbouring entries, and the range
    // amounts set just above.
    gruppenSummen();
}

// Gives every entry the totals of the groups it belongs to, separately for each level. Amounts of
// 10, 20 and 5 in one group first run up as 10, 30 and 35; at the end of the group the 35 is
// copied back to the first two. Levels do not depend on each other, and an empty list is left as
// it is.
void TKoreFibuMixedSaldoMgr::gruppenSummen()
{
    auto& liste = fSaldo.eintraege;
    const int maxLevel = fcfg->fMaxLevel;
    for (int level = 5; level >= 1; --level) {
        const int i = level - 1;
        auto schluessel = [&](const TKoreFibuMixedSaldo& e) {
            QString s;
            // A group covers all levels up to this one, so equal cost centres under different
            // accounts stay separate. The separator keeps "1" with "23" apart from "12" with "3".
            for (int l = 0; l < level; ++l)
                s += e.fCode[l] + u'\x1f';
            return s;
        };
        size_t anfang = 0;
        for (size_t n = 0; n < liste.size(); ++n) {
            TKoreFibuMixedSaldo& e = *liste[n];
            // Levels beyond the last used column have no groups, so each entry is its own total
            // there. The test n == anfang also protects the access to the previous entry at n = 0.
            const bool neueGruppe = level > maxLevel || n == anfang || schluessel(e) != schluessel(*liste[n - 1]);
            if (neueGruppe) {
                anfang = n;
                e.fSumme[i] = e.Betrag;
                e.fSoll[i] = e.Betrag_Soll;
                e.fHaben[i] = e.Betrag_Haben;
                e.fJahr[i] = e.BetragJahr;
            } else {
                const TKoreFibuMixedSaldo& v = *liste[n - 1];
                e.fSumme[i] = v.fSumme[i] + e.Betrag;
                e.fSoll[i] = v.fSoll[i] + e.Betrag_Soll;
                e.fHaben[i] = v.fHaben[i] + e.Betrag_Haben;
                e.fJahr[i] = v.fJahr[i] + e.BetragJahr;
            }
            // The check for the last entry must come before the look at the next one, which would
            // otherwise lie outside the list.
            const bool ende = level > maxLevel || n + 1 == liste.size() || schluessel(*liste[n + 1]) != schluessel(e);
            if (ende)
                for (size_t g = anfang; g < n; ++g) {
                    liste[g]->fSumme[i] = e.fSumme[i];
                    liste[g]->fSoll[i] = e.fSoll[i];
                    liste[g]->fHaben[i] = e.fHaben[i];
                    liste[g]->fJahr[i] = e.fJahr[i];
                }
        }
    }
}
