/*
 * Books and checks the cost accounting of imported account movements. An explicit cost line goes
 * through BucheKoreZeile, which completes it from the account's distribution and hands it to the
 * cost booking as name=value lists; where the import gives only codes, or nothing, KoreAusCodes
 * books from the account's distribution instead. PruefeKoreBewegungen afterwards compares the
 * stored cost lines with the movement. Both booking routes and the checks look the account up
 * through kontoLage, while Stand carries the booked sum and the voucher ID from one cost line to
 * the next, so its resets have to match the movements and vouchers being read.
 */
#include "app/bookingimport/ImportKore.h"

#include "app/exchange/engine/ImpExpBase.h"
#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"

#include <cmath>
#include <vector>

namespace ImportKore {

namespace {

// The account of a movement for cost accounting: its reservation account when it has one.
int32_t kontoDerBewegung(const TBaseKontoBewegung& kb)
{
    return kb.fVormerk_Konto_ID != 0 ? int32_t(kb.fVormerk_Konto_ID) : int32_t(kb.fKonto_ID);
}

// What cost accounting needs to know of an account. The flags build on each other: sk, modus and
// verteilung are filled only when hatSachkonto is true, and until then modus stays kkOhne, which
// callers read as no cost accounting.
struct KontoLage {
    TBaseKonto konto;
    TSachkonto sk;
    bool gefunden = false;
    bool istSachkonto = false;
    bool hatSachkonto = false;
    TKoreKonto modus = kkOhne;
    std::vector<std::unique_ptr<TBaseSachkontoKst>> verteilung;
};

// Never returns null; an account that cannot be read comes back with gefunden false and the
// defaults of the other fields.
std::unique_ptr<KontoLage> kontoLage(const TBaseKontoBewegung& kb)
{
    auto p = std::make_unique<KontoLage>();
    KontoLage& l = *p;
    l.konto.GetPB()->SetStatusFilter({4, 9});
    l.konto.SetKeyKonto_ID(kontoDerBewegung(kb));
    l.konto.GetPB()->Curr();
    l.gefunden = kontoDerBewegung(kb) != 0 && l.konto.GetPB()->status() == 0;
    if (!l.gefunden)
        return p;
    l.istSachkonto = l.konto.LKontoart_Nr() == kaSachkonto;
    l.hatSachkonto = l.istSachkonto && LiesID(l.sk, l.konto.fSachkonto_ID);
    if (!l.hatSachkonto)
        return p;
    l.modus = l.sk.LKostenrechnung_Nr();
    TBaseSachkontoKst a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeySachkonto(l.sk.fID, 0);
    // Starts at the account's first distribution line and stops at the first line of another
    // account.
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fSachkonto_ID == l.sk.fID; a.GetPB()->Next()) {
        // Each line is copied because a is overwritten by the next read.
        l.verteilung.push_back(std::make_unique<TBaseSachkontoKst>());
        a.AssignTo(l.verteilung.back().get());
    }
    return p;
}

QString ktonr(const KontoLage& l) { return l.konto.LKtonr().trimmed(); }

// The movement in a message: its account, side and amount.
QString bewegungText(TKontoBewegung& m, const KontoLage& l)
{
    const Kore::BetragTeile t = Kore::KontoBetragTeile(m);
    return QStringLiteral("Konto ") + ktonr(l) + (m.fSollbuchung ? QStringLiteral(" Soll ") : QStringLiteral(" Haben "))
        + t.fremd.ToString();
}

// Looks a record up by its trimmed code and leaves it in r. A blank code is not looked up and
// counts as not found.
template <class R>
bool perCode(R& r, const QString& code)
{
    if (code.trimmed().isEmpty())
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code.trimmed());
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

std::unique_ptr<TbetragRec> betragVon(TRecord& r) { return TbetragRec::CreateFromRecord(r, QStringLiteral("Waehrung"), QStringLiteral("Betrag")); }

// The amount of an account movement in its three parts as an amount of its currency.
std::unique_ptr<TbetragRec> kontoBetrag(TKontoBewegung& k)
{
    // A copy, so that callers can change sign or sum on it without touching the movement; an empty
    // amount when the movement has none, never null.
    const TbetragRec* b = k.LKonto_Betrag();
    return b ? b->CreateCopy() : std::make_unique<TbetragRec>();
}

// IDs of the stored cost lines of one account movement within its voucher. Both parts of the key
// are tested in the loop, as the next record may belong to another movement.
std::vector<int32_t> koreBewegungen(int32_t kbID, int32_t jhID)
{
    std::vector<int32_t> ids;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyJouHeadIDKontoBewIDID(jhID, kbID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == jhID && k.fKontoBew_ID == kbID; k.GetPB()->Next())
        ids.push_back(k.fID);
    return ids;
}

// Without a callback the message goes to the import log.
void meldung(const TMelden& melden, int stufe, const QString& text)
{
    if (melden)
        melden(stufe, text);
    else
        ImpExpMsg(stufe, text);
}

} // namespace

// One state for the whole process, kept between calls. Despite its name, RestBetrag holds what has
// been booked so far on the current movement, not what is left.
TKoreImportStand& Stand()
{
    static TKoreImportStand s;
    return s;
}

// Forgets the booked sum and the voucher. BucheKoreZeile creates a missing RestBetrag itself, so
// the null pointer is a valid state.
void StandZuruecksetzen()
{
    Stand().RestBetrag.reset();
    Stand().JouHeadID = 0;
}

// Starts the sum for another account movement while the voucher ID stays. BucheKoreZeile does not
// notice a change of movement, so without this call the lines of two movements would be added
// together.
void RestBetragNeu() { Stand().RestBetrag = std::make_unique<TbetragRec>(); }

// Books one cost line, with or without an account movement. The record behind z.Bewegung is
// changed on the way: missing cost centre, profit centre and cost type are filled in.
void BucheKoreZeile(const TKoreImportZeile& z, const TMelden& melden)
{
    if (!z.Bewegung)
        return;
    TKoreBewegung& q = *z.Bewegung;
    TKontoBewegung* k = z.KontoBewegung;
    std::unique_ptr<KontoLage> lage;
    if (k) {
        lage = kontoLage(*k);
        // Also taken when the ledger account's record could not be read, as modus is then still
        // kkOhne.
        if (lage->istSachkonto && lage->modus == kkOhne)
            return;
    }
    if (q.fWaehrung_1_ID == 0)
        return;
    auto t = betragVon(q);
    // An account that was not found lands here too. Only the amount is dropped; a line with a
    // quantity is still booked.
    if (k && !lage->istSachkonto) {
        meldung(melden, 6, QStringLiteral("Übergebene Kostenrechnung auf Personenkonto ") + ktonr(*lage)
                               + QStringLiteral(" wird ignoriert. ") + z.HeaderText);
        t->SetZero();
    }
    if (t->CompareAllZero() && Currency(q.fMenge) == Currency())
        return;

    // A single distribution line of the account fills what the line leaves open.
    const TBaseSachkontoKst* einzige = lage && lage->verteilung.size() == 1 ? lage->verteilung.front().get() : nullptr;
    const TBaseSachkontoKst* erste = lage && lage->istSachkonto && !lage->verteilung.empty() ? lage->verteilung.front().get() : nullptr;
    // The cost centre comes only from a sole distribution line, since several would leave the
    // choice open; profit centre and cost type come from the first line in any case.
    if (q.fKostenstelle_ID == 0 && einzige && einzige->fKostenstelle_ID != 0)
        q.fKostenstelle_ID = einzige->fKostenstelle_ID;
    if (q.fProfitcenter_ID == 0 && erste && erste->fProfitcenter_ID != 0)
        q.fProfitcenter_ID = erste->fProfitcenter_ID;
    bool koartVonZeile = false;
    if (q.fKostenart_ID == 0 && erste && erste->fKostenart_ID != 0) {
        q.fKostenart_ID = erste->fKostenart_ID;
        koartVonZeile = true;
    }

    // A line on a cost centre counts with the opposite sign of one on a cost object.
    const bool ohneKst = q.fKostenstelle_ID == 0;
    // An amount of 100 on a cost centre counts +100 for debit and -100 for credit; without a cost
    // centre it is -100 for debit and +100 for credit. The cost centre must be filled in before
    // this point, or the sign would be wrong.
    const int vorzeichen = ohneKst == z.IstFuerSoll ? -1 : 1;
    if (vorzeichen < 0)
        t->Multiplikation(-1, false);

    // A line without a date of its own takes the document date of the account movement.
    const TDateTime datum = k && double(q.LDatum()) == 0 ? k->LBelegdatum() : q.LDatum();
    QStringList von;
    if (k) {
        von << QStringLiteral("KontoBewegungID=") + QString::number(int32_t(k->fID));
        TKoreImportStand& st = Stand();
        if (!st.RestBetrag)
            st.RestBetrag = std::make_unique<TbetragRec>();
        // A fresh sum has no currency yet and takes that of the first line.
        if (!st.RestBetrag->InternFWaehrung()) {
            st.RestBetrag->SWaehrungPrimaer(t->LWaehrungPrimaer());
            st.RestBetrag->SetZero();
        }
        // The movement gets the sign of the line, otherwise the two could not be compared.
        auto bewegung = kontoBetrag(*k);
        bewegung->Multiplikation(vorzeichen, false);
        auto bisher = st.RestBetrag->CreateCopy();
        bisher->Addition(t.get());
        // The line that completes the movement takes the exact rest in every currency part.
        if (bisher->LBetragPrimaer() == bewegung->LBetragPrimaer()) {
            // With 66.66 of 100.00 booked, a line of 33.34 reaches the total and is replaced by
            // movement less booked sum. Only the primary amount decides this, while the other
            // currency parts lose their rounding differences.
            auto rest = bewegung->CreateCopy();
            rest->Subtraktion(st.RestBetrag.get());
            t->Assign(*rest);
        }
        st.RestBetrag->Addition(t.get());
        von << QStringLiteral("Buchungsart=B");
    } else {
        // ieEmpty marks a field as not given and must not end up as a posting text.
        if (!z.Buchungstext.isEmpty() && z.Buchungstext != ieEmpty)
            von << QStringLiteral("Buchungstext=") + z.Buchungstext;
        von << QStringLiteral("Buchungsart=H") << QStringLiteral("Belegdatum=") + Kore::DatumText(q.LBelegdatum())
            << QStringLiteral("JournalBelegnummer=") + q.LBelegnummer().trimmed();
        // Lines without an account movement join the voucher that the preceding call returned,
        // until the state is reset.
        if (Stand().JouHeadID != 0)
            von << QStringLiteral("JouHeadID=") + QString::number(Stand().JouHeadID);
    }
    const QString waehrung = t->InternFWaehrung() ? t->InternFWaehrung()->Bezeichnung.trimmed() : QString();
    // Each call books exactly one target line, so the total here equals the amount of the target
    // line below.
    von << QStringLiteral("Umbuchen=nein") << QStringLiteral("Datum=") + Kore::DatumText(datum)
        << QStringLiteral("Gesamtbetrag=") + Kore::BetragText(t->InternBetragF())
        << QStringLiteral("Gesamtbetrag_ATS=") + Kore::BetragText(t->InternBetragPri())
        << QStringLiteral("Gesamtbetrag_EUR=") + Kore::BetragText(t->InternBetragEuro())
        << QStringLiteral("Waehrung=") + waehrung;

    // The target line.
    QStringList nach;
    auto paar = [&](const char* name, const QString& wert) { nach << QLatin1String(name) + u'=' + wert; };
    TBaseKostenstelle kst;
    TBaseProfitcenter pc;
    const bool mitKst = LiesID(kst, q.fKostenstelle_ID);
    const bool mitPc = LiesID(pc, q.fProfitcenter_ID);
    paar("nachKst", KstAndProfitToProfitKst(mitPc ? &pc : nullptr, mitKst ? &kst : nullptr));
    // An allocation source is named only when it differs from the line's own cost centre, and
    // likewise for the profit centre.
    if (q.fUmlageVonKst_ID != 0 && q.fUmlageVonKst_ID != q.fKostenstelle_ID)
        paar("nachUmlNachKst", CodeZuID<TBaseKostenstelle>(q.fUmlageVonKst_ID));
    if (q.fUmlageVonProfit_ID != 0 && q.fUmlageVonProfit_ID != q.fProfitcenter_ID)
        paar("nachUmlNachProfit", CodeZuID<TBaseProfitcenter>(q.fUmlageVonProfit_ID));
    if (q.fZusatzfeld1_ID != 0)
        paar("nachZusatzfeld1", CodeZuID<TBaseKoreZusatzfeld1>(q.fZusatzfeld1_ID));
    if (q.fZusatzfeld2_ID != 0)
        paar("nachZusatzfeld2", CodeZuID<TBaseKoreZusatzfeld2>(q.fZusatzfeld2_ID));
    // Like the cost centre, the cost object is taken over only from a sole distribution line; here
    // the record itself stays unchanged.
    const int32_t ktr = q.fKostentraeger_ID != 0 ? int32_t(q.fKostentraeger_ID) : einzige ? int32_t(einzige->fKostentraeger_ID) : 0;
    paar("nachKtr", CodeZuID<TBaseKostentraeger>(ktr));
    TBaseKostenart koart;
    const bool mitKoart = LiesID(koart, q.fKostenart_ID);
    paar("nachKoart", mitKoart ? koart.LCode().trimmed() : QString());
    // The quantity follows the sign of the amount.
    paar("Menge", Kore::BetragText(Currency(q.fMenge) * vorzeichen));
    paar("Betrag", Kore::BetragText(t->InternBetragF()));
    paar("Betrag_ATS", Kore::BetragText(t->InternBetragPri()));
    paar("Betrag_EUR", Kore::BetragText(t->InternBetragEuro()));
    paar("Datum", Kore::DatumText(datum));

    // The kind: the cost-line import's own "F"/"V", else the cost type's; "F" when nothing says.
    QString art = QStringLiteral("S");
    if (z.AusKoreZeilenImport) {
        const QString a = z.KoartTypKurz.trimmed().toUpper();
        if (a == QLatin1String("F") || a == QLatin1String("V"))
            art = a;
    }
    // The distribution line decides fixed or variable only if the cost type was taken from it as
    // well; a cost type given by the import speaks for itself below.
    if (art == QLatin1String("S") && koartVonZeile && erste) {
        if (erste->LArt_Nr() == kvFix)
            art = QStringLiteral("F");
        else if (erste->LArt_Nr() == kvVariabel)
            art = QStringLiteral("V");
    }
    if (art == QLatin1String("S") && mitKoart)
        art = koart.LArt_Nr() == kaVariabel ? QStringLiteral("V") : QStringLiteral("F");
    if (art == QLatin1String("S"))
        art = QStringLiteral("F");
    paar("KoartTyp", art);

    Kore::RemoteKoreBuchung(von, QStringList {Kore::KommaText(nach)}, false, true);
    bool ok = false;
    // The voucher ID is read back from von after the booking and kept for the next line; a missing
    // or non-numeric value becomes 0, meaning no voucher.
    const int32_t jh = Kore::Wert(von, QStringLiteral("JouHeadID")).trimmed().toInt(&ok);
    Stand().JouHeadID = ok ? jh : 0;
}

// Books the cost side of a movement from codes, or from the account's own distribution when there
// are neither codes nor separate cost lines. With mitKoreZeilen and no codes nothing is booked
// here, because the cost lines come on their own.
void KoreAusCodes(TKontoBewegung& m, const QString& kstCode, const QString& ktrCode, bool mitKoreZeilen)
{
    const auto lp = kontoLage(m);
    KontoLage& l = *lp;
    if (!l.istSachkonto || l.modus == kkOhne)
        return;
    auto gegeben = [](const QString& c) { return !c.trimmed().isEmpty() && c.trimmed() != ieEmpty; };
    // A code for a dimension the account does not keep is ignored without a message.
    const bool mitKst = (l.modus == kkKostenstellen || l.modus == kkKstUndKtr) && gegeben(kstCode);
    const bool mitKtr = (l.modus == kkKostentraeger || l.modus == kkKstUndKtr) && gegeben(ktrCode);
    if (mitKst || mitKtr) {
        // Codes alone are not enough: the account must have at least one distribution line.
        if (l.verteilung.empty())
            throw EValidationViolation(QStringLiteral("Keine Kore-Aufteilung im Sachkonto ") + ktonr(l) + QStringLiteral(" !"));
        TBaseKostenstelle kst;
        TBaseKostentraeger ktr;
        Kore::TErsatz ersatz;
        // One given code is enough to get here, but the mode decides what is required. An account
        // with kkKstUndKtr and only a cost centre code fails below at the cost object.
        if (l.modus == kkKostenstellen || l.modus == kkKstUndKtr) {
            if (!perCode(kst, kstCode))
                throw EValidationViolation(QStringLiteral("Kostenstelle ") + kstCode.trimmed() + QStringLiteral(" nicht gefunden!"));
            ersatz.Kst = &kst;
        }
        if (l.modus == kkKostentraeger || l.modus == kkKstUndKtr) {
            if (!perCode(ktr, ktrCode))
                throw EValidationViolation(QStringLiteral("Kostenträger ") + ktrCode.trimmed() + QStringLiteral(" nicht gefunden!"));
            ersatz.Ktr = &ktr;
        }
        // ersatz points to the local records kst and ktr, so they have to live until this call
        // returns.
        Kore::RemoteKoreBuchung3(m, ersatz, true, 0);
    } else if (!mitKoreZeilen) {
        // Without codes the account's own distribution is used, which is accepted only when
        // LIstKore100 holds.
        if (!l.sk.LIstKore100())
            throw EValidationViolation(QStringLiteral("Kore-Aufteilung im Sachkonto ") + ktonr(l) + QStringLiteral(" falsch!"));
        Kore::RemoteKoreBuchung2(m, true);
    }
}

// Either movement may be null and is then skipped. The debit side goes first, and an exception
// there leaves the credit side unbooked.
void KoreAusKostCode(TKontoBewegung* d, TKontoBewegung* c, const QString& sKost, const QString& hKost, bool mitKoreZeilen)
{
    // One code per side names the cost centre and the cost object alike.
    if (d)
        KoreAusCodes(*d, sKost, sKost, mitKoreZeilen);
    if (c)
        KoreAusCodes(*c, hKost, hKost, mitKoreZeilen);
}

// True when the cost line itself names everything the account's mode demands, a cost type in every
// case. False for accounts that are no ledger accounts or keep no cost accounting.
bool KoreVollstaendig(TKoreBewegung& q, TKontoBewegung& k)
{
    const auto lp = kontoLage(k);
    const KontoLage& l = *lp;
    if (!l.istSachkonto)
        return false;
    // A missing profit centre is acceptable while all distribution lines agree on one; if they
    // differ, it cannot be derived.
    if (q.fProfitcenter_ID == 0)
        for (const auto& v : l.verteilung)
            if (v->fProfitcenter_ID != l.verteilung.front()->fProfitcenter_ID)
                return false;
    const bool koart = q.fKostenart_ID != 0;
    switch (l.modus) {
    case kkKostenstellen:
        return koart && q.fKostenstelle_ID != 0;
    case kkKostentraeger:
        return koart && q.fKostentraeger_ID != 0;
    case kkKstUndKtr:
        return koart && q.fKostenstelle_ID != 0 && q.fKostentraeger_ID != 0;
    default:
        return false;
    }
}

// Throws at the first error found and only reports a small rounding difference. It reads the
// stored cost lines, so it belongs after the booking of all of them.
void PruefeKoreBewegungen(TKontoBewegung& m, const QString& headerText, const TMelden& melden)
{
    const auto lp = kontoLage(m);
    const KontoLage& l = *lp;
    auto betrag = kontoBetrag(m);
    const std::vector<int32_t> ids = koreBewegungen(m.fID, m.fJouHead_ID);
    const QString wo = headerText + u' ' + bewegungText(m, l);
    // A movement of zero may have cost lines or none; the lines it has are still checked below.
    if (!betrag->CompareAllZero()) {
        const bool braucht = l.istSachkonto && l.modus != kkOhne;
        if (!braucht && !ids.empty())
            throw Exception(QStringLiteral("Kore-Bewegung zuviel bei ") + wo);
        if (braucht && ids.empty())
            throw Exception(QStringLiteral("Kore-Bewegung fehlt bei ") + wo);
    }
    if (ids.empty())
        return;
    // Brings the movement to the sign used for lines without a cost centre: debit negative, credit
    // positive.
    auto gesamt = betrag->CreateCopy();
    if (m.fSollbuchung)
        gesamt->Multiplikation(-1, false);
    // Copied and then zeroed so that the sum starts in the movement's currency.
    auto summe = gesamt->CreateCopy();
    summe->SetZero();
    for (int32_t id : ids) {
        TKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        auto b = betragVon(k);
        if (k.fKostenstelle_ID != 0) {
            if (l.modus == kkKostentraeger)
                throw Exception(QStringLiteral("Kostenstellenbuchung nicht erlaubt ") + wo);
            if (l.modus == kkKstUndKtr && k.fKostentraeger_ID == 0)
                throw Exception(QStringLiteral("Kostenträger fehlt ") + wo);
            // Cost centre lines carry the opposite sign, as set in BucheKoreZeile. A debit of
            // 100.00 booked as +100.00 on a cost centre becomes -100.00 here and matches the
            // negated movement.
            b->Multiplikation(-1, false);
        } else {
            // Without a cost centre the line must be on a cost object, and the account's mode must
            // not ask for a cost centre.
            if (l.modus == kkKostenstellen || l.modus == kkKstUndKtr)
                throw Exception(QStringLiteral("Kostenstelle fehlt ") + wo);
            if (k.fKostentraeger_ID == 0)
                throw Exception(QStringLiteral("Kostenträger fehlt ") + wo);
        }
        if (k.fKostenart_ID == 0)
            throw Exception(QStringLiteral("Kostenart fehlt ") + wo);
        summe->Addition(b.get());
    }
    // Up to three cents, or a cent per cost line, is rounding; anything beyond it is a wrong split,
    // however large the movement (a share of the total would let 9.99 pass on a million).
    const Currency differenz = gesamt->LBetragPrimaer() - summe->LBetragPrimaer();
    if (differenz == Currency())
        return;
    const int64_t toleranz = std::max<int64_t>(300, int64_t(ids.size()) * 100); // in the four decimals
    if (std::abs(differenz.Raw()) > toleranz)
        throw Exception(QStringLiteral("Kore-Bewegung Betrag Falsch bei ") + wo);
    meldung(melden, 6, QStringLiteral("Kore-Bewegung Betrag geringfügig Falsch bei ") + wo + QStringLiteral(" !"));
}

} // namespace ImportKore
