/*
 * Repairs and checks the cost movements that belong to account movements of G/L accounts, and
 * binds each tool to a menu command. A tool first collects row ids, then reads each row again by
 * id and writes or deletes it, so no search cursor stays open across a write. The year checks go
 * from G/L account to account movements to cost movements and compare the cost sum with the
 * movement's amount: currency first, then sign, then rounding. That order matters, because sums in
 * different currencies say nothing about sign or cents. KoreKorrektur, KorePruefen and
 * KorePruefenSachkontoKoart depend on the global current fiscal year and do nothing without one;
 * the other tools have no year limit.
 */
#include "InternKore.h"

#include "app/kore/KoreBuchung.h"
#include "app/servicetools/InternHilfen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/KoreBewegungPruefen.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace InternKore {

using namespace InternHilfen;

namespace {

// Under the logging wait window a tool shows its progress through the program's wait indication,
// which drives that same window.

// The account movements of an account row, from a voucher date on (all without one).
std::vector<int32_t> kontoBewegungen(int32_t kontoID, TDateTime von = TDateTime(), TDateTime bis = TDateTime())
{
    // The result is complete before the caller sees the first id, so callers may delete or create
    // rows while they walk through it.
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The search starts at the first key of the account on or after von. From there the loop runs
    // until the status is not 0 or a row of another account appears.
    b.SetKeyKonto(kontoID, von, QString(), 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == kontoID; b.GetPB()->Next()) {
        // A bis of 0 means no upper limit. Both sides are cut to whole days, so a voucher at 14:00
        // on the last day still belongs to the range. The break relies on the key running by
        // voucher date within the account.
        if (bis.Value() != 0 && std::floor(b.LBelegdatum().Value()) > std::floor(bis.Value()))
            break;
        ids.push_back(int32_t(b.fID));
    }
    return ids;
}

// The account rows of the G/L accounts with their G/L master.
struct TSachKonto {
    // Ids of two different tables: konto is the account row that movements refer to, sachkonto the
    // G/L master that holds the cost-accounting setting.
    int32_t konto;
    int32_t sachkonto;
};
// Reads the whole account table once and keeps the rows of kind G/L account that name a master.
std::vector<TSachKonto> sachKonten()
{
    std::vector<TSachKonto> r;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.LKontoart_Nr() == kaSachkonto && k.fSachkonto_ID != 0)
            r.push_back({int32_t(k.fID), int32_t(k.fSachkonto_ID)});
    return r;
}

// Every G/L account with its master, the progress shown with text; f gets the account row's id.
void jeSachkonto(const QString& text, const std::function<void(int32_t konto, const TBaseSachkonto& sk)>& f)
{
    // The list is read in full before f runs for the first time. An account whose master cannot be
    // read still moves the progress on, but f is not called for it.
    const std::vector<TSachKonto> konten = sachKonten();
    WaitIndicator().Init(0, int64_t(konten.size()), text);
    int64_t n = 0;
    for (const auto& [konto, sachkonto] : konten) {
        WaitIndicator().Info(++n, text);
        TBaseSachkonto sk;
        if (LiesID(sk, sachkonto))
            f(konto, sk);
    }
}

// The G/L account's first cost assignment; false for none.
bool kostenZuordnung(int32_t sachkontoID, TBaseSachkontoKst& a)
{
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeySachkonto(sachkontoID, 0);
    a.GetPB()->Get(9);
    // The search may land on the next account's assignment when this one has none, so the owner is
    // compared as well. The contents of a count only when the result is true.
    return a.GetPB()->status() == 0 && a.fSachkonto_ID == sachkontoID;
}

// Goes from the movement to its account row and from there to the G/L master. False when the
// account row names no G/L master or when one of the two rows cannot be read.
bool sachkontoDerBewegung(const TBaseKontoBewegung& kb, TBaseSachkonto& sk)
{
    TBaseKonto k;
    return kontoLies(k, kb.fKonto_ID) && k.fSachkonto_ID != 0 && LiesID(sk, k.fSachkonto_ID);
}

// 0 stands for an amount without a currency, so two such amounts compare as the same currency.
int32_t waehrungID(const TbetragRec& b) { return b.LWaehrungPrimaer() ? b.LWaehrungPrimaer()->ID : 0; }

// The caller owns the amount. A change to it reaches the table only through betragSchreiben, which
// uses the same two field names.
std::unique_ptr<TbetragRec> koreBetrag(TRecord& k)
{
    return TbetragRec::CreateFromRecord(k, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
}

void betragSchreiben(TKoreBewegung& k, const TbetragRec& b)
{
    b.SaveToRecord(k, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    schreiben(k);
}

// The sum of cost movements; kstGedreht: those of a cost centre counted with the other sign.
// einzeln receives each amount as counted.
TbetragRec koreSumme(const std::vector<int32_t>& kore, bool kstGedreht, std::vector<std::unique_ptr<TbetragRec>>* einzeln = nullptr)
{
    TbetragRec s;
    bool erste = true;
    for (const int32_t id : kore) {
        TBaseKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        auto b = koreBetrag(k);
        // The cost centre alone decides: a row that has a cost object as well is turned too. With
        // kstGedreht a cost-centre row of 60 counts as -60, a row with only a cost object stays
        // 60.
        if (kstGedreht && k.fKostenstelle_ID != 0)
            b->Multiplikation(-1, false);
        // The first readable amount is assigned, not added, so the sum takes over its currency.
        // With no readable row the result is an untouched default amount.
        if (erste)
            s.Assign(*b);
        else
            s.Addition(b.get());
        erste = false;
        if (einzeln)
            einzeln->push_back(std::move(b));
    }
    return s;
}

// Every cost movement written with the other sign, each in its own transaction.
void vorzeichenDrehen(const std::vector<int32_t>& kore)
{
    for (const int32_t id : kore) {
        TKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        auto b = koreBetrag(k);
        b->Multiplikation(-1, false);
        betragSchreiben(k, *b);
    }
}

// The sign differs: the amounts are the same but for their sign in book or transaction currency.
bool vorzeichenVerkehrt(const TbetragRec& ref, const TbetragRec& kosten)
{
    // Zero must be ruled out, since 0 equals -0 and an empty amount would count as inverted. An
    // exact match in one of the two currencies is enough: 100 against -100 is inverted, 100
    // against -99.99 is not unless the other currency matches.
    return (kosten.LBetragPrimaer() != Currency() && ref.LBetragPrimaer() == -kosten.LBetragPrimaer())
        || (kosten.InternBetragF() != Currency() && ref.InternBetragF() == -kosten.InternBetragF());
}

// The cost movements of an account movement created anew, in one transaction, as a correction.
void koreAnlegen(TKontoBewegung& kb)
{
    // The cost-accounting function is a hook that may be unset; calling it then would crash.
    if (!ExtRemoteKoreBuchung2)
        throw Exception(QStringLiteral("Die Kostenrechnung ist nicht verfügbar."));
    // Sets the global correction flag for the duration of the call. The member initializer saves
    // the old value before the constructor body overwrites it, and the destructor puts it back
    // even when the transaction throws.
    struct Modus {
        bool alt = glbKoreKorrModus;
        Modus() { glbKoreKorrModus = true; }
        ~Modus() { glbKoreKorrModus = alt; }
    } modus;
    RunInTransaction([&] { ExtRemoteKoreBuchung2(&kb, true); });
}

} // namespace

// Gives every cost movement dated 1 January 1901 its voucher date instead. The comparison uses
// whole days, so a time of day in the field does not matter. Each row is written in its own
// transaction, and rows already done stay done if a later one fails.
void KoreDatum1901()
{
    TWaitScope warten;
    const double stichtag = TDateTime::EncodeDate(1901, 1, 1).Value();
    for (const int32_t id : AlleIDs<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) { return std::floor(k.LDatum().Value()) == stichtag; })) {
        TKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        k.SDatum(k.LBelegdatum());
        RunInTransaction([&] { schreiben(k); });
    }
}

// Handles every cost movement that has an account movement but neither cost centre nor cost
// object. It takes both from the first cost assignment of the G/L account behind that movement.
void SkontoOhneKstKtr()
{
    TWaitScope warten;
    const std::vector<int32_t> ids = AlleIDs<TBaseKoreBewegung>(
        [](TBaseKoreBewegung& k) { return k.fKostenstelle_ID == 0 && k.fKostentraeger_ID == 0 && k.fKontoBew_ID != 0; });
    for (const int32_t id : ids) {
        TKoreBewegung k;
        TBaseKontoBewegung kb;
        TBaseSachkonto sk;
        TBaseSachkontoKst a;
        // The chain needs every link: cost movement, account movement, G/L master, assignment. If
        // one is missing, the row stays as it is.
        if (!LiesID(k, id) || !LiesID(kb, k.fKontoBew_ID) || !sachkontoDerBewegung(kb, sk) || !kostenZuordnung(sk.fID, a))
            continue;
        TBaseKostenstelle kst;
        TBaseKostentraeger ktr;
        const bool mitKst = LiesID(kst, a.fKostenstelle_ID), mitKtr = LiesID(ktr, a.fKostentraeger_ID);
        if (!mitKst && !mitKtr)
            continue;
        // An assignment may lead to only one of the two records; the other side is then set to
        // none.
        k.SKostenstelle(mitKst ? &kst : nullptr);
        k.SKostentraeger(mitKtr ? &ktr : nullptr);
        RunInTransaction([&] { schreiben(k); });
    }
}

namespace {

// Master records that keep the identifier set before their insert.
class TKostenstelleK : public TBaseKostenstelle {
public:
    void ClearAutoIncs() override { }
};
class TKostentraegerK : public TBaseKostentraeger {
public:
    void ClearAutoIncs() override { }
};
class TKostenartK : public TBaseKostenart {
public:
    void ClearAutoIncs() override { }
};

// Creates a missing master record under the id that the cost movements still hold, so their
// references lead somewhere again. Basis serves for the lookup; Neu must keep a preset id on
// insert. An id of 0 means no reference, and an existing record is left untouched.
template <class Basis, class Neu>
void stammAnlegen(int32_t id, const QString& code)
{
    if (id == 0)
        return;
    Basis vorhanden;
    if (LiesID(vorhanden, id))
        return;
    Neu r;
    r.Init();
    r.InitNullChars();
    r.SCode(code);
    r.fID = id;
    // The insert and the follow-up call share one transaction, so neither takes effect without the
    // other.
    RunInTransaction([&] {
        r.GetPB()->Insert();
        Kore::Geschrieben(r, code);
    });
}

} // namespace

// Goes through all cost movements and rebuilds cost centre, cost object and cost type from the
// codes stored in the movement. The first movement that names a missing id supplies the code;
// later ones find the record and change nothing. Only id and code are recovered, all other fields
// start at their initial values.
void KoreStammWiederherstellen()
{
    TWaitScope warten;
    for (const int32_t id : AlleIDs<TBaseKoreBewegung>()) {
        TBaseKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        stammAnlegen<TBaseKostenstelle, TKostenstelleK>(k.fKostenstelle_ID, k.LKst_Code());
        stammAnlegen<TBaseKostentraeger, TKostentraegerK>(k.fKostentraeger_ID, k.LKtr_Code());
        stammAnlegen<TBaseKostenart, TKostenartK>(k.fKostenart_ID, k.LKoart_Code());
    }
}

// Deletes the cost movements of every account whose setting is kkOhne, in all fiscal years and
// without asking first.
void KoreBeiOhneKoreKonto()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Kostenrechnung bei \"ohne Kore\" Konto bereinigen..."), [] {
        TWaitScope warten;
        jeSachkonto(QStringLiteral("Kostenrechnung bei \"ohne Kore\" Konto bereinigen..."), [](int32_t konto, const TBaseSachkonto& sk) {
            if (sk.LKostenrechnung_Nr() != kkOhne)
                return;
            for (const int32_t kbID : kontoBewegungen(konto))
                for (const int32_t id : KoreBewegungenVon(kbID)) {
                    TKoreBewegung k;
                    if (LiesID(k, id))
                        entfernen(k);
                }
        });
    });
}

// Creates cost movements for account movements that have none, in all fiscal years, after the user
// has confirmed. Accounts without cost accounting or without a cost assignment are passed over.
void KorebuchungenErstellen()
{
    if (UiServices().MessageDlg(QStringLiteral("Achtung!\r\nBei Buchungen auf Sachkonten mit Kostenrechnung ohne Kore-Buchungen werden diese angelegt!"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Korebuchungen erstellen"), [] {
        TWaitScope warten;
        // Checked once before the walk, so a missing hook ends the tool before anything is
        // written.
        if (!ExtRemoteKoreBuchung2)
            throw Exception(QStringLiteral("Die Kostenrechnung ist nicht verfügbar."));
        jeSachkonto(QStringLiteral("Korebuchungen werden erstellt..."), [](int32_t konto, const TBaseSachkonto& sk) {
            TBaseSachkontoKst a;
            if (sk.LKostenrechnung_Nr() == kkOhne || !kostenZuordnung(sk.fID, a))
                return;
            int anzahl = 0;
            for (const int32_t kbID : kontoBewegungen(konto)) {
                TKontoBewegung kb;
                // A movement that already has cost movements is skipped, so a repeated run does
                // not double them.
                if (!LiesID(kb, kbID) || !KoreBewegungenVon(kbID).empty())
                    continue;
                Kore::InTransaktion([&] { ExtRemoteKoreBuchung2(&kb, true); });
                // The hook may return without creating anything, so the rows are read again and
                // only real additions are counted.
                if (!KoreBewegungenVon(kbID).empty())
                    ++anzahl;
            }
            if (anzahl > 0)
                ProtokollLogMeldung(sk.LKtonr().trimmed() + QStringLiteral(": ") + QString::number(anzahl) + QStringLiteral(" Buchungen"), 5);
        });
    });
}

// Corrects the movements of the current fiscal year straight away, there is no check-only mode.
// For each movement it puts right currency and sign, then removes or creates cost movements as the
// account's setting demands, and finally calls the aliquot correction.
void KoreKorrektur()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Kore überprüfen!"), [] {
        TWaitScope warten;
        if (!AktBuchungsJahr)
            return;
        jeSachkonto(QStringLiteral("Korebuchungen werden überprüft..."), [](int32_t konto, const TBaseSachkonto& sk) {
            for (const int32_t kbID : kontoBewegungen(konto, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum())) {
                TKontoBewegung kb;
                if (!LiesID(kb, kbID))
                    continue;
                std::vector<int32_t> kore = KoreBewegungenVon(kbID);
                // A movement of the gross type is compared by its net amount, every other type by
                // its account amount.
                const TbetragRec* basis = kb.LBetragstyp_Nr() != btBrutto ? kb.LKonto_Betrag() : kb.LNetto_Betrag();
                if (!kore.empty() && basis) {
                    // The movement's amount as the cost side must show it.
                    TbetragRec ref(*basis);
                    // Works together with the turned cost-centre rows in koreSumme. A debit of 100
                    // gives ref -100, and its cost-centre row of 100 is counted as -100, so the
                    // two agree.
                    if (kb.fSollbuchung)
                        ref.Multiplikation(-1, false);
                    std::vector<std::unique_ptr<TbetragRec>> einzeln;
                    TbetragRec kosten = koreSumme(kore, true, &einzeln);
                    // The zero test protects the division below; without a primary amount no share
                    // can be worked out.
                    if (waehrungID(kosten) != waehrungID(ref) && ref.LBetragPrimaer() != Currency()) {
                        for (size_t i = 0; i < kore.size() && i < einzeln.size(); ++i) {
                            TKoreBewegung k;
                            if (!LiesID(k, kore[i]))
                                continue;
                            // Each row keeps its share of the total and takes over the currency of
                            // ref. With ref -100 and a row counted as -60 the share is 0.6, so the
                            // new amount is 0.6 of ref.
                            const double anteil = einzeln[i]->LBetragPrimaer().ToDouble() / ref.LBetragPrimaer().ToDouble();
                            TbetragRec neu(ref);
                            neu.Multiplikation(anteil, true);
                            // The share was taken from the turned amount, so a cost-centre row is
                            // turned back before it is stored: -60 in the example becomes 60
                            // again.
                            if (k.fKostenstelle_ID != 0)
                                neu.Multiplikation(-1, false);
                            RunInTransaction([&] { betragSchreiben(k, neu); });
                        }
                        // Summed again from the stored rows, otherwise the sign test would compare
                        // the old amounts.
                        kosten = koreSumme(kore, true);
                    }
                    if (vorzeichenVerkehrt(ref, kosten)) {
                        ProtokollLogMeldung(QStringLiteral("Vorzeichen korrigiert ") + kb.IdText(), 6);
                        vorzeichenDrehen(kore);
                    }
                }
                // The list read at the start still holds here, because the steps above change
                // amounts but neither add nor delete rows.
                const bool ohneKore = kore.empty(), kontoOhneKore = sk.LKostenrechnung_Nr() == kkOhne;
                // True in two cases: cost movements exist although the account is set to kkOhne,
                // or none exist although the account has cost accounting.
                if (ohneKore != kontoOhneKore) {
                    const QString text = kopfText(kb.fJouHead_ID) + u' ' + kb.IdText();
                    if (!ohneKore) {
                        ProtokollLogMeldung(QStringLiteral("Kore-Bewegung zuviel bei ") + text, 7);
                        for (const int32_t id : kore) {
                            TKoreBewegung k;
                            if (LiesID(k, id))
                                RunInTransaction([&] { entfernen(k); });
                        }
                    } else {
                        ProtokollLogMeldung(QStringLiteral("Kore-Bewegung fehlt bei ") + text, 7);
                        TBaseSachkontoKst a;
                        TBaseJournalZeile zeile;
                        // A missing cost movement is always logged, but created only if the
                        // account's first assignment has a cost centre or the journal line's text
                        // contains "Skonto", in exactly that case. Otherwise the log entry is all
                        // that happens.
                        const bool mitKst = kostenZuordnung(sk.fID, a) && a.fKostenstelle_ID != 0;
                        const bool skonto = LiesID(zeile, kb.fJouZeile_ID) && zeile.LBuchungstext().contains(QStringLiteral("Skonto"));
                        if (mitKst || skonto)
                            koreAnlegen(kb);
                    }
                }
                // Runs for every movement that could be read, with or without a finding, and after
                // the corrections so that it works on the corrected rows.
                Kore::InTransaktion([&] { TJournalZeile::KoreKorrAliquot(kb, true, true); });
            }
        });
    });
}

// Compares in the order currency, sign, rounding, and reads the sum again after each of the first
// two repairs. In check mode a currency or sign finding raises and so hides the later ones, while
// a rounding finding is logged. A movement without cost movements is no finding here.
void PruefeKBKore(bool reparieren, TKontoBewegung& kb)
{
    const std::vector<int32_t> kore = KoreBewegungenVon(kb.fID);
    if (kore.empty())
        return;
    const TbetragRec* basis = kb.LBetragstyp_Nr() == btBrutto ? kb.LNetto_Betrag() : kb.LKonto_Betrag();
    if (!basis)
        return;
    TbetragRec ref(*basis);
    TBaseSachkonto sk;
    const TKoreKonto art = sachkontoDerBewegung(kb, sk) ? sk.LKostenrechnung_Nr() : kkOhne;
    // The rows are summed here with their stored signs, so the turning is done on ref instead. A
    // debit of 100 is expected as -100 on a cost-object account and as 100 on a cost-centre
    // account; a credit is the other way round. With kkOhne, or if no G/L master is found, ref is
    // not turned.
    if ((kb.fSollbuchung && art == kkKostentraeger) || (!kb.fSollbuchung && (art == kkKostenstellen || art == kkKstUndKtr)))
        ref.Multiplikation(-1, false);
    const QString text = kopfText(kb.fJouHead_ID) + u' ' + kb.IdText();
    const auto befund = [&text](const char* was) { ProtokollLogMeldung(QString::fromUtf8(was) + u' ' + text, 7); };
    TbetragRec d = koreSumme(kore, false);
    if (waehrungID(d) != waehrungID(ref)) {
        if (!reparieren)
            throw Exception(QStringLiteral("KoreWährung Falsch!"));
        for (const int32_t id : kore) {
            TKoreBewegung k;
            // A ref of zero gives no share to scale by, so such rows keep their amount and
            // currency.
            if (!LiesID(k, id) || ref.LBetragPrimaer() == Currency())
                continue;
            TbetragRec neu(ref);
            // The share comes from the amount as stored, so unlike in KoreKorrektur nothing has to
            // be turned back for cost centres.
            neu.Multiplikation(koreBetrag(k)->LBetragPrimaer().ToDouble() / ref.LBetragPrimaer().ToDouble(), true);
            betragSchreiben(k, neu);
        }
        d = koreSumme(kore, false);
        befund("KoreWährung-Korrektur!");
    }
    if (vorzeichenVerkehrt(ref, d)) {
        if (!reparieren)
            throw Exception(QStringLiteral("Korevorzeichen Falsch!"));
        vorzeichenDrehen(kore);
        d = koreSumme(kore, false);
        befund("KoreVorzeichen-Korrektur!");
    }
    TbetragRec delta(ref);
    delta.Subtraktion(&d);
    // Rounding means that the primary amounts agree and only another part of the amount differs,
    // such as 100 against 100 in one currency and 120.00 against 119.99 in the other. A difference
    // in the primary amount does not enter this branch.
    if (!delta.CompareAllZero() && delta.LBetragPrimaer() == Currency()) {
        if (!reparieren) {
            befund("KoreRundungsdiff!");
            return;
        }
        TKoreBewegung k;
        // The last row takes the whole difference, so the sum then equals ref: with 60.00 and
        // 59.99 against 120.00 the last row becomes 60.00.
        if (LiesID(k, kore.back())) {
            auto b = koreBetrag(k);
            b->Addition(&delta);
            betragSchreiben(k, *b);
        }
        befund("KoreRundungsdiff-Korrektur!");
    }
}

// Makes two passes. The first takes the G/L accounts with their movements of the current fiscal
// year, the second takes all cost movements and compares their dates. With reparieren only amounts
// are repaired; date findings and accounts without cost accounting are just logged.
void KorePruefen(bool reparieren)
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [reparieren] {
        TWaitScope warten;
        if (!AktBuchungsJahr)
            return;
        // The check alone reads one state of the books; the repair writes as it goes.
        imSnapshot(!reparieren, [reparieren] {
            jeSachkonto(QStringLiteral("Korebuchungen werden überprüft 1/2..."), [reparieren](int32_t konto, const TBaseSachkonto& sk) {
                TKonto k;
                if (!kontoLies(k, konto))
                    return;
                // An expense account outside cost accounting is reported in any case, at the
                // higher level 7 if it has a balance in the current year and at 6 if not.
                if (sk.LArt_Nr() == saAufwand && sk.LKostenrechnung_Nr() == kkOhne) {
                    const Currency saldo = k.CreateSaldoRec(AktBuchungsJahr)->LBetragInland();
                    if (saldo != Currency())
                        ProtokollLogMeldung(QStringLiteral("G.u.V.-Konto mit Saldo ") + BetragString(saldo) + QStringLiteral(" ohne Kore ") + k.IdText(), 7);
                    else
                        ProtokollLogMeldung(QStringLiteral("G.u.V.-Konto (kein Saldo) ohne Kore ") + k.IdText(), 6);
                }
                for (const int32_t kbID : kontoBewegungen(konto, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum())) {
                    TKontoBewegung kb;
                    if (!LiesID(kb, kbID))
                        continue;
                    // Findings of the single check arrive as exceptions. Caught per movement, they
                    // become log entries and the run goes on with the next one.
                    try {
                        PruefeKBKore(reparieren, kb);
                    } catch (Exception& e) {
                        ProtokollLogMeldung(e.Message() + u' ' + kopfText(kb.fJouHead_ID) + u' ' + kb.IdText(), 7);
                    }
                }
            });

            // The span of all fiscal years: from the earliest start to the latest end.
            double spanVon = 0, spanBis = 0;
            for (const int32_t id : AlleIDs<TBaseBuchungsjahr>()) {
                TBaseBuchungsjahr bj;
                if (!LiesID(bj, id))
                    continue;
                const double von = std::floor(bj.LVon_Datum().Value()), bis = std::floor(bj.LBis_Datum().Value());
                // 0 means that no year has been read yet; without this case the minimum would stay
                // at 0 for good.
                spanVon = spanVon == 0 ? von : std::min(spanVon, von);
                spanBis = std::max(spanBis, bis);
            }
            const std::vector<int32_t> alle = AlleIDs<TBaseKoreBewegung>();
            WaitIndicator().Init(0, int32_t(alle.size()), QStringLiteral("Korebuchungen werden überprüft 2/2..."));
            int64_t n = 0;
            for (const int32_t id : alle) {
                WaitIndicator().Info(++n, QStringLiteral("Korebuchungen werden überprüft 2/2..."));
                TBaseKoreBewegung k;
                if (!LiesID(k, id))
                    continue;
                const TDateTime datum = k.LDatum();
                const QString ende = QStringLiteral(" KORE: ") + datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
                const double d = std::floor(datum.Value());
                // Without an account movement there is no voucher date to compare with. The date
                // is then tested against the span of all fiscal years and, if inside, against the
                // fiscal year of the journal header.
                if (k.fKontoBew_ID == 0) {
                    TBaseJournalHeader h;
                    TBaseBuchungsjahr bj;
                    const QString kopf = kopfText(k.fJouHead_ID);
                    if (d < spanVon || d > spanBis)
                        ProtokollLogMeldung(QStringLiteral("Kore-Bewegung datum nicht in einem Buchungsjahr ") + kopf + ende, 7);
                    else if (LiesID(h, k.fJouHead_ID) && LiesID(bj, h.fBuchungsjahr_ID) && !imJahr(bj, datum))
                        ProtokollLogMeldung(QStringLiteral("Kore-Bewegung datum nicht im Header - Buchungsjahr ") + kopf + ende, 7);
                    continue;
                }
                TKontoBewegung kb;
                if (!LiesID(kb, k.fKontoBew_ID))
                    continue;
                const QDate beleg = kb.LBelegdatum().ToDate(), kd = datum.ToDate();
                // The same calendar month is enough: the 3rd and the 28th of March pass, 31 March
                // and 1 April go on to the tests below.
                if (beleg.year() == kd.year() && beleg.month() == kd.month())
                    continue;
                const QString text = kopfText(kb.fJouHead_ID) + u' ' + kb.IdText() + ende;
                // Both dates in the current year give a level 6 notice, exactly one gives level 7.
                // If neither lies in it, nothing is logged, as the pair concerns other years. In a
                // calendar fiscal year, a voucher of 30 December with a cost date of 2 January is
                // a level 7 case.
                const bool belegImJahr = imJahr(*AktBuchungsJahr, kb.LBelegdatum()), koreImJahr = imJahr(*AktBuchungsJahr, datum);
                if (belegImJahr && koreImJahr)
                    ProtokollLogMeldung(QStringLiteral("Kore-Bewegung datum <> belegdatum ") + text, 6);
                else if (belegImJahr || koreImJahr)
                    ProtokollLogMeldung(QStringLiteral("Kore-Bewegung im FALSCHEN Buchungsjahr ") + text, 7);
            }
        });
    });
}

void KorePruefenSachkontoKoart()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] {
        TWaitScope warten;
        if (!AktBuchungsJahr)
            return;
        imSnapshot(true, [] {
            jeSachkonto(QStringLiteral("Korebuchungen werden überprüft..."), [](int32_t konto, const TBaseSachkonto&) {
                for (const int32_t kbID : kontoBewegungen(konto, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum())) {
                    TKontoBewegung kb;
                    if (LiesID(kb, kbID))
                        KoreBewegungPruefen(kb, true);
                }
            });
        });
    });
}

// Only wraps KopierteBuchungenKoreKorrektur, the function with the plural in its name, which does
// the work; this is not a recursion.
void KopierteBuchungKoreKorrektur()
{
    FSTDWaitLog::ProzedurMitProtokollAusfuehren(
        [] {
            TWaitScope warten;
            KopierteBuchungenKoreKorrektur();
        },
        QStringLiteral("Prüfe Kore..."));
}

// Enters the tools in the main window's command table under their menu item names. The window
// passed to each command is not used.
void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("miKoreDatum1901"), [](TfmMainFibu*) { KoreDatum1901(); });
    befehle.insert(QStringLiteral("miKoreSkontokontoohneKstKtr"), [](TfmMainFibu*) { SkontoOhneKstKtr(); });
    befehle.insert(QStringLiteral("miKoreStammWiederherstellen"), [](TfmMainFibu*) { KoreStammWiederherstellen(); });
    befehle.insert(QStringLiteral("miKorebeiohneKoreKonto"), [](TfmMainFibu*) { KoreBeiOhneKoreKonto(); });
    befehle.insert(QStringLiteral("miKorebuchungenerstellen"), [](TfmMainFibu*) { KorebuchungenErstellen(); });
    befehle.insert(QStringLiteral("miKoreKorrektur"), [](TfmMainFibu*) { KoreKorrektur(); });
    // The menu starts the check without repair; the repairing variant is not entered in this
    // table.
    befehle.insert(QStringLiteral("miKorePruefen"), [](TfmMainFibu*) { KorePruefen(false); });
    befehle.insert(QStringLiteral("miKorePrfenSachkontoKoart"), [](TfmMainFibu*) { KorePruefenSachkontoKoart(); });
    befehle.insert(QStringLiteral("miInternkopierteBuchungKoreKorrektur"), [](TfmMainFibu*) { KopierteBuchungKoreKorrektur(); });
}

} // namespace InternKore
