/*
 * Distributes cost-centre costs by stored keys, either onto other cost centres (Umlegen) or onto
 * cost objects (Wälzen), and deletes and recalculates such bookings for a range of months. TLauf
 * carries one run of one kind: Start collects the keys, schluessel and einheit resolve a key into
 * source cost centres and targets, bilanzVerteilen reads the balance lines, and buchen turns a
 * line into a booking request. The members of TLauf hold the state of the current unit, pass and
 * profit centre, so its methods depend on being called in that order. NeuBerechnen ties the steps
 * together in one transaction: delete, formula bookings, Umlegen, Wälzen.
 */
#include "app/costtools/UmlageLauf.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreFormelMgr.h"

#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"
#include "app/services/TextWriter.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace Umlage {

namespace {

QDate alsDatum(TDateTime t) { return t.ToDate(); }

// The wait window for as long as a step runs, closed on every path.
struct TWarten {
    explicit TWarten(const QString& text)
    {
        WaitStart();
        WaitInit(-1, -1, text);
    }
    ~TWarten() { WaitStop(); }
    // A copy would call WaitStop a second time for one WaitStart.
    TWarten(const TWarten&) = delete;
    TWarten& operator=(const TWarten&) = delete;
};

// Numbers months continuously so that they can be compared across years: March 2024 gives 2024 *
// 12 + 2 = 24290. VorschlagZeitraum turns the number back with / 12 and % 12 + 1.
int monatsNummer(TDateTime t)
{
    const QDate d = alsDatum(t);
    return d.year() * 12 + d.month() - 1;
}

using KoreBetrag::Teile;
using KoreBetrag::heimTeile;
using KoreBetrag::heimWaehrungName;

// Each currency part is divided and rounded for itself, so the shares of several targets need not
// add up to t; buchen hands the difference to one target.
Teile anteil(const Teile& t, Currency zaehler, Currency nenner)
{
    return {KoreBetrag::Anteil(t.buch, zaehler, nenner), KoreBetrag::Anteil(t.euro, zaehler, nenner),
            KoreBetrag::Anteil(t.fremd, zaehler, nenner)};
}

struct Profit {
    int32_t id = 0;
    QString code;
};

// The key's profit centre, or every profit centre in code order; without any, one empty one.
std::vector<Profit> profitcenter(int32_t id)
{
    std::vector<Profit> r;
    if (id != 0) {
        r.push_back({id, CodeZuID<TBaseProfitcenter>(id)});
        return r;
    }
    TBaseProfitcenter p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyCode(QString());
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0; p.GetPB()->Next())
        r.push_back({int32_t(p.fID), p.LCode().trimmed()});
    // The empty entry keeps the profit-centre loop in einheit running once; with an empty list
    // nothing would be booked for clients without profit centres.
    if (r.empty())
        r.push_back({});
    return r;
}

// One target of the current unit. The amount and quantity count for beBetrag, the percentage for
// beProzent, and the factor for beFaktor and the dynamic kinds.
struct Ziel {
    int32_t id = 0, profit = 0, kst = 0, koart = 0, ktr = 0;
    Teile betrag;
    Currency prozent, faktor, menge;
    // Dynamic kinds: the target's value times its factor.
    Currency wert, gewicht;
    // Names the target in error messages.
    QString text;
};

// One source balance line as the run distributes it.
struct Quelle {
    Teile betrag;
    int32_t koart = 0, vonKst = 0, vonKoart = 0, ktr = 0, zusatz1 = 0, zusatz2 = 0;
};

// An object serves one run of one kind. Its members change at different rates: counters such as
// FGebucht last for the run, FZiele and FPosted for a unit, FBuchenMit for a pass and FProfit for
// one turn of the profit-centre loop.
class TLauf {
public:
    explicit TLauf(bool umlegen) : FUmlegen(umlegen), FWaehrung(heimWaehrungName()) {}

    // Answers the number of bookings made. Just the months of von and bis count; their days play
    // no part.
    int Start(TDateTime von, TDateTime bis)
    {
        TWarten warten(QStringLiteral("Berechne Anzahl."));
        const QDate v = alsDatum(von), b = alsDatum(bis);
        FWarteMonat = v.toString(QStringLiteral("MM.yyyy"));
        // The ids are gathered before any key is worked on, so the wait window knows the total and
        // the walk over the keys is finished when the bookings start.
        std::vector<int32_t> keys;
        TWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        // The start values place the walk at the first non-template key of this kind in the first
        // month; INT32_MIN makes the following numeric parts begin at their lowest.
        w.SetKeyMonat(false, FUmlegen, int16_t(v.year()), int16_t(v.month()), INT32_MIN, QString(), INT32_MIN, INT32_MIN, 0);
        const int ende = b.year() * 12 + b.month() - 1;
        // The first record that is a template, of the other kind or past the last month ends the
        // walk, not just skips it. This holds because the key sorts by those parts in front.
        for (w.GetPB()->Get(9); w.GetPB()->status() == 0 && !w.fIstVorlage && bool(w.fUmlegen) == FUmlegen
             && w.fJahr * 12 + w.fMonat - 1 <= ende;
             w.GetPB()->Next())
            keys.push_back(w.fID);
        WaitInit(0, int32_t(keys.size()), FUmlegen ? QStringLiteral("Umlegen") : QStringLiteral("Wälzen"));
        for (int32_t id : keys) {
            TWaelzenUmlegenVon key;
            // The key is read afresh by id, and inactive ones are passed over without a booking.
            if (Kore::LiesID(key, id) && key.fAktiv)
                schluessel(key);
        }
        return FGebucht;
    }

private:
    // The key once for each of its source cost centres: the single one, or those the cost-centre
    // structure (or its line) assigns, numbered by their position there.
    void schluessel(TWaelzenUmlegenVon& key)
    {
        if (key.fKostenstelle_ID != 0) {
            einheit(key, key.fKostenstelle_ID, QString());
            return;
        }
        const QStringList stellen = TKoreFormelMgr::CreateDatenIDListe(key.fExtEAGld_Kst_ID, key.fExtSubEAGld_Kst_ID);
        for (int i = 0; i < stellen.size(); ++i)
            einheit(key, stellen[i].toInt(), QString::number(i + 1) + u'.');
    }

    // Prepares the state of one unit, a key with one source cost centre, and then books it for
    // each cost-kind pass and profit centre. quelle is the id of the source cost centre; kstPrefix
    // goes into the document number.
    void einheit(TWaelzenUmlegenVon& key, int32_t quelle, const QString& kstPrefix)
    {
        const TBetrageingabeart art0 = key.LBetrageingabeart_Nr();
        // Unit: the key with its one source cost centre.
        TWaelzenUmlegenVon* aufteilung = key.GetAktuelleAufteilung();
        // The current distribution's own input kind outranks the key's. If it says beVorlage, the
        // key's kind applies.
        FArt = aufteilung ? aufteilung->LBetrageingabeart_Nr() : art0;
        if (FArt == beVorlage)
            FArt = art0;
        FDynamisch = FArt == beSaldo || FArt == beBudget || FArt == beMenge;
        // Forces gewichte to compute anew for this unit. The targets are rebuilt below with
        // weights of zero, and a cache text left from the previous unit could match and leave them
        // that way.
        FGewichtSchluessel.clear();
        // The cost types the weights are read on: the split cost type, the line of the key's split
        // cost-type structure, that of its current distribution, else the balance line's.
        FGewichtArten.clear();
        FGewichtArtenFest = false;
        if (key.fAufteilungKoart_ID != 0) {
            FGewichtArten = {int32_t(key.fAufteilungKoart_ID)};
            FGewichtArtenFest = true;
        } else {
            // The order matters: the key's own structure is looked at first, and once it has set
            // FGewichtArtenFest the distribution's structure is no longer considered.
            for (TWaelzenUmlegenVon* quelle : {&key, aufteilung})
                if (quelle && quelle->fExtEAGld_AKoart_ID != 0 && !FGewichtArtenFest) {
                    for (const QString& e : TKoreFormelMgr::CreateDatenIDListe(quelle->fExtEAGld_AKoart_ID, quelle->fExtSubEAGldAKoart_ID))
                        FGewichtArten.push_back(e.toInt());
                    FGewichtArtenFest = true;
                }
        }
        FZiele.clear();
        FFaktorSumme = Currency();
        if (aufteilung) {
            // The targets hang on the distribution record, not on the key. Without a distribution
            // FZiele stays empty and buchen returns without posting.
            TWaelzenUmlegenNach n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyVonIDID(aufteilung->fID, 0);
            for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVon_ID == aufteilung->fID; n.GetPB()->Next()) {
                Ziel z;
                z.id = n.fID;
                z.profit = n.fProfitcenter_ID;
                z.kst = n.fKostenstelle_ID;
                z.koart = n.fKostenart_ID;
                z.ktr = n.fKostentraeger_ID;
                z.betrag = {n.LBetrag(), n.LBetrag_Alternativ(), Currency()};
                z.prozent = n.fProzent;
                z.faktor = n.fFaktor;
                z.menge = n.fMenge;
                z.text = n.IdText();
                // The denominator for beFaktor: factors 1, 1 and 2 sum to 4 and give a quarter, a
                // quarter and a half.
                FFaktorSumme += z.faktor;
                FZiele.push_back(z);
            }
        }
        // Needs FArt and the complete target list, and must come before the first booking of the
        // unit.
        zielepruefen(key);
        FKst = quelle;
        FKstCode = CodeZuID<TBaseKostenstelle>(FKst);
        FKstPrefix = kstPrefix;
        // The set covers the current unit alone. What earlier units posted is not in it and
        // therefore not held back from this unit's balances.
        FPosted.clear();
        const int monat = key.fMonat;
        // Counts the units within a month and starts again at 1 when the month changes; it becomes
        // the four-digit part of the document number.
        FFolge = monat == FLetzterMonat ? FFolge + 1 : 1;
        FLetzterMonat = monat;
        FZaehler = 1;
        // The last day of the key's month is both the booking date and the end of the balance
        // period.
        FMonatsende = MonatsLetzter(key.LMonat_Als_Datum());
        ++FEinheiten;
        WaitInfo(-1, FWarteMonat + u' ' + QString::number(FEinheiten));

        // Fixed and variable costs are distributed in separate passes, fixed first, so a booking
        // never mixes them.
        std::vector<QString> paesse;
        const TKoarttyp2 typ = key.LKoartTyp_Nr();
        if (typ == ka2Beides)
            paesse = {QStringLiteral("F"), QStringLiteral("V")};
        else
            paesse = {typ == ka2Variabel ? QStringLiteral("V") : QStringLiteral("F")};
        const TKoarttyp2 mit = key.LBuchenMitKoartTyp_Nr();
        for (const QString& pass : paesse) {
            // The cost kind that is booked may differ from the one that is read. A key that reads
            // variable costs and books as fixed has pass "V" and FBuchenMit "F"; with ka2Beides
            // the booking follows the pass.
            FBuchenMit = mit == ka2Beides ? pass : mit == ka2Variabel ? QStringLiteral("V") : QStringLiteral("F");
            FWartePass = pass;
            FWarteProfit = 0;
            for (const Profit& p : profitcenter(key.fProfitcenter_ID)) {
                FProfit = p;
                ++FWarteProfit;
                WaitInfoLazy2(-1, [this] { return warteSchritt(); });
                // With fixed amounts no balance is read: the targets bring their own amounts, and
                // q merely names the source. Its amount stays zero, which buchen tolerates for
                // this kind. The cost type must come from the key, as there is no balance line to
                // take it from.
                if (FArt == beBetrag) {
                    if (key.fKostenart_ID == 0)
                        throw Exception(QStringLiteral("Kostenart fehlt bei Umlage/Wälzung mit Betrag!\r\n") + key.IdText());
                    Quelle q;
                    q.koart = q.vonKoart = key.fKostenart_ID;
                    q.vonKst = FKst;
                    buchen(key, q, false);
                    continue;
                }
                // True as soon as one target names no cost type of its own and so takes over that
                // of the balance line.
                bool offen = false;
                for (const Ziel& z : FZiele)
                    offen = offen || z.koart == 0;
                // The single cost type, those of the cost-type structure (or its line), or all (0).
                std::vector<int32_t> arten;
                if (key.fKostenart_ID != 0)
                    arten = {int32_t(key.fKostenart_ID)};
                else if (key.fExtEAGld_Koart_ID != 0)
                    for (const QString& e : TKoreFormelMgr::CreateDatenIDListe(key.fExtEAGld_Koart_ID, key.fExtSubEAGldKoart_ID))
                        arten.push_back(e.toInt());
                else
                    arten = {0};
                for (int32_t art : arten)
                    bilanzVerteilen(key, pass, art, offen);
            }
        }
    }

    // A key stored around the editor (an import, an older version) may hold shares the editor
    // refuses: a negative share or percentages over 100 would post more than the source holds.
    void zielepruefen(TWaelzenUmlegenVon& key) const
    {
        if (FArt == beBetrag || FArt == beVorlage)
            return;
        Currency prozente;
        for (const Ziel& z : FZiele) {
            const Currency anteil = FArt == beProzent ? z.prozent : z.faktor;
            if (anteil < Currency())
                throw EValidationViolation(QStringLiteral("Negative Anteile sind nicht erlaubt! ") + z.text);
            // Added up for every kind but compared for beProzent alone. Less than 100 is allowed;
            // the undistributed part then stays on the source.
            prozente += z.prozent;
        }
        if (FArt == beProzent && prozente > Currency(100))
            throw EValidationViolation(QStringLiteral("Die Prozente der Ziele ergeben mehr als 100%! ") + key.IdText());
    }

    // Distributes the unit's balance lines of one cost type (0: all) in the current pass.
    void bilanzVerteilen(TWaelzenUmlegenVon& key, const QString& pass, int32_t art, bool offen)
    {
        Kore::TKoreSaldoAusBewegungMgr s;
        s.SetKostenart(art);
        // Lines are gathered under the collective cost type just when every target names its own
        // cost type. Otherwise they keep their cost types, because an open target needs them, and
        // buchen uses the collective type on the source side.
        s.SammelKostenart = key.fSammelKostenart_ID != 0 && !offen ? int32_t(key.fSammelKostenart_ID) : 0;
        s.SetProfitcenter(FProfit.id);
        s.SetKostenstelle(FKst);
        s.VonDatum = MonatsErster(FMonatsende);
        s.BisDatum = FMonatsende;
        s.KostenartEinzeln = true;
        // Umlegen keeps the origin of the costs apart, so that source cost centre, source cost
        // type and cost object can be passed on in the booking. Wälzen also counts what was
        // already moved to cost objects, which leaves the amount still to be distributed.
        if (FUmlegen) {
            s.VonKostenstelleEinzeln = s.NachKostentraegerAlsInfoEinzeln = s.VonKostenartAlsInfoEinzeln = true;
            s.MitWaelzen = false;
        } else {
            s.MitWaelzen = true;
        }
        s.MitUmlage = true;
        s.KoreZusatzfeld1Einzeln = s.KoreZusatzfeld2Einzeln = true;
        // Exactly one of the two flags is set, matching the current pass.
        s.FixKosten = pass == QLatin1String("F");
        s.VarKosten = pass == QLatin1String("V");
        s.Auswertungsart = Kore::ksaKst;
        s.NachVorVon = true;
        // Hands over the journals this unit has already posted, so that a later pass, cost type or
        // profit centre does not take the unit's own bookings for new source costs.
        s.DoNotUseJH = &FPosted;
        s.AddAll();
        // The lines are copied completely before the first one is booked; the posting loop below
        // works on this list and no longer on s.
        std::vector<Quelle> zeilen;
        for (const auto& z : s.Zeilen()) {
            if (z->Kostenstelle != FKst)
                continue;
            WaitInfoLazy2(-1, [this, &zeilen] { return warteSchritt() + u' ' + QString::number(zeilen.size() + 1); });
            Quelle q;
            q.betrag = heimTeile(z->Betrag, z->Betrag_Alternativ);
            q.koart = z->Kostenart;
            q.vonKst = z->VonKostenstelle;
            q.vonKoart = z->VonKostenartInfo;
            q.ktr = z->NachKostentraegerInfo;
            q.zusatz1 = z->KoreZusatzfeld1;
            q.zusatz2 = z->KoreZusatzfeld2;
            zeilen.push_back(q);
        }
        for (const Quelle& q : zeilen) {
            // Must run before buchen, which divides by FGewichtSumme and reads the weights of the
            // targets. It returns at once while its inputs are unchanged.
            if (FDynamisch)
                gewichte(key, q.koart);
            buchen(key, q, offen);
        }
    }

    // The unit's step text: month, unit number, cost-kind pass and profit-centre count.
    QString warteSchritt() const
    {
        return FWarteMonat + u' ' + QString::number(FEinheiten) + u' ' + FWartePass + u' ' + QString::number(FWarteProfit);
    }

    // One booking request for a source line (none when there is nothing to distribute).
    void buchen(TWaelzenUmlegenVon& key, const Quelle& q, bool offen)
    {
        // The factor sum is the divisor below. The test comes before the check for an empty
        // amount, so such a key is reported even when there is nothing to distribute.
        if (FArt == beFaktor && FFaktorSumme == Currency())
            throw Exception(QStringLiteral("Summe aller Faktoren darf nicht Null sein! ") + key.IdText());
        if (FZiele.empty() || (FArt != beBetrag && q.betrag.null()))
            return;
        const QString datum = Kore::DatumText(FMonatsende);
        // koartCode is the cost type on the source side, linienKoart that of the balance line,
        // which the target side uses. They differ when a collective cost type is set and a target
        // is open.
        const QString koartCode = key.fSammelKostenart_ID != 0 && offen ? CodeZuID<TBaseKostenart>(key.fSammelKostenart_ID)
                                                                         : CodeZuID<TBaseKostenart>(q.koart);
        const QString linienKoart = CodeZuID<TBaseKostenart>(q.koart);
        const QString prefixQuelle = FProfit.code + u'\\';

        QStringList nach;
        // rest is what remains undistributed of the line; summe is what the targets received and
        // becomes the total of the request. With percentages below 100 the two parts stay
        // different from zero.
        Teile rest = q.betrag, summe;
        Currency prozentSumme, mengeSumme;
        int32_t letzter = FZiele.back().id;
        if (FDynamisch) {
            // The rounding rest goes to the last target with a share.
            for (const Ziel& z : FZiele)
                if (z.gewicht != Currency())
                    letzter = z.id;
        }
        for (const Ziel& z : FZiele) {
            Teile teil;
            switch (FArt) {
            case beBetrag:
                // The target's amounts: both currencies, only the alternative one, or the home one.
                if (z.betrag.buch != Currency() && z.betrag.euro != Currency())
                    teil = heimTeile(z.betrag.buch, z.betrag.euro);
                else if (z.betrag.buch == Currency() && z.betrag.euro != Currency())
                    teil = heimTeile(Currency(), z.betrag.euro);
                else
                    teil = heimTeile(z.betrag.buch, Currency());
                mengeSumme += z.menge;
                break;
            case beProzent:
                // Percentages of 33, 33 and 34 reach exactly 100 at the third target, which then
                // takes the rounding rest. With 30 and 30 the sum stays at 60 and no target
                // receives the remaining 40 percent.
                teil = anteil(q.betrag, z.prozent, Currency(100));
                prozentSumme += z.prozent;
                break;
            case beFaktor:
                teil = anteil(q.betrag, z.faktor, FFaktorSumme);
                break;
            default:
                teil = anteil(q.betrag, z.gewicht, FGewichtSumme);
                break;
            }
            // Subtracted before the comparison, so the rest already accounts for this target.
            // 100.00 with three factors of 1 gives 33.33 three times; after the third the rest is
            // 0.01, and that target ends with 33.34.
            rest = rest - teil;
            // The rounding difference goes to the target that completes the distribution.
            if (rest.fremd == Currency() || ((FArt == beFaktor || (FDynamisch && FGewichtSumme != Currency())) && z.id == letzter)
                || (FArt == beProzent && prozentSumme == Currency(100))) {
                // The rest is added in all three currency parts. When the foreign part is used up,
                // this also clears cents still left in the other two.
                teil = teil + rest;
                rest = {};
            }
            // Adds the corrected share, so that the request's total matches its lines.
            summe = summe + teil;
            // A target without a share gets no line, and a cost centre or cost object missing
            // there raises no error, because those tests follow.
            if (teil.null())
                continue;
            if (FUmlegen && z.kst == 0)
                throw Exception(QStringLiteral("Kostenstelle in ") + z.text + QStringLiteral(" fehlt!"));
            if (!FUmlegen && z.ktr == 0)
                throw Exception(QStringLiteral("Kostentraeger in ") + z.text + QStringLiteral(" fehlt!"));
            // A target without a profit centre of its own stays in that of the source.
            const QString zielPrefix = z.profit != 0 ? CodeZuID<TBaseProfitcenter>(z.profit) + u'\\' : prefixQuelle;
            QStringList l;
            l << QStringLiteral("Datum=") + datum << QStringLiteral("KoartTyp=") + FBuchenMit
              << QStringLiteral("nachWaelzenUmlegenNachID=") + QString::number(z.id);
            // A copy, since Wälzen books the opposite sign while summe keeps the sign of the
            // distribution.
            Teile gebucht = teil;
            if (FUmlegen) {
                if (z.profit != 0)
                    l << QStringLiteral("NachVonProfit=") + FProfit.code;
                // In an Umlage line NachKst carries the source cost centre and nachUmlNachKst the
                // receiving one.
                l << QStringLiteral("NachKst=") + zielPrefix + FKstCode
                  << QStringLiteral("nachUmlNachKst=") + CodeZuID<TBaseKostenstelle>(z.kst);
                // A cost object already on the balance line is kept; the target's applies when the
                // line has none.
                const int32_t ktr = q.ktr != 0 ? q.ktr : z.ktr;
                if (ktr != 0)
                    l << QStringLiteral("NachKtr=") + CodeZuID<TBaseKostentraeger>(ktr);
                l << QStringLiteral("NachKoart=") + linienKoart
                  << QStringLiteral("NachNachKoart=") + (z.koart != 0 ? CodeZuID<TBaseKostenart>(z.koart) : linienKoart);
            } else {
                const QString zielKoart = z.koart != 0 ? CodeZuID<TBaseKostenart>(z.koart) : linienKoart;
                l << QStringLiteral("NachKtr=") + CodeZuID<TBaseKostentraeger>(z.ktr)
                  << QStringLiteral("NachKst=") + zielPrefix + FKstCode << QStringLiteral("NachKoart=") + zielKoart
                  << QStringLiteral("NachNachKoart=") + zielKoart << QStringLiteral("NachWaelzenVonKoart=") + linienKoart
                  << QStringLiteral("NachWaelzenVonProfit=") + FProfit.code;
                // The amount goes to the cost object with its sign turned: a share of 50.00
                // appears in the line as -50.00, while Gesamtbetrag counts it as 50.00.
                gebucht = teil.negiert();
            }
            if (q.zusatz1 != 0)
                l << QStringLiteral("nachZusatzfeld1=") + CodeZuID<TBaseKoreZusatzfeld1>(q.zusatz1);
            if (q.zusatz2 != 0)
                l << QStringLiteral("nachZusatzfeld2=") + CodeZuID<TBaseKoreZusatzfeld2>(q.zusatz2);
            l << QStringLiteral("Betrag=") + Kore::BetragText(gebucht.fremd) << QStringLiteral("Betrag_ATS=") + Kore::BetragText(gebucht.buch)
              << QStringLiteral("Betrag_EUR=") + Kore::BetragText(gebucht.euro) << QStringLiteral("Waehrung=") + FWaehrung;
            if (FArt == beBetrag)
                l << QStringLiteral("Menge=") + Kore::BetragText(z.menge);
            // Each target with a share becomes one text of name=value pairs, one element of nach.
            nach << Kore::KommaText(l);
        }
        // When every share was zero nothing is sent, and the counter for the document number does
        // not move.
        if (nach.isEmpty())
            return;

        const QString kind = FUmlegen ? QStringLiteral("U") : QStringLiteral("W");
        // Built from kind, position of the source cost centre, month and unit number: the second
        // cost centre of a structure in March gives "U2.03.0001", a single one "U03.0001".
        QString nummer = kind + FKstPrefix + QStringLiteral("%1.%2").arg(FMonatsende.ToDate().month(), 2, 10, QChar(u'0')).arg(FFolge, 4, 10, QChar(u'0'));
        // Without a single cost type a unit can book several balance lines, so a three-digit
        // counter keeps their numbers apart: ".001", ".002". FZaehler starts at 1 for each unit.
        if (key.fKostenart_ID == 0)
            nummer += QStringLiteral(".%1").arg(FZaehler, 3, 10, QChar(u'0'));
        QStringList von;
        if (!FUmlegen)
            von << QStringLiteral("Waelzen=JA");
        von << QStringLiteral("JournalBelegnummer=") + nummer << QStringLiteral("Buchungsart=") + kind << QStringLiteral("Umbuchen=ja")
            << QStringLiteral("Buchungstext=") + key.LKore_Buchungstext() << QStringLiteral("ExterneUID=") + key.LExterneUID().trimmed();
        // For Umlegen, VonKst is the cost centre the costs came from, and the unit's own cost
        // centre goes into vonUmlNachKst. Without a known origin the unit's cost centre stands in
        // VonKst itself.
        if (FUmlegen && q.vonKst != 0)
            von << QStringLiteral("VonKst=") + prefixQuelle + CodeZuID<TBaseKostenstelle>(q.vonKst)
                << QStringLiteral("vonUmlNachKst=") + FKstCode;
        else
            von << QStringLiteral("VonKst=") + prefixQuelle + FKstCode;
        // The same split for the cost type: a known original type goes into VonKoart and the
        // booked one into VonNachKoart.
        if (FUmlegen && q.vonKoart != 0)
            von << QStringLiteral("VonKoart=") + CodeZuID<TBaseKostenart>(q.vonKoart) << QStringLiteral("VonNachKoart=") + koartCode;
        else
            von << QStringLiteral("VonKoart=") + koartCode;
        if (FUmlegen && q.ktr != 0)
            von << QStringLiteral("VonKtr=") + CodeZuID<TBaseKostentraeger>(q.ktr);
        von << QStringLiteral("vonKoartTyp=") + FBuchenMit << QStringLiteral("Datum=") + datum;
        if (q.zusatz1 != 0)
            von << QStringLiteral("vonZusatzfeld1=") + CodeZuID<TBaseKoreZusatzfeld1>(q.zusatz1);
        if (q.zusatz2 != 0)
            von << QStringLiteral("vonZusatzfeld2=") + CodeZuID<TBaseKoreZusatzfeld2>(q.zusatz2);
        von << QStringLiteral("vonWaelzenUmlegenVonID=") + QString::number(int32_t(key.fID)) << QStringLiteral("Waehrung=") + FWaehrung
            << QStringLiteral("Gesamtbetrag=") + Kore::BetragText(summe.fremd) << QStringLiteral("Gesamtbetrag_ATS=") + Kore::BetragText(summe.buch)
            << QStringLiteral("Gesamtbetrag_EUR=") + Kore::BetragText(summe.euro)
            << QStringLiteral("Menge=") + Kore::BetragText(FArt == beBetrag ? mengeSumme : Currency());
        Kore::RemoteKoreBuchung(von, nach, false, true);
        bool ok = false;
        // von also serves as the answer: the call puts the id of the written journal into it. If
        // the entry is missing or not a number, the exception ends the run, since the journal
        // could not be kept out of later balances.
        const int32_t jh = Kore::Wert(von, QStringLiteral("JouHeadID")).trimmed().toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Die Korebuchung %1 hat kein Journal geschrieben.").arg(nummer));
        // Besides keeping the journal out of the unit's balances, the grown set changes the cache
        // text in gewichte, so the weights are read again after a booking.
        FPosted.insert(jh);
        ++FZaehler;
        ++FGebucht;
    }

    // The weights of the dynamic kinds: the targets' balances, budgets or quantities in the key's
    // month (or year) times their factors, computed again only when their inputs change.
    void gewichte(TWaelzenUmlegenVon& key, int32_t zeilenKoart)
    {
        std::vector<int32_t> arten = FGewichtArten;
        // Without a fixed list the weights follow the cost type of the balance line at hand, and
        // so can differ from line to line.
        if (!FGewichtArtenFest && zeilenKoart != 0)
            arten = {zeilenKoart};
        QStringList teile;
        for (int32_t a : arten)
            teile << QString::number(a);
        // Collects what the weights depend on within a unit: cost types, profit centre and the
        // number of journals posted. Types 400 and 410 for profit centre 7 after two bookings give
        // "400,410;7;2".
        const QString schluessel = QStringLiteral("%1;%2;%3").arg(teile.join(u',')).arg(FProfit.id).arg(FPosted.size());
        if (schluessel == FGewichtSchluessel)
            return;
        FGewichtSchluessel = schluessel;
        const QDate monat = MonatsErster(FMonatsende).ToDate();
        // The yearly value covers the calendar year of the key's month, January to December,
        // including months after the booking date.
        const QDate von = key.fAufteilungJahreswert ? QDate(monat.year(), 1, 1) : monat;
        const QDate bis = key.fAufteilungJahreswert ? QDate(monat.year(), 12, 31) : FMonatsende.ToDate();
        const QString art = FArt == beSaldo ? QStringLiteral("Saldo von:") : FArt == beBudget ? QStringLiteral("Budget von:") : QStringLiteral("Menge von:");
        QString codes;
        for (int32_t a : arten)
            codes += u' ' + CodeZuID<TBaseKostenart>(a);
        QString detail, werte;
        FGewichtSumme = Currency();
        for (Ziel& z : FZiele) {
            z.wert = Currency();
            for (int32_t koart : arten) {
                // Kept so that the trace can show what this one cost type adds to the target's
                // value.
                const Currency vorher = z.wert;
                if (FArt == beBudget) {
                    // Budgets are stored per month, so the period is summed month by month.
                    // Starting on the first of a month keeps addMonths from slipping at short
                    // months.
                    for (QDate m = QDate(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1)) {
                        TBaseKoreSaldoMonat r;
                        r.GetPB()->SetStatusFilter({4, 9});
                        if (z.kst != 0)
                            r.SetKeyKst_Koart(z.kst, koart, int16_t(m.year()), int16_t(m.month()), FProfit.id);
                        else
                            r.SetKeyKtr_Koart(z.ktr, koart, int16_t(m.year()), int16_t(m.month()), FProfit.id);
                        r.GetPB()->Get(5);
                        // A month without a budget record adds nothing. Year and month are
                        // compared once more before the value counts.
                        if (r.GetPB()->status() == 0 && r.fJahr == m.year() && r.fMonat == m.month())
                            z.wert += r.LBudget();
                    }
                } else {
                    Kore::TKoreSaldoAusBewegungMgr s;
                    s.SetProfitcenter(FProfit.id);
                    s.SetKostenart(koart);
                    if (z.ktr != 0) {
                        s.Auswertungsart = Kore::ksaKtr;
                        s.SetKostentraeger(z.ktr);
                    } else {
                        s.SetKostenstelle(z.kst);
                        s.NachVorVon = true;
                    }
                    s.VonDatum = TDateTime::FromDate(von);
                    s.BisDatum = TDateTime::FromDate(bis);
                    s.FixKosten = s.VarKosten = true;
                    s.MitUmlage = true;
                    // When calculating for Wälzen, directly moved costs are included; for Umlegen
                    // both switches are off.
                    s.MitWaelzen = s.NurDirektGewaelzte = !FUmlegen;
                    s.AddAll();
                    // Lines with a cost object count just for targets that have one, and lines
                    // without one for the other targets, so a cost centre's value is free of
                    // amounts that belong to cost objects.
                    for (const auto& l : s.Zeilen())
                        if ((l->Kostentraeger != 0) == (z.ktr != 0))
                            z.wert += FArt == beMenge ? l->Menge : l->Betrag;
                }
                if (z.wert != vorher)
                    detail += u' ' + zielText(z) + QStringLiteral(" Koart ") + CodeZuID<TBaseKostenart>(koart) + QStringLiteral(" betrag: ")
                        + BetragString(z.wert - vorher) + QStringLiteral("\r\n");
            }
            // The value is scaled by the target's factor. Values of 200 and 300 with factors 1 and
            // 2 give weights of 200 and 600, in sum 800; a line of 100.00 is then split into 25.00
            // and 75.00.
            z.gewicht = KoreBetrag::Anteil4(z.wert, z.faktor, Currency(1));
            // Weights of mixed sign would push the shares past the whole.
            if (z.gewicht < Currency())
                throw Exception(QStringLiteral("Negative Gewichtung bei dynamischer Aufteilung: ") + z.text + QStringLiteral(" (")
                                + BetragString(z.wert) + QStringLiteral(")"));
            FGewichtSumme += z.gewicht;
            werte += zielText(z) + u' ' + BetragString(z.wert) + QStringLiteral("\r\n");
        }
        // Written after each real computation; calls answered from the cache leave no block in the
        // file.
        protokoll(monat.toString(QStringLiteral("MM.yyyy")) + u' ' + key.LBezeichnung().trimmed() + QStringLiteral("\r\nKst: ") + FKstCode
                  + QStringLiteral("\r\n") + art + codes + QStringLiteral("\r\n")
                  + (FProfit.id != 0 ? QStringLiteral("Profitcenter: ") + FProfit.code + QStringLiteral("\r\n") : QString())
                  + QStringLiteral("FixKosten\r\nVarKosten\r\nDEBUG\r\n") + detail + QStringLiteral("DEBUG\r\n") + werte);
    }

    static QString zielText(const Ziel& z)
    {
        return z.ktr != 0 ? QStringLiteral("KTR ") + CodeZuID<TBaseKostentraeger>(z.ktr)
                          : z.kst != 0 ? QStringLiteral("KST ") + CodeZuID<TBaseKostenstelle>(z.kst) : QString();
    }

    // The trace of the dynamic weights: a text file of the run in the temporary folder, kept.
    void protokoll(const QString& block)
    {
        if (!FLog) {
            // QTemporaryFile serves to reserve a unique name. With automatic removal switched off
            // the file survives this object, is closed, and is then opened by the writer under the
            // same name.
            QTemporaryFile datei(QDir::tempPath() + QStringLiteral("/DynUW_XXXXXX.txt"));
            datei.setAutoRemove(false);
            if (!datei.open())
                throw Exception(QStringLiteral("Die Protokolldatei der dynamischen Aufteilung kann nicht angelegt werden."));
            FLogName = datei.fileName();
            datei.close();
            FLog = std::make_unique<TTextWriter>(FLogName, true);
        }
        FLog->WriteLine(block);
    }

public:
    // Empty as long as no dynamic weights have been computed.
    QString LogName() const { return FLogName; }

private:
    // True distributes onto cost centres, false onto cost objects. It selects the keys in Start
    // and decides the form of the requests in buchen.
    const bool FUmlegen;
    const QString FWaehrung;
    bool FDynamisch = false;
    // The inputs of the last weight computation as text; empty means that the weights must be
    // computed.
    QString FGewichtSchluessel;
    // The cost types of the weights when the key fixes them (else the balance line's).
    std::vector<int32_t> FGewichtArten;
    bool FGewichtArtenFest = false;
    // The divisor for the dynamic shares. It belongs to the weights now in FZiele and is set
    // together with them in gewichte.
    Currency FGewichtSumme;
    std::unique_ptr<TTextWriter> FLog;
    QString FLogName;
    TBetrageingabeart FArt = beBetrag;
    std::vector<Ziel> FZiele;
    Currency FFaktorSumme;
    int32_t FKst = 0;
    QString FKstCode;
    // The source cost centre's position in its structure ("1." ...), empty for a single one.
    QString FKstPrefix;
    // The wait window's step: the first month of the call, the running unit number, the cost-kind
    // pass and the running profit-centre count.
    QString FWarteMonat, FWartePass;
    int FWarteProfit = 0;
    int FEinheiten = 0;
    // Journal ids of the current unit's bookings.
    QSet<int32_t> FPosted;
    // FFolge numbers units within a month, FZaehler bookings within a unit, and FGebucht adds up
    // the bookings of the whole run.
    int FLetzterMonat = 0, FFolge = 0, FZaehler = 1, FGebucht = 0;
    TDateTime FMonatsende;
    QString FBuchenMit;
    Profit FProfit;
};

// The formula bookings of every month von..bis, one manager over all months (its cache lives on).
int jeFormelMonat(TDateTime von, TDateTime bis, int (TKoreFormelMgr::*schritt)())
{
    TKoreFormelMgr mgr;
    int n = 0;
    // Starting on the first keeps the step stable: from 31 January, addMonths would land on the
    // last day of February and stay at that day. Any day in bis includes its month.
    for (QDate m = alsDatum(MonatsErster(von)); m <= alsDatum(bis); m = m.addMonths(1)) {
        mgr.SetMonat(TDateTime::FromDate(m));
        // schritt chooses the manager's method, deleting or booking; the answers of the months are
        // added up.
        n += (mgr.*schritt)();
    }
    return n;
}

} // namespace

TDateTime MonatsErster(TDateTime tag)
{
    const QDate d = alsDatum(tag);
    return TDateTime::EncodeDate(d.year(), d.month(), 1);
}

TDateTime MonatsLetzter(TDateTime tag)
{
    const QDate d = alsDatum(tag);
    return TDateTime::EncodeDate(d.year(), d.month(), d.daysInMonth());
}

// A month is locked when its last day is not after the lock date. A lock on 15 March therefore
// leaves March open, and one on 31 March closes it. Without a fiscal year for the month or without
// a lock date it counts as open.
bool MonatGesperrt(TDateTime tagImMonat)
{
    const TDateTime ende = MonatsLetzter(tagImMonat);
    auto bj = TBuchungsjahr::CreateByDate(ende);
    if (!bj)
        return false;
    const TDateTime sperre = bj->LBelegdatum_Sperre();
    // floor drops the time of day, so two values on the same day compare as equal.
    return double(sperre) != 0 && std::floor(double(ende)) <= std::floor(double(sperre));
}

// Throws for the first violation and returns silently otherwise. The ends of the months are
// compared, so a von later than bis within one month is accepted.
void PruefeZeitraum(TDateTime von, TDateTime bis)
{
    if (std::floor(double(MonatsLetzter(von))) > std::floor(double(MonatsLetzter(bis))))
        throw EValidationViolation(QStringLiteral("Bis-Datum darf nicht vor Von-Datum liegen!"));
    // The first month has its own message; the loop below therefore begins with the second.
    if (MonatGesperrt(von))
        throw EValidationViolation(QStringLiteral("Von-Datum darf nicht vor der Belegdatumssperre liegen!"));
    // A later fiscal year may hold a lock of its own inside the period.
    for (QDate m = alsDatum(MonatsErster(von)).addMonths(1); m <= alsDatum(bis); m = m.addMonths(1))
        MonatPruefen(m);
}

void MonatPruefen(QDate monat)
{
    if (MonatGesperrt(TDateTime::FromDate(monat)))
        throw EValidationViolation(QStringLiteral("Der Monat %1 liegt vor der Belegdatumssperre!").arg(monat.toString(QStringLiteral("MM.yyyy"))));
}

// Works in two stages: it first removes the movements of both kinds in the full months from von to
// bis, then the journal headers this has left empty. Answers the number of movements removed, not
// counting journals.
int LoescheBewegungen(TDateTime von, TDateTime bis)
{
    int anzahl = 0;
    Kore::InTransaktion([&] {
        const TDateTime erster = MonatsErster(von), letzter = MonatsLetzter(bis);
        // A journal usually holds several movements; the set makes sure that each is examined
        // once, after all its movements have been dealt with.
        std::set<int32_t> journale;
        TWarten warten(QStringLiteral("Berechne Anzahl."));
        for (TKorebuchart art : {kbWaelzen, kbUmlegen}) {
            WaitInit(-1, -1, QStringLiteral("Berechne Anzahl."));
            // Ids are collected first, so the walk along the index is not disturbed by removing
            // records it stands on.
            std::vector<int32_t> ids;
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyBuchungsartDatumID(art, erster, 0);
            // The walk follows booking kind and date, and ends at the first record of another kind
            // or after the last day.
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LBuchungsart_Nr() == art
                 && std::floor(double(k.LDatum())) <= std::floor(double(letzter));
                 k.GetPB()->Next())
                // Only what a key posted: imported or typed movements of these kinds stay.
                if (k.fWaelzenUmlegenVon_ID != 0 || k.fWaelzenUmlegenNac_ID != 0)
                    ids.push_back(k.fID);
            WaitInit(0, int32_t(ids.size()), QStringLiteral("Lösche %1 Korebewegungen. ").arg(ids.size()));
            int nr = 0;
            for (int32_t id : ids) {
                if (++nr % 100 == 0)
                    WaitInfo(nr, QString::number(nr));
                TKoreBewegung r;
                // A movement that can no longer be read is skipped and not counted.
                if (!Kore::LiesID(r, id))
                    continue;
                // Noted before Remove, while the record still carries its journal id.
                journale.insert(r.fJouHead_ID);
                r.GetPB()->Remove();
                Kore::Geschrieben(r, QStringLiteral("Korebewegung"));
                ++anzahl;
            }
        }
        for (int32_t jh : journale) {
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyJouHeadIDKontoBewIDID(jh, 0, 0);
            k.GetPB()->Get(9);
            // A journal that still has any movement, for example an imported one, keeps its
            // header.
            if (k.GetPB()->status() == 0 && k.fJouHead_ID == jh)
                continue;
            TBaseJournalHeader h;
            // Headers of another journal kind stay, even when no cost movement refers to them any
            // more.
            if (!Kore::LiesID(h, jh) || h.LJournalart_Nr() != jaKore)
                continue;
            h.GetPB()->Remove();
            Kore::Geschrieben(h, QStringLiteral("Journal"));
        }
    });
    return anzahl;
}

// The whole run of one kind is one transaction, so an exception for any key takes back the
// bookings of the keys before it. Existing bookings are not removed here; a repeated call without
// LoescheBewegungen would add to them.
int WaelzenUmlegen(bool umlegen, TDateTime vonDatum, TDateTime bisDatum)
{
    int gebucht = 0;
    Kore::InTransaktion([&] {
        TLauf lauf(umlegen);
        gebucht = lauf.Start(vonDatum, bisDatum);
    });
    return gebucht;
}

void NeuBerechnen(TDateTime von, TDateTime bis)
{
    // Checked before the transaction, so that a locked month stops the call with nothing deleted.
    PruefeZeitraum(von, bis);
    Kore::InTransaktion([&] {
        LoescheBewegungen(von, bis);
        // Every month's formula bookings go before any is posted again.
        jeFormelMonat(von, bis, &TKoreFormelMgr::LoescheBuchungen);
        {
            TWarten warten(QStringLiteral("Kore-Formeln..."));
            jeFormelMonat(von, bis, &TKoreFormelMgr::StartBuchen);
        }
        // Umlegen has to come first: Wälzen reads balances that include the allocations, whereas
        // Umlegen leaves out what was moved to cost objects. In the other order, costs allocated
        // afterwards would not reach the cost objects.
        WaelzenUmlegen(true, von, bis);
        WaelzenUmlegen(false, von, bis);
    });
}

// Removes the same bookings as NeuBerechnen and posts nothing in their place.
void NurLoeschen(TDateTime von, TDateTime bis)
{
    PruefeZeitraum(von, bis);
    Kore::InTransaktion([&] {
        LoescheBewegungen(von, bis);
        jeFormelMonat(von, bis, &TKoreFormelMgr::LoescheBuchungen);
    });
}

// Proposes the span from the first to the last month of the open fiscal year that has an active
// key, or the whole year when there is none. Without an open year the caller's values remain
// untouched.
void VorschlagZeitraum(TDateTime& von, TDateTime& bis)
{
    if (!AktBuchungsJahr)
        return;
    const TDateTime bjVon = AktBuchungsJahr->LVon_Datum(), bjBis = AktBuchungsJahr->LBis_Datum();
    von = MonatsErster(bjVon);
    bis = MonatsLetzter(bjBis);
    int erster = INT32_MAX, letzter = INT32_MIN;
    TBaseWaelzenUmlegenVon w;
    w.GetPB()->SetStatusFilter({4, 9});
    for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next()) {
        // Templates, inactive keys and keys without a year or month say nothing about the period;
        // a zero month would also give no valid date below.
        if (w.fIstVorlage || !w.fAktiv || w.fJahr == 0 || w.fMonat == 0)
            continue;
        const TDateTime m = TDateTime::EncodeDate(w.fJahr, w.fMonat, 1);
        // Keys whose month is not fully covered by the months of the open year are ignored, so
        // another year's keys cannot stretch the proposal.
        if (std::floor(double(MonatsLetzter(m))) > std::floor(double(bjBis)) || std::floor(double(m)) < std::floor(double(MonatsErster(bjVon))))
            continue;
        erster = std::min(erster, monatsNummer(m));
        letzter = std::max(letzter, monatsNummer(m));
    }
    // The start value is still there when no key matched; the full year set above then stands.
    if (erster != INT32_MAX) {
        // Undoes monatsNummer: 24290 / 12 = 2024 and 24290 % 12 + 1 = 3, which is March 2024.
        von = TDateTime::EncodeDate(erster / 12, erster % 12 + 1, 1);
        bis = MonatsLetzter(TDateTime::EncodeDate(letzter / 12, letzter % 12 + 1, 1));
    }
}

} // namespace Umlage
