#include "app/structures/EAGldFormeln.h"

#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGliederungEx.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/printing/ListenDaten.h"

#include "base/values/Values.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <cmath>
#include <functional>

QString EAGldGUIDIdentifier(const QString& guid)
{
    QString r = guid;
    auto ersetze = [&](std::initializer_list<int> stellen) {
        for (int s : stellen)
            r[s - 1] = u'_';
    };
    if (r.size() == 38)
        ersetze({1, 10, 15, 20, 25, 38});
    else if (r.size() == 44)
        ersetze({1, 6, 7, 16, 21, 26, 31, 44});
    return r;
}

QK_DEFINE_CLASS_EX(TEAGldSystem, "EAGldFormeln", [](auto& m) {
    m.AddProp(QStringLiteral("DiverseEinstellungen"), TMandantDivEinstRec::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(MandantDivEinstellung); }, nullptr);
    m.AddProp(QStringLiteral("FirmenStamm"), TFirma::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(firmenStamm); }, nullptr);
    m.AddProp(QStringLiteral("Mandant"), DFibuKl::TMandant::StaticClass()->ClassInfo(),
              [](void*, const TPropInfo&, TPropData& o) { o.Obj = TInstance(FibuInfo ? FibuInfo->Mandant() : nullptr); }, nullptr);
    m.AddProp(QStringLiteral("MandantInfo"), TDruckMandantInfo::StaticClass()->ClassInfo(), QK_GETOBJ(TEAGldSystem, MandantInfo), nullptr);
    m.AddProp(QStringLiteral("MandantInland"), TDruckMandantInland::StaticClass()->ClassInfo(), QK_GETOBJ(TEAGldSystem, MandantInland),
              nullptr);
})

TEAGldSystem::TEAGldSystem() = default;
TEAGldSystem::~TEAGldSystem() = default;

TDruckMandantInfo* TEAGldSystem::MandantInfo()
{
    if (!fMandantInfo)
        fMandantInfo = std::make_unique<TDruckMandantInfo>();
    return fMandantInfo.get();
}

TDruckMandantInland* TEAGldSystem::MandantInland()
{
    if (!fMandantInland)
        fMandantInland = std::make_unique<TDruckMandantInland>();
    return fMandantInland.get();
}

namespace {

// Amounts of the query are units of 1/10000; the formula sees them with four decimals.
std::unique_ptr<TValue> betrag(int64_t einheiten, int faktor) { return TValueExtended::CreateAsCopy(Extended(double(einheiten * faktor) / 10000.0)); }

} // namespace

TSaldoCacheCfgWithEAGld::TSaldoCacheCfgWithEAGld(TEAGliederungEx& gliederung, TEAGldSaldoAbfrage& abfrage)
    : fGliederung(gliederung)
    , fAbfrage(abfrage)
{
    fFormula.InsertLibrary(&fBasis);
    funktionenRegistrieren();
}

void TSaldoCacheCfgWithEAGld::funktionenRegistrieren()
{
    using FormulaArgs::intArg;
    using FormulaArgs::strArg;
    // A function of a line or of account entries: its value times the line's sign.
    const auto zeilenFunktion = [this](const QString& name, std::function<int64_t(const QStringList&)> wert) {
        fBasis.AddSimpleFunction(name, ftReal, 1, ftsString, [this, wert](TValueList& p) {
            int faktor = 1;
            const QStringList e = eintraege(strArg(p, 0), faktor);
            return betrag(e.isEmpty() ? 0 : wert(e), faktor);
        });
    };
    const auto saldo = [this](const QStringList& e) { return fAbfrage.Quelle().Wert(e, fAbfrage.Von(), fAbfrage.Bis()); };
    const auto anfang = [this](const QStringList& e) { return fAbfrage.Quelle().Anfangswert(e, fAbfrage.Von(), fAbfrage.Bis()); };
    zeilenFunktion(QStringLiteral("Saldo"), saldo);
    zeilenFunktion(QStringLiteral("Anfangswert"), anfang);
    zeilenFunktion(QStringLiteral("Veraenderung"), [saldo, anfang](const QStringList& e) { return saldo(e) - anfang(e); });
    const struct {
        const char* name;
        TFristigkeit frist;
    } fristen[] = {{"Kurzfristig", frKurzfristig}, {"Mittelfristig", frMittelfristig}, {"Langfristig", frLangfristig}};
    for (const auto& f : fristen) {
        const QString name = QString::fromLatin1(f.name);
        zeilenFunktion(name, [this, name, frist = f.frist](const QStringList& e) { return abfrage(name).Wert(e, frist).Raw(); });
    }
    for (int a = 0; a < SaldoCacheAfABetragArten; ++a) {
        const auto art = TSaldoCacheAfABetragArt(a);
        const QString name = SaldoCacheAfAFunktionsname(art);
        zeilenFunktion(name, [this, name, art](const QStringList& e) { return abfrage(name).AfaWert(art, e.join(u',')).Raw(); });
    }

    // The cost quantities of entries in a unit, actual or budgeted, and the first unit met.
    const auto mengen = [this](const QString& name, bool budget) {
        auto tsa = std::make_unique<TTypeSetArray>();
        tsa->Add(ftsString, QStringLiteral("Gliederungssumme"));
        tsa->Add(ftsString, QStringLiteral("Mengeneinheit"));
        fBasis.AddFunctionDescription(name, ftReal, 2, tsa, [this, name, budget](TValueList& p) {
            int faktor = 1;
            const QStringList e = eintraege(strArg(p, 0), faktor);
            return betrag(e.isEmpty() ? 0 : abfrage(name).KoreMenge(e, strArg(p, 1), budget).Raw(), faktor);
        });
    };
    mengen(QStringLiteral("MengeGld"), false);
    mengen(QStringLiteral("MengeBudgetiertGld"), true);
    const auto einheit = [this](const QString& name, bool budget) {
        auto tsa = std::make_unique<TTypeSetArray>();
        tsa->Add(ftsString, QStringLiteral("Gliederungssumme"));
        fBasis.AddFunctionDescription(name, ftString, 1, tsa, [this, name, budget](TValueList& p) -> std::unique_ptr<TValue> {
            int faktor = 1;
            const QStringList e = eintraege(strArg(p, 0), faktor);
            if (e.isEmpty())
                return TValueString::CreateAsCopy(QString());
            TSaldoCacheCfg& q = abfrage(name);
            q.KoreMenge(e, QString(), budget);
            return TValueString::CreateAsCopy(q.LErstbesteKoreMengeneinheit());
        });
    };
    einheit(QStringLiteral("MengeneinheitGld"), false);
    einheit(QStringLiteral("MengeneinheitBudgetiertGld"), true);
    fBasis.AddSimpleFunction(QStringLiteral("Menge"), ftReal, 1, ftsString, [this](TValueList& p) {
        return betrag(abfrage(QStringLiteral("Menge")).KoreMenge({}, strArg(p, 0), false).Raw(), 1);
    });
    // The cost values of one cost centre or cost object over the cost types listed.
    const auto koreSaldo = [this](const QString& name, const QString& wer, bool kostenstelle) {
        auto tsa = std::make_unique<TTypeSetArray>();
        tsa->Add(ftsInteger, wer);
        tsa->Add(ftsString, QStringLiteral("Kostenarten"));
        fBasis.AddFunctionDescription(name, ftReal, 2, tsa, [this, name, kostenstelle](TValueList& p) {
            const int32_t id = intArg(p, 0);
            QStringList arten;
            for (const QString& e : strArg(p, 1).split(u',', Qt::SkipEmptyParts))
                arten << e.trimmed();
            return betrag(abfrage(name).WertKore(kostenstelle ? id : 0, kostenstelle ? 0 : id, arten).Raw(), 1);
        });
    };
    koreSaldo(QStringLiteral("KstSaldo"), QStringLiteral("Kostenstelle"), true);
    koreSaldo(QStringLiteral("KtrSaldo"), QStringLiteral("Kostenträger"), false);
    fBasis.AddCalculatedVariable(QStringLiteral("Summe"), [this](const QString&) { return TValueExtended::CreateAsCopy(Extended(fTempSumme)); },
                                 ftReal);
    fBasis.AddSimpleObject(QStringLiteral("System"), TInstance(&fSystem));
}

TSaldoCacheCfg& TSaldoCacheCfgWithEAGld::abfrage(const QString& name)
{
    TSaldoCacheCfg* q = fAbfrage.Quelle().Abfrage(fAbfrage.Von(), fAbfrage.Bis());
    if (!q)
        throw Exception(QStringLiteral("\"%1\" ist ohne Saldenabfrage nicht verfügbar.").arg(name));
    return *q;
}

TSaldoCacheCfgWithEAGld::~TSaldoCacheCfgWithEAGld() { fFormula.RemoveLibrary(&fBasis); }

QStringList TSaldoCacheCfgWithEAGld::eintraege(const QString& arg, int& faktor)
{
    faktor = 1;
    if (arg.isEmpty())
        return {};
    if (arg.startsWith(u'{') || arg.startsWith(u'~')) {
        TEAGliederungEx* basis = fGliederung.Art() == gtBasis ? &fGliederung : fGliederung.BasisGliederung();
        const TEAGliederungEx* z = basis ? basis->SearchByGUID(arg) : nullptr;
        // A P&L or balance sheet reads the basis's other half as its second part.
        if (!z && basis != &fGliederung)
            if (TEAGliederungEx* teil2 = fGliederung.BasisGliederungTeil2())
                z = teil2->SearchByGUID(arg);
        // A layout's lines name lines of the structures they pulled in.
        if (!z && fGliederung.Art() == gtAuswertung)
            for (TEAGliederungEx* b : fGliederung.GeleseneBegleiter())
                if ((z = b->SearchByGUID(arg)))
                    break;
        // A batch function reads the outside line of its key figure (a P&L, a balance sheet,
        // other key figures) by that line's own accounts and sign.
        if (!z && fBatchAussen && fBatchAussen->MyGUID() == arg)
            z = fBatchAussen;
        if (!z)
            return {};
        faktor = z->Vorzeichen();
        return z->KontoIDListe();
    }
    QStringList r;
    for (QString e : arg.split(u',', Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e.startsWith(u'@') && !e.startsWith(QLatin1String("@K")))
            e.remove(0, 1);
        r << e;
    }
    return r;
}

void TSaldoCacheCfgWithEAGld::Berechne()
{
    // The structures and the balances stay as they are while their lines are computed.
    const TEAGliederungEx::TIDListenPuffer puffer;
    const TEAGldWerteMerken merken(fAbfrage.Quelle());
    fWerte.clear();
    fFehler.clear();
    fVerknuepfte.clear();
    fUnbenannt.clear();
    // The copies in a formula collection name their sources: those are computed in their own
    // structures first, every line by its GUID, the roots included.
    // An expanded layout's copies name the lines of the structures it pulled in in the same way.
    std::vector<TEAGliederungEx*> quellen = fGliederung.IstRoot() ? fGliederung.Formelbegleiter() : std::vector<TEAGliederungEx*>();
    if (fGliederung.IstRoot() && fGliederung.Art() == gtAuswertung)
        quellen = fGliederung.GeleseneBegleiter();
    // A basis decides its signed entries by its own replacement groups, a formula collection by
    // those of its basis.
    if (fGliederung.IstRoot()) {
        if (fGliederung.Art() == gtBasis)
            UpdateErsatzGldSummenListe(fGliederung);
        else if (fGliederung.Art() == gtFormeln)
            if (const TEAGliederungEx* b = fGliederung.BasisGliederung())
                UpdateErsatzGldSummenListe(*b);
    }
    for (TEAGliederungEx* b : quellen)
        quelleBenennen(*b);
    fZweiteBerechnet = false;
    zeile(fGliederung);
    fTempSumme = 0;
    if (fFormulaVergeben)
        benennen();
}

void TSaldoCacheCfgWithEAGld::quelleBenennen(TEAGliederungEx& b)
{
    benennen();
    TSaldoCacheCfgWithEAGld quelle(b, fAbfrage);
    quelle.Berechne();
    fFehler << quelle.Fehler();
    std::function<void(TEAGliederungEx&)> benenne = [&](TEAGliederungEx& z) {
        wertBenennen(z, quelle.Wert(z));
        for (TEAGliederungEx* k : z.Lebende())
            benenne(*k);
    };
    benenne(b);
}

void TSaldoCacheCfgWithEAGld::UpdateErsatzGldSummenListe(const TEAGliederungEx& gld) { fAbfrage.Quelle().SetErsatzGldSummen(gld.ErsatzGldSummenListe()); }

bool TSaldoCacheCfgWithEAGld::ZweiteBerechnen()
{
    if (fZweiteBerechnet || !fZweite)
        return false;
    fZweiteBerechnet = true;
    TEAGliederungEx* z = fZweite();
    if (!z || z == &fGliederung)
        return false;
    // The lines of the evaluated structure keep the values this run gave them.
    const double summe = fTempSumme;
    quelleBenennen(*z);
    std::function<void(TEAGliederungEx&)> zurueck = [&](TEAGliederungEx& n) {
        for (TEAGliederungEx* k : n.Lebende()) {
            if (const auto it = fWerte.constFind(k); it != fWerte.cend())
                wertBenennen(*k, *it);
            zurueck(*k);
        }
    };
    zurueck(fGliederung);
    fTempSumme = summe;
    return true;
}

const TEAGldZeilenwert& TSaldoCacheCfgWithEAGld::Wert(const TEAGliederungEx& z) const
{
    static const TEAGldZeilenwert leer;
    const auto it = fWerte.constFind(&z);
    return it == fWerte.cend() ? leer : *it;
}

double TSaldoCacheCfgWithEAGld::zeile(TEAGliederungEx& p)
{
    double kinder = 0;
    for (TEAGliederungEx* k : p.Lebende()) {
        const double w = zeile(*k);
        if (!k->IstFilterZeile())
            kinder += w;
    }
    fTempSumme = kinder;
    TEAGldZeilenwert r;
    QString formel = p.Rec().fInaktiv ? QStringLiteral("0") : p.Formel;
    // A key figure taken from another line reads it through its parent's batch function.
    bool umkehren = false;
    const TEAGliederungEx* batchAussen = nullptr;
    if (p.Art() == gtKennzahlen && p.ExterneGliederung() && !p.Rec().fInaktiv && (formel.isEmpty() || formel.startsWith(u'@'))) {
        const TEAGliederungEx* v = p.Vorgaenger();
        if (v && v->Formel.startsWith(u'@')) {
            formel = QStringLiteral("= ") + FillBatchFunctionToString(*v, v->Formel, u'"' + p.ExterneGliederung()->MyGUID() + u'"');
            batchAussen = p.ExterneGliederung();
        } else
            umkehren = formel.trimmed() == QLatin1String("@*-1");
    }
    if (!formel.isEmpty() && !formel.startsWith(u'@')) {
        benennen();
        const auto aussen = qScopeGuard([this, alt = std::exchange(fBatchAussen, batchAussen)] { fBatchAussen = alt; });
        try {
            fFormula.SetFormula(formel.startsWith(u'=') ? formel.mid(1) : formel);
            fFormula.Eval();
            TValue* v = fFormula.Result();
            if (auto* f = dynamic_cast<TValueFloat*>(v))
                r.wert = double(f->GetValue());
            else if (auto* o = dynamic_cast<TValueOrd*>(v); o && !dynamic_cast<TValueBoolean*>(v))
                r.wert = o->GetValue();
            else
                throw Exception(QStringLiteral("Das Ergebnis ist keine Zahl."));
        } catch (const Exception& e) {
            // The line shows the error; the log keeps which line and formula failed.
            r.wert = 0;
            r.fehler = true;
            r.meldung = QStringLiteral("Formelfehler in \"%1\" (%2): %3").arg(p.BezeichnungEff(), formel, e.Message());
            fFehler << r.meldung;
            qWarning("%s", qPrintable(r.meldung));
        }
    } else if (const TEAGldZeilenwert* x = verknuepfterWert(p)) {
        // The key figure shows the linked line as its own structure shows it.
        r = *x;
        if (umkehren) {
            r.wert = -r.wert;
            r.anfangVon = nullptr;
        }
    } else if (p.Rec().fIstDaten || p.ExterneGliederung() || p.Art() == gtBasis) {
        r.wert = double(fAbfrage.Saldo(p)) / 10000.0;
        if (umkehren)
            r.wert = -r.wert;
        // The line read is the outside line where there is one; a balance-sheet line, or one on
        // the assets or liabilities side, has an opening value.
        const TEAGliederungEx* b = p.ExterneGliederung() ? p.ExterneGliederung() : &p;
        const TEAGliederungSubAllowed seite = b->Rec().LSubAllowed_Nr();
        // A line turned round names no opening: it would not be the opening of its value.
        if (!umkehren && (p.Art() == gtBilanz || seite == gaAktiv || seite == gaPassiv))
            r.anfangVon = &p;
    } else {
        r.wert = kinder;
    }
    fWerte.insert(&p, r);
    if (p.Vorgaenger())
        fUnbenannt.push_back(&p);
    return r.wert;
}

const TEAGldZeilenwert* TSaldoCacheCfgWithEAGld::verknuepfterWert(TEAGliederungEx& p)
{
    TEAGliederungEx* x = p.ExterneGliederung();
    if (p.Art() != gtKennzahlen || !x || p.Rec().fInaktiv)
        return nullptr;
    // A basis line is read by its accounts and sign as its own structure reads it; so is a line
    // of this structure, whose value may not be computed yet.
    TEAGliederungEx* r = x->Root();
    if (r == &fGliederung || r == fGliederung.BasisGliederung() || r->Art() == gtBasis)
        return nullptr;
    auto it = fVerknuepfte.find(r);
    if (it == fVerknuepfte.end()) {
        // Two structures taking lines of each other: the inner one reads the accounts.
        static thread_local QSet<const TEAGliederungEx*> inArbeit;
        if (inArbeit.contains(r) || inArbeit.contains(&fGliederung))
            return nullptr;
        inArbeit.insert(&fGliederung);
        const auto fertig = qScopeGuard([&] { inArbeit.remove(&fGliederung); });
        auto q = std::make_unique<TSaldoCacheCfgWithEAGld>(*r, fAbfrage);
        q->Berechne();
        fFehler << q->Fehler();
        it = fVerknuepfte.emplace(r, std::move(q)).first;
    }
    return &it->second->Wert(*x);
}

void TSaldoCacheCfgWithEAGld::benennen()
{
    // A line's value, its negation and its GUID.
    fBasis.ReserveVariables(3 * int(fUnbenannt.size()));
    for (const TEAGliederungEx* p : fUnbenannt)
        wertBenennen(*p, fWerte.value(p));
    fUnbenannt.clear();
}

void TSaldoCacheCfgWithEAGld::wertBenennen(const TEAGliederungEx& p, const TEAGldZeilenwert& w)
{
    const QString guid = p.MyGUID();
    if (guid.isEmpty())
        return;
    const QString n = EAGldGUIDIdentifier(guid);
    const double wert = w.wert;
    fBasis.SetSimpleVariable(n, TValueExtended::CreateAsCopy(Extended(wert)));
    fBasis.SetSimpleVariable(n + QStringLiteral("_N"), TValueExtended::CreateAsCopy(Extended(-wert)));
    // The balance functions of batch codes take the line by its GUID.
    fBasis.SetSimpleVariable(n + QStringLiteral("_ID"), TValueString::CreateAsCopy(guid));
    if (!w.anfangVon && !fAnfangBenannt)
        return;
    const QString offen[] = {n + QStringLiteral("_A"), n + QStringLiteral("_V"), n + QStringLiteral("_N_A"), n + QStringLiteral("_N_V")};
    for (const QString& name : offen)
        fBasis.RemoveVariable(name);
    if (!w.anfangVon)
        return;
    fAnfangBenannt = true;
    const TEAGliederungEx* b = w.anfangVon;
    const auto anfang = [this, b] { return double(fAbfrage.Anfangswert(*b)) / 10000.0; };
    const auto eintragen = [&](const QString& name, std::function<double()> wertVon) {
        fBasis.AddCalculatedVariable(name, [wertVon](const QString&) { return TValueExtended::CreateAsCopy(Extended(wertVon())); }, ftReal);
    };
    eintragen(offen[0], anfang);
    eintragen(offen[1], [anfang, wert] { return wert - anfang(); });
    eintragen(offen[2], [anfang] { return -anfang(); });
    eintragen(offen[3], [anfang, wert] { return -(wert - anfang()); });
}
