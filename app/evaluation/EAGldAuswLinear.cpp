/*
 * Turns the tree of result rows into a flat list of lines whose cells carry text, value, position
 * and their own copy of the format set. The walk goes depth first: a row with counted children
 * gives a heading, its children and a sum, any other row a data line, and davon rows come after
 * their row. Visibility, filters and format options decide which lines appear; a pending page
 * break and the sums already shown elsewhere are remembered from line to line. Column headings are
 * built after the walk. Merging of borders and fitting to a page width then work on the finished
 * list.
 */
#include "app/evaluation/EAGldAuswLinear.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <set>

// The right edge of the last cell, which relies on the cells' left positions being filled in. A
// line with fewer than two cells counts as having no width.
Currency TEAGldAuswLinearRowItm::Width_mm_Sum() const
{
    if (Col.size() < 2)
        return Currency();
    return Col.back()->Left_mm + Col.back()->Width_mm;
}

void TEAGldAuswLinearRowItmList::Add(std::unique_ptr<TEAGldAuswLinearRowItm> row)
{
    // The level is read before the row is moved into the list. Remove leaves this maximum as it
    // is, even if the deepest line goes.
    MaxLevel = std::max(MaxLevel, row->Level());
    fRows.push_back(std::move(row));
}

void TEAGldAuswLinearRowItmList::Remove(const TEAGldAuswLinearRowItm* row)
{
    fRows.erase(std::remove_if(fRows.begin(), fRows.end(), [&](const auto& r) { return r.get() == row; }), fRows.end());
}

// Headings are counted from 1 to 4, so index 1 is the first slot; anything else throws.
TEAGldAuswLinearColItmList& TEAGldAuswLinearRowItmList::GetHeader(int index)
{
    if (index < 1 || index > 4)
        throw ERangeError(QStringLiteral("Kopfzeile %1 gibt es nicht.").arg(index));
    return fHeaders[size_t(index - 1)];
}

// Text without any format set: two decimals in German notation, so 1234.5 becomes "1.234,50".
// Unlike GetasText it knows neither patterns nor percentages, and the caller decides about zeros.
QString EAGldAuswZellText(const TEAGldAuswResultItm& itm, bool keineNullwerte)
{
    if (itm.StrWert != kEAGldLeerStr)
        return itm.StrWert;
    if (!itm.Fehler.isEmpty())
        return QStringLiteral("#Fehler");
    if (keineNullwerte && itm.Wert == Currency())
        return {};
    return QLocale(QLocale::German).toString(itm.Wert.ToDouble(), 'f', 2);
}

namespace {

class TLinearisierer {
public:
    TLinearisierer(TEAGldAuswResultMgr& mgr, int start, TEAGldAuswLinearRowItmList& liste)
        : fMgr(mgr)
        , fStart(start)
        , fListe(liste)
    {
    }

    // The root is walked with top set and gives no line itself. The flag einziges tells a row that
    // it is the only counted child of a parent below the root, which zeile needs to avoid repeated
    // amounts.
    void walk(TEAGldAuswResultRow* row, bool top, bool einziges)
    {
        const TEAGliederungEx* g = row->gld();
        const TEAAuswResultVisible v = g ? fMgr.AuswResultVisible(g) : eavExpanded;
        if (v != eavExpanded && v != eavVisible)
            return;
        const std::vector<TEAGldAuswResultRow*> unter = gezaehlte(row, v);
        const bool davonIgnor = g && g->Rec().fExtDatenDavonIgnor;
        bool hatDavon = false;
        if (!davonIgnor)
            for (const TEAGldAuswResultRow* s : unter)
                hatDavon = hatDavon || (s->gld() && s->gld()->Rec().fDavonVonGld_ID != 0);
        // A child that is a davon line turns the row into a plain data line: its children are not
        // walked, and the davon rows follow through their own list below. A text line prints its
        // heading and ends there, without children or sum.
        if (!unter.empty() && !hatDavon) {
            zeile(row, imUeberschrift, top, einziges);
            if (!(g && g->Rec().LExtDatenArt_Nr() == eaaText)) {
                for (TEAGldAuswResultRow* s : unter)
                    walk(s, false, unter.size() == 1 && !top);
                zeile(row, imSumme, top, einziges);
            }
        } else {
            zeile(row, imDaten, top, einziges);
        }
        if (!davonIgnor)
            for (TEAGldAuswResultRow* d : row->CreateDavonList()) {
                // The level has to be changed before the line is built, as it selects the format
                // options; from 90 upwards Einruecken continues with the parent's levels.
                d->OverrideFormatLevel(98);
                if (!d->Filtered || !fMgr.AusgabeUsesFilter)
                    zeile(d, imDaten, false, false);
            }
    }

    // Existing headings are numbered without gaps: if only headings 1 and 3 are present, they land
    // in slots 1 and 2. The description column gets no width here, because UpdateBezColWidth gives
    // it what the page leaves over.
    void kopfzeilen()
    {
        const auto& spalten = fMgr.Auswertung().Spalten;
        fListe.HeaderCount = fMgr.HeaderCount();
        const TEAGldAuswResultRow* quelle = fMgr.UeberschriftQuelle();
        for (int j = fStart; j < int(spalten.size()); ++j) {
            const TEAGldAuswSpalteEx& s = *spalten[size_t(j)];
            if (!sichtbar(s))
                continue;
            int nr = 0;
            for (int h = 1; h <= 3; ++h) {
                if (!fMgr.GetHasHeader(h))
                    continue;
                auto c = std::make_unique<TEAGldAuswLinearColItm>();
                c->Art = TEAGldAuswLinearColItm::lcUeberschrift;
                c->Width_mm = j == fListe.Bezeichnungsspalte ? Currency() : breite(s);
                const TEAGldAuswResultItm* itm = quelle ? quelle->Item(j) : nullptr;
                c->Text = itm ? itm->GetUeberschriftEff(h) : QString();
                c->Matchcode = s.Rec.LMatchcode();
                c->BezeichnungsSpalte = j == fListe.Bezeichnungsspalte;
                c->EAFormatMgr = druckKopie(fMgr.SpaltenHeaderEAFormatierung(j, h, -1));
                fListe.GetHeader(++nr).push_back(std::move(c));
            }
        }
    }

private:
    // The children that count for the output. A row that is visible but not expanded has none and
    // so becomes a data line; filtered rows drop out only if the output uses the filter.
    std::vector<TEAGldAuswResultRow*> gezaehlte(TEAGldAuswResultRow* row, TEAAuswResultVisible v) const
    {
        std::vector<TEAGldAuswResultRow*> r;
        if (v != eavExpanded)
            return r;
        for (int i = 0; i < row->SubRows().Count(); ++i) {
            TEAGldAuswResultRow* s = row->SubRows().GetItem(i);
            if (!fMgr.AusgabeUsesFilter || !s->Filtered)
                r.push_back(s);
        }
        return r;
    }
    // The description cell's set decides; without a description column the main column's cell.
    TEAFormatMgr* bezFormat(const TEAGldAuswResultRow& r, TEAFormatFuer fuer) const
    {
        const int bez = fListe.Bezeichnungsspalte;
        const TEAGldAuswResultItm* itm = r.Item(bez >= 0 ? bez : std::max(fMgr.HauptSpalte(), 0));
        return itm ? itm->GetFormatierung(fuer) : r.GetFormatierung(fuer);
    }
    TEAGldAuswLinearOptionen optionen(const TEAGldAuswResultRow& r, TEAFormatFuer fuer) const
    {
        TEAFormatMgr* f = bezFormat(r, fuer);
        TEAGldAuswLinearOptionen o;
        o.MitUeberschrift = f->GetBooleanOption(eaftMitUeberschrift);
        o.MitSummentext = f->GetBooleanOption(eaftMitSummentext);
        o.KeineDoppelBetraege = f->GetBooleanOption(eaftKeineDoppelBetraege);
        o.Seitenumbruch = f->GetBooleanOption(eaftSeitenumbruch);
        o.Zusatztext = f->GetStringOption(eaftZusatztext);
        return o;
    }
    // The overlays for borders, alignment and page breaks change the set they are applied to.
    // Working on a copy keeps them out of the sets that the result rows and the heading cache
    // hold.
    static std::unique_ptr<TEAFormatMgr> druckKopie(TEAFormatMgr* f)
    {
        if (!f)
            return nullptr;
        auto k = f->CreateCopy();
        k->SetFormatGruppe(efgiZelleDruck);
        k->SetCacheable(true);
        return k;
    }
    // A width of zero means not set and becomes 30 mm. The description column does not go through
    // here and keeps its zero.
    static Currency breite(const TEAGldAuswSpalteEx& s)
    {
        const Currency w(s.Rec.fSpaltenbreiteDruck);
        return w == Currency() ? Currency(30) : w;
    }
    int anzahlGezaehlte(TEAGldAuswResultRow* r) const { return int(gezaehlte(r, r->gld() ? fMgr.AuswResultVisible(r->gld()) : eavExpanded).size()); }

    // Decides in turn whether the line appears, which row supplies its amounts and which cells it
    // gets. The label comes from row, the amounts from quelle; the two differ when nested sums
    // would show the same figures.
    void zeile(TEAGldAuswResultRow* row, TIntMode mode, bool top, bool einziges)
    {
        if (top || !row->DruckFilterVisible)
            return;
        TEAFormatFuer fuer = effDaten;
        bool mitText = false;
        TEAGldAuswResultRow* quelle = row;
        if (mode == imUeberschrift) {
            const TEAGldAuswLinearOptionen o = optionen(*row, effUeberschrift);
            if (!o.MitUeberschrift) {
                // A heading that is not printed passes its page break on to the next line that is.
                fSeitenumbruch = fSeitenumbruch || o.Seitenumbruch;
                return;
            }
            mitText = true;
            fuer = effUeberschrift;
        } else if (mode == imDaten) {
            mitText = true;
        } else {
            // Children are walked before their parent's sum, so a sum whose amounts an inner line
            // has already taken over is known by now and left out.
            if (fSummenQuellen.count(row) || row->RowType == ertKoreInfo)
                return;
            mitText = optionen(*row, effSumme).MitSummentext;
            fuer = effSumme;
        }
        if (mode == imSumme && !mitText && anzahlGezaehlte(row) == 1 && einziges && optionen(*row, effSumme).KeineDoppelBetraege)
            return;
        // Say A holds only B, B only the data row D, and both avoid double amounts and have no sum
        // text. D climbs through B to A and shows A's amounts, and A is remembered. B's sum then
        // ends at the check above, A's at the one for sums already taken, so the figures appear
        // once.
        if ((mode == imSumme && !mitText) || (mode == imDaten && einziges)) {
            // The amounts come from the outermost sum that would only repeat them.
            for (TEAGldAuswResultRow* p = quelle->Parent(); p && p->RowType == ertAuswertung && anzahlGezaehlte(p) == 1; p = p->Parent()) {
                const TEAGldAuswLinearOptionen o = optionen(*p, effSumme);
                if (o.MitSummentext || !o.KeineDoppelBetraege)
                    break;
                quelle = p;
            }
            if (quelle != row)
                fSummenQuellen.insert(quelle);
        }
        auto linie = std::make_unique<TEAGldAuswLinearRowItm>();
        linie->ResultItm = row;
        linie->Matchcode = row->gld() ? row->gld()->MatchcodeEff() : QString();
        linie->Mode = mode;
        const auto& spalten = fMgr.Auswertung().Spalten;
        // With this heading switched on, the line's texts stand in the value columns, so the
        // description cell stays without text and numbering.
        const bool ueberschrift4 = row->RowType == ertKoreInfo && fMgr.Auswertung().Ueberschrift4;
        const TEAGldAuswLinearOptionen bezOpt = optionen(*row, fuer);
        for (int j = fStart; j < int(spalten.size()); ++j) {
            const TEAGldAuswSpalteEx& s = *spalten[size_t(j)];
            if (!sichtbar(s))
                continue;
            auto c = std::make_unique<TEAGldAuswLinearColItm>();
            c->FormatFuer = fuer;
            if (j == fListe.Bezeichnungsspalte) {
                c->Art = TEAGldAuswLinearColItm::lcBezeichnung;
                c->BezeichnungsSpalte = true;
                c->ResultItm = row->Item(j);
                c->EAFormatMgr = druckKopie(bezFormat(*row, fuer));
                c->Width_mm = Currency(s.Rec.fSpaltenbreiteDruck);
                const bool text = mitText && !ueberschrift4;
                if (text) {
                    c->Nummerierung = row->GetNummerierungLautAusgabe(fuer);
                    if (row->gld() && row->gld()->Rec().LExtDatenArt_Nr() == eaaText) {
                        c->RichText = true;
                        c->Text = row->Text;
                    } else if (row->gld()) {
                        c->Text = bezOpt.Zusatztext.isEmpty() ? row->Bezeichnung : bezOpt.Zusatztext + u' ' + row->Bezeichnung;
                    }
                }
            } else if (row->RowType == ertKoreInfo && mode != imSumme) {
                // Such a row shows heading 4 of each column instead of amounts. The row's position
                // among its siblings selects the heading set, as GetColFormatierung does.
                c->Art = TEAGldAuswLinearColItm::lcUeberschrift;
                c->Width_mm = breite(s);
                const TEAGldAuswResultItm* itm = row->Item(j);
                c->Text = itm ? itm->GetUeberschriftEff(4) : QString();
                c->EAFormatMgr = druckKopie(fMgr.SpaltenHeaderEAFormatierung(j, 4, row->Parent() ? row->Parent()->SubRows().IndexOf(row) : 0));
            } else {
                c->Art = TEAGldAuswLinearColItm::lcWert;
                c->Width_mm = breite(s);
                c->ResultItm = quelle->Item(j);
                c->EAFormatMgr = druckKopie(c->ResultItm ? c->ResultItm->GetFormatierung(fuer) : quelle->GetFormatierung(fuer));
                // On a heading line the cells keep their format, and with it their borders, but
                // show no amount.
                if (c->ResultItm && mode != imUeberschrift) {
                    c->Text = c->ResultItm->GetasText(fuer);
                    c->Wert = c->ResultItm->Wert;
                    c->IstZahl = c->ResultItm->StrWert == kEAGldLeerStr && c->ResultItm->Fehler.isEmpty();
                }
                c->Matchcode = s.Rec.LMatchcode();
            }
            // Positions leave out the description cell, whose width is still open: after it, cells
            // of 30, 30 and 20 mm start at 0, 30 and 60. UpdateBezColWidth computes all positions
            // again once the page width is known.
            if (c->Art != TEAGldAuswLinearColItm::lcBezeichnung)
                c->Left_mm = linie->Col.size() < 2 ? Currency() : linie->Col.back()->Left_mm + linie->Col.back()->Width_mm;
            linie->Col.push_back(std::move(c));
        }
        // A heading line whose cells are all empty is dropped, but its page break waits for the
        // next line.
        if (ueberschrift4 && mode == imUeberschrift
            && std::all_of(linie->Col.begin(), linie->Col.end(), [](const auto& c) { return c->Text.isEmpty() && c->Nummerierung.isEmpty(); })) {
            fSeitenumbruch = fSeitenumbruch || bezOpt.Seitenumbruch;
            return;
        }
        // Every cell of the line carries the break, both as a flag and in its format copy. It is
        // cleared at once so that it takes effect a single time.
        if (fSeitenumbruch) {
            for (auto& c : linie->Col) {
                c->Seitenumbruch = true;
                if (c->EAFormatMgr)
                    c->EAFormatMgr->OverlayWithBoolean(eaftSeitenumbruch, true);
            }
            fSeitenumbruch = false;
        }
        fListe.MaxColCount = std::max(fListe.MaxColCount, int(linie->Col.size()));
        fListe.Add(std::move(linie));
    }

    // Print, export and chart take the columns meant for them; a flat list of the screen keeps
    // every dated column, the description column with it.
    bool sichtbar(const TEAGldAuswSpalteEx& s) const
    {
        const TEAGldAuswertungEx& a = fMgr.Auswertung();
        return a.Ausgabemedium == eaamBildschirm ? s.GetisVisible() : a.SpalteSichtbar(s);
    }
    TEAGldAuswResultMgr& fMgr;
    int fStart;
    TEAGldAuswLinearRowItmList& fListe;
    // Rows whose amounts a line further inside already shows; their own sum line is left out.
    std::set<const TEAGldAuswResultRow*> fSummenQuellen;
    // Set by headings that were not printed, used up by the next line that is added.
    bool fSeitenumbruch = false;
};

} // namespace

// Returns a list in every case; without a root it is empty apart from the index of the description
// column. That index has to be set before the walk, because cells and format options are chosen by
// it.
std::unique_ptr<TEAGldAuswLinearRowItmList> EAGldAuswCreateLinearList(TEAGldAuswResultMgr& mgr, int startWithCol,
                                                                      bool withUpdateRowFormat)
{
    auto liste = std::make_unique<TEAGldAuswLinearRowItmList>();
    liste->Bezeichnungsspalte = mgr.BezeichnungsSpalteIndex();
    if (!mgr.Root())
        return liste;
    TLinearisierer l(mgr, startWithCol, *liste);
    l.walk(mgr.Root(), true, false);
    l.kopfzeilen();
    if (withUpdateRowFormat)
        liste->UpdateRowFormats();
    return liste;
}

void TEAGldAuswLinearRowItmList::UpdateBezColWidth(double pageWidth_mm)
{
    if (fRows.empty())
        return;
    // The first line with the full number of columns serves as the model for the widths; if there
    // is none, the last line does.
    TEAGldAuswLinearRowItm* ref = fRows.back().get();
    for (const auto& r : fRows)
        if (r->ResultItm && int(r->Col.size()) == MaxColCount) {
            ref = r.get();
            break;
        }
    int bezIndex = -1;
    for (size_t i = 0; i < ref->Col.size(); ++i)
        if (ref->Col[i]->Art == TEAGldAuswLinearColItm::lcBezeichnung) {
            // Set to zero so that the sum below covers the other columns alone, also when the list
            // is fitted to another page width later.
            ref->Col[i]->Width_mm = Currency();
            bezIndex = int(i);
            break;
        }
    Currency summe;
    const Currency grenze = Currency::FromDouble(pageWidth_mm - 50);
    for (size_t i = 0; i < ref->Col.size(); ++i) {
        summe += ref->Col[i]->Width_mm;
        if (summe > grenze) {
            MaxColCount = int(i) + 1;
            break;
        }
    }
    // The description gets the rest of the page: 190 mm with three value columns of 30 leaves 100.
    // If it stands first, the value columns then begin at 100, 130 and 160.
    const Currency bezBreite = Currency::FromDouble(pageWidth_mm) - summe;
    // Applies the same column index to lines and headings so that they stay aligned. Headings are
    // passed without a row and therefore get no indentation; without a description column the
    // widths stay and just the positions are renewed.
    const auto setze = [&](TEAGldAuswLinearColItmList& cols, const TEAGldAuswResultRow* row) {
        Currency links;
        for (size_t i = 0; i < cols.size(); ++i) {
            TEAGldAuswLinearColItm& c = *cols[i];
            if (int(i) == bezIndex)
                c.Width_mm = bezBreite;
            c.Left_mm = links;
            links += c.Width_mm;
            if (row && c.Art == TEAGldAuswLinearColItm::lcBezeichnung)
                c.Einruecken_mm = row->Einruecken();
        }
    };
    for (auto& r : fRows)
        setze(r->Col, r->ResultItm);
    for (auto& h : fHeaders)
        setze(h, nullptr);
}

// Removes borders that would meet a neighbour's and fills in a missing alignment, changing only
// the cells of the given line. The result is true if at least one top border gave way to the line
// above.
bool TEAGldAuswLinearRowItmList::UpdateRowFormat(TEAGldAuswLinearColItmList& col, const TEAGldAuswLinearColItmList* vRow)
{
    // A border exists only if both its number of lines and its width are set; one of them alone
    // does not displace the neighbour's.
    const auto hatLinie = [](TEAFormatMgr* f, TEAFormatOptionType anzahl, TEAFormatOptionType breite) {
        return f && f->GetIntegerOption(anzahl) != 0 && f->GetCurrencyOption(breite) != Currency();
    };
    bool r = false;
    for (size_t i = 0; i < col.size(); ++i) {
        TEAFormatMgr* f = col[i]->EAFormatMgr.get();
        if (!f)
            continue;
        // Two neighbouring borders print as one: the left cell's right border stays.
        if (i > 0 && hatLinie(col[i - 1]->EAFormatMgr.get(), eaftLineRight_Cnt, eaftLineRight_Width)) {
            f->OverlayWithDefault(eaftLineLeft_Cnt);
            f->OverlayWithDefault(eaftLineLeft_Width);
        }
        if (f->GetFormatByOption(eaftAusrichtung)->isNull())
            f->OverlayWithAusrichtung(col[i]->BezeichnungsSpalte);
        if (vRow && !vRow->empty()) {
            // If the line above has fewer cells, its last one stands for all positions beyond its
            // end.
            const TEAGldAuswLinearColItm& oben = i < vRow->size() ? *(*vRow)[i] : *vRow->back();
            if (hatLinie(oben.EAFormatMgr.get(), eaftLineBottom_Cnt, eaftLineBottom_Width)) {
                f->OverlayWithDefault(eaftLineTop_Cnt);
                f->OverlayWithDefault(eaftLineTop_Width);
                r = true;
            }
        }
    }
    return r;
}

// Each line is compared with the one directly above it. Empty headings are skipped, so the first
// result line meets the last heading that has cells, and the topmost line has nothing above.
void TEAGldAuswLinearRowItmList::UpdateRowFormats()
{
    const TEAGldAuswLinearColItmList* oben = nullptr;
    for (auto& h : fHeaders) {
        if (h.empty())
            continue;
        UpdateRowFormat(h, oben);
        oben = &h;
    }
    for (auto& z : fRows) {
        UpdateRowFormat(z->Col, oben);
        oben = &z->Col;
    }
}
