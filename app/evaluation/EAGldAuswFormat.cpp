// The format sets of an evaluation result: the engine's basic, stored, current and heading sets
// with their caches, the conditions decided while a cell's values are current, and what rows and
// cells derive from their sets (cell text, indentation, font size, border widths).

#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGldAuswDefinition.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldNamensliste.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <algorithm>

namespace {

// Set groups follow the record's number; any number other than column or row counts as basic.
// GetCachedEAFormat can ask only after loading, since the number stands in the loaded record.
TEAFormatgruppeInt gruppeVon(const TEAFormatierung& rec)
{
    switch (rec.LFormatGruppe_Nr()) {
    case eafSpalte: return efgiSpalte;
    case eafReihe: return efgiReihe;
    default: return efgiBasis;
    }
}

// Conditions a set meets before any value was computed for it count as not met, so that reading
// such a set never asks for an answer nobody gave.
void unbeantwortetAlsNein(TEAFormatMgr& m, TEAFormatEvalResults& antworten)
{
    // The set's level, column level and result GUID select which conditions are collected, so they
    // have to be assigned before this call. Answers already in the map stay as they are; just the
    // gaps are filled with false.
    QStringList b;
    m.FillEvalOptions(m.CurrLevel, m.CurrColLevel, m.CurrResultGUID, b);
    for (const QString& x : b)
        if (!antworten.contains(x))
            antworten.insert(x, false);
}

// For sets that belong to no cell: the map of negative answers passes into the set's ownership. A
// cell's set instead reads a map that its result item keeps.
void ohneAntworten(TEAFormatMgr& m)
{
    auto a = std::make_unique<TEAFormatEvalResults>();
    unbeantwortetAlsNein(m, *a);
    m.OwnEvalOptionResults(std::move(a));
}

// The answers a cell's conditions gave, in a fixed order, so that cells answering alike find one
// shared resolution. Conditions are formulas: a separator no formula holds keeps them apart.
QString bedingungsSchluessel(const TEAFormatEvalResults& antworten)
{
    if (antworten.isEmpty())
        return {};
    QStringList teile;
    teile.reserve(antworten.size());
    // Sorting makes the key independent of the map's own order. With "A>1" met and "B=2" not met
    // the parts are "1A>1" and "0B=2", and the key begins with "0B=2" whichever of them was
    // decided first.
    for (auto it = antworten.constBegin(); it != antworten.constEnd(); ++it)
        teile << (it.value() ? u'1' : u'0') + it.key();
    teile.sort();
    return teile.join(QChar(0x1F));
}

// The display kinds that show an amount or a percentage; GetMaxFontSize lets no other cells raise
// a row's font size.
bool istBetragsArt(TEAFormatierungAnzeigeArt a)
{
    return a == faaTextBetragOderProzent || a == faaTextBetrag || a == faaTextProzent || a == faaTextAenderungsprozent;
}

// A line of an expanded layout is known by its path in the result.
QString resultGUID(const TEAGliederungEx* g) { return !g ? QString() : g->MyResultGUID.isEmpty() ? g->MyGUID() : g->MyResultGUID; }

} // namespace

// ---------------------------------------------------------------- engine

TEAFormatMgr* TEAGldAuswResultMgr::DefaultFormat()
{
    if (!fDefaultFormat) {
        fDefaultFormat = TEAFormatMgr::CreateEADefaultFormat();
        // The callback captures the manager, which owns the set, so the set may not be used beyond
        // the manager's lifetime.
        fDefaultFormat->SetOnEvalBedingung([this](const QString& b) { return EvalBedingung(b); });
    }
    return fDefaultFormat.get();
}

// One list holds two kinds of entries: stored sets, which have a record and level -9999, and
// current sets, which have no record of their own and chain a stored set with a custom one.
// Callers get a current set as a plain pointer; it stays valid until the cache is cleared or, if
// it carries a custom set, until the custom sets are dropped. Format ID 0 means that no stored
// format is named.
TEAFormatMgr* TEAGldAuswResultMgr::GetCachedEAFormat(int32_t formatID, TEAFormatMgr* custom)
{
    TEAFormatMgr* gespeichert = nullptr;
    if (formatID != 0) {
        for (const auto& m : fEAFormatierungCache)
            if (m->CurrLevel == -9999 && m->EAFormatierungEx() && int32_t(m->EAFormatierungEx()->Rec()->fID) == formatID) {
                gespeichert = m.get();
                break;
            }
        if (!gespeichert) {
            auto m = std::make_unique<TEAFormatMgr>(efgiBasis, QStringLiteral("Cached DB"));
            try {
                m->LoadFromDB(formatID);
                // The set was created as a basic one because its real group is known only now; the
                // current set built further down takes its group from here.
                m->SetFormatGruppe(gruppeVon(*m->EAFormatierungEx()->Rec()));
                gespeichert = m.get();
                fEAFormatierungCache.push_back(std::move(m));
            } catch (const Exception& e) {
                // A line or column naming a removed format shows with the formats around it.
                const QString text = QStringLiteral("Die Formatierung %1 fehlt: %2").arg(formatID).arg(e.Message());
                // A failed load leaves nothing in the cache, so a later request for the same ID
                // goes to the database again. This check keeps the log at one entry per message
                // text.
                if (!fFehler.contains(text))
                    fehler(text);
            }
        }
    }
    if (!gespeichert && !custom)
        return nullptr;
    // A current set is found by the identity of its two parts, not by their content: lines naming
    // the same stored format share one set, while two custom sets with equal options get one each.
    for (const auto& m : fEAFormatierungCache)
        if (!m->EAFormatierungEx() && m->Vorgaenger() == gespeichert && m->CurrLevel == 0 && m->CustomFormat() == custom)
            return m.get();
    // The group comes from the stored set, or from the custom one if no stored set is there. The
    // return above guarantees that at least one of them exists.
    auto m = std::make_unique<TEAFormatMgr>(gespeichert ? gespeichert->FormatGruppe() : custom->FormatGruppe(), QStringLiteral("Cached Curr"));
    m->CurrLevel = 0;
    m->CurrColLevel = 1;
    m->SetVorgaenger(gespeichert);
    m->SetCustomFormat(custom);
    fEAFormatierungCache.push_back(std::move(m));
    return fEAFormatierungCache.back().get();
}

// An index outside the columns gives null, among them the -1 that stands for the caption; the
// heading set then has no column predecessor.
TEAFormatMgr* TEAGldAuswResultMgr::SpaltenEAFormatierung(int column)
{
    if (column < 0 || column >= int(fAuswertung.Spalten.size()))
        return nullptr;
    const TEAGldAuswSpalteEx& s = *fAuswertung.Spalten[size_t(column)];
    return GetCachedEAFormat(s.Rec.fEAFormatierung_ID, s.CustomFormat.get());
}

// Finds the row whose heading set the column headings inherit. With one entry in fKennz that is
// the root's first row. Otherwise it lies one level deeper, and a leading grand total adds
// another: root, total, its first row, that row's first row. An empty level on the way gives null.
const TEAGldAuswResultRow* TEAGldAuswResultMgr::ersteDatenzeile() const
{
    if (!fRoot || fRoot->SubRows().Count() == 0)
        return nullptr;
    const TEAGldAuswResultRow* erste = fRoot->SubRows().GetItem(0);
    if (fKennz.size() == 1)
        return erste;
    if (erste == fGesamtsumme) {
        if (erste->SubRows().Count() == 0)
            return nullptr;
        erste = erste->SubRows().GetItem(0);
    }
    return erste->SubRows().Count() > 0 ? erste->SubRows().GetItem(0) : nullptr;
}

TEAFormatMgr* TEAGldAuswResultMgr::SpaltenHeaderEAFormatierung(int column, int headerNr, int kennzNr)
{
    // Headings 1 to 3 look the same for every kennzNr, so the key replaces it by -1 and they share
    // one set per column; heading 4 gets one per number. Column 2 with kennzNr 5 gives "2_-1",
    // level -1 and column level 2 for heading 1, but "2_5", level -4 and column level 6 for
    // heading 4. bedingungenVorab passes the same level pairs, so both places have to change
    // together.
    const QString key = QString::number(column) + u'_' + QString::number(headerNr <= 3 ? -1 : kennzNr);
    const int level = -headerNr;
    const int colLevel = headerNr <= 3 ? headerNr + 1 : 6;
    for (const auto& m : fSpaltenHeaderEAFormatierungCache)
        if (m->CacheInfo == key && m->CurrLevel == level && m->CurrColLevel == colLevel)
            return m.get();
    auto m = std::make_unique<TEAFormatMgr>(efgiZelle, QStringLiteral("Zelle (Header) Format"));
    m->CurrFuer = effAllgemein;
    m->CurrFuer2 = column == -1 || column == BezeichnungsSpalteIndex() ? ef2Bezeichnung : ef2Werte;
    m->CurrLevel = level;
    m->CurrColLevel = colLevel;
    m->CacheInfo = key;
    m->SetVorgaenger(DefaultFormat());
    m->SetVorgaengerCol(SpaltenEAFormatierung(column));
    // The row predecessor is looked up once, when the set is created. A heading set requested
    // before there are rows keeps its chain without one until the heading cache is cleared.
    if (const TEAGldAuswResultRow* r = ersteDatenzeile())
        m->SetVorgaengerRow(r->GetFormatierung(effUeberschrift));
    // Until EvalFormatOptionen brings real answers, the heading's conditions count as not met.
    // Levels and predecessors have to be in place by now, because they determine which conditions
    // exist.
    ohneAntworten(*m);
    fSpaltenHeaderEAFormatierungCache.push_back(std::move(m));
    return fSpaltenHeaderEAFormatierungCache.back().get();
}

// Keeps the sets and makes what was derived from them stale: cells compare their resolved options
// with this version, rows their border widths, and EvalBedingung its translated conditions. The
// shared resolutions are emptied here because their keys carry no version.
void TEAGldAuswResultMgr::InvalidateFormatCache()
{
    ++fFormatCacheVersion;
    fGeteilteZellFormate.clear();
}

void TEAGldAuswResultMgr::ClearEAFormatierungCache()
{
    // Row, cell and heading sets chain over the cached ones and go with them.
    if (fRoot)
        fRoot->FormateVerwerfen();
    fSpaltenHeaderEAFormatierungCache.clear();
    fEAFormatierungCache.clear();
    // The keys of the shared resolutions contain the addresses of sets. Once those sets are gone,
    // a new set could get an old address and find a resolution that belongs to another format.
    fGeteilteZellFormate.clear();
}

// Drops what may point to a custom set, so it belongs before such a set is replaced or destroyed.
// Stored sets and current sets without a custom part stay, which saves reading them from the
// database again.
void TEAGldAuswResultMgr::customFormateVerwerfen()
{
    if (fRoot)
        fRoot->FormateVerwerfen();
    fSpaltenHeaderEAFormatierungCache.clear();
    fGeteilteZellFormate.clear();
    std::erase_if(fEAFormatierungCache, [](const auto& m) { return m->CustomFormat() != nullptr; });
}

void TEAGldAuswResultMgr::SaveEAFormatierungen()
{
    for (const auto& m : fEAFormatierungCache)
        if (m->CurrLevel == -1)
            m->SaveToDB();
}

void TEAGldAuswResultMgr::SaveCustomEAFormatierungen()
{
    // Only an evaluation of one row keeps its row's own set; a row without one has nothing.
    if (fAuswertung.Zeilen.size() != 1 || fAuswertung.ID == 0)
        return;
    TEAFormatMgr* custom = fAuswertung.Zeilen.front()->CustomFormat.get();
    if (!custom || !custom->EAFormatierungEx())
        return;
    // The options as edited on screen go into the set's records first.
    custom->WriteToRecordEx();
    // The stored evaluation read afresh takes the set as shown and is written whole, so that
    // the row names the set it keeps and nothing the widening made in memory is stored.
    TEAGldAuswDefinition def;
    if (!def.Load(fAuswertung.ID) || def.Zeilen().empty())
        throw Exception(QStringLiteral("Die Auswertung \"%1\" ist nicht mehr vorhanden.").arg(fAuswertung.Bezeichnung));
    def.Zeilen().front()->Format = TEAGldAuswDefinition::FormatKopie(custom->EAFormatierungEx());
    def.Save();
    // An evaluation that is itself a stored template hands its columns and set on to it.
    if (const QString ordner = def.VorbildOrdner(); !ordner.isEmpty()) {
        // The writer is a hook that may be unset. The evaluation itself has been stored by this
        // point, so the exception concerns the template alone.
        if (!EAGldAuswVorbildSchreiben())
            throw Exception(QStringLiteral("Das Schreiben der Vorlage ist in dieser Version noch nicht verfügbar."));
        EAGldAuswVorbildSchreiben()(def, ordner);
    }
}

TEAGliederungEx* TEAGldAuswResultMgr::formelsammlung()
{
    if (!fFormelsammlungGelesen) {
        // Marked as read before the attempt, so a failed load is not repeated for each condition;
        // later calls then return null, which callers have to expect.
        fFormelsammlungGelesen = true;
        auto fs = std::make_unique<TEAGliederungEx>();
        fs->NoSyncAfterLoad = true;
        if (fs->Laden(gtFormeln, 1))
            fFormelsammlung = std::move(fs);
    }
    return fFormelsammlung.get();
}

// Decides one condition against the values current at this moment. The translated text is kept per
// condition, the answer is not, since the next cell can give another one. Failures leave as
// exceptions; EvalOptionen and EvalFormatOptionen turn them into a logged "not met".
bool TEAGldAuswResultMgr::EvalBedingung(const QString& bedingung)
{
    if (!fEvalOptionFormula)
        throw EAssertionFailed(QStringLiteral("Formatbedingungen werden nur während der Berechnung ausgewertet."));
    if (fFormatTranslateVersion != fFormatCacheVersion) {
        fFormatTranslate.clear();
        fFormatTranslateVersion = fFormatCacheVersion;
    }
    auto it = fFormatTranslate.constFind(bedingung);
    if (it == fFormatTranslate.cend()) {
        // The lines of the evaluated structures by their matchcodes, then those of the formula
        // collection that the condition editor offers.
        QHash<QString, QString> namen = matchcodeNamen();
        if (TEAGliederungEx* fs = formelsammlung()) {
            try {
                const TEAGldNamensliste liste = EAGldNamensliste(*fs);
                // Names of the evaluated structures take precedence: an entry of the collection is
                // added only if its upper-case name is still free. If the collection's names fail
                // to load, the condition is translated with the names gathered so far.
                for (auto n = liste.cbegin(); n != liste.cend(); ++n)
                    if (!namen.contains(n.key().toUpper()))
                        namen.insert(n.key().toUpper(), n->identifier);
            } catch (const Exception& e) {
                fehler(QStringLiteral("Die Namen der Formelsammlung: %1").arg(e.Message()));
            }
        }
        it = fFormatTranslate.insert(bedingung, EAGldFormelUebersetzen(bedingung, namen));
    }
    TFormula& f = *fEvalOptionFormula;
    // The formula object takes the text without a leading equals sign, so "=A>5" is set as "A>5".
    f.SetFormula(it->startsWith(u'=') ? it->mid(1) : *it);
    try {
        f.Eval();
    } catch (const Exception&) {
        // A line of the formula collection outside the evaluated structure gets its value once
        // per column; a condition failing with it fails as it is.
        if (!fEvalOptionLib || !fEvalOptionLib->ZweiteBerechnen())
            throw;
        // The text is set anew before the second attempt, which happens only if ZweiteBerechnen
        // reports success; otherwise the first exception goes on to the caller.
        f.SetFormula(it->startsWith(u'=') ? it->mid(1) : *it);
        f.Eval();
    }
    // Only a real truth value counts. A condition that yields a number, such as 1, is refused
    // instead of being read as true.
    auto* b = dynamic_cast<TValueBoolean*>(f.Result());
    if (!b)
        throw EConvertError(QStringLiteral("Die Bedingung \"%1\" ergibt keinen Wahrheitswert.").arg(bedingung));
    return b->GetAsBoolean();
}

// Has to run while the cell's values are current, because the answers are stored with the cell and
// read much later. GetFormatierung gives the cell's set a plain pointer to the stored map, so this
// belongs before the first request for that set.
void TEAGldAuswResultMgr::EvalOptionen(TEAGldAuswResultRow* row, TEAGldAuswResultItm* itm)
{
    const int level = row->FormatLevel();
    const QString guid = resultGUID(row->gld());
    const auto bewerte = [&](const QString& b) {
        try {
            return EvalBedingung(b);
        } catch (const Exception& e) {
            // A broken condition leaves its option off; the log says so once.
            const QString text = QStringLiteral("Fehler in der Formatbedingung \"%1\": %2").arg(b, e.Message());
            if (!fFehler.contains(text))
                fehler(text);
            return false;
        }
    };
    // The conditions of the default and column sets are the same for headings, sums and data, so
    // they are decided once and copied into each purpose's map.
    QStringList basis;
    DefaultFormat()->FillEvalOptions(level, 1, guid, basis);
    if (TEAFormatMgr* s = SpaltenEAFormatierung(itm->MyIndex()))
        s->FillEvalOptions(level, 1, guid, basis);
    TEAFormatEvalResults antworten;
    for (const QString& b : basis)
        if (!antworten.contains(b))
            antworten.insert(b, bewerte(b));
    for (const TEAFormatFuer fuer : {effUeberschrift, effSumme, effDaten}) {
        TEAFormatMgr* rf = row->GetFormatierung(fuer);
        Assert(rf != nullptr, QStringLiteral("Zeilenformat fehlt"));
        QStringList eigene;
        rf->FillEvalOptions(level, 1, guid, eigene);
        auto& ziel = itm->OptionsEvalResults[size_t(fuer)];
        if (basis.isEmpty() && eigene.isEmpty()) {
            ziel.reset();
            continue;
        }
        auto map = std::make_unique<TEAFormatEvalResults>(antworten);
        // Just the row's additional conditions are evaluated here. With A and B in the common part
        // and a row set asking for B and C, B is taken over and C alone is computed, once for each
        // purpose that names it.
        for (const QString& e : eigene)
            if (!map->contains(e))
                map->insert(e, bewerte(e));
        ziel = std::move(map);
    }
}

// The counterpart of EvalOptionen for headings, which have no result item: the set owns its
// answers itself. A null set is accepted and skipped.
void TEAGldAuswResultMgr::EvalFormatOptionen(TEAFormatMgr* set, int level, int colLevel)
{
    if (!set)
        return;
    QStringList b;
    set->FillEvalOptions(level, colLevel, QString(), b);
    auto map = std::make_unique<TEAFormatEvalResults>();
    for (const QString& x : b) {
        if (map->contains(x))
            continue;
        bool ja = false;
        try {
            ja = EvalBedingung(x);
        } catch (const Exception& e) {
            const QString text = QStringLiteral("Fehler in der Formatbedingung \"%1\": %2").arg(x, e.Message());
            if (!fFehler.contains(text))
                fehler(text);
        }
        map->insert(x, ja);
    }
    set->OwnEvalOptionResults(std::move(map));
    // Options may already have been resolved with the negative answers given at creation; without
    // clearing they would outlast the real ones.
    set->ClearCache();
}

// Headings 1 to 3 do not depend on k, so they are decided once, at the last k: with three entries
// in fKennz at k = 2. The caption uses column -1 and has no heading 4, which is decided for every
// k of a period column.
void TEAGldAuswResultMgr::bedingungenVorab(int k, int col, bool caption, bool periode)
{
    if ((k == int(fKennz.size()) - 1 && periode) || caption)
        for (int h = 1; h <= 3; ++h)
            EvalFormatOptionen(SpaltenHeaderEAFormatierung(caption ? -1 : col, h, k), -h, h + 1);
    if (!caption && periode)
        EvalFormatOptionen(SpaltenHeaderEAFormatierung(col, 4, k), -4, 6);
}

// ---------------------------------------------------------------- rows

// A row's own set of a purpose, chained over the current set of its line's stored format and the
// evaluation row's custom set; numbering sets also read the basic format.
std::unique_ptr<TEAFormatMgr> TEAGldAuswResultRow::zeilenSatz(TEAFormatgruppeInt gruppe, const QString& name, TEAFormatFuer fuer) const
{
    auto m = std::make_unique<TEAFormatMgr>(gruppe, name);
    m->CurrResultGUID = resultGUID(fGld);
    m->CurrFuer = fuer;
    m->CurrFuer2 = ef2Bezeichnung;
    // The level has to be set before the conditions are collected at the end, since they are
    // looked up for exactly this level.
    m->CurrLevel = FormatLevel();
    if (gruppe == efgiZelle) {
        m->CurrColLevel = 1;
        m->SetVorgaenger(fMgr->DefaultFormat());
    }
    if (fGld)
        m->SetVorgaengerRow(fMgr->GetCachedEAFormat(fGld->Rec().fEAFormatierung_ID, nullptr));
    if (AuswertungZeile && AuswertungZeile->CustomFormat)
        m->SetCustomFormat(AuswertungZeile->CustomFormat.get());
    ohneAntworten(*m);
    return m;
}

TEAFormatMgr* TEAGldAuswResultRow::GetFormatierung(TEAFormatFuer fuer) const
{
    if (!fMgr)
        return nullptr;
    auto& m = fFormatMgr[size_t(fuer)];
    if (!m)
        m = zeilenSatz(efgiReihe, QStringLiteral("RowFormat"), fuer);
    // The level is refreshed on every call because a row's level can change after the set was
    // made; the linear list, for instance, moves davon rows to level 98.
    m->CurrLevel = FormatLevel();
    return m.get();
}

TEAFormatMgr* TEAGldAuswResultRow::FormatierungFuerNummerierung(TEAFormatFuer fuer) const
{
    if (!fMgr)
        return nullptr;
    auto& m = fFormatierungFuerNummerierung[size_t(fuer)];
    if (!m)
        m = zeilenSatz(efgiZelle, QStringLiteral("Format für Nummerierung"), fuer);
    m->CurrLevel = FormatLevel();
    return m.get();
}

// The column number counts visible columns only. With three columns and the middle one hidden, 1
// means the item at index 2. The heading set is then requested with the real index, as its cache
// is keyed by it.
TEAFormatMgr* TEAGldAuswResultRow::GetColFormatierung(TEAFormatFuer fuer, int column) const
{
    if (!fMgr)
        return nullptr;
    const auto& spalten = fMgr->Auswertung().Spalten;
    int n = 0;
    for (size_t j = 0; j < fItems.size(); ++j) {
        if (j < spalten.size() && !spalten[j]->GetisVisible())
            continue;
        if (n++ != column)
            continue;
        if (RowType == ertKoreInfo && fuer == effUeberschrift)
            return fMgr->SpaltenHeaderEAFormatierung(int(j), 4, fParent ? fParent->SubRows().IndexOf(this) : 0);
        return fItems[j]->GetFormatierung(fuer);
    }
    return nullptr;
}

// Adds the indentation of the row's own level to that of each level down to 1: level 3 gives the
// sum for 3, 2 and 1. A row at level 98 under a parent at level 2 gets 98, 2 and 1; if the
// parent's level is 90 or more too, just its own counts.
Currency TEAGldAuswResultRow::Einruecken() const
{
    TEAFormatMgr* nf = FormatierungFuerNummerierung(effDaten);
    if (!nf)
        return Currency();
    const int alt = nf->CurrLevel;
    const int eigene = FormatLevel();
    const auto bei = [&](int level) {
        nf->CurrLevel = level;
        return nf->GetCurrencyOption(eaftEinruecken);
    };
    Currency r = bei(eigene);
    // Special levels (sums of evaluations, data and davon lines) indent like their parent's
    // levels; special levels themselves never count as levels below.
    int von = eigene >= 90 ? (fParent ? fParent->FormatLevel() : 0) : eigene - 1;
    if (von >= 90)
        von = 0;
    for (int l = von; l >= 1; --l)
        r += bei(l);
    // The numbering set is shared with other readers and was moved through the levels, so its
    // former level is put back.
    nf->CurrLevel = alt;
    return r;
}

// Stored widths hold only for the format version and the row level they were computed with; a
// change of either leads to a new computation.
bool TEAGldAuswResultRow::linienGelten(const TLinienInfo& m) const
{
    return m.gueltig && m.version == (fMgr ? fMgr->FormatCacheVersion() : 0) && m.level == FormatLevel();
}

// Kept only once computed whole: a format that failed to resolve is asked again next time.
void TEAGldAuswResultRow::linienMerken(TLinienInfo& m) const
{
    m.version = fMgr ? fMgr->FormatCacheVersion() : 0;
    m.level = FormatLevel();
    m.gueltig = true;
}

// 9 is both the fixed size for headings and the lower bound for the rest. Amount cells of 8 and 12
// give 12, while a description in 14 has no influence.
int TEAGldAuswResultRow::GetMaxFontSize(TEAFormatFuer fuer) const
{
    if (fuer == effUeberschrift)
        return 9;
    int r = 9;
    const auto& spalten = fMgr->Auswertung().Spalten;
    for (size_t j = 0; j < fItems.size(); ++j) {
        if (j < spalten.size() && !spalten[j]->GetisVisible())
            continue;
        TEAFormatMgr* f = fItems[j]->GetFormatierung(fuer);
        if (istBetragsArt(f->GetAnzeigeArtOption(eaftAnzeigeart)))
            r = std::max(r, int(f->GetIntegerOption(eaftFont_Size)));
    }
    return r;
}

// Keeps the largest border for each side over all visible cells and adds up the sides asked for,
// so one computation serves every combination. A cell counts with width times number times two:
// width 0.2 with two lines gives 0.8, and a neighbour with one line of 0.5 raises that side to
// 1.0.
Currency TEAGldAuswResultRow::GetMaxLineCnt(TEAFormatFuer fuer, bool top, bool bottom, bool left, bool right) const
{
    if (fuer == effUeberschrift)
        return Currency();
    TLinienInfo& info = fMaxLineCntInfoCache[size_t(fuer)];
    if (!linienGelten(info)) {
        static constexpr TEAFormatOptionType anzahl[] = {eaftLineTop_Cnt, eaftLineBottom_Cnt, eaftLineLeft_Cnt, eaftLineRight_Cnt};
        static constexpr TEAFormatOptionType breite[] = {eaftLineTop_Width, eaftLineBottom_Width, eaftLineLeft_Width, eaftLineRight_Width};
        // Reset first, because the loop can only raise the values and an outdated maximum would
        // otherwise survive.
        info.breite = {};
        const auto& spalten = fMgr->Auswertung().Spalten;
        for (size_t j = 0; j < fItems.size(); ++j) {
            if (j < spalten.size() && !spalten[j]->GetisVisible())
                continue;
            TEAFormatMgr* f = fItems[j]->GetFormatierung(fuer);
            for (size_t s = 0; s < 4; ++s)
                info.breite[s] = std::max(info.breite[s], f->GetCurrencyOption(breite[s]) * int64_t(f->GetIntegerOption(anzahl[s])) * int64_t(2));
        }
        linienMerken(info);
    }
    Currency r;
    // The order top, bottom, left, right is the same as in the two option arrays above; the index
    // ties all three together.
    const bool gewaehlt[] = {top, bottom, left, right};
    for (size_t s = 0; s < 4; ++s)
        if (gewaehlt[s])
            r += info.breite[s];
    return r;
}

// Works through the whole subtree. The items keep their condition answers, so sets built anew
// later read the same decisions without another calculation.
void TEAGldAuswResultRow::FormateVerwerfen()
{
    for (auto& i : fItems)
        for (auto& f : i->fFormat)
            f.reset();
    for (auto& f : fFormatMgr)
        f.reset();
    for (auto& f : fFormatierungFuerNummerierung)
        f.reset();
    ZellMaximaVerwerfen();
    for (int i = 0; i < fSubRows.Count(); ++i)
        fSubRows.GetItem(i)->FormateVerwerfen();
}

// ---------------------------------------------------------------- cells

TEAFormatMgr* TEAGldAuswResultItm::GetFormatierung(TEAFormatFuer fuer) const
{
    TEAGldAuswResultRow* row = fParent;
    TEAGldAuswResultMgr* mgr = row->mgr();
    // The set is built once with its chain of default, column and row predecessors; what depends
    // on the level follows in the second block and is repeated whenever the row's level changes.
    auto& m = fFormat[size_t(fuer)];
    const int level = row->FormatLevel();
    if (!m) {
        m = std::make_unique<TEAFormatMgr>(efgiZelle, QStringLiteral("Zelle (AuswResultItm) Format"));
        TEAFormatMgr* rf = row->GetFormatierung(fuer);
        m->CurrResultGUID = rf->CurrResultGUID;
        m->CurrFuer = rf->CurrFuer;
        m->CurrColLevel = 1;
        const int col = MyIndex();
        m->CurrFuer2 = col == mgr->BezeichnungsSpalteIndex() ? ef2Bezeichnung : ef2Werte;
        m->SetVorgaenger(mgr->DefaultFormat());
        m->SetVorgaengerCol(mgr->SpaltenEAFormatierung(col));
        m->SetVorgaengerRow(rf);
        m->SetCacheable(true);
        // Lets the set notice a raised format version by itself, so InvalidateFormatCache need not
        // visit every cell.
        m->SetONCacheValdidVersion([mgr](int& version) { version = mgr->FormatCacheVersion(); });
        // A level no row has, so that the block below also runs for a set just created and
        // connects its answers.
        m->CurrLevel = -9999;
    }
    if (m->CurrLevel != level) {
        // A row output at another level (a davon row) meets conditions nobody decided: not met.
        m->CurrLevel = level;
        // Although reading is const, missing answers are entered into the item itself. The set
        // receives only a plain pointer, so the map has to live as long as the set uses it.
        auto& antworten = const_cast<TEAGldAuswResultItm*>(this)->OptionsEvalResults[size_t(fuer)];
        if (!antworten)
            antworten = std::make_unique<TEAFormatEvalResults>();
        unbeantwortetAlsNein(*m, *antworten);
        m->SetEvalOptionResults(antworten.get());
        m->ClearCache();
        // Without options of the row's own, a cell resolves as every cell of the same stored row
        // format, column and level whose conditions came out the same: one resolution serves them all.
        TEAFormatMgr* rf = row->GetFormatierung(fuer);
        if (m->IsEmpty() && rf->IsEmpty()) {
            QString kette;
            for (const TEAFormatMgrBase* link : {m->Vorgaenger(), m->VorgaengerCol(), m->CustomFormat(), rf->Vorgaenger(),
                                                 rf->VorgaengerRow(), rf->VorgaengerCol(), rf->CustomFormat()})
                kette += QString::number(quintptr(link), 16) + u'|';
            kette += bedingungsSchluessel(*antworten);
            m->SetSharedCache(&mgr->GeteilteZellFormate(), kette);
        } else {
            // A set that shared its resolution at the former level is detached when options of its
            // own turn up.
            m->SetSharedCache(nullptr, {});
        }
    }
    return m.get();
}

// A text set for the cell comes first, then the error mark, then the suppressed zero, and last the
// number. The format is requested only for the last two, so text and error cells resolve no
// options here.
QString TEAGldAuswResultItm::GetasText(TEAFormatFuer fuer) const
{
    if (StrWert != kEAGldLeerStr)
        return StrWert;
    if (!Fehler.isEmpty())
        return QStringLiteral("#Fehler");
    TEAFormatMgr* f = GetFormatierung(fuer);
    if (Wert == Currency() && f->GetBooleanOption(eaftKeineNullwerte))
        return {};
    TEAFormatOptionBase* zf = f->GetFormatByOption(eaftZahlenformat);
    const QString muster = zf->isNull() ? QString() : zf->WertAsString();
    const TEAFormatierungAnzeigeArt art = f->GetAnzeigeArtOption(eaftAnzeigeart);
    // Percentages are stored as fractions: 0.125 is multiplied by 100 and formatted as 12.5, with
    // two decimals if the format names no pattern.
    if (art == faaTextProzent || art == faaTextAenderungsprozent)
        return FormatFloat(muster.isEmpty() ? QStringLiteral("0.00") : muster, Extended(Wert.ToDouble() * 100)) + QStringLiteral(" %");
    return FormatFloat(muster.isEmpty() ? QStringLiteral("#,##0.00") : muster, Extended(Wert.ToDouble()));
}
