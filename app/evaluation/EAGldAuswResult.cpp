// The evaluation engine: loads a definition, builds the result tree and computes it column by
// column; each column pass builds the formula library of the structure for that column's period
// and data selection and reads every line's value from it.

#include "app/evaluation/EAGldAuswResult.h"

#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/evaluation/EAGldResultSystem.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/records/MkDBAPIW.h"

#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtGui/QTextDocumentFragment>

#include <algorithm>
#include <limits>
#include <optional>

// ---------------------------------------------------------------- definition

TEAGldAuswSpaltenRec::TEAGldAuswSpaltenRec() : TBaseEAGldAuswSpalteRow {}
{
    // The defaults of a new column record: every side and cost origin counts.
    fEB_Soll = fEB_Haben = fSoll = fHaben = true;
    fKore_Fix = fKore_Variabel = fKore_Buchhaltung = fKore_Haendisch = fKore_Waelzen = fKore_Umlegen = true;
    fFilterSpalte = true;
    fFuerDruck = fFuerBildschirm = fFuerExport = true;
    fUmNachbuchungen_ID = qklayout::SEnum(int32_t(eauMitUmNach), EIDTEAGldSpalteUmNachbuchungen);
    fSpezialspalte_ID = qklayout::SEnum(int32_t(essWerte), EIDTEAGliederungSpezialSpalte);
    SZeitModus_Von_Nr(easRelBisMonat);
    SZeitModus_Bis_Nr(easRelBisMonat);
    fExtKoreAusZeile_ID = qklayout::SEnum(int32_t(eskSachkonto), EIDTEAGldSpalteMitKstKtr);
}

// The stored text holds the data kind and, as a dollar sign, the currency choice. "B$" gives "B"
// here and true from LWaehrung_Primaer; setzeDatenauswahl compares the bare letters, so the sign
// has to go.
QString TEAGldAuswSpaltenRec::LDatenArt() const
{
    QString s = qklayout::LChar(fDatenArt, 20);
    return s.remove(u'$');
}

bool TEAGldAuswSpaltenRec::LWaehrung_Primaer() const { return qklayout::LChar(fDatenArt, 20).contains(u'$'); }

TEAGldAuswSpaltenZeit TEAGldAuswSpalteEx::Zeit() const
{
    TEAGldAuswSpaltenZeit z;
    z.relMonatVon = Rec.fRelMonat_Von;
    z.relMonatBis = Rec.fRelMonat_Bis;
    z.relJahr = Rec.fRelJahr;
    z.modusVon = Rec.LZeitModus_Von_Nr();
    z.modusBis = Rec.LZeitModus_Bis_Nr();
    z.quartalsweise = Rec.fQuartalsweise;
    z.vorjahrRelJahresanf = Rec.fVorjahrRelJahresanf;
    z.zeitAusserhalbJahr = Rec.fZeitAusserhalbJahr;
    z.nurEinQuartalBzwMonat = NurEinQuartalBzwMonat;
    return z;
}

// A column that reads its source from the row counts as a G/L column when there is no row or the
// row has no selection of its own. setzeDatenauswahl and the loading of the structures both ask
// here, so they agree on what a column reads.
bool TEAGldAuswSpalteEx::IsSachkontoSpalte(const TEAGldAuswZeileEx* zeile) const
{
    const TEAGldSpalteMitKstKtr art = Rec.LExtKoreAusZeile_Nr();
    if (art == eskAusZeile)
        return !zeile || !zeile->ZeilenDaten || zeile->ZeilenDaten->Rec.LExtKoreAusZeile_Nr() == eskSachkonto;
    return art == eskSachkonto;
}

namespace {

// Gives null for id 0 and for a set that cannot be loaded, so users of the pointer must expect
// null. The set is shared, so copies made when a column is widened refer to the same one.
std::shared_ptr<TEAFormatMgr> customFormat(TEAFormatgruppeInt gruppe, int32_t id)
{
    if (id == 0)
        return nullptr;
    auto m = std::make_shared<TEAFormatMgr>(gruppe, gruppe == efgiCustomSpalte ? QStringLiteral("Custom Spalte") : QStringLiteral("Custom Reihe"));
    try {
        m->LoadFromDB(id);
    } catch (const Exception& e) {
        // A removed own set leaves the column or row with the formats around it.
        qWarning("Die eigene Formatierung %d fehlt: %s", id, qPrintable(e.Message()));
        return nullptr;
    }
    return m;
}

// Copies the plain row out of a record whose cursor moves on, so the column made here no longer
// depends on that cursor. Only the base part of the record is copied.
std::unique_ptr<TEAGldAuswSpalteEx> spalteAus(TEAGldAuswSpalte& r)
{
    auto s = std::make_unique<TEAGldAuswSpalteEx>();
    static_cast<TBaseEAGldAuswSpalteRow&>(s->Rec) = static_cast<TBaseEAGldAuswSpalteRow&>(r);
    EAGldSpaltenTexteLesen(r);
    s->Formel = r.LFormel();
    s->Ueberschrift = {r.LUeberschrift1(), r.LUeberschrift2(), r.LUeberschrift3(), r.LUeberschrift4()};
    s->CustomFormat = customFormat(efgiCustomSpalte, r.fEACstFormatierung_ID);
    return s;
}

void spaltenLesen(TEAGldAuswertung& a, std::vector<std::unique_ptr<TEAGldAuswSpalteEx>>& spalten)
{
    spalten.clear();
    for (TEAGldAuswSpalte* s = a.LEAGldAuswSpalten_PosIndex_ID(); s && s->GetPB()->status() == 0; s->GetPB()->Next())
        if (int32_t(s->fEAGldAuswertung_ID) == int32_t(a.fID))
            spalten.push_back(spalteAus(*s));
}

bool auswertungLesen(int32_t id, TEAGldAuswertung& a)
{
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(id);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0 || int32_t(a.fID) != id)
        return false;
    // An evaluation that follows a template is brought up to the template's version first.
    if (!a.LBase_GUID().isEmpty()) {
        // Loading the definition does the comparison with the template. If that changed something
        // it is saved, and the record is read again because the copy in a still holds the state
        // before the save.
        TEAGldAuswDefinition d;
        if (d.Load(id) && d.HasSyncedOnLoad()) {
            d.Save();
            a.GetPB()->Curr();
        }
    }
    EAGldAuswTexteLesen(a);
    return true;
}

} // namespace

void TEAGldAuswertungEx::New()
{
    *this = TEAGldAuswertungEx();
}

// Starts from an empty definition, so after a false result nothing of the previous evaluation is
// left. A structure line that no longer exists is not noticed here; it raises an error when
// LoadFromAuswertung reads the structures.
bool TEAGldAuswertungEx::Load(int32_t id)
{
    New();
    TEAGldAuswertung a;
    if (!auswertungLesen(id, a))
        return false;
    ID = id;
    Bezeichnung = a.LBezeichnung();
    DruckBezeichnung = a.LDruckBezeichnung();
    GesamtsummeText = a.LGesamtsummeText();
    KoreInfoText = a.LKoreInfoText();
    SeitenUeberschrift = {a.LUeberschrift1(), a.LUeberschrift2(), a.LUeberschrift3()};
    GesamtsummeBeiKore = a.fGesamtsummeBeiKore;
    Ueberschrift4 = a.fUeberschrift4;
    for (TEAGldAuswZeile* z = a.LEAGldAuswZeilen_PosIndex_ID(); z && z->GetPB()->status() == 0; z->GetPB()->Next()) {
        if (int32_t(z->fEAGldAuswertung_ID) != id)
            break;
        auto zeile = std::make_unique<TEAGldAuswZeileEx>();
        zeile->ZeilenID = z->fID;
        zeile->EAGliederung_ID = z->fEAGliederung_ID;
        zeile->CustomFormat = customFormat(efgiCustomReihe, z->fEACstAuswFormat_ID);
        if (TEAGldAuswSpalte* d = z->LEAGldAuswSpalte())
            zeile->ZeilenDaten = spalteAus(*d);
        Zeilen.push_back(std::move(zeile));
    }
    // Only the columns and their print name come from the other evaluation, and only from its own
    // column records: a further reference in that one is not followed. If it cannot be read, the
    // column list stays empty and Load still succeeds.
    if (a.fSpaltenAusGldAusw_ID != 0) {
        TEAGldAuswertung andere;
        if (auswertungLesen(a.fSpaltenAusGldAusw_ID, andere)) {
            spaltenLesen(andere, Spalten);
            SpaltenDruckBezeichnung = andere.LDruckBezeichnung();
        }
    } else {
        spaltenLesen(a, Spalten);
    }
    return true;
}

// ---------------------------------------------------------------- engine

namespace {

// For a text result wert stays 0, so a caller that also needs an amount takes it from elsewhere,
// as berechneZeile does with the line's own value.
struct TFormelErgebnis {
    bool istText = false;
    QString text;
    Currency wert;
};

// "=..." is an expression, anything else a name of the library.
TFormelErgebnis auswerten(TFormula& f, const QString& formel)
{
    f.SetFormula(formel.startsWith(u'=') ? formel.mid(1) : formel);
    f.Eval();
    TValue* v = f.Result();
    TFormelErgebnis r;
    if (auto* t = dynamic_cast<TValueText*>(v)) {
        r.istText = true;
        r.text = t->GetAsString();
    } else if (auto* x = dynamic_cast<TValueFloat*>(v)) {
        r.wert = Currency::FromDouble(double(x->GetValue()));
    } else if (auto* b = dynamic_cast<TValueBoolean*>(v)) {
        // A comparison such as "=Wert > 0" therefore counts as 1 or 0 in a cell.
        r.wert = Currency(b->GetAsBoolean() ? 1 : 0);
    } else if (auto* o = dynamic_cast<TValueOrd*>(v)) {
        r.wert = Currency(o->GetValue());
    } else {
        throw Exception(QStringLiteral("Das Ergebnis ist keine Zahl."));
    }
    return r;
}

// These spellings skip the formula run and take Wert2 directly. It matters for more than speed: a
// line's second formula may yield a text, and that text reaches the cell only when the column is
// recognised here, since the variable Wert2 carries a number.
bool istWert2(const QString& f) { return f == QLatin1String("Wert2") || f == QLatin1String("=Wert2") || f == QLatin1String("= Wert2"); }
bool istWert(const QString& f) { return f == QLatin1String("Wert") || f == QLatin1String("=Wert") || f == QLatin1String("= Wert"); }
// A formula that is just an empty literal counts as no heading. It is not evaluated and does not
// make the evaluation rows visible for a fourth heading.
bool leereUeberschrift(const QString& f) { return f.isEmpty() || f == QLatin1String("=\"\"") || f == QLatin1String("=''"); }

const QString& markerName(const TEAGldAuswResultRow* r) { return r->Marker(); }
bool istMarker(const TEAGldAuswResultRow* r) { return !r->Marker().isEmpty(); }

} // namespace

namespace {

// The structure's amounts for a column: G/L accounts through the balance cache, and, when the
// column reads cost accounting, the cost types ("@K") of its selected cost centres, cost objects
// and profit centres.
class TAuswSaldoQuelle : public IEAGldSaldoQuelle {
public:
    // Keeps a reference to the configuration beside the G/L source made from it, so the
    // configuration must outlive the object. berechneSpalte passes the manager's own one and
    // changes it before each pass.
    explicit TAuswSaldoQuelle(TSaldoCacheCfg& cfg) : fSachkonten(SaldoCacheQuelle(cfg)), fCfg(cfg) { }
    int64_t Wert(const QStringList& eintraege, const QDate& von, const QDate& bis) override
    {
        // Both parts are added as raw integer amounts. WertKore receives no dates, so the cost
        // amounts depend entirely on what the configuration holds at this moment;
        // setzeDatenauswahl and the dates must be in place before the library computes.
        int64_t r = fSachkonten->Wert(eintraege, von, bis);
        if (fCfg.Datenauswahl_KoreOderSachkonto == scksKore || fCfg.Datenauswahl_KoreOderSachkonto == scksKoreUndSachkonto)
            r += fCfg.WertKore(eintraege).Raw();
        return r;
    }
    int64_t Anfangswert(const QStringList& eintraege, const QDate& von, const QDate& bis) override
    {
        // Opening amounts come from the G/L source alone, also for a column that reads cost
        // accounting.
        return fSachkonten->Anfangswert(eintraege, von, bis);
    }
    void SetErsatzGldSummen(const QHash<QString, QString>& liste) override { fSachkonten->SetErsatzGldSummen(liste); }
    TSaldoCacheCfg* Abfrage(const QDate& von, const QDate& bis) override { return fSachkonten->Abfrage(von, bis); }

private:
    std::unique_ptr<IEAGldSaldoQuelle> fSachkonten;
    TSaldoCacheCfg& fCfg;
};

} // namespace

namespace {

// "<praefix>von bis <bis>" of a code range, its open ends named; both ends open: alle.
QString bereichText(const QString& von, const QString& bis, const QString& praefix, const QString& alle)
{
    // An open end is recognised by the smallest or largest string, not by an empty one. From "100"
    // to the largest string, with the prefix "Kostenstelle von ", this reads "Kostenstelle von 100
    // bis (Ende)".
    if (von == MinString() && bis == MaxString())
        return alle;
    const auto ende = [](const QString& c) {
        return c == MinString() ? QStringLiteral("(Anfang)") : c == MaxString() ? QStringLiteral("(Ende)") : c;
    };
    return praefix + ende(von) + QStringLiteral(" bis ") + ende(bis);
}

template <class R>
QString codeUndBezeichnung(const QString& code)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    // The code is compared once more after the read, so the name is added only for an exact match;
    // otherwise the bare code is shown.
    return r.GetPB()->status() == 0 && r.LCode() == code ? r.LCode() + u' ' + r.LBezeichnung() : code;
}

// The ids of the master records from code von upward until a code sorts after bis.
template <class R>
QStringList idsImCodeBereich(const QString& von, const QString& bis)
{
    QStringList ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyCode(von);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        // An empty upper end sets no limit, so a selection with only a lower code runs to the last
        // record. The comparison follows the collation of ACSCompareStr, not the order of QString.
        if (!bis.isEmpty() && ACSCompareStr(r.LCode(), bis) > 0)
            break;
        ids << QString::number(r.fID);
    }
    return ids;
}

// The lines directly below a structure line, in position order.
struct TUnterLinie {
    int32_t id = 0;
    int32_t posIndex = 0;
    bool daten = false;
    // The line's cost centre, cost object or profit centre; 0 without one.
    int32_t einheit = 0;
    QString name;
};

// The member pointer selects which unit id is read, so one loop serves all three dimensions. The
// lines are copied into a vector first, which lets callers descend into them without holding this
// cursor open.
std::vector<TUnterLinie> unterLinien(int32_t linie, int32_t TBaseEAGliederungRow::*einheit)
{
    std::vector<TUnterLinie> r;
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    // Starting from the smallest possible position makes sure that lines with a negative position
    // are found too. The loop ends at the first line with another predecessor.
    g.SetKeyVorgaengerIDPosIndexID(linie, std::numeric_limits<int32_t>::min(), 0);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fVorgaenger_ID == linie; g.GetPB()->Next())
        r.push_back({g.fID, g.fPosIndex, bool(g.fIstDaten), g.*einheit, g.LBezeichnung()});
    return r;
}

// The units of the data lines below a structure line of cost centres, cost objects or profit
// centres, depth first with the lines in position order; the group of deleted lines is no part
// of the structure.
void idsUnterLinie(int32_t linie, int32_t TBaseEAGliederungRow::*einheit, QStringList& ids)
{
    for (const TUnterLinie& l : unterLinien(linie, einheit)) {
        if (l.posIndex == kGeloeschtePosIndex)
            continue;
        if (l.daten)
            ids << QString::number(l.einheit);
        else
            idsUnterLinie(l.id, einheit, ids);
    }
}

// A code range wins over a structure line; the line is read only when both codes are empty.
// Without either the list stays empty, which the callers take as no restriction given.
QStringList koreIDListe(int32_t linie, const QString& von, const QString& bis, int32_t TBaseEAGliederungRow::*einheit,
                        QStringList (*bereich)(const QString&, const QString&))
{
    QStringList ids;
    // The lowest code is the empty text: a range is there when either end is.
    const bool bereichDa = !von.isEmpty() || !bis.isEmpty();
    if (bereichDa)
        ids = bereich(von, bis);
    else if (linie != 0)
        idsUnterLinie(linie, einheit, ids);
    // A restriction that matches nothing must not read as no restriction.
    if (ids.isEmpty() && (bereichDa || linie != 0))
        ids << QStringLiteral("-2");
    return ids;
}

// Empty for id 0 and for a line that cannot be read; koreInfo relies on that to move on to the
// next dimension.
QString gliederungsBezeichnung(int32_t id)
{
    if (id == 0)
        return {};
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 ? g.LBezeichnung() : QString();
}

// The cost-accounting and profit-centre descriptions of an evaluation by its row data selection.
void koreInfo(const TEAGldAuswSpalteEx* zeilenDaten, const TEAGldAuswSpalteEx& spalte, TEAGldResultAuswertungInfo& ai)
{
    ai.KoreBezeichnung.clear();
    ai.ProfitcenterBezeichnung.clear();
    if (zeilenDaten) {
        const TEAGldAuswSpalteEx& d = *zeilenDaten;
        // The lowest code may be the empty text: a range is there when either end is.
        if (!d.Auswahl_PrfVonCode.isEmpty() || !d.Auswahl_PrfBisCode.isEmpty()) {
            // A profit-centre range is written to the cost-accounting text, while a single profit
            // centre has its own field. A cost centre or cost object found further down replaces
            // the range text, because the checks run on and the last assignment stands.
            if (d.Auswahl_PrfVonCode != d.Auswahl_PrfBisCode)
                ai.KoreBezeichnung = bereichText(d.Auswahl_PrfVonCode, d.Auswahl_PrfBisCode, QStringLiteral("Profitcenter von "), QStringLiteral("Alle Profitcenter"));
            else
                ai.ProfitcenterBezeichnung = codeUndBezeichnung<TBaseProfitcenter>(d.Auswahl_PrfVonCode);
        } else {
            ai.ProfitcenterBezeichnung = gliederungsBezeichnung(d.Rec.fExtPrfGliederung_ID);
        }
        if (!d.Auswahl_KstVonCode.isEmpty() || !d.Auswahl_KstBisCode.isEmpty()) {
            // The first dimension that yields a text ends the search: cost centres by code, cost
            // centres by line, then cost objects by code and by line. A row that names both is
            // described by its cost centre.
            ai.KoreBezeichnung = d.Auswahl_KstVonCode != d.Auswahl_KstBisCode
                ? bereichText(d.Auswahl_KstVonCode, d.Auswahl_KstBisCode, QStringLiteral("Kostenstelle von "), QStringLiteral("Alle Kostenstellen"))
                : codeUndBezeichnung<TBaseKostenstelle>(d.Auswahl_KstVonCode);
            return;
        }
        if (const QString b = gliederungsBezeichnung(d.Rec.fExtKstGliederung_ID); !b.isEmpty()) {
            ai.KoreBezeichnung = b;
            return;
        }
        if (!d.Auswahl_KtrVonCode.isEmpty() || !d.Auswahl_KtrBisCode.isEmpty()) {
            ai.KoreBezeichnung = d.Auswahl_KtrVonCode != d.Auswahl_KtrBisCode
                ? bereichText(d.Auswahl_KtrVonCode, d.Auswahl_KtrBisCode, QStringLiteral("Kostenträger von "), QStringLiteral("Alle Kostenträger"))
                : codeUndBezeichnung<TBaseKostentraeger>(d.Auswahl_KtrVonCode);
            return;
        }
        if (const QString b = gliederungsBezeichnung(d.Rec.fExtKtrGliederung_ID); !b.isEmpty()) {
            ai.KoreBezeichnung = b;
            return;
        }
    }
    // Reached only when neither a cost centre nor a cost object gave a text. It also replaces the
    // text of a profit-centre range set above.
    if (spalte.Rec.LExtKoreAusZeile_Nr() == eskKoart || (zeilenDaten && zeilenDaten->Rec.LExtKoreAusZeile_Nr() == eskKoart))
        ai.KoreBezeichnung = QStringLiteral("Kostenartenauswertung");
}

} // namespace

// The state of one column pass over one evaluation row. The formula variables registered in
// berechneSpalte keep a pointer to it, so it must live at least as long as the library that
// evaluates them and must not be copied aside for use.
struct TEAGldAuswResultMgr::TPass {
    int k = 0;
    int col = 0;
    bool caption = false;
    bool periode = false;
    // Marker lines leave the sums only in formula layouts.
    bool formelLayout = false;
    // Why the column's cost-accounting values cannot be read; none for G/L columns.
    std::optional<QString> koreFehlt;
    TEAGldAuswSpalteEx* spalte = nullptr;
    TSaldoCacheCfgWithEAGld* lib = nullptr;
    TEAGldAuswResultRow* aktuelleRow = nullptr;
    // Read by the formula variables at the moment a formula runs, not when they are registered.
    // Each row therefore has to set them before its own formulas are evaluated, and after its
    // sub-rows, which overwrite them.
    Currency wert, wert2, ergebnis, ergebnisSumme;
};

TEAGldAuswResultMgr::TEAGldAuswResultMgr()
    : fCfg(std::make_unique<TSaldoCacheCfg>())
    , fSystem(std::make_unique<TEAGldResultSystem>())
{
    fCfg->Datenauswahl_KoreOderSachkonto = scksSachkonto;
}

TEAGldAuswResultMgr::~TEAGldAuswResultMgr() = default;

// Moves the date to the end of its month, which the period computation expects: 10 February 2024
// becomes 29 February 2024. Set it before LoadFromAuswertung, because splitting columns into
// single periods already depends on it.
void TEAGldAuswResultMgr::SetAktuelles_Datum(const QDate& d)
{
    fAktuellesDatum = d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate();
}

// Prepares the definition only; the tree is built by LoadFromAuswertung. A structure passed in is
// added as a further row and stays the caller's property, so it has to live as long as the rows
// that refer to it. The custom selection replaces that of the first row, whichever row that is.
bool TEAGldAuswResultMgr::Load(int32_t auswertungID, TEAGliederungEx* kennz, const TEAGldAuswSpalteEx* customDatenauswahl)
{
    FreeRoot();
    // The custom sets belong to the definition about to be replaced.
    customFormateVerwerfen();
    if (!fAuswertung.Load(auswertungID))
        return false;
    if (kennz) {
        auto zeile = std::make_unique<TEAGldAuswZeileEx>();
        zeile->Gliederung = kennz;
        fAuswertung.Zeilen.push_back(std::move(zeile));
        fAuswertung.DruckBezeichnung = kennz->BezeichnungEff() + u' ' + fAuswertung.DruckBezeichnung;
    }
    if (customDatenauswahl && !fAuswertung.Zeilen.empty())
        fAuswertung.Zeilen.front()->ZeilenDaten = std::make_unique<TEAGldAuswSpalteEx>(*customDatenauswahl);
    return true;
}

// Same preparation as Load, but without a stored evaluation: the one row borrows the given
// structure, and the columns change owner.
void TEAGldAuswResultMgr::LoadGliederung(TEAGliederungEx& gliederung, std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten)
{
    FreeRoot();
    customFormateVerwerfen();
    fAuswertung.New();
    fAuswertung.Bezeichnung = fAuswertung.DruckBezeichnung = gliederung.BezeichnungEff();
    auto zeile = std::make_unique<TEAGldAuswZeileEx>();
    zeile->Gliederung = &gliederung;
    fAuswertung.Zeilen.push_back(std::move(zeile));
    fAuswertung.Spalten = std::move(spalten);
}

void TEAGldAuswResultMgr::FreeRoot()
{
    // Heading sets chain over the rows' sets.
    fSpaltenHeaderEAFormatierungCache.clear();
    fZeilenKonten.clear();
    fLetzteKontoZeile = {};
    // The callback registered for the current row holds a pointer into the tree, so it is
    // withdrawn before the rows are destroyed.
    fSystem->ZeileInfoFuellen(nullptr);
    fRoot.reset();
    // The remaining members below only point into the tree or at its structures, so they are
    // emptied together with it.
    fGesamtsumme = nullptr;
    fEintragsZeilen.clear();
    fKennz.clear();
}

// Builds rows depth first. A line with a hidden display state gets no row, and its visible
// descendants are attached to the nearest row above instead. erzeugt returns the row made for the
// node, or the parent when none was made, which is how a hidden top line ends up represented by
// the row above it.
void TEAGldAuswResultMgr::addResultRows(TEAGliederungEx* node, TEAGldAuswResultRow* parent, TEAGldAuswZeileEx* zeile,
                                        TEAGldAuswResultRow*& erzeugt)
{
    // Deleted lines wait in their group for a later save; results leave them out.
    if (node->Rec().fPosIndex == kGeloeschtePosIndex && !node->IstRoot()) {
        erzeugt = parent;
        return;
    }
    const TEAAuswResultVisible v = AuswResultVisible(node);
    TEAGldAuswResultRow* unter = parent;
    if (v == eavExpanded || v == eavVisible || v == eavInfo) {
        unter = parent->SubRows().Add(std::make_unique<TEAGldAuswResultRow>(parent, this));
        unter->SetGld(node);
        unter->AuswertungZeile = zeile;
        unter->RowType = ertAuswertung;
        unter->Bezeichnung = node->BezeichnungEff();
    }
    erzeugt = unter;
    for (TEAGliederungEx* k : node->Lebende()) {
        TEAGldAuswResultRow* egal = nullptr;
        addResultRows(k, unter, zeile, egal);
    }
}

// Columns printed as single periods become one column per month (or quarter) of their period,
// in front of the column, which stays as their sum only when asked to.
void TEAGldAuswResultMgr::ExpandZeitSpalten()
{
    auto& spalten = fAuswertung.Spalten;
    for (size_t i = 0; i < spalten.size();) {
        TEAGldAuswSpalteEx& s = *spalten[i];
        // The mark set on a column that keeps its sum stops a second run from splitting it again,
        // and the single-period copies are recognised by their own flag.
        if (!s.Rec.fEinzelnDrucken || s.NurEinQuartalBzwMonat || s.ZeitErweitert) {
            ++i;
            continue;
        }
        const QDate bis = BerechneVonBisDatum(s).second;
        const int anzahl = s.Rec.fQuartalsweise ? 4 : 12;
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> einzelne;
        // With a valid end, up to 48 months or 16 quarters are tried, enough for a range longer
        // than a year. For a monthly column from January to March the copies with offsets 0, 1 and
        // 2 stay; the next one has no period inside the column's range and is dropped.
        for (int k = 1; k <= 4 * anzahl && (bis.isValid() || k <= anzahl); ++k) {
            auto kopie = std::make_unique<TEAGldAuswSpalteEx>(s);
            kopie->ErweitertVonParent = &s;
            kopie->NurEinQuartalBzwMonat = true;
            kopie->Rec.fRelMonat_Von = s.Rec.fRelMonat_Von + k - 1;
            const QDate von = BerechneVonBisDatum(*kopie).first;
            if (von.isValid() && bis.isValid() && von <= bis)
                einzelne.push_back(std::move(kopie));
        }
        const size_t n = einzelne.size();
        // The list holds pointers, so inserting moves no column object: s and the parent pointers
        // of the copies remain valid. Afterwards the original stands at i + n, directly behind its
        // copies.
        spalten.insert(spalten.begin() + std::ptrdiff_t(i), std::make_move_iterator(einzelne.begin()), std::make_move_iterator(einzelne.end()));
        i += n;
        // A column without a single period in its range stays as it is rather than vanish.
        if (n > 0 && !spalten[i]->Rec.fEinzelnMitSumme) {
            // The copies point at the column that is about to be erased; these pointers are
            // cleared first so that none dangles.
            for (size_t j = i - n; j < i; ++j)
                spalten[j]->ErweitertVonParent = nullptr;
            spalten.erase(spalten.begin() + std::ptrdiff_t(i));
        } else {
            spalten[i]->ZeitErweitert = true;
            ++i;
        }
    }
}

namespace {

// What widening and the id lists need to know of one cost-accounting dimension of a selection.
struct TKoreDimension {
    // Pointers to members let the widening code run unchanged for cost centres, cost objects and
    // profit centres; the constants below fill them in for each dimension.
    int32_t TBaseEAGldAuswSpalteRow::*linie;
    int32_t TBaseEAGldAuswSpalteRow::*level;
    QString TEAGldAuswSpalteEx::*von;
    QString TEAGldAuswSpalteEx::*bis;
    QStringList TEAGldAuswSpalteEx::*ids;
    int32_t TBaseEAGliederungRow::*einheit;
    QStringList (*bereich)(const QString&, const QString&);
    // Code and name of a unit; false when it has no record.
    bool (*lies)(int32_t id, QString& code, QString& name);
    const char* praefix;
};

// Both outputs stay untouched when the record cannot be read, so a caller must look at the result
// before using them.
template <class R>
bool einheitLesen(int32_t id, QString& code, QString& name)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return false;
    code = r.LCode();
    name = r.LBezeichnung();
    return true;
}

// The dimensions are told apart by the address of these constants, as in istPrf. They have to be
// passed on by reference; a copy would no longer be recognised.
const TKoreDimension kKst {&TBaseEAGldAuswSpalteRow::fExtKstGliederung_ID, &TBaseEAGldAuswSpalteRow::fExtKstDatenLevel,
                           &TEAGldAuswSpalteEx::Auswahl_KstVonCode,      &TEAGldAuswSpalteEx::Auswahl_KstBisCode,
                           &TEAGldAuswSpalteEx::KstIDListe,              &TBaseEAGliederungRow::fKostenstelle_ID,
                           &idsImCodeBereich<TBaseKostenstelle>,         &einheitLesen<TBaseKostenstelle>,
                           "Kst: "};
const TKoreDimension kKtr {&TBaseEAGldAuswSpalteRow::fExtKtrGliederung_ID, &TBaseEAGldAuswSpalteRow::fExtKtrDatenLevel,
                           &TEAGldAuswSpalteEx::Auswahl_KtrVonCode,      &TEAGldAuswSpalteEx::Auswahl_KtrBisCode,
                           &TEAGldAuswSpalteEx::KtrIDListe,              &TBaseEAGliederungRow::fKostentraeger_ID,
                           &idsImCodeBereich<TBaseKostentraeger>,        &einheitLesen<TBaseKostentraeger>,
                           "Ktr: "};
const TKoreDimension kPrf {&TBaseEAGldAuswSpalteRow::fExtPrfGliederung_ID, &TBaseEAGldAuswSpalteRow::fExtPrfDatenLevel,
                           &TEAGldAuswSpalteEx::Auswahl_PrfVonCode,      &TEAGldAuswSpalteEx::Auswahl_PrfBisCode,
                           &TEAGldAuswSpalteEx::PrfIDListe,              &TBaseEAGliederungRow::fProfitcenter_ID,
                           &idsImCodeBereich<TBaseProfitcenter>,         &einheitLesen<TBaseProfitcenter>,
                           "Prf: "};

// An id list set directly does not count as named. That keeps idListeBauen from overwriting it and
// keeps spalteErweitern from widening the column by it.
bool benannt(const TEAGldAuswSpalteEx& s, const TKoreDimension& d)
{
    return s.Rec.*d.linie != 0 || !(s.*d.von).isEmpty() || !(s.*d.bis).isEmpty();
}

// A selection given by structure line or code range reads the ids of that; lists given directly
// stand.
void idListeBauen(TEAGldAuswSpalteEx& s, const TKoreDimension& d)
{
    if (benannt(s, d))
        s.*d.ids = koreIDListe(s.Rec.*d.linie, s.*d.von, s.*d.bis, d.einheit, d.bereich);
}

// The selection of the dimension becomes the structure line alone.
void aufLinie(TEAGldAuswSpalteEx& s, const TKoreDimension& d, int32_t linie)
{
    // The codes are cleared before the list is built, because koreIDListe prefers a range and
    // would otherwise ignore the new line.
    s.Rec.*d.linie = linie;
    (s.*d.von).clear();
    (s.*d.bis).clear();
    idListeBauen(s, d);
}

// The selection of the dimension becomes the one unit alone.
void aufEinheit(TEAGldAuswSpalteEx& s, const TKoreDimension& d, int32_t id)
{
    // With line and range cleared the selection is no longer named, so a later idListeBauen leaves
    // this one id alone.
    s.Rec.*d.linie = 0;
    (s.*d.von).clear();
    (s.*d.bis).clear();
    s.*d.ids = QStringList {QString::number(id)};
}

struct TEinheit {
    int32_t id;
    QString code, name;
};

// The units of an id list that have a record, by code.
std::vector<TEinheit> einheitenNachCode(const QStringList& ids, const TKoreDimension& d)
{
    std::vector<TEinheit> einheiten;
    for (const QString& t : ids) {
        TEinheit e {t.toInt(), {}, {}};
        // The entry "-2", which stands for a restriction without a match, falls out here because
        // it is not positive. Widening such a selection by single units therefore produces
        // nothing.
        if (e.id > 0 && d.lies(e.id, e.code, e.name))
            einheiten.push_back(e);
    }
    std::stable_sort(einheiten.begin(), einheiten.end(), [](const TEinheit& a, const TEinheit& b) { return ACSCompareStr(a.code, b.code) < 0; });
    return einheiten;
}

// The sum lines directly below a structure line: lines without a unit of their own, deleted
// lines left out.
std::vector<TUnterLinie> summenLinien(int32_t linie, const TKoreDimension& d)
{
    std::vector<TUnterLinie> r;
    if (linie == 0)
        return r;
    for (TUnterLinie& l : unterLinien(linie, d.einheit))
        if (!l.daten && l.einheit == 0 && l.posIndex != kGeloeschtePosIndex)
            r.push_back(std::move(l));
    return r;
}

bool istPrf(const TKoreDimension& d) { return &d == &kPrf; }

// Widens column i by one dimension at a level (-1 its single units, 1 and more the sum lines
// below its structure line, each widened again one level less), the copies placed from position
// hinter on; the number placed. A dimension named neither by line nor by code widens never.
size_t spalteErweitern(std::vector<std::unique_ptr<TEAGldAuswSpalteEx>>& spalten, size_t i, size_t hinter, const TKoreDimension& d, int level)
{
    // The reference survives the insertions below, since they shift pointers in the vector and not
    // the column itself.
    TEAGldAuswSpalteEx& s = *spalten[i];
    if (!benannt(s, d))
        return 0;
    // The lists of the dimension being split are emptied for the caller to fill anew. A split by
    // cost centre or cost object empties both of these lists but keeps the profit centres, so a
    // column already split by profit centre can be split further.
    const auto kopieVon = [&] {
        auto kopie = std::make_unique<TEAGldAuswSpalteEx>(s);
        if (istPrf(d)) {
            kopie->PrfIDListe.clear();
            kopie->PrfErweitert = true;
        } else {
            kopie->KstIDListe.clear();
            kopie->KtrIDListe.clear();
            kopie->KoreErweitert = true;
        }
        kopie->ErweitertVonParent = &s;
        return kopie;
    };
    size_t pos = hinter;
    if (level == -1) {
        for (const TEinheit& e : einheitenNachCode(s.*d.ids, d)) {
            auto kopie = kopieVon();
            if (!istPrf(d)) {
                // A copy stands for one cost centre or one cost object, never a mix, so the
                // selection of the other dimension is removed.
                const TKoreDimension& andere = &d == &kKst ? kKtr : kKst;
                kopie->Rec.*andere.linie = 0;
                (*kopie.*andere.von).clear();
                (*kopie.*andere.bis).clear();
            }
            aufEinheit(*kopie, d, e.id);
            kopie->Bezeichnung2 = QString::fromLatin1(d.praefix) + e.code;
            kopie->KoreCode = e.code;
            kopie->KoreBezeichnung = e.name;
            spalten.insert(spalten.begin() + std::ptrdiff_t(pos++), std::move(kopie));
        }
    } else if (level >= 1) {
        for (const TUnterLinie& l : summenLinien(s.Rec.*d.linie, d)) {
            auto kopie = kopieVon();
            if (!istPrf(d)) {
                const TKoreDimension& andere = &d == &kKst ? kKtr : kKst;
                kopie->Rec.*andere.linie = 0;
            }
            aufLinie(*kopie, d, l.id);
            kopie->Bezeichnung2 = kopie->KoreBezeichnung = l.name;
            spalten.insert(spalten.begin() + std::ptrdiff_t(pos++), std::move(kopie));
            // The copy just placed is widened in turn, with its own copies directly behind it. At
            // level 2, a line A with the sum lines A1 and A2, followed by a line B, gives the
            // order A, A1, A2, B.
            if (level > 1)
                pos += spalteErweitern(spalten, pos - 1, pos, d, level - 1);
        }
    }
    return pos - hinter;
}

} // namespace

// For a selection that was set up by line or code outside the widening; the pass that computes a
// column reads only the id lists.
void TEAGldAuswResultMgr::BuildKoreIDListen(TEAGldAuswSpalteEx& s)
{
    for (const TKoreDimension* d : {&kKst, &kKtr, &kPrf})
        idListeBauen(s, *d);
}

// Other columns may name the removed one as their parent by plain pointer, so these links are cut
// before the object is destroyed. Removing a column by other means would skip this.
void TEAGldAuswertungEx::SpalteEntfernen(size_t i)
{
    for (const auto& s : Spalten)
        if (s->ErweitertVonParent == Spalten[i].get())
            s->ErweitertVonParent = nullptr;
    Spalten.erase(Spalten.begin() + std::ptrdiff_t(i));
}

// Columns asked for the single units or the sum lines of their cost-accounting selection become
// one column each: profit centres first, then cost objects and cost centres, the cost-centre
// columns in front. The widened column gives way to them.
void TEAGldAuswResultMgr::ExpandKoreSpalten()
{
    auto& spalten = fAuswertung.Spalten;
    // Profit centres are split in a complete first run over the list. The copies it makes are
    // marked for profit centres only, so the second run still splits each of them by cost object
    // and cost centre.
    for (const bool prf : {true, false})
        for (size_t i = 0; i < spalten.size();) {
            TEAGldAuswSpalteEx& s = *spalten[i];
            if (s.KoreErweitert || (prf && s.PrfErweitert)) {
                ++i;
                continue;
            }
            size_t n = 0;
            static const std::vector<const TKoreDimension*> erstePhase {&kPrf}, zweitePhase {&kKtr, &kKst};
            // Both dimensions insert at i + 1. Cost objects are handled first, so the cost-centre
            // columns inserted afterwards push them back and stand in front.
            for (const TKoreDimension* d : prf ? erstePhase : zweitePhase) {
                idListeBauen(s, *d);
                n += spalteErweitern(spalten, i, i + 1, *d, s.Rec.*d->level);
            }
            if (n == 0) {
                ++i;
                continue;
            }
            // After the removal the first copy stands at i, so adding n lands on the next column
            // that has not been looked at. Without copies the column is kept as it was.
            fAuswertung.SpalteEntfernen(i);
            i += n;
        }
}

// Works on one column at a user's request and leaves that column standing as the parent of the new
// ones, unlike ExpandKoreSpalten. Only dimensions given by a structure line are considered; a code
// range alone yields false.
bool TEAGldAuswertungEx::SpalteErweiternKore(int idx, bool nurDetails, bool nurPruefen)
{
    if (idx < 0 || idx >= int(Spalten.size()))
        return false;
    TEAGldAuswSpalteEx& s = *Spalten[size_t(idx)];
    bool r = false;
    size_t hinter = size_t(idx) + 1;
    for (const TKoreDimension* d : {&kKst, &kKtr}) {
        const int32_t linie = s.Rec.*d->linie;
        if (linie == 0)
            continue;
        // For the check, asking for single units counts as possible as soon as a line is set;
        // asking for sum lines needs at least one line below it.
        r = nurDetails || r || !unterLinien(linie, d->einheit).empty();
        if (nurPruefen)
            continue;
        idListeBauen(s, *d);
        hinter += spalteErweitern(Spalten, size_t(idx), hinter, *d, nurDetails ? -1 : 1);
    }
    return r;
}

// The reverse of a widening: all columns with the same parent go, including the one pointed at,
// while the parent itself stays. With nurPruefen it merely tells whether the column has a parent.
bool TEAGldAuswertungEx::SpalteZusammenfuehren(int idx, bool nurPruefen)
{
    if (idx < 0 || idx >= int(Spalten.size()))
        return false;
    const TEAGldAuswSpalteEx* parent = Spalten[size_t(idx)]->ErweitertVonParent;
    if (!parent || nurPruefen)
        return parent != nullptr;
    // Runs backwards so that a removal does not shift the positions still to be visited.
    for (size_t i = Spalten.size(); i-- > 0;)
        if (Spalten[i]->ErweitertVonParent == parent)
            SpalteEntfernen(i);
    return true;
}

// Splits a column along its relative range. From 0 to 2 the copies cover 0-0, 1-1 and 2-2, or 0-0,
// 0-1 and 0-2 with vonFix, which gives running totals. The original stays in front of them as
// their parent.
bool TEAGldAuswertungEx::SpalteErweitern(int idx, bool vonFix, bool nurPruefen)
{
    if (idx < 0 || idx >= int(Spalten.size()))
        return false;
    TEAGldAuswSpalteEx& s = *Spalten[size_t(idx)];
    const int von = s.Rec.fRelMonat_Von, bis = s.Rec.fRelMonat_Bis;
    if (von == bis || nurPruefen)
        return von != bis;
    // Steps are months, or quarters for a quarterly column, as its relative range counts them.
    size_t pos = size_t(idx) + 1;
    for (int i = von; i <= bis; ++i) {
        auto kopie = std::make_unique<TEAGldAuswSpalteEx>(s);
        kopie->Rec.fRelMonat_Bis = i;
        kopie->Rec.fRelMonat_Von = vonFix ? von : i;
        // The copy gives up the matchcode, so formulas that use the name keep reading the original
        // column.
        kopie->Rec.SMatchcode(QString());
        kopie->ErweitertVonParent = &s;
        Spalten.insert(Spalten.begin() + std::ptrdiff_t(pos++), std::move(kopie));
    }
    return true;
}

bool TEAGldAuswertungEx::CreateSpalte365(int idx)
{
    if (idx < 0 || idx >= int(Spalten.size()))
        return false;
    const TEAGldAuswSpalteEx* s = Spalten[size_t(idx)].get();
    // Both ends are included, which makes 366 copies with the matchcode numbers 0 to 365. They go
    // to the end of the list, and the pointer s stays valid while the list grows.
    for (int i = 0; i <= 365; ++i) {
        auto kopie = std::make_unique<TEAGldAuswSpalteEx>(*s);
        kopie->ErweitertVonParent = s;
        // Written as it is: the upper case of the micro sign is no letter of the stored code page.
        qklayout::SChar(kopie->Rec.fMatchcode, 50, QStringLiteral("µ%1").arg(i));
        Spalten.push_back(std::move(kopie));
    }
    return true;
}

namespace {

// A block of columns for one profit centre (id), a sum line of profit centres (linie), or the
// sum over a code range (neither).
struct TPrfBlock {
    int32_t id = 0;
    int32_t linie = 0;
    QString code, name, von, bis;
};

// Appends block b over the first n columns: each column that reads its profit centres from the
// row reads the block's instead; matchcodes and the formulas naming them get "_b".
void blockAnfuegen(TEAGldAuswertungEx& a, size_t n, int b, const TPrfBlock& block)
{
    const QString endung = QStringLiteral("_%1").arg(b);
    QHash<QString, QString> namen;
    bool erste = true;
    for (size_t j = 0; j < n; ++j) {
        const TEAGldAuswSpalteEx& s = *a.Spalten[j];
        const bool bez = s.Rec.LSpezialspalte_Nr() == essBezeichnung;
        const QString mc = s.Rec.LMatchcode();
        // The description column is copied with the first block only, so it appears once however
        // many blocks there are.
        if (bez && b != 1) {
            if (!mc.isEmpty())
                namen.insert(mc.toUpper(), mc + endung);
            continue;
        }
        auto k = std::make_unique<TEAGldAuswSpalteEx>(s);
        if (k->Rec.fExtPrfAusZeile) {
            k->Rec.fExtPrfAusZeile = false;
            // The copied list belongs to the column's former selection; it is emptied and then
            // filled from the unit, the line or the range of the block.
            k->PrfIDListe.clear();
            if (block.id != 0) {
                aufEinheit(*k, kPrf, block.id);
                k->KoreCode = block.code;
                k->KoreBezeichnung = block.name;
            } else if (block.linie != 0) {
                aufLinie(*k, kPrf, block.linie);
                k->KoreBezeichnung = block.name;
            } else {
                if (!block.von.isEmpty() || !block.bis.isEmpty()) {
                    k->Auswahl_PrfVonCode = block.von;
                    k->Auswahl_PrfBisCode = block.bis;
                }
                idListeBauen(*k, kPrf);
                k->Bezeichnung2 = k->KoreBezeichnung = QStringLiteral("Summe");
            }
            // The block's name is put before the second caption of its first value column only, so
            // it reads as a heading over the whole block.
            if ((block.id != 0 || block.linie != 0) && !bez && erste) {
                k->Bezeichnung2 = block.name + u' ' + s.Bezeichnung2;
                erste = false;
            }
        }
        if (bez) {
            k->Bezeichnung2.clear();
            k->KoreCode.clear();
            k->KoreBezeichnung.clear();
            k->PrfIDListe.clear();
        }
        k->ErweitertVonParent = nullptr;
        // Marks the copy as finished, so that neither a later column run nor a repeated load
        // splits it again.
        k->KoreErweitert = k->PrfErweitert = true;
        // Whole names only: a matchcode inside a longer name is no reference to its column.
        k->Formel = EAGldFormelUebersetzen(k->Formel, namen);
        // The name is entered after the column's own formula was translated, so a formula sees the
        // renamed columns to its left in the same block. In block 2, "=A-B" behind the columns A
        // and B becomes "=A_2-B_2".
        if (!mc.isEmpty()) {
            k->Rec.SMatchcode(mc + endung);
            namen.insert(mc.toUpper(), mc + endung);
        }
        a.Spalten.push_back(std::move(k));
    }
}

// The code and name of a structure line's unit, or an empty code and the line's name for a line
// without one; false for a line that is not there.
bool linienEinheit(int32_t linie, const TKoreDimension& d, QString& code, QString& name)
{
    TEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(linie);
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0)
        return false;
    // A line whose unit has no readable record is treated like one without a unit and goes by its
    // own name.
    if (g.*d.einheit != 0 && d.lies(g.*d.einheit, code, name))
        return true;
    code.clear();
    name = g.LBezeichnung();
    return true;
}

// Places a row made for one unit (e) or one sum line (l) of a dimension at position pos, which
// advances; the row placed.
TEAGldAuswZeileEx& zeileSetzen(std::vector<std::unique_ptr<TEAGldAuswZeileEx>>& zeilen, size_t& pos, std::unique_ptr<TEAGldAuswZeileEx> neu,
                               const TKoreDimension& d, const TEinheit* e, const TUnterLinie* l)
{
    // Exactly one of e and l must be given: without a unit the sum line is read unchecked. The new
    // row also needs a selection of its own, because that selection is narrowed here.
    if (e) {
        aufEinheit(*neu->ZeilenDaten, d, e->id);
        neu->KoreCode = e->code;
        neu->KoreBezeichnung = e->name;
    } else {
        aufLinie(*neu->ZeilenDaten, d, l->id);
        neu->KoreCode.clear();
        neu->KoreBezeichnung = l->name;
    }
    // Taken before the pointer is moved into the list; the row object itself stays where it is, so
    // the reference remains good for the caller's recursion.
    TEAGldAuswZeileEx& r = *neu;
    zeilen.insert(zeilen.begin() + std::ptrdiff_t(pos++), std::move(neu));
    return r;
}

// Widens row z by profit centres at a level, placing the rows made from position pos on (which
// advances); across, the units or sum lines become blocks instead. The number of rows made.
size_t zeilePrf(std::vector<std::unique_ptr<TEAGldAuswZeileEx>>& zeilen, TEAGldAuswZeileEx& z, size_t& pos, int level, bool mitSumme,
                std::vector<TPrfBlock>& bloecke)
{
    TEAGldAuswSpalteEx& d = *z.ZeilenDaten;
    // Without a line or code there is nothing to split, so the row passes through unchanged
    // whatever level is stored.
    if (!benannt(d, kPrf))
        level = 0;
    // In this mode no rows are made. The units or lines are collected as blocks, and
    // ExpandKoreZeilen multiplies the columns by them afterwards.
    const bool quer = d.Rec.fExtPrfQuer;
    const auto neueZeile = [&] {
        auto neu = std::make_unique<TEAGldAuswZeileEx>();
        neu->Assign(z);
        neu->PrfErweitert = true;
        return neu;
    };
    size_t n = 0;
    if (level == -1) {
        for (const TEinheit& e : einheitenNachCode(d.PrfIDListe, kPrf)) {
            if (quer) {
                bloecke.push_back({e.id, 0, e.code, e.name, {}, {}});
                continue;
            }
            zeileSetzen(zeilen, pos, neueZeile(), kPrf, &e, nullptr);
            ++n;
        }
    } else if (level >= 1) {
        for (const TUnterLinie& l : summenLinien(d.Rec.fExtPrfGliederung_ID, kPrf)) {
            if (quer) {
                bloecke.push_back({0, l.id, {}, l.name, {}, {}});
                continue;
            }
            // A row that was resolved into sum lines is marked for removal. With two levels this
            // also hits the intermediate rows that have sum lines of their own, so only the
            // deepest rows remain; a row without further lines below stays.
            z.RemoveMe = true;
            TEAGldAuswZeileEx& r = zeileSetzen(zeilen, pos, neueZeile(), kPrf, nullptr, &l);
            ++n;
            if (level > 1)
                n += zeilePrf(zeilen, r, pos, level - 1, false, bloecke);
        }
    } else if (d.Rec.fExtPrfGliederung_ID != 0) {
        linienEinheit(d.Rec.fExtPrfGliederung_ID, kPrf, z.KoreCode, z.KoreBezeichnung);
    }
    // The closing total exists only for blocks across the columns, and the recursion passes false,
    // so it is added at most once. It repeats the row's whole selection: the code range if there
    // is one, otherwise the structure line with its name.
    if (mitSumme && level != 0 && level >= -1 && d.Rec.fExtPrfMitSumme && quer) {
        if (!d.Auswahl_PrfVonCode.isEmpty() || !d.Auswahl_PrfBisCode.isEmpty() || d.Rec.fExtPrfGliederung_ID == 0)
            bloecke.push_back({0, 0, {}, {}, d.Auswahl_PrfVonCode, d.Auswahl_PrfBisCode});
        else
            bloecke.push_back({0, d.Rec.fExtPrfGliederung_ID, {}, gliederungsBezeichnung(d.Rec.fExtPrfGliederung_ID), {}, {}});
    }
    return n;
}

// Widens row z by cost centres or cost objects at a level, as zeilePrf does; each row made reads
// by a selection of its own that names its unit or sum line and the row's profit centres.
size_t zeileKore(std::vector<std::unique_ptr<TEAGldAuswZeileEx>>& zeilen, TEAGldAuswZeileEx& z, size_t& pos, const TKoreDimension& d, int level)
{
    TEAGldAuswSpalteEx& sel = *z.ZeilenDaten;
    if (!benannt(sel, d))
        level = 0;
    const auto neueZeile = [&] {
        auto neu = std::make_unique<TEAGldAuswZeileEx>();
        neu->Assign(z);
        // The new row gets a fresh selection instead of a copy, so nothing of the other cost
        // dimension carries over. The profit-centre ids are taken along explicitly, because the
        // row must stay inside the profit centre it was split from.
        neu->ZeilenDaten = std::make_unique<TEAGldAuswSpalteEx>();
        neu->ZeilenDaten->Rec.SExtKoreAusZeile_Nr(&d == &kKst ? eskKst : eskKtr);
        neu->ZeilenDaten->PrfIDListe = sel.PrfIDListe;
        // The name the row has carried so far, a profit centre's after the first round, moves to
        // the profit-centre fields, since zeileSetzen fills the other two with the cost centre or
        // cost object.
        neu->ProfitcenterSummeCode = z.KoreCode;
        neu->ProfitcenterSummeBezeichnung = z.KoreBezeichnung;
        neu->KoreErweitert = neu->PrfErweitert = true;
        return neu;
    };
    size_t n = 0;
    if (level == -1) {
        for (const TEinheit& e : einheitenNachCode(sel.*d.ids, d)) {
            zeileSetzen(zeilen, pos, neueZeile(), d, &e, nullptr);
            ++n;
        }
    } else if (level >= 1) {
        for (const TUnterLinie& l : summenLinien(sel.Rec.*d.linie, d)) {
            z.RemoveMe = true;
            TEAGldAuswZeileEx& r = zeileSetzen(zeilen, pos, neueZeile(), d, nullptr, &l);
            ++n;
            if (level > 1)
                n += zeileKore(zeilen, r, pos, d, level - 1);
        }
    } else if (sel.Rec.*d.linie != 0) {
        // Kept aside because linienEinheit overwrites both fields with the unit or line of this
        // dimension; the old name then becomes the profit-centre name.
        const QString code = z.KoreCode, name = z.KoreBezeichnung;
        if (linienEinheit(sel.Rec.*d.linie, d, z.KoreCode, z.KoreBezeichnung)) {
            z.ProfitcenterSummeCode = code;
            z.ProfitcenterSummeBezeichnung = name;
        }
    }
    return n;
}

// After row i made n rows behind it: the first kept is the model of the other kept ones; the row
// and the rows marked go. The index behind the kept rows.
size_t erweiterteZeilenOrdnen(std::vector<std::unique_ptr<TEAGldAuswZeileEx>>& zeilen, size_t i, size_t n)
{
    // Expects the n new rows directly behind row i. If row 4 made three rows and one of them is
    // marked, row 4 and the marked one go, the other two end up at 4 and 5, and the result is 6.
    // Without new rows the row itself stays and the next index is returned.
    if (n == 0)
        return i + 1;
    const TEAGldAuswZeileEx* vorbild = nullptr;
    for (size_t j = i + 1; j <= i + n; ++j) {
        TEAGldAuswZeileEx& z = *zeilen[j];
        if (z.RemoveMe)
            continue;
        // The first kept row has no model; the ones after it point at that first row, which must
        // stay in the list as long as they do.
        z.VorbildZeile = vorbild;
        if (!vorbild)
            vorbild = &z;
    }
    size_t behalten = 0;
    for (size_t j = i + n; j > i; --j)
        if (zeilen[j]->RemoveMe)
            zeilen.erase(zeilen.begin() + std::ptrdiff_t(j));
        else
            ++behalten;
    zeilen.erase(zeilen.begin() + std::ptrdiff_t(i));
    return i + behalten;
}

} // namespace

void TEAGldAuswertungEx::ExpandKoreZeilen()
{
    // Two rounds over the rows: first by profit centre, then each resulting row by cost object and
    // cost centre. The lists of all three dimensions are built in the first round, because
    // splitting into single units reads the ids and not the line or range.
    for (size_t i = 0; i < Zeilen.size();) {
        TEAGldAuswZeileEx& z = *Zeilen[i];
        if (!z.ZeilenDaten || z.PrfErweitert || z.KoreErweitert) {
            ++i;
            continue;
        }
        for (const TKoreDimension* d : {&kKst, &kKtr, &kPrf})
            idListeBauen(*z.ZeilenDaten, *d);
        // Only the first row may lay its profit centres across the columns.
        if (i > 0 && z.ZeilenDaten->Rec.fExtPrfQuer) {
            ++i;
            continue;
        }
        std::vector<TPrfBlock> bloecke;
        size_t pos = i + 1;
        const size_t n = zeilePrf(Zeilen, z, pos, z.ZeilenDaten->Rec.fExtPrfDatenLevel, true, bloecke);
        // All blocks are built from the original columns before those are removed, from the back,
        // so every block starts from the same set. The row keeps its place and is only marked, so
        // that it is not laid across the columns again.
        if (!bloecke.empty()) {
            const size_t alt = Spalten.size();
            for (size_t b = 0; b < bloecke.size(); ++b)
                blockAnfuegen(*this, alt, int(b) + 1, bloecke[b]);
            for (size_t j = alt; j-- > 0;)
                SpalteEntfernen(j);
            z.PrfErweitert = true;
        }
        i = erweiterteZeilenOrdnen(Zeilen, i, n);
    }
    for (size_t i = 0; i < Zeilen.size();) {
        TEAGldAuswZeileEx& z = *Zeilen[i];
        if (!z.ZeilenDaten || z.KoreErweitert) {
            ++i;
            continue;
        }
        size_t pos = i + 1;
        size_t n = zeileKore(Zeilen, z, pos, kKtr, z.ZeilenDaten->Rec.fExtKtrDatenLevel);
        // The position is set back, so cost-centre rows are placed in front of the cost-object
        // rows made just before.
        pos = i + 1;
        n += zeileKore(Zeilen, z, pos, kKst, z.ZeilenDaten->Rec.fExtKstDatenLevel);
        i = erweiterteZeilenOrdnen(Zeilen, i, n);
    }
}

void TEAGldAuswResultMgr::nachKostenarten(TEAGldAuswZeileEx& z)
{
    // The row reads the cost centres of the selection asked for; the G/L columns read the row.
    if (!z.ZeilenDaten)
        z.ZeilenDaten = std::make_unique<TEAGldAuswSpalteEx>();
    // Together with the column change below this makes setzeDatenauswahl take cost centres from
    // the row for columns that would have read G/L accounts.
    z.ZeilenDaten->Rec.SExtKoreAusZeile_Nr(eskKst);
    // A row widened into one cost centre or sum line keeps its own.
    if (!z.KoreErweitert) {
        // Stays empty when there was no original selection; the column pass then reports the
        // missing selection instead of showing amounts.
        QStringList kst;
        if (fAuswertung.OrigZeilenDaten) {
            // The selection as asked for names its cost centres by line or range, read here.
            TEAGldAuswSpalteEx orig(*fAuswertung.OrigZeilenDaten);
            BuildKoreIDListen(orig);
            kst = orig.KstIDListe;
        }
        z.ZeilenDaten->KstIDListe = kst;
    }
    // The description column and columns with a cost source of their own are left as they are.
    for (const auto& s : fAuswertung.Spalten)
        if (s->Rec.LSpezialspalte_Nr() != essBezeichnung && s->Rec.LExtKoreAusZeile_Nr() == eskSachkonto)
            s->Rec.SExtKoreAusZeile_Nr(eskAusZeile);
}

// Turns the loaded definition into an empty result tree; the amounts come with ReCalc. The
// widening changes the definition itself, so a second call starts from the widened rows and
// columns and relies on their marks.
void TEAGldAuswResultMgr::LoadFromAuswertung()
{
    FreeRoot();
    customFormateVerwerfen();
    // The first row's selection as the caller left it, before widening replaces that row.
    if (!fAuswertung.Zeilen.empty()) {
        const TEAGldAuswZeileEx& erste = *fAuswertung.Zeilen.front();
        // Once widened, the first row no longer carries the selection asked for, so a repeated
        // call keeps the copy taken the first time.
        if (!erste.KoreErweitert && !erste.PrfErweitert)
            fAuswertung.OrigZeilenDaten = erste.ZeilenDaten ? std::make_unique<TEAGldAuswSpalteEx>(*erste.ZeilenDaten) : nullptr;
    }
    // The order matters: the single periods are split from columns already divided by unit, and
    // the rows come last because profit-centre blocks copy the finished columns.
    ExpandKoreSpalten();
    ExpandZeitSpalten();
    fAuswertung.ExpandKoreZeilen();
    // The structures read for the last tree go; so do the display states of their lines.
    const std::function<void(const TEAGliederungEx&)> vergiss = [&](const TEAGliederungEx& n) {
        fSichtbar.remove(&n);
        for (const auto& k : n.Nachfolger())
            vergiss(*k);
    };
    // The display states are keyed by the address of a line. They are removed while the structures
    // still exist; a new line at a reused address would otherwise inherit an old state.
    for (const auto& g : fGeladen)
        vergiss(*g);
    fGeladen.clear();
    fRoot = std::make_unique<TEAGldAuswResultRow>(nullptr, this);
    fRoot->RowType = ertRoot;
    TEAGldAuswResultRow* oben = fRoot.get();
    // A single row would only repeat itself in a total, so the total row is made for two rows or
    // more.
    fKoreGesamtsummeVorhanden = fAuswertung.GesamtsummeBeiKore && fAuswertung.Zeilen.size() > 1;
    if (fKoreGesamtsummeVorhanden) {
        // The total has no structure line, so an artificial one carries its name and caption
        // formula. The row takes ownership of it.
        auto node = std::make_unique<TEAGliederungEx>();
        node->Rec().SBezeichnung(QStringLiteral("Gesamtsumme"));
        node->Bezeichnung_Formel = fAuswertung.GesamtsummeText;
        fGesamtsumme = fRoot->SubRows().Add(std::make_unique<TEAGldAuswResultRow>(fRoot.get(), this));
        fGesamtsumme->OwnGld(std::move(node));
        fGesamtsumme->Bezeichnung = QStringLiteral("Gesamtsumme");
        fGesamtsumme->AuswertungZeile = fAuswertung.Zeilen.front().get();
        fGesamtsumme->OverrideFormatLevel(95);
        fGesamtsumme->RowType = ertGesamtsumme;
        oben = fGesamtsumme;
    }
    bool ueberschrift4 = false;
    // A fourth heading is evaluated on the evaluation row itself, so a column that uses one makes
    // these rows visible even when there is only one.
    for (const auto& s : fAuswertung.Spalten)
        if (s->Rec.LSpezialspalte_Nr() != essBezeichnung && !leereUeberschrift(s->Ueberschrift[3]) && s->Ueberschrift[3] != QLatin1String("=\"\""))
            ueberschrift4 = true;
    for (const auto& z : fAuswertung.Zeilen) {
        TEAGliederungEx* node = z->Gliederung;
        if (!node) {
            auto geladen = std::make_unique<TEAGliederungEx>();
            geladen->NoSyncAfterLoad = true;
            if (!geladen->LadenID(z->EAGliederung_ID))
                throw Exception(QStringLiteral("Die Gliederung %1 der Auswertung \"%2\" fehlt.").arg(z->EAGliederung_ID).arg(fAuswertung.Bezeichnung));
            // A row standing for a cost-accounting unit or sum is named by it.
            if (!z->KoreBezeichnung.isEmpty() || !z->ProfitcenterSummeBezeichnung.isEmpty()) {
                const QString trenner = z->KoreBezeichnung.isEmpty() || z->ProfitcenterSummeBezeichnung.isEmpty() ? QString() : QStringLiteral(" / ");
                geladen->Rec().SBezeichnung(z->ProfitcenterSummeBezeichnung + trenner + z->KoreBezeichnung);
                geladen->Bezeichnung_Formel = fAuswertung.KoreInfoText;
            }
            // Has to come before the filter and the source check below: it may create the row's
            // selection, and it changes which columns count as G/L columns.
            if (TranslateToKoartMode)
                nachKostenarten(*z);
            // Only the cost types of the row's range count; no range keeps them all.
            if (const TEAGldAuswSpalteEx* d = z->ZeilenDaten.get())
                geladen->FillKontoIdFilterKoart(d->Auswahl_KoartVonCode, d->Auswahl_KoartBisCode);
            // A form layout gives way to what its lines pull in, for the data its columns read.
            bool kore = false, sach = false;
            for (const auto& s : fAuswertung.Spalten)
                if (s->Rec.LSpezialspalte_Nr() != essBezeichnung)
                    (s->IsSachkontoSpalte(z.get()) ? sach : kore) = true;
            geladen->ExpandExtData(kore, sach, TranslateToKoartMode);
            node = geladen.get();
            fGeladen.push_back(std::move(geladen));
        }
        // The grand total shows in the format of the first row's structure.
        if (fGesamtsumme && fKennz.empty())
            fGesamtsumme->gld()->Rec().fEAFormatierung_ID = node->Rec().fEAFormatierung_ID;
        // fKennz and fEintragsZeilen receive one entry per evaluation row in the same order, so
        // index k means the same row in both and in the definition.
        fKennz.push_back(node);
        // A state set beforehand is respected. By default a single row without fourth heading is
        // hidden and its lines hang directly below the row above.
        if (!fSichtbar.contains(node))
            fSichtbar.insert(node, fAuswertung.Zeilen.size() > 1 || ueberschrift4 ? eavExpanded : eavInvisible);
        TEAGldAuswResultRow* r = nullptr;
        addResultRows(node, oben, z.get(), r);
        r->OverrideFormatLevel(97);
        // When the top line is hidden, r is the row above it, the root for a single evaluation
        // row. It then takes this type too, and berechneZeile evaluates the fourth heading on rows
        // of this type.
        r->RowType = ertKoreInfo;
        r->AuswertungZeile = z.get();
        fEintragsZeilen.push_back(r);
    }
}

// Replaces whole names and copies everything else. The keys of namen must be in upper case, as the
// lookup converts each word. With ABC mapped to X_1, the text =abc+"abc"+Zeile.abc becomes
// =X_1+"abc"+Zeile.abc.
QString EAGldFormelUebersetzen(const QString& formel, const QHash<QString, QString>& namen)
{
    QString r;
    const int n = int(formel.size());
    for (int i = 0; i < n;) {
        const QChar c = formel[i];
        if (c == u'"' || c == u'\'') {
            const int ende = formel.indexOf(c, i + 1);
            // A literal without a closing quote is taken to run to the end, so nothing behind it
            // is replaced.
            const int bis = ende < 0 ? n : ende + 1;
            r += formel.mid(i, bis - i);
            i = bis;
        } else if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < n && (formel[j].isLetterOrNumber() || formel[j] == u'_'))
                ++j;
            const QString wort = formel.mid(i, j - i);
            // A name after a dot is a property of an object, never a line.
            const bool eigenschaft = i > 0 && formel[i - 1] == u'.';
            const auto it = eigenschaft ? namen.cend() : namen.constFind(wort.toUpper());
            r += it == namen.cend() ? wort : *it;
            i = j;
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

// Maps each line's matchcode to the identifier built from its GUID, and the matchcode for the
// negative case to the same identifier with "_N". When two lines share a matchcode, the one
// visited last wins.
QHash<QString, QString> TEAGldAuswResultMgr::matchcodeNamen() const
{
    QHash<QString, QString> namen;
    const std::function<void(const TEAGliederungEx&)> sammle = [&](const TEAGliederungEx& g) {
        for (const TEAGliederungEx* k : g.Lebende()) {
            if (!k->MyGUID().isEmpty()) {
                const QString id = EAGldGUIDIdentifier(k->MyGUID());
                if (const QString m = k->MatchcodeEff().toUpper(); !m.isEmpty())
                    namen.insert(m, id);
                if (const QString m = k->NegativMatchcodeEff().toUpper(); !m.isEmpty())
                    namen.insert(m, id + QStringLiteral("_N"));
            }
            sammle(*k);
        }
    };
    for (const auto& z : fAuswertung.Zeilen)
        if (z->Gliederung)
            sammle(*z->Gliederung);
    for (const TEAGliederungEx* node : fKennz)
        sammle(*node);
    // A name used by a column is taken out, so in formulas the column wins over a line of the same
    // name and keeps its plain matchcode.
    for (const auto& s : fAuswertung.Spalten)
        namen.remove(s->Rec.LMatchcode().toUpper());
    return namen;
}

// Rewrites the formulas and all four headings of the loaded definition in place. Lines of
// structures that LoadFromAuswertung reads are known only after it has run.
void TEAGldAuswResultMgr::TranslateSpaltenformelnMatchcodeToGUID()
{
    const QHash<QString, QString> namen = matchcodeNamen();
    for (const auto& s : fAuswertung.Spalten) {
        s->Formel = EAGldFormelUebersetzen(s->Formel, namen);
        for (QString& u : s->Ueberschrift)
            u = EAGldFormelUebersetzen(u, namen);
    }
}

std::vector<TEAGldAuswBJ> TEAGldAuswResultMgr::jahre()
{
    std::vector<TEAGldAuswBJ> r;
    TSaldoCacheMgr* c = fCfg->Lmgr();
    if (JahreAusCache) {
        c->PreLoad(false);
        // The cache list also holds entries of other kinds for a year; taking just the balance
        // entries keeps a budget year from appearing as a fiscal year of its own.
        for (int i = 0; i < c->BJList.Count(); ++i)
            if (const TSaldoCacheBJBase* j = c->BJList.Items(i); j->Art == scaSaldo)
                r.push_back({j->BJ_Von_Datum.ToDate(), j->BJ_Bis_Datum.ToDate()});
    } else {
        for (const TSCBuchungsjahr& j : c->Jahre())
            r.push_back({j.Von.ToDate(), j.Bis.ToDate()});
    }
    // The period computation steps to the previous or next year by position, so the order by start
    // date is required.
    std::sort(r.begin(), r.end(), [](const TEAGldAuswBJ& a, const TEAGldAuswBJ& b) { return a.von < b.von; });
    return r;
}

// The column's own visibility comes first, then the flag for the output medium. On screen the
// description column is never reported as visible, whatever its flag says; for print and export
// its flag decides.
bool TEAGldAuswertungEx::SpalteSichtbar(const TEAGldAuswSpalteEx& s) const
{
    if (!s.GetisVisible())
        return false;
    switch (Ausgabemedium) {
    case eaamDruck: return s.Rec.fFuerDruck;
    case eaamExport: return s.Rec.fFuerExport;
    case eaamDiagramm: return s.Rec.fFuerDiagramm;
    case eaamBildschirm: break;
    }
    return s.Rec.fFuerBildschirm && s.Rec.LSpezialspalte_Nr() != essBezeichnung;
}

TSaldoCacheMgr* TEAGldAuswResultMgr::CacheMgr() const { return fCfg->Lmgr(); }

// The years are fetched anew for each call, and only when periods count in fiscal years. The
// widening uses it too, before any amounts exist.
std::pair<QDate, QDate> TEAGldAuswResultMgr::BerechneVonBisDatum(const TEAGldAuswSpalteEx& spalte)
{
    TEAGldAuswPeriodenRahmen rahmen;
    rahmen.aktuell = fAktuellesDatum;
    rahmen.vonDatum = Aktuelles_Von_Datum;
    rahmen.nachBuchungsjahr = NachBuchungsjahr;
    rahmen.vonDatumOffen = VonDatumOffen;
    if (NachBuchungsjahr)
        rahmen.jahre = jahre();
    return EAGldAuswSpaltenPeriode(spalte.Zeit(), rahmen);
}

int TEAGldAuswResultMgr::BezeichnungsSpalteIndex() const
{
    for (size_t i = 0; i < fAuswertung.Spalten.size(); ++i)
        if (fAuswertung.Spalten[i]->Rec.LSpezialspalte_Nr() == essBezeichnung)
            return int(i);
    return -1;
}

// The first column marked as main column wins. Otherwise it is the second one if the description
// stands first and another column follows, else the first. Its amounts choose the captions, drive
// the FILTER lines and are quoted in text lines.
void TEAGldAuswResultMgr::bestimmeHauptSpalte()
{
    const auto& sp = fAuswertung.Spalten;
    for (size_t i = 0; i < sp.size(); ++i)
        if (sp[i]->Rec.fHauptSpalte) {
            fHauptSpalte = int(i);
            return;
        }
    fHauptSpalte = BezeichnungsSpalteIndex() == 0 && sp.size() >= 2 ? 1 : 0;
}

// Writes the complete data selection of one column and evaluation row into the shared
// configuration, so nothing of the previous pass may remain. The result is a message when the
// selection of cost centres or cost objects is missing, and none when the column can be computed.
std::optional<QString> TEAGldAuswResultMgr::setzeDatenauswahl(const TEAGldAuswSpalteEx& s, int k)
{
    const QString art = s.Rec.LDatenArt();
    fCfg->Art = art == QLatin1String("T") ? scaMengeBudget : art == QLatin1String("B") ? scaBudget : art == QLatin1String("M") ? scaMenge : scaSaldo;
    // The currency follows the first row's selection as it was asked for, not the column; without
    // one the primary currency is used.
    const TEAGldAuswSpalteEx* orig = fAuswertung.Zeilen.empty() ? nullptr : fAuswertung.OrigZeilenDaten.get();
    fCfg->Datenauswahl_Waehrung_Primaer = orig ? orig->Rec.LWaehrung_Primaer() : true;
    fCfg->Datenauswahl_EB_Soll = s.Rec.fEB_Soll;
    fCfg->Datenauswahl_EB_Haben = s.Rec.fEB_Haben;
    fCfg->Datenauswahl_Soll = s.Rec.fSoll;
    fCfg->Datenauswahl_Haben = s.Rec.fHaben;
    fCfg->Datenauswahl_UmsatzBeiBestand = s.Rec.fUmsatzBeiBestand;
    fCfg->Datenauswahl_UmNachbuchungen = s.Rec.LUmNachbuchungen_Nr();
    fCfg->Datenauswahl_Kore_Fixe = s.Rec.fKore_Fix;
    fCfg->Datenauswahl_Kore_Variable = s.Rec.fKore_Variabel;
    fCfg->Datenauswahl_Kore_Haendisch = s.Rec.fKore_Haendisch;
    fCfg->Datenauswahl_Kore_Buchhaltung = s.Rec.fKore_Buchhaltung;
    fCfg->Datenauswahl_Kore_Umlegen = s.Rec.fKore_Umlegen;
    fCfg->Datenauswahl_Kore_Waelzen = s.Rec.fKore_Waelzen;

    // The cost-accounting selection of the column for evaluation row k.
    const TEAGldAuswZeileEx* zeile = k >= 0 && k < int(fAuswertung.Zeilen.size()) ? fAuswertung.Zeilen[size_t(k)].get() : nullptr;
    const TEAGldAuswSpalteEx* zeilenDaten = zeile ? zeile->ZeilenDaten.get() : nullptr;
    const TEAGldSpalteMitKstKtr herkunft = s.Rec.LExtKoreAusZeile_Nr();
    if (herkunft == eskAusZeile && orig) {
        fCfg->Datenauswahl_Kore_Umlegen = orig->Rec.fKore_Umlegen;
        fCfg->Datenauswahl_Kore_Waelzen = orig->Rec.fKore_Waelzen;
    }
    // Cleared before the early return below, so a G/L column never runs with the cost lists of the
    // column before it.
    fCfg->Datenauswahl_Kore_KstID = fCfg->Datenauswahl_Kore_KtrID = 0;
    fCfg->Datenauswahl_Kore_KstIDList.clear();
    fCfg->Datenauswahl_Kore_KtrIDList.clear();
    fCfg->Datenauswahl_Kore_PrfIDList.clear();
    if (s.IsSachkontoSpalte(zeile)) {
        fCfg->Datenauswahl_KoreOderSachkonto = scksSachkonto;
        return std::nullopt;
    }
    fCfg->Datenauswahl_KoreOderSachkonto = scksKore;
    // Reading from the row means reading by the row's own selection.
    const TEAGldAuswSpalteEx& quelle = herkunft == eskAusZeile && zeilenDaten ? *zeilenDaten : s;
    // The kind must come from the same place as the ids: a row split by cost object makes a column
    // that reads from the row use the cost-object list.
    const TEAGldSpalteMitKstKtr wie = herkunft == eskAusZeile && zeilenDaten ? zeilenDaten->Rec.LExtKoreAusZeile_Nr() : herkunft;
    if (wie == eskKst)
        fCfg->Datenauswahl_Kore_KstIDList = quelle.KstIDListe;
    else if (wie == eskKtr)
        fCfg->Datenauswahl_Kore_KtrIDList = quelle.KtrIDListe;
    // Profit centres are chosen independently of the cost source, by a flag of their own, so a
    // column can restrict by its own cost centres and by the row's profit centre.
    fCfg->Datenauswahl_Kore_PrfIDList = s.Rec.fExtPrfAusZeile && zeilenDaten ? zeilenDaten->PrfIDListe : s.PrfIDListe;
    if (wie == eskKoart) {
        // By cost type: the sums over every cost centre and cost object.
        fCfg->Datenauswahl_Kore_KstID = fCfg->Datenauswahl_Kore_KtrID = -1;
        return std::nullopt;
    }
    // The ids come from widening the column over its cost-centre or cost-object structure.
    if ((wie == eskKst && quelle.KstIDListe.isEmpty()) || (wie == eskKtr && quelle.KtrIDListe.isEmpty()))
        return QStringLiteral("Die Auswahl der Kostenstellen und Kostenträger der Spalte \"%1\" ist in dieser Version noch nicht verfügbar.")
            .arg(s.Rec.LBezeichnung());
    return std::nullopt;
}

// Adds to the list that a full ReCalc starts empty; the computation goes on after each message.
void TEAGldAuswResultMgr::fehler(const QString& text)
{
    fFehler << text;
    qWarning("%s", qPrintable(text));
}

// Computes row by row of the definition and, within it, column by column from left to right. With
// nurUeberschriften the cells stay and only captions, page headings and texts are renewed.
void TEAGldAuswResultMgr::ReCalc(bool nurUeberschriften)
{
    if (!fRoot)
        return;
    // Every cell of every column from one snapshot of the books.
    const TEngineReadScope einSchnappschuss;
    // The replacement groups are kept per formula collection for one run only; passes of the same
    // run share them.
    fErsatzSummen.clear();
    if (!nurUeberschriften) {
        // Years read by an earlier computation are checked again: a posting since then makes
        // them rebuild, an unchanged one keeps its loaded rows.
        fCfg->Lmgr()->DropChanged();
        fZeilenKonten.clear();
        fFehler.clear();
        const std::function<void(TEAGldAuswResultRow*)> leeren = [&](TEAGldAuswResultRow* r) {
            // The column passes append one cell per row, so cells must start empty: only then is a
            // cell's index the number of its column.
            r->Items().clear();
            r->ZellMaximaVerwerfen();
            for (int i = 0; i < r->SubRows().Count(); ++i)
                leeren(r->SubRows().GetItem(i));
        };
        leeren(fRoot.get());
    }
    fLastIdx = 0;
    // Row numbers hold while the filter marks stand; each zero-filter run starts a generation.
    fNummerGeneration = ++fNummerGenerationen;
    // The deleter runs on every way out, an exception included, and ends the validity of cached
    // row numbers. The pointer itself is never freed; it only has to be non-null for the deleter
    // to be called.
    const std::unique_ptr<void, std::function<void(void*)>> ende(this, [this](void*) { fNummerGeneration = -1; });
    const int n = int(fKennz.size());
    const int c = int(fAuswertung.Spalten.size());
    for (int k = 0; k < n; ++k) {
        const QString prefix = QStringLiteral("%1/%2 ").arg(k).arg(n);
        if (!nurUeberschriften) {
            // Makes the first column pass determine the main column again, as the definition may
            // have changed since the last run.
            fHauptSpalte = -1;
            for (int i = 1; i <= c; ++i) {
                CurrWaitText = prefix + QStringLiteral("%1/%2").arg(i).arg(c);
                if (OnNewWaitText)
                    OnNewWaitText(*this);
                // Each pass names the accounts of its own rows, not those of the pass before.
                fLetzteKontoZeile = {};
                berechneSpalte(k, i - 1, false);
            }
            // The filter needs all columns of the entry, and the caption pass needs the filter:
            // numbers and counts of sub-rows may refer to visible rows only. The new generation
            // makes row numbers taken before the filter invalid.
            filterEintrag(k);
            fNummerGeneration = ++fNummerGenerationen;
        }
        if (fHauptSpalte < 0)
            bestimmeHauptSpalte();
        if (c > 0) {
            fLetzteKontoZeile = {};
            berechneSpalte(k, fHauptSpalte, true);
        }
    }
    if (fGesamtsumme)
        fGesamtsumme->Filtered = false;
    fRoot->Filtered = false;
    fNummerGeneration = ++fNummerGenerationen;
    // Comes last because text lines quote the main-column amounts of their sub-rows.
    textZeilen(fRoot.get());
}

// Decides whether the caption pass has to compute the line values at all. One page heading or one
// caption formula, in the structure or on the total, is enough; without them the pass works from
// the cells already present.
bool TEAGldAuswResultMgr::brauchtBeschriftungsWerte(const TEAGliederungEx& node) const
{
    for (const QString& h : fAuswertung.SeitenUeberschrift)
        if (!leereUeberschrift(h))
            return true;
    const std::function<bool(const TEAGliederungEx&)> formel = [&](const TEAGliederungEx& n) {
        if (!n.Bezeichnung_Formel.isEmpty())
            return true;
        for (const TEAGliederungEx* k : n.Lebende())
            if (formel(*k))
                return true;
        return false;
    };
    return formel(node) || (fGesamtsumme && !fGesamtsumme->gld()->Bezeichnung_Formel.isEmpty());
}

// One pass over one evaluation row. It sets the configuration, builds a formula library for the
// column's period, registers the variables and then either computes the cells or, with caption,
// writes names and page headings.
void TEAGldAuswResultMgr::berechneSpalte(int k, int col, bool caption)
{
    TEAGldAuswSpalteEx& spalte = *fAuswertung.Spalten[size_t(col)];
    if (fHauptSpalte < 0)
        bestimmeHauptSpalte();
    const std::optional<QString> koreFehlt = setzeDatenauswahl(spalte, k);
    const auto [von, bis] = BerechneVonBisDatum(spalte);
    fCfg->Buchungsjahr_ID = 0;
    fCfg->von_Datum = von.isValid() ? TDateTime::FromDate(von) : TDateTime(NullDateTime);
    fCfg->bis_Datum = bis.isValid() ? TDateTime::FromDate(bis) : TDateTime(NullDateTime);
    spalte.BezeichnungDatum = spalte.Rec.fDatumDrucken && von.isValid() ? EAGldAuswPeriodenText(von, bis) : QString();
    // Tells the display whether the column has a period at all; a column without one still gets a
    // cell in each row, with the amount 0.
    spalte.VisibleLautDatum = von.isValid();
    // Only a budget column reads the budget years; the others leave them unread.
    if (von.isValid() && bis.isValid())
        fCfg->Lmgr()->PreLoadBJ(fCfg->von_Datum, fCfg->bis_Datum, fCfg->Art == scaBudget || fCfg->Art == scaMengeBudget);
    if (fRoot->SubRows().Count() == 0)
        return;

    // Declared before the library because the variables registered there refer to it; locals are
    // destroyed in reverse order, so it outlives them.
    TPass p;
    p.k = k;
    p.col = col;
    p.caption = caption;
    p.spalte = &spalte;
    p.periode = von.isValid() && bis.isValid();
    TEAGliederungEx& node = *fKennz[size_t(k)];
    TEAGldSaldoAbfrage abfrage(std::make_unique<TAuswSaldoQuelle>(*fCfg));
    abfrage.SetPeriode(von, bis);
    TSaldoCacheCfgWithEAGld lib(node, abfrage);
    p.lib = &lib;
    // The formula collection's basis decides signed entries by its replacement groups.
    if (TEAGliederungEx* basis = node.Art() == gtBasis ? &node : node.BasisGliederung()) {
        // Building the replacement list is done once per formula collection and run, however many
        // columns use it.
        auto it = fErsatzSummen.constFind(basis);
        if (it == fErsatzSummen.cend())
            it = fErsatzSummen.insert(basis, basis->ErsatzGldSummenListe());
        abfrage.Quelle().SetErsatzGldSummen(*it);
    }
    TFormula& f = lib.Formula();
    f.AddSimpleObject(QStringLiteral("System"), TInstance(fSystem.get()));
    TEAGldResultSpalteInfo& si = *fSystem->SpalteInfo();
    // Columns are numbered from 1 for formulas; 0 marks the caption pass.
    si.Nr = caption ? 0 : col + 1;
    si.Von_Datum = fCfg->von_Datum;
    si.Bis_Datum = fCfg->bis_Datum;
    si.Bezeichnung = spalte.Rec.LBezeichnung();
    si.ZusatzBezeichnung = spalte.Bezeichnung2;
    si.KoreCode = spalte.KoreCode;
    si.KoreBezeichnung = spalte.KoreBezeichnung;
    si.DatumAlsBezeichnung = EAGldAuswPeriodenText(von, bis);
    // The data about the whole evaluation is filled once per evaluation row with its first column,
    // and the later columns and the caption pass read the same object.
    if (!caption && col == 0) {
        TEAGldResultAuswertungInfo& ai = *fSystem->AuswertungInfo();
        ai.Bezeichnung = fAuswertung.DruckBezeichnung;
        ai.Bezeichnung_Spaltendefinition = fAuswertung.SpaltenDruckBezeichnung;
        ai.Von_Datum = Aktuelles_Von_Datum.isValid() ? TDateTime::FromDate(Aktuelles_Von_Datum) : TDateTime(NullDateTime);
        ai.Bis_Datum = TDateTime::FromDate(fAktuellesDatum);
        koreInfo(fAuswertung.Zeilen.empty() ? nullptr : fAuswertung.OrigZeilenDaten.get(), spalte, ai);
    }
    const auto variable = [&](const char* name, Currency TPass::*feld) {
        // The lambda looks up the field each time a formula asks, so one registration serves all
        // rows of the pass.
        f.AddCalculatedVariable(QString::fromLatin1(name), [&p, feld](const QString&) { return TValueExtended::CreateAsCopy(Extended((p.*feld).ToDouble())); },
                                ftReal);
    };
    variable("Wert", &TPass::wert);
    variable("Wert2", &TPass::wert2);
    variable("Ergebnis", &TPass::ergebnis);
    variable("ErgebnisSumme", &TPass::ergebnisSumme);
    // A column's matchcode reads the current row's cell of that column; one not yet computed for
    // the row is an error of the formula that reads it.
    QSet<QString> namen;
    for (size_t j = 0; j < fAuswertung.Spalten.size(); ++j) {
        const QString mc = fAuswertung.Spalten[j]->Rec.LMatchcode();
        // With a repeated matchcode the first column keeps the name and the later ones cannot be
        // read by it.
        if (mc.isEmpty() || namen.contains(mc))
            continue;
        namen.insert(mc);
        f.AddCalculatedVariable(mc, [&p, j, mc](const QString&) -> std::unique_ptr<TValue> {
            TEAGldAuswResultItm* itm = p.aktuelleRow ? p.aktuelleRow->Item(int(j)) : nullptr;
            // A value pass may read columns to the left of its own only, as cells from there on
            // belong to passes still to come. The caption pass runs after all of them and may read
            // any column.
            if (!itm || (int(j) >= p.col && !p.caption))
                throw Exception(QStringLiteral("Die Spalte %1 ist für diese Zeile noch nicht berechnet.").arg(mc));
            return TValueExtended::CreateAsCopy(Extended(itm->Wert.ToDouble()));
        }, ftReal);
    }
    // Marker lines are left out of the running sums only in a layout of this kind, see
    // berechneZeile.
    p.formelLayout = node.Art() == gtAuswertung;
    if (koreFehlt && spalte.Rec.LSpezialspalte_Nr() != essBezeichnung && p.periode && !caption) {
        // A cost column without its selection says so in every cell, never shows 0 as a value.
        p.koreFehlt = koreFehlt;
        fehler(*p.koreFehlt);
    }
    // The caption pass reads line values only through caption formulas and page headings.
    if (p.periode && (!caption || brauchtBeschriftungsWerte(node)))
        lib.Berechne();

    // The pass's formula decides format conditions while its values are current.
    fEvalOptionFormula = &f;
    // Format conditions are decided through these two pointers to locals of this pass, so they are
    // valid only until it ends.
    fEvalOptionLib = &lib;
    lib.SetZweiteGliederung([this] { return formelsammlung(); });
    // Declared after the library and therefore run before its destruction, also when an exception
    // leaves the pass, so the manager never keeps a pointer to a library that is gone.
    const std::unique_ptr<void, std::function<void(void*)>> ende(this, [this](void*) {
        fEvalOptionFormula = nullptr;
        fEvalOptionLib = nullptr;
    });
    bedingungenVorab(k, col, caption, p.periode);

    TEAGldAuswResultItm* gesamt = nullptr;
    if (fGesamtsumme) {
        if (caption)
            gesamt = fGesamtsumme->Item(std::max(BezeichnungsSpalteIndex(), 0));
        else if (k > 0)
            gesamt = fGesamtsumme->Item(col);
        else {
            // The total gets its cell for this column with the first evaluation row; the following
            // rows add to that same cell.
            gesamt = fGesamtsumme->AddItem();
        }
    }
    if (caption) {
        TEAGldAuswResultRow* start = fKennz.size() == 1 ? (fGesamtsumme ? fGesamtsumme : fRoot.get()) : fEintragsZeilen[size_t(k)];
        beschrifteZeile(p, start, 0);
        // The total prints the page headings of its first entry, as it has no caption pass of its
        // own.
        if (k == 0 && fGesamtsumme && fGesamtsumme->SubRows().Count() > 0)
            fGesamtsumme->SeitenUeberschrift = fGesamtsumme->SubRows().GetItem(0)->SeitenUeberschrift;
        return;
    }
    Currency gemerkt;
    if (fKennz.size() == 1) {
        berechneZeile(p, fGesamtsumme ? fGesamtsumme : fRoot.get(), 0);
    } else {
        if (k == 0 && !fGesamtsumme)
            fRoot->AddItem();
        TEAGldAuswResultRow* r = fEintragsZeilen[size_t(k)];
        berechneZeile(p, r, 0);
        // What an evaluation row contributes to the total is the cell of its first sub-row, not
        // its own cell. With 250.00 and 100.00 there for two rows, the total column shows 350.00.
        if (r->SubRows().Count() > 0)
            if (TEAGldAuswResultItm* itm = r->SubRows().GetItem(0)->Item(col))
                gemerkt = itm->Wert;
    }
    if (gesamt) {
        gesamt->Wert += gemerkt;
        // The total's format options are evaluated once, after the last row has been added, with
        // Wert and Ergebnis set to the finished sum.
        if (fGesamtsumme->gld() && k == int(fKennz.size()) - 1 && p.periode) {
            p.aktuelleRow = fGesamtsumme;
            p.wert = p.ergebnis = gesamt->Wert;
            EvalOptionen(fGesamtsumme, gesamt);
        }
    }
}

// Sub-rows are computed first and their cells added up, but that sum only feeds the variable
// ErgebnisSumme. The row's own amount comes from the library and the column formula. The return
// value is the amount stored in the cell.
Currency TEAGldAuswResultMgr::berechneZeile(TPass& p, TEAGldAuswResultRow* row, int level)
{
    row->Level = level;
    Currency summe;
    for (int i = 0; i < row->SubRows().Count(); ++i) {
        TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
        if (s == fGesamtsumme && fKennz.size() > 1)
            continue;
        const Currency v = berechneZeile(p, s, level + 1);
        // In a formula layout a marker line controls the output and is no amount of its own, so it
        // does not count.
        if (!(p.formelLayout && istMarker(s)))
            summe += v;
    }
    // Set after the loop, since each sub-row used the same pass fields for its own values.
    p.ergebnisSumme = summe;
    p.aktuelleRow = row;
    zeileInfo(row);
    QString rowText;
    bool hatText = false;
    QString zellFehler;
    TEAGliederungEx* g = row->gld();
    p.wert = Currency();
    if (g && p.periode) {
        const TEAGldZeilenwert& lw = p.lib->Wert(*g);
        if (lw.fehler)
            zellFehler = lw.meldung;
        p.wert = Currency::FromDouble(lw.wert);
    }
    p.ergebnis = p.wert;
    const QString spaltenFormel = p.spalte->Formel.trimmed();
    p.wert2 = Currency();
    // The line's second formula supplies Wert2 for the column formula. A text result is kept only
    // if the column shows Wert2 itself; in other columns Wert2 stays 0.
    if (g && p.periode && !g->Formel2.trimmed().isEmpty()) {
        try {
            const TFormelErgebnis e = auswerten(p.lib->Formula(), g->Formel2);
            if (e.istText) {
                if (istWert2(spaltenFormel)) {
                    rowText = e.text;
                    hatText = true;
                }
            } else {
                p.wert2 = e.wert;
            }
        } catch (const Exception& e) {
            // A faulty second formula marks only the cells that show it. Columns with another
            // formula are computed with Wert2 as 0 and report nothing here.
            if (istWert2(spaltenFormel))
                zellFehler = QStringLiteral("Formelfehler in \"%1\" (%2): %3").arg(g->BezeichnungEff(), g->Formel2, e.Message());
        }
    }
    Currency wert;
    if (!g) {
        wert = Currency();
    } else if (!p.periode) {
        wert = Currency();
    } else if (istWert2(spaltenFormel)) {
        wert = p.wert2;
    } else if (istWert(spaltenFormel) || spaltenFormel.isEmpty() || hatText) {
        wert = p.wert;
    } else {
        try {
            const TFormelErgebnis e = auswerten(p.lib->Formula(), spaltenFormel);
            if (e.istText) {
                // The text is what the cell shows, while the line's amount stays behind it for
                // sums, filters and limits.
                wert = p.wert;
                rowText = e.text;
                hatText = true;
            } else {
                wert = e.wert;
            }
        } catch (const Exception& e) {
            // The cell shows the error and the log says which row and column failed.
            zellFehler = QStringLiteral("Formelfehler in Spalte \"%1\", Zeile \"%2\" (%3): %4")
                             .arg(p.spalte->Rec.LBezeichnung(), g->BezeichnungEff(), spaltenFormel, e.Message());
        }
    }
    // From here on Ergebnis means the result of the column formula; before, it equalled Wert. The
    // format options evaluated below see the new value.
    p.ergebnis = wert;
    // The column's missing cost accounting was logged once for the column.
    const bool ohneKore = p.koreFehlt && g;
    if (ohneKore)
        zellFehler = *p.koreFehlt;
    // Appended also when there is no period, no line or an error, because a row that left out a
    // cell would shift all its later columns.
    TEAGldAuswResultItm* itm = row->AddItem();
    // A failed cell counts as 0, so one error does not distort the sums above with a half-computed
    // amount.
    itm->Wert = zellFehler.isEmpty() ? wert : Currency();
    itm->Fehler = zellFehler;
    if (!zellFehler.isEmpty() && !ohneKore)
        fehler(zellFehler);
    if (p.periode && (level == 0 || row->RowType == ertKoreInfo)) {
        for (int h = 0; h < 4; ++h) {
            // Headings 1 to 3 are evaluated on the top row of the pass, heading 4 on the
            // evaluation row, where the row information names its cost centre or cost object.
            // GetHasHeader looks for them in the row given by UeberschriftQuelle.
            if (h < 3 ? level != 0 : row->RowType != ertKoreInfo)
                continue;
            const QString& formel = p.spalte->Ueberschrift[size_t(h)];
            if (leereUeberschrift(formel))
                continue;
            try {
                const TFormelErgebnis e = auswerten(p.lib->Formula(), formel);
                itm->UeberschriftEff[size_t(h)] = e.istText ? e.text : e.wert.ToString();
            } catch (const Exception& e) {
                fehler(QStringLiteral("Formelfehler in Überschrift %1 der Spalte \"%2\" (%3): %4").arg(h + 1).arg(p.spalte->Rec.LBezeichnung(), formel, e.Message()));
            }
        }
    }
    if (hatText)
        itm->StrWert = rowText;
    // Comes after the cell is complete, as the options read its amount and text.
    if (g && p.periode)
        EvalOptionen(row, itm);
    return itm->Wert;
}

// Writes names and page headings after all columns of the evaluation row are computed. Sub-rows
// come first, so that the last account line in the row information is the same as in the value
// passes.
void TEAGldAuswResultMgr::beschrifteZeile(TPass& p, TEAGldAuswResultRow* row, int level)
{
    row->Level = level;
    for (int i = 0; i < row->SubRows().Count(); ++i) {
        TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
        if (s == fGesamtsumme && fKennz.size() > 1)
            continue;
        beschrifteZeile(p, s, level + 1);
    }
    p.aktuelleRow = row;
    zeileInfo(row);
    TEAGliederungEx* g = row->gld();
    if (g) {
        const TEAGldAuswResultItm* haupt = row->Item(fHauptSpalte);
        p.wert = haupt ? haupt->Wert : Currency();
        const Currency w = p.wert;
        // The sign of the main column chooses the name: below 0 the negative one, above 0 the
        // effective one, at 0 the name from the record. If that is empty, the effective name is
        // used.
        row->Bezeichnung = w < Currency() ? g->NegativBezeichnungEff() : w != Currency() ? g->BezeichnungEff() : g->Rec().LBezeichnung();
        if (row->Bezeichnung.isEmpty())
            row->Bezeichnung = g->BezeichnungEff();
        if (!g->Bezeichnung_Formel.isEmpty() && p.periode) {
            try {
                const TFormelErgebnis e = auswerten(p.lib->Formula(), g->Bezeichnung_Formel);
                // A formula that yields a number does not change the caption, and one that fails
                // is logged and leaves the name chosen above.
                if (e.istText)
                    row->Bezeichnung = e.text;
            } catch (const Exception& e) {
                fehler(QStringLiteral("Formelfehler in der Bezeichnung von \"%1\" (%2): %3").arg(g->BezeichnungEff(), g->Bezeichnung_Formel, e.Message()));
            }
        }
    }
    for (int h = 0; h < 3; ++h) {
        const QString& formel = fAuswertung.SeitenUeberschrift[size_t(h)];
        row->SeitenUeberschrift[size_t(h)].clear();
        if (leereUeberschrift(formel))
            continue;
        try {
            const TFormelErgebnis e = auswerten(p.lib->Formula(), formel);
            row->SeitenUeberschrift[size_t(h)] = e.istText ? e.text : e.wert.ToString();
        } catch (const Exception&) {
            // An unreadable page heading stays empty.
        }
    }
    // Page heading 4 names the evaluation row's cost centre or cost object.
    row->SeitenUeberschrift[3].clear();
    if (fAuswertung.Ueberschrift4 && row->AuswertungZeile) {
        QStringList teile {row->AuswertungZeile->KoreCode, row->AuswertungZeile->KoreBezeichnung};
        // Empty parts are dropped, so a sum line without a code shows its name without a leading
        // space.
        teile.removeAll(QString());
        row->SeitenUeberschrift[3] = teile.join(u' ');
    }
}

void TEAGldAuswResultMgr::zeileInfo(const TEAGldAuswResultRow* row)
{
    // A row without account line keeps the account number of the last one before it.
    if (row->gld() && row->gld()->Rec().fIstDaten)
        fLetzteKontoZeile = {row->gld(), row->GldBezeichnung()};
    // Hands over a callback that fills the information from the row. The account line is captured
    // by value because the member moves on with the next row; the row is captured by pointer,
    // which is why FreeRoot withdraws the callback.
    fSystem->ZeileInfoFuellen([this, row, konto = fLetzteKontoZeile](TEAGldResultZeileInfo& zi) { zeileInfoFuellen(row, konto, zi); });
}

void TEAGldAuswResultMgr::zeileInfoFuellen(const TEAGldAuswResultRow* row, const TKontoZeile& kontoZeile, TEAGldResultZeileInfo& zi)
{
    const TEAGliederungEx* g = row->gld();
    zi.Level = row->Level;
    zi.FormatLevel = g ? row->FormatLevel() : 0;
    zi.Nummerierung = row->nummerierungLautAusgabe();
    const TEAGldAuswResultRowList& subs = row->SubRows();
    // When the output is filtered, the first and last sub-numbers refer to rows that are really
    // shown.
    const int n = AusgabeUsesFilter ? subs.GetVisibleCount() : subs.Count();
    const auto unter = [&](int i) { return AusgabeUsesFilter ? subs.GetItemVisible(i) : subs.GetItem(i); };
    zi.ErsteUnterNummerierung = n > 0 ? unter(0)->nummerierungLautAusgabe() : QString();
    zi.LetzteUnterNummerierung = n > 0 ? unter(n - 1)->nummerierungLautAusgabe() : QString();
    const TEAGldAuswZeileEx* az = row->AuswertungZeile;
    zi.KoreCode = az ? az->KoreCode : QString();
    zi.KoreBezeichnung = az ? az->KoreBezeichnung : QString();
    zi.ProfitcenterSummeCode = az ? az->ProfitcenterSummeCode : QString();
    zi.ProfitcenterSummeBezeichnung = az ? az->ProfitcenterSummeBezeichnung : QString();
    zi.Konto_IDs = g ? zeilenKonten(*g).ids : QString();
    // Before the first account line of a pass nothing is assigned, so the account fields keep
    // whatever state the object came with.
    if (kontoZeile.gld) {
        zi.KontoCode = zeilenKonten(*kontoZeile.gld).ktonr;
        zi.KontoBezeichnung = kontoZeile.bezeichnung;
    }
    // Positions count from 1: a structure line gives its place in the structure, a row without one
    // its place among its siblings, and the root 1.
    if (g)
        zi.Position = row->GldPosition() + 1;
    else
        zi.Position = row->Parent() ? row->Parent()->SubRows().IndexOf(row) + 1 : 1;
}

// Remembers the account ids and number per line, so the account record is read once per line and
// computation and not for every column. The reference points into the hash and may become invalid
// with the next insertion, so callers copy the strings at once.
const TEAGldAuswResultMgr::TZeilenKonten& TEAGldAuswResultMgr::zeilenKonten(const TEAGliederungEx& g)
{
    auto it = fZeilenKonten.constFind(&g);
    if (it != fZeilenKonten.cend())
        return *it;
    TZeilenKonten t;
    if (g.Rec().fIstDaten) {
        const int32_t id = g.Rec().fKonto_ID;
        t.ids = QString::number(id);
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        t.ktonr = k.GetPB()->status() == 0 ? k.LKtonr() : QString();
    } else {
        // A sum line lists the ids of all its accounts and has no account number of its own.
        t.ids = g.KontoIDListe().join(u',');
    }
    return *fZeilenKonten.insert(&g, t);
}

// ---------------------------------------------------------------- zero filter and text lines

void TEAGldAuswResultMgr::filterEintrag(int k)
{
    TEAGldAuswResultRow* oben = fGesamtsumme ? fGesamtsumme : fRoot.get();
    const int bis = fGesamtsumme ? std::min(k + 1, oben->SubRows().Count()) : oben->SubRows().Count();
    // fLastIdx carries on from the previous call, so a row is not filtered twice. Under a grand
    // total the bound k + 1 leaves the rows behind index k for later calls.
    for (; fLastIdx < bis; ++fLastIdx) {
        TEAGldAuswResultRow* r = oben->SubRows().GetItem(fLastIdx);
        if (r->Filtered)
            continue;
        const TEAGldAuswResultRow* vorige = fLastIdx > 0 ? oben->SubRows().GetItem(fLastIdx - 1) : nullptr;
        filterZeile(r, true, vorige && vorige->Filtered, false);
    }
}

// Decides from the bottom up whether a row is left out. It stays as soon as one sub-row stays;
// otherwise its own cells in the filter columns decide. Marker rows without a kept sub-row remain
// filtered whatever their amounts are.
bool TEAGldAuswResultMgr::filterZeile(TEAGldAuswResultRow* row, bool oberste, bool vorigeGefiltert, bool markeDerEltern)
{
    const auto filterSpalteNichtNull = [&](const TEAGldAuswResultRow* r) {
        for (size_t j = 0; j < r->Items().size() && j < fAuswertung.Spalten.size(); ++j)
            if (fAuswertung.Spalten[j]->Rec.fFilterSpalte && r->Items()[j]->Wert != Currency())
                return true;
        return false;
    };
    row->Filtered = true;
    bool marke = false;
    bool vorige = false;
    for (int i = 0; i < row->SubRows().Count(); ++i) {
        TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
        // Each sub-row learns whether its predecessor was filtered and how the last marker before
        // it decided, so the order of the lines is part of the rule.
        filterZeile(s, false, vorige, marke);
        vorige = s->Filtered;
        const QString name = markerName(s);
        if (name == QLatin1String("FILTER")) {
            // A FILTER line takes effect on the siblings behind it until the next marker: an
            // amount of 0 in the main column sets the mark. FILTERZEILE below does the same but
            // looks at all filter columns.
            if (const TEAGldAuswResultItm* h = s->Item(fHauptSpalte))
                marke = h->Wert == Currency();
        } else if (name == QLatin1String("FILTERZEILE")) {
            marke = !filterSpalteNichtNull(s);
        }
        if (!s->Filtered)
            row->Filtered = false;
    }
    if (!oberste && AusgabeUsesFilter) {
        // Filtered rows are really removed here, from the back so that the indexes ahead stay
        // right. Rows directly below the root or the total are only marked, and lines with an
        // exact marker are kept.
        for (int i = row->SubRows().Count() - 1; i >= 0; --i) {
            const TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
            if (s->Filtered && !s->MarkerExakt())
                row->SubRows().Remove(i);
        }
    }
    if (row->Filtered && !istMarker(row)) {
        const TEAGliederungEx* g = row->gld();
        // A text line has no amounts to judge by: it follows either the row before it or the last
        // marker among its siblings.
        if (g && g->Rec().LExtDatenArt_Nr() == eaaText)
            row->Filtered = g->Rec().fExtUsePrevFilter ? vorigeGefiltert : markeDerEltern;
        else if (!marke)
            row->Filtered = !filterSpalteNichtNull(row);
    }
    return row->Filtered;
}

void TEAGldAuswResultMgr::textZeilen(TEAGldAuswResultRow* row)
{
    // A text line's sub-rows only supply amounts for its placeholders and are not processed as
    // texts themselves, so the descent ends here.
    const TEAGliederungEx* g = row->gld();
    if (g && g->Rec().LExtDatenArt_Nr() == eaaText) {
        QString t = g->Beschreibung;
        for (int i = 0; i < row->SubRows().Count(); ++i) {
            const TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
            if (!s->gld())
                continue;
            const TEAGldAuswResultItm* h = s->Item(fHauptSpalte);
            const QString betrag = h ? QLocale(QLocale::German).toString(h->Wert.ToDouble(), 'f', 2) : QString();
            // Each sub-row's name in square brackets is replaced by its main-column amount: 1234.5
            // for "Umsatz" turns "[Umsatz]" into "1.234,50". A placeholder without a matching
            // sub-row remains in the text, and one whose sub-row has no such cell becomes empty.
            t.replace(u'[' + s->gld()->BezeichnungEff() + u']', betrag);
        }
        row->Text = t;
    } else {
        row->Text.clear();
        for (int i = 0; i < row->SubRows().Count(); ++i)
            textZeilen(row->SubRows().GetItem(i));
    }
    // A plain version is kept beside the formatted one; text that does not look like markup is
    // taken over unchanged.
    row->Text_Unf = row->Text.isEmpty() ? QString()
                    : Qt::mightBeRichText(row->Text) ? QTextDocumentFragment::fromHtml(row->Text).toPlainText()
                                                     : row->Text;
}

// ---------------------------------------------------------------- look-ups

Currency TEAGldAuswResultMgr::grenzwert(int column, bool maximum) const
{
    // Rows of hidden lines take no part; rows without line do.
    Currency m = Currency::FromRaw(maximum ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max());
    const std::function<void(const TEAGldAuswResultRow*)> walk = [&](const TEAGldAuswResultRow* r) {
        const TEAAuswResultVisible v = r->gld() ? AuswResultVisible(r->gld()) : eavExpanded;
        if (v == eavExpanded || v == eavVisible)
            if (const TEAGldAuswResultItm* i = r->Item(column))
                m = maximum ? std::max(m, i->Wert) : std::min(m, i->Wert);
        // The sub-rows of a hidden line are still visited and judged by their own state. If no row
        // takes part, the starting extreme comes back, so callers must be prepared for it.
        for (int i = 0; i < r->SubRows().Count(); ++i)
            walk(r->SubRows().GetItem(i));
    };
    if (fRoot)
        walk(fRoot.get());
    return m;
}

Currency TEAGldAuswResultMgr::MaxValue(int column) const { return grenzwert(column, true); }
Currency TEAGldAuswResultMgr::MinValue(int column) const { return grenzwert(column, false); }

// Headings sit on the row where a value pass started. With one evaluation row that is the root;
// with several it is the first of them, which lies below the total if there is one.
const TEAGldAuswResultRow* TEAGldAuswResultMgr::UeberschriftQuelle() const
{
    if (!fRoot)
        return nullptr;
    const TEAGldAuswResultRow* quelle = fRoot.get();
    if (fKennz.size() != 1 && fRoot->SubRows().Count() > 0) {
        quelle = fRoot->SubRows().GetItem(0);
        if (quelle == fGesamtsumme && quelle->SubRows().Count() > 0)
            quelle = quelle->SubRows().GetItem(0);
    }
    return quelle;
}

// True as soon as one column has a text for the heading, so it is meaningful only after a value
// pass has filled the cells.
bool TEAGldAuswResultMgr::GetHasHeader(int index) const
{
    const TEAGldAuswResultRow* quelle = UeberschriftQuelle();
    if (!quelle)
        return false;
    for (const auto& i : quelle->Items())
        if (!i->GetUeberschriftEff(index).isEmpty())
            return true;
    return false;
}

// Sets the flag on every row of the tree, so a print filter can start from a known state.
void TEAGldAuswResultMgr::SetDruckFilterVisible(bool visible)
{
    const std::function<void(TEAGldAuswResultRow*)> walk = [&](TEAGldAuswResultRow* r) {
        r->DruckFilterVisible = visible;
        for (int i = 0; i < r->SubRows().Count(); ++i)
            walk(r->SubRows().GetItem(i));
    };
    if (fRoot)
        walk(fRoot.get());
}

// Counts the filled ones among headings 1 to 3 and not the highest number: with headings 1 and 3
// filled the result is 2. Heading 4 is not included.
int TEAGldAuswResultMgr::HeaderCount() const
{
    int n = 0;
    for (int i = 1; i <= 3; ++i)
        n += GetHasHeader(i) ? 1 : 0;
    return n;
}
