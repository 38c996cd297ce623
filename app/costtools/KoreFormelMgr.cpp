/*
 * Posts the results of a month's cost formulas and removes those bookings again. BucheFormel loads
 * the formula record and runs Lauf::start in a transaction; start checks the formula, resolves its
 * structures into id lists and calls gruppieren for each pairing of profit centre and cost centre.
 * There the balance lines of every variable are summed per key, the expression is evaluated over
 * the sums, and each result other than zero goes to buchen. Bookings name the formula's id, and
 * removal finds the journals through the movements holding that id. Posting does not remove
 * earlier bookings itself, so a repeated run needs the removal first, as DebugRun does. The
 * whole-month methods work on FMonat, which has to be set before them.
 */
#include "app/costtools/KoreFormelMgr.h"
#include "app/costtools/KoreBetrag.h"

#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"
#include "app/services/TextWriter.h"
#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreFormel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>

#include <cmath>
#include <map>
#include <vector>

namespace Umlage {

namespace {


// The cost types come from the structure line gld/sub when gld is set, otherwise from the single
// koart. The period von to bis is widened to whole months when the balances are read.
struct Variable {
    QString name;
    int32_t koart = 0, gld = 0, sub = 0;
    TDateTime von, bis;
};

// One balance line a variable collected: its dimensions and its home-currency amount.
struct PoolZeile {
    int32_t koart = 0, kst = 0, ktr = 0, profit = 0;
    Currency betrag;
};

// The dimensions one booking is made for. Outside object mode ktr stays 0 unless the formula has
// fMitDirektWaelzen set; in object mode kst is 0.
struct GruppenSchluessel {
    int32_t kst = 0, ktr = 0, profit = 0;
    bool operator==(const GruppenSchluessel&) const = default;
};

// QHash finds this overload through the key's namespace. Equal keys must give equal hashes, so
// only fields that operator== compares may enter here.
size_t qHash(const GruppenSchluessel& k, size_t seed = 0) { return qHashMulti(seed, k.kst, k.ktr, k.profit); }

struct Gruppe {
    GruppenSchluessel key;
    std::vector<Currency> werte; // one sum per variable, in name order
};

TDateTime monatsErster(TDateTime t)
{
    const QDate d = t.ToDate();
    return TDateTime::EncodeDate(d.year(), d.month(), 1);
}

// The calendar supplies the length of the month, so 10.02.2024 gives 29.02.2024.
TDateTime monatsLetzter(TDateTime t)
{
    const QDate d = t.ToDate();
    return TDateTime::EncodeDate(d.year(), d.month(), d.daysInMonth());
}

// The position of a variable in this vector is also its position in Gruppe::werte, and rechnen
// pairs the two by index.
std::vector<Variable> variablen(int32_t formelID)
{
    std::vector<Variable> r;
    TBaseKoreFormelVariable v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyVariablenname(formelID, QString());
    // The key runs on into the variables of other formulas, so the walk has to end at the first
    // foreign formula id as well as on a status other than 0.
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fKore_Formel_ID == formelID; v.GetPB()->Next())
        r.push_back({v.LVariablenname().trimmed(), v.fKostenart_ID, v.fExtEAGld_Koart_ID, v.fExtSubEAGld_Koart_ID, v.LVonDatum(),
                     v.LBisDatum()});
    return r;
}

// Trims before looking for the sign, so " =A+B" also becomes "A+B". Error positions count in the
// text this returns, without the sign.
QString ohneGleich(QString text)
{
    text = text.trimmed();
    if (text.startsWith(u'='))
        text.remove(0, 1);
    return text;
}

// The formula language's own error, with where in the text it lies.
[[noreturn]] void formelFehler(const EFormulaError& e, const QString& text, const QString& wo)
{
    // The scan of a symbol begins with the blanks before it; the position names its first character.
    int pos = std::max(1, e.fPosInfo.lastPos);
    // pos counts from 1 and is at least 1, which keeps the index valid. In "A +  B" a scan
    // position of 4 moves over two blanks to 6, the place of B. Trailing blanks end the loop one
    // past the text.
    while (pos <= text.size() && text.at(pos - 1).isSpace())
        ++pos;
    throw Exception(QStringLiteral("Fehler in der Formel%1 an Position %2: %3").arg(wo).arg(pos).arg(e.Message()));
}

// An ordinal value counts only if the formula's result type is integer; any other ordinal, like
// any other kind of value, raises.
long double ergebnisWert(TFormula& f)
{
    TValue* r = f.Result();
    if (auto* fl = dynamic_cast<TValueFloat*>(r))
        return fl->GetAsExtended();
    if (auto* o = dynamic_cast<TValueOrd*>(r); o && f.ResultType() == ftInteger)
        return o->GetAsLongint();
    throw Exception(QStringLiteral("Das Ergebnis der Formel muss ein Zahl sein!"));
}

// A structure line found in the loaded tree by its record id.
const TEAGliederungEx* sucheZeile(const TEAGliederungEx* g, int32_t id)
{
    // Searches depth first and starts with the given line itself, so the root can be found too.
    // The pointer leads into the tree and is valid only as long as that tree lives.
    if (int32_t(g->Rec().fID) == id)
        return g;
    for (const auto& k : g->Nachfolger())
        if (const TEAGliederungEx* t = sucheZeile(k.get(), id))
            return t;
    return nullptr;
}

} // namespace

std::vector<int32_t> FormelnDesMonats(QDate m)
{
    std::vector<int32_t> ids;
    TBaseKoreFormel f;
    f.GetPB()->SetStatusFilter({4, 9});
    // The smallest integer in the third key part starts the walk ahead of every sort number,
    // negative ones included.
    f.SetKeyMonat(int16_t(m.year()), int16_t(m.month()), INT32_MIN, 0);
    // Only ids are collected, so the walk is over before a caller posts or deletes anything.
    for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fJahr == m.year() && f.fMonat == m.month(); f.GetPB()->Next())
        ids.push_back(f.fID);
    return ids;
}

// The finite check is needed besides the limit: a comparison with NaN is false, so NaN would pass
// the size test and reach the integer conversion.
Currency FormelErgebnisBetrag(long double wert)
{
    // Beyond what a fixed-point amount of four decimals holds.
    if (!std::isfinite(wert) || std::fabs(wert) >= 9.0e13L)
        throw Exception(QStringLiteral("Das Ergebnis der Formel ist kein gültiger Betrag."));
    // Rounding happens in whole cents, which are then scaled to four decimals: 0.125 gives 12.5,
    // rounds to 13 and is stored as 1300; -0.125 gives -1300.
    const long double cent = std::roundl(wert * 100.0L);
    return Currency::FromRaw(int64_t(cent) * (Currency::Scale / 100));
}

// The text is parsed but not evaluated, so the zeros given to the variables only make their names
// and type known.
void FormelPruefen(const QString& text, const QStringList& namen)
{
    const QString formel = ohneGleich(text);
    TFormula f;
    for (const QString& n : namen)
        f.AddSimpleVariable(n, TValueExtended::CreateAsCopy(0));
    f.SetPropOnly(false);
    try {
        f.SetFormula(formel);
        f.Parse();
    } catch (const EFormulaError& e) {
        // No formula name is passed here, because the text may not belong to a stored formula yet;
        // start appends the name to the message itself.
        formelFehler(e, formel, QString());
    }
    if (f.ResultType() != ftInteger && f.ResultType() != ftReal)
        throw EValidationViolation(QStringLiteral("Das Ergebnis der Formel muss ein Zahl sein!"));
}

// ---------------------------------------------------------------- one formula's run

struct TKoreFormelMgr::Lauf {
    // Manager and record are held by reference and must outlive the run; BucheFormel keeps the
    // record on its stack for that time.
    TKoreFormelMgr& mgr;
    TKoreFormel& kf;
    std::vector<Variable> vars;
    // Holds the text without its leading "=", set by start before any group is computed.
    QString formel;
    // Set by start when the formula's name contains "@". It switches the balance query, the line
    // filter and the cost centre loop together.
    bool objektModus = false;
    QStringList ktrListe;
    // An empty set means no restriction to certain cost objects.
    QSet<int32_t> ktrSet;
    int gebucht = 0;
    const QString waehrung = KoreBetrag::heimWaehrungName();

    // The formula as the user knows it: its name and month.
    QString idText()
    {
        return QStringLiteral("Kalk. Buchungsregel \"%1\" %2.%3").arg(kf.LBezeichnung().trimmed()).arg(kf.fMonat, 2, 10, QChar(u'0')).arg(kf.fJahr);
    }

    // The cost types of a variable: a structure line's (cached), else its single one.
    QStringList koarten(const Variable& v)
    {
        if (v.gld != 0) {
            // The pointer leads into the manager's cache, where a later addition can drop the
            // entry, so the list is copied out at once.
            if (const QStringList* c = mgr.GetCachedKoartList(v.sub))
                return *c;
            QStringList l = CreateDatenIDListe(v.gld, v.sub);
            // This method runs once per variable in every gruppieren call: 2 variables, 3 cost
            // centres, 2 profit centres and both passes make 24 calls. The cache spares loading
            // the structure each time.
            mgr.AddCachedKoartList(v.sub, l);
            return l;
        }
        // A variable with neither structure nor cost type gets an empty list; sammeln then returns
        // no lines and the variable counts as 0.
        return v.koart != 0 ? QStringList {QString::number(v.koart)} : QStringList {};
    }

    // Dimensions with id 0 or without a code are left out, while the amount is written in any
    // case.
    QString beschreibung(Kore::TKoreSaldoAusBewegungMgr& s, const Kore::TKoreSaldoAusBewegungZeile& z)
    {
        QStringList teile;
        auto teil = [&](const char* label, int tabelle, int32_t id) {
            const QString c = s.Code(tabelle, id);
            if (id != 0 && !c.isEmpty())
                teile << QString::fromLatin1(label) + QStringLiteral(": ") + c;
        };
        teil("Koart", 2, z.Kostenart);
        teil("Kst", 0, z.Kostenstelle);
        teil("VKst", 0, z.VonKostenstelle);
        teil("NKtr", 1, z.NachKostentraegerInfo);
        teil("Prf", 3, z.Profitcenter);
        return teile.join(QStringLiteral("; ")) + QStringLiteral(" Bet: ") + QString::number(z.Betrag.ToDouble(), 'f', 2);
    }

    // The lines of one variable's pool for the selection now in force.
    std::vector<PoolZeile> sammeln(const Variable& v, bool fix, int32_t profit, int32_t kst)
    {
        std::vector<PoolZeile> pool;
        const QStringList liste = koarten(v);
        if (liste.isEmpty())
            return pool;
        QSet<int32_t> arten;
        for (const QString& a : liste)
            arten.insert(a.toInt());
        Kore::TKoreSaldoAusBewegungMgr s;
        // Lines have to stay split by cost type, cost centre and profit centre, because the filter
        // below and the group key read these fields from each line.
        s.KostenartEinzeln = s.KostenstelleEinzeln = s.ProfitcenterEinzeln = true;
        s.NachVorVon = true;
        s.MitUmlage = true;
        s.MitWaelzen = false;
        // Exactly one of the two kinds is asked for, so the fixed and the variable pass read
        // separate sums.
        s.FixKosten = fix;
        s.VarKosten = !fix;
        if (objektModus) {
            s.KostentraegerEinzeln = true;
            s.Auswertungsart = Kore::ksaKtr;
            s.SetKostentraeger(kf.fKostentraeger_ID);
        } else {
            s.Auswertungsart = Kore::ksaKst;
            s.NachKostentraegerAlsInfoEinzeln = kf.fMitDirektWaelzen;
            s.SetKostenstelle(kst);
        }
        s.SetProfitcenter(profit);
        // The period always covers full months: 15.01.2024 to 10.02.2024 reads 01.01.2024 to
        // 29.02.2024.
        s.VonDatum = monatsErster(v.von);
        s.BisDatum = monatsLetzter(v.bis);
        // A single cost type narrows the query itself. With several, the query is not restricted
        // by cost type and the loop below picks the lines.
        if (arten.size() == 1)
            s.SetKostenart(*arten.begin());
        s.AddAll();
        for (const auto& z : s.Zeilen()) {
            if (!arten.contains(z->Kostenart))
                continue;
            bool behalten;
            PoolZeile p {z->Kostenart, z->Kostenstelle, 0, z->Profitcenter, z->Betrag};
            if (!objektModus) {
                // Lines without a cost centre or with a zero amount are dropped here, so they
                // cannot open a group of their own.
                behalten = z->Kostenstelle != 0 && z->Betrag != Currency();
                // The cost object filter applies only to lines that name one; a line with 0 stays
                // and falls into the group without cost object.
                if (behalten && kf.fMitDirektWaelzen && !ktrSet.isEmpty() && z->NachKostentraegerInfo != 0)
                    behalten = ktrSet.contains(z->NachKostentraegerInfo);
                p.ktr = kf.fMitDirektWaelzen ? z->NachKostentraegerInfo : 0;
            } else {
                // In object mode the condition is reversed: only lines without a cost centre
                // count, and the cost object becomes the key.
                behalten = z->Kostenstelle == 0 && (ktrSet.isEmpty() || ktrSet.contains(z->Kostentraeger));
                p.ktr = z->Kostentraeger;
                p.kst = 0;
            }
            // Dropped lines are traced too, marked "000" instead of "+++". Lines of cost types
            // outside the variable were skipped before and do not appear.
            if (mgr.FDebugInfo)
                *mgr.FDebugInfo << (behalten ? QStringLiteral("+++ ") : QStringLiteral("000 ")) + beschreibung(s, *z);
            if (behalten)
                pool.push_back(p);
        }
        return pool;
    }

    Currency rechnen(const std::vector<Currency>& werte)
    {
        TFormula f;
        // The raw fixed-point value is divided in long double, so the formula computes with the
        // amount in its unit and rounding to cents is left to the result.
        for (size_t i = 0; i < vars.size(); ++i)
            f.AddSimpleVariable(vars[i].name, TValueExtended::CreateAsCopy((long double)(werte[i].Raw()) / Currency::Scale));
        f.SetPropOnly(false);
        try {
            f.SetFormula(formel);
            f.Eval();
            return FormelErgebnisBetrag(ergebnisWert(f));
        } catch (const EFormulaError& e) {
            // This handler has to stand before the general one, since the first match wins and the
            // position in the text would otherwise be lost. The exception it raises is not caught
            // by the handler below.
            formelFehler(e, formel, QStringLiteral(" von ") + idText());
        } catch (const Exception& e) {
            // Errors of the calculation itself (a division by zero, an overflow) name the formula too.
            throw Exception(QStringLiteral("Fehler in der Formel von %1: %2").arg(idText(), e.Message()));
        }
    }

    // Books one group as a header with exactly one line. p, k and j are the 1-based positions of
    // profit centre, cost centre and booked group and serve only to form the document number.
    void buchen(const Gruppe& g, Currency ergebnis, bool fix, int p, int k, int j)
    {
        const QString typ = fix ? QStringLiteral("F") : QStringLiteral("V");
        const QDate monat = kf.GetMonatAsDateTime().ToDate();
        const QString datum = Kore::DatumText(monatsLetzter(kf.GetMonatAsDateTime()));
        const QString prefix = CodeZuID<TBaseProfitcenter>(g.key.profit) + u'\\';
        const bool umbuchen = kf.fUmbKostenstelle_ID != 0;
        // A group without cost centre is booked with the sign turned. A result of 100 then gives a
        // line of -100 and a total of -100; with a transfer cost centre set, the total stays +100.
        const int zeilenVz = g.key.kst != 0 ? 1 : -1;
        const int gesamtVz = umbuchen ? 1 : zeilenVz;
        const KoreBetrag::Teile t = KoreBetrag::heimTeile(ergebnis, Currency());
        const QString zielKoart = CodeZuID<TBaseKostenart>(kf.fZielKostenart_ID);
        QString text = kf.LKore_Buchungstext();
        // The formula's name stands in for an empty text, without the "@" that only selects the
        // mode.
        if (text.trimmed().isEmpty())
            text = kf.LBezeichnung().trimmed().remove(u'@');

        QStringList von;
        von << QStringLiteral("JournalBelegnummer=%1%2.%3.%4.%5").arg(fix ? QStringLiteral("KF") : QStringLiteral("KV"))
                   .arg(monat.month(), 2, 10, QChar(u'0')).arg(p).arg(k).arg(j)
            << QStringLiteral("Buchungsart=H") << QStringLiteral("Datum=") + datum << QStringLiteral("Buchungstext=") + text
            << QStringLiteral("ExterneUID=") + kf.LExterneUID().trimmed() << QStringLiteral("Kore_Formel_ID=") + QString::number(int32_t(kf.fID));
        // With a transfer cost centre the header also names the source side. It uses the group's
        // own profit centre as prefix and the same target cost type as the line.
        if (umbuchen) {
            von << QStringLiteral("Umbuchen=JA") << QStringLiteral("VonKst=") + prefix + CodeZuID<TBaseKostenstelle>(kf.fUmbKostenstelle_ID)
                << QStringLiteral("vonKoartTyp=") + typ;
            if (g.key.ktr != 0)
                von << QStringLiteral("VonKtr=") + CodeZuID<TBaseKostentraeger>(g.key.ktr);
            von << QStringLiteral("VonKoart=") + zielKoart;
        }
        von << QStringLiteral("Waehrung=") + waehrung << QStringLiteral("Gesamtbetrag=") + Kore::BetragText(t.fremd * gesamtVz)
            << QStringLiteral("Gesamtbetrag_ATS=") + Kore::BetragText(t.buch * gesamtVz)
            << QStringLiteral("Gesamtbetrag_EUR=") + Kore::BetragText(t.euro * gesamtVz);

        QStringList l;
        l << QStringLiteral("Datum=") + datum << QStringLiteral("KoartTyp=") + typ;
        // Dimensions with id 0 are omitted from the line instead of being sent empty.
        if (g.key.kst != 0)
            l << QStringLiteral("NachKst=") + prefix + CodeZuID<TBaseKostenstelle>(g.key.kst);
        if (g.key.ktr != 0)
            l << QStringLiteral("NachKtr=") + CodeZuID<TBaseKostentraeger>(g.key.ktr);
        l << QStringLiteral("NachKoart=") + zielKoart << QStringLiteral("Betrag=") + Kore::BetragText(t.fremd * zeilenVz)
          << QStringLiteral("Betrag_ATS=") + Kore::BetragText(t.buch * zeilenVz)
          << QStringLiteral("Betrag_EUR=") + Kore::BetragText(t.euro * zeilenVz) << QStringLiteral("Waehrung=") + waehrung;
        Kore::RemoteKoreBuchung(von, QStringList {Kore::KommaText(l)}, false, true);
        // Reached only when the booking call returned without an exception, so the count covers
        // completed calls.
        ++gebucht;
    }

    // Checks run from cheap to costly: target cost type, then text, then syntax over the real
    // variable names, and only then are structures loaded and balances read.
    void start()
    {
        if (kf.fZielKostenart_ID == 0)
            throw Exception(QStringLiteral("Ziel-Kostenart leer bei ") + idText());
        formel = ohneGleich(kf.GetFormel());
        if (formel.isEmpty())
            throw Exception(QStringLiteral("Formel leer bei ") + idText());
        vars = variablen(kf.fID);
        // A broken text is reported before anything is read, not only once a group exists.
        {
            QStringList namen;
            for (const Variable& v : vars)
                namen << v.name;
            try {
                FormelPruefen(formel, namen);
            } catch (const Exception& e) {
                throw Exception(e.Message() + QStringLiteral(" (") + idText() + u')');
            }
        }

        objektModus = kf.LBezeichnung().contains(u'@');
        QStringList kstListe, profitListe;
        if (objektModus) {
            // One placeholder entry makes the cost centre loop run once in object mode; it is
            // turned into 0 before gruppieren is called.
            kstListe << QStringLiteral("-1");
        } else {
            // A structure takes precedence over the single cost centre. If it yields no ids, the
            // list is empty and nothing is posted, whereas a single id of 0 still gives one pass.
            kstListe = kf.fExtEAGld_Kst_ID != 0 ? CreateDatenIDListe(kf.fExtEAGld_Kst_ID, kf.fExtSubEAGld_Kst_ID)
                                                 : QStringList {QString::number(int32_t(kf.fKostenstelle_ID))};
            if (kf.fExtEAGld_Ktr_ID != 0)
                ktrListe = CreateDatenIDListe(kf.fExtEAGld_Ktr_ID, kf.fExtSubEAGld_Ktr_ID);
            else if (kf.fKostentraeger_ID != 0)
                ktrListe << QString::number(int32_t(kf.fKostentraeger_ID));
        }
        for (const QString& t : ktrListe)
            ktrSet.insert(t.toInt());
        profitListe = kf.fExtEAGld_Prof_ID != 0 ? CreateDatenIDListe(kf.fExtEAGld_Prof_ID, kf.fExtSubEAGld_Prof_ID)
                                                 : QStringList {QString::number(int32_t(kf.fProfitcenter_ID))};

        const TKoarttyp2 art = kf.LKoartTyp_Nr();
        // For both kinds the fixed pass runs first and the variable one second, each with bookings
        // of its own. A cost type kind matching none of the three leaves the list empty and posts
        // nothing.
        std::vector<bool> paesse;
        if (art == ka2Fix || art == ka2Beides)
            paesse.push_back(true);
        if (art == ka2Variabel || art == ka2Beides)
            paesse.push_back(false);
        for (bool fix : paesse) {
            for (int p = 1; p <= profitListe.size(); ++p) {
                const int32_t profit = profitListe[p - 1].toInt();
                for (int k = 1; k <= kstListe.size(); ++k) {
                    const int32_t kstEintrag = kstListe[k - 1].toInt();
                    const int32_t kst = kstEintrag > 0 ? kstEintrag : 0;
                    gruppieren(fix, profit, kst, p, k);
                }
            }
        }
    }

    // Every variable collects in a pool of its own, so a cost type two variables use counts for
    // both; the groups follow the order their keys were first met in.
    void gruppieren(bool fix, int32_t profit, int32_t kst, int p, int k)
    {
        std::vector<Gruppe> gruppen;
        // Holds positions in gruppen, not pointers, because the vector may move its elements when
        // it grows.
        QHash<GruppenSchluessel, size_t> index;
        for (size_t i = 0; i < vars.size(); ++i) {
            for (const PoolZeile& z : sammeln(vars[i], fix, profit, kst)) {
                const GruppenSchluessel key {z.kst, z.ktr, z.profit};
                auto it = index.find(key);
                if (it == index.end()) {
                    it = index.insert(key, gruppen.size());
                    // Every variable starts at 0. If A has 100 on cost centre 5, and B has 20 on 5
                    // and 30 on 6, the groups become 5 with {100, 20} and 6 with {0, 30}.
                    gruppen.push_back({key, std::vector<Currency>(vars.size())});
                }
                gruppen[*it].werte[i] += z.betrag;
            }
        }
        int j = 0;
        // Groups come only from collected lines, so a formula whose variables found nothing posts
        // nothing, even if its expression holds a constant.
        for (const Gruppe& g : gruppen) {
            const Currency ergebnis = rechnen(g.werte);
            // In the case above A*B gives 2000 for cost centre 5 and 0 for 6. The second is
            // skipped and uses up no number, since j counts only booked groups.
            if (ergebnis == Currency())
                continue;
            buchen(g, ergebnis, fix, p, k, ++j);
        }
    }
};

TKoreFormelMgr::TKoreFormelMgr() = default;
TKoreFormelMgr::~TKoreFormelMgr() = default;

// Returns null when the id is not cached. The pointer stays valid until its entry is dropped from
// the cache.
const QStringList* TKoreFormelMgr::GetCachedKoartList(int32_t gldID) const
{
    for (const auto& [id, liste] : FKoartListCache)
        if (id == gldID)
            return &liste;
    return nullptr;
}

void TKoreFormelMgr::AddCachedKoartList(int32_t gldID, QStringList value)
{
    // Room is made before the new entry is added. A hit does not renew an entry, so age counts
    // from when it was added.
    if (FKoartListCache.size() >= 5)
        FKoartListCache.pop_front();
    FKoartListCache.emplace_back(gldID, std::move(value));
}

QStringList TKoreFormelMgr::CreateDatenIDListe(int32_t rootID, int32_t subID)
{
    QStringList r;
    TEAGliederungEx baum;
    // An id of 0 and a structure that cannot be loaded both give an empty list, not an error.
    if (rootID == 0 || !baum.LadenID(rootID))
        return r;
    QString prefix;
    switch (baum.Art()) {
    case gtSuKst: prefix = QStringLiteral("@S"); break;
    case gtSuKtr: prefix = QStringLiteral("@T"); break;
    case gtSuPrf: prefix = QStringLiteral("@P"); break;
    default: prefix = QStringLiteral("@K"); break;
    }
    const TEAGliederungEx* zeile = subID != 0 ? sucheZeile(&baum, subID) : &baum;
    if (!zeile)
        return r;
    // Each prefix is two characters long, so "@S17" yields "17" for a cost centre structure;
    // entries with another prefix are passed over.
    for (const QString& e : zeile->KontoIDListe())
        if (e.startsWith(prefix))
            r << e.mid(2);
    return r;
}

// Reads the record afresh by its id, so unsaved changes in the passed object have no effect on the
// run.
int TKoreFormelMgr::BucheFormel(TBaseKoreFormel& kfBase)
{
    TKoreFormel kf;
    if (!Kore::LiesID(kf, kfBase.fID))
        throw Exception(QStringLiteral("Kore-Formel %1 nicht gefunden!").arg(int32_t(kfBase.fID)));
    Lauf lauf {*this, kf};
    // All bookings of one formula share this transaction. The run object lives outside the lambda
    // so that its count can be read afterwards.
    Kore::InTransaktion([&] { lauf.start(); });
    return lauf.gebucht;
}

int TKoreFormelMgr::LoescheFormelBuchungen(TBaseKoreFormel& kf)
{
    const int32_t formelID = kf.fID;
    std::vector<int32_t> journale;
    {
        // Several movements can belong to one journal; the set lets each journal in once, so it is
        // neither processed nor counted twice.
        QSet<int32_t> gesehen;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKore_Formel(formelID);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKoreFormel_ID == formelID; k.GetPB()->Next())
            if (!gesehen.contains(k.fJouHead_ID)) {
                gesehen.insert(k.fJouHead_ID);
                journale.push_back(k.fJouHead_ID);
            }
    }
    int anzahl = 0;
    Kore::InTransaktion([&] {
        for (int32_t jh : journale) {
            TJournalHeader h;
            const bool kopf = Kore::LiesID(h, jh);
            // The check runs before anything of this document is removed.
            if (kopf)
                h.PruefeBelegdatumssperre();
            // A journal whose header is gone is traced by its bare id; its movements are still
            // removed and it still counts.
            if (FDebugInfo)
                *FDebugInfo << QStringLiteral("DELETE     : ") + (kopf ? h.IdText() : QString::number(jh));
            // The movements go one by one so that the month balances follow.
            std::vector<int32_t> ids;
            // Takes all movements of the journal, whatever formula id they hold. The ids are
            // gathered first so that removing records does not disturb the walk along the key.
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRJournal_Header(jh);
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == jh; k.GetPB()->Next())
                ids.push_back(k.fID);
            for (int32_t id : ids) {
                TKoreBewegung r;
                if (!Kore::LiesID(r, id))
                    continue;
                r.GetPB()->Remove();
                Kore::Geschrieben(r, QStringLiteral("Korebewegung"));
            }
            // The header goes last, after its movements.
            if (kopf) {
                h.GetPB()->Remove();
                Kore::Geschrieben(h, QStringLiteral("Journal"));
            }
            ++anzahl;
        }
    });
    return anzahl;
}

// Each formula gets its own BucheFormel call, with no transaction here around the month. An
// exception ends the loop, and later formulas are not run.
int TKoreFormelMgr::StartBuchen()
{
    const QString monat = FMonat.ToDate().toString(QStringLiteral("MM.yyyy"));
    const std::vector<int32_t> ids = FormelnDesMonats(FMonat.ToDate());
    int n = 0, gebucht = 0;
    for (int32_t id : ids) {
        TKoreFormel kf;
        if (!Kore::LiesID(kf, id))
            continue;
        WaitIndicator().InfoLazy(monat + u' ' + QString::number(++n), n);
        gebucht += BucheFormel(kf);
    }
    return gebucht;
}

int TKoreFormelMgr::LoescheBuchungen()
{
    WaitIndicator().Init(0, 0, QStringLiteral("Lösche Kore-Bewegungen."));
    const std::vector<int32_t> ids = FormelnDesMonats(FMonat.ToDate());
    int n = 0, entfernt = 0;
    for (int32_t id : ids) {
        TKoreFormel kf;
        if (!Kore::LiesID(kf, id))
            continue;
        // Progress is shown only at every tenth formula.
        if (++n % 10 == 0)
            WaitIndicator().Info(n, QString::number(n));
        entfernt += LoescheFormelBuchungen(kf);
    }
    return entfernt;
}

QString TKoreFormelMgr::DebugRun(TBaseKoreFormel& kf)
{
    // A list being present is what turns tracing on in the removal and in sammeln.
    FDebugInfo = std::make_unique<QStringList>();
    // Resets the list on every way out, exceptions included, so that later runs of this manager do
    // not go on tracing.
    struct Aufraeumen {
        std::unique_ptr<QStringList>& p;
        ~Aufraeumen() { p.reset(); }
    } aufraeumen {FDebugInfo};
    // Replaces the month set in the manager with the formula's own, and it stays so after the
    // call.
    FMonat = TDateTime::EncodeDate(kf.fJahr, kf.fMonat, 1);
    // Stands outside the try block: an error during removal leaves at once and no trace file is
    // written.
    LoescheFormelBuchungen(kf);
    std::exception_ptr fehler;
    try {
        BucheFormel(kf);
    } catch (const Exception& e) {
        // The trace shows how far the run came; the error follows it.
        *FDebugInfo << QStringLiteral("FEHLER     : ") + e.Message();
        // Keeps the exception with its original type until the trace is on disk.
        fehler = std::current_exception();
    }
    QTemporaryFile datei(QDir::tempPath() + QStringLiteral("/KoreFormelDebug_XXXXXX.txt"));
    // The file has to outlast this object, because the caller receives only its name.
    datei.setAutoRemove(false);
    if (!datei.open())
        throw Exception(QStringLiteral("Die Protokolldatei der Kore-Formel kann nicht angelegt werden."));
    const QString name = datei.fileName();
    // Closed here because the text writer opens the same file again by its name.
    datei.close();
    {
        TTextWriter w(name, true);
        for (const QString& zeile : *FDebugInfo)
            w.WriteLine(zeile);
    }
    // After an error the file remains, but the caller gets the exception instead of the name.
    if (fehler)
        std::rethrow_exception(fehler);
    return name;
}

} // namespace Umlage
