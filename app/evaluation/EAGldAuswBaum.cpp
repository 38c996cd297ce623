// The result tree: rows and cells, format levels, numbering and the davon rows.

#include "app/evaluation/EAGldAuswResult.h"

#include <algorithm>

// Searches the parent's items by address, so the cost grows with the row. The answer is -1 without
// a parent or when the item is not in its list.
int TEAGldAuswResultItm::MyIndex() const
{
    if (!fParent)
        return -1;
    const auto& items = fParent->Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return int(i);
    return -1;
}

// The list takes ownership. The returned pointer stays valid while the vector grows, because only
// the owning pointers move and not the rows.
TEAGldAuswResultRow* TEAGldAuswResultRowList::Add(std::unique_ptr<TEAGldAuswResultRow> row)
{
    fRows.push_back(std::move(row));
    return fRows.back().get();
}

int TEAGldAuswResultRowList::IndexOf(const TEAGldAuswResultRow* row) const
{
    for (size_t i = 0; i < fRows.size(); ++i)
        if (fRows[i].get() == row)
            return int(i);
    return -1;
}

TEAGldAuswResultRow* TEAGldAuswResultRowList::GetItemVisible(int index) const
{
    // The index is counted down on visible rows only, as the && skips the decrement for filtered
    // ones. With rows A, B (filtered) and C, index 1 gives C. A negative index finds nothing.
    for (const auto& r : fRows)
        if (!r->Filtered && index-- == 0)
            return r.get();
    return nullptr;
}

int TEAGldAuswResultRowList::GetVisibleCount() const
{
    return int(std::count_if(fRows.begin(), fRows.end(), [](const auto& r) { return !r->Filtered; }));
}

int TEAGldAuswResultRowList::IndexOfVisible(const TEAGldAuswResultRow* row) const
{
    int n = 0;
    for (const auto& r : fRows) {
        // Skipped before the comparison, so a filtered row answers -1 even though it is in the
        // list.
        if (r->Filtered)
            continue;
        if (r.get() == row)
            return n;
        ++n;
    }
    return -1;
}

// Position and name are copied here, so later changes to g show up only after another call. Null
// resets them to -1 and empty.
void TEAGldAuswResultRow::SetGld(TEAGliederungEx* g)
{
    fGld = g;
    fGldPosition = g ? g->Position() : -1;
    fGldBezeichnung = g ? g->BezeichnungEff() : QString();
    const QString name = g ? g->Rec().LBezeichnung() : QString();
    const QString gross = name.toUpper();
    const bool marker = gross == QLatin1String("FILTER") || gross == QLatin1String("FILTERZEILE");
    fMarker = marker ? gross : QString();
    // fMarker ignores case, this flag does not: "Filter" gives the marker FILTER with fMarkerExakt
    // false.
    fMarkerExakt = name == QLatin1String("FILTER") || name == QLatin1String("FILTERZEILE");
}

TEAGldAuswResultItm* TEAGldAuswResultRow::AddItem()
{
    fItems.push_back(std::make_unique<TEAGldAuswResultItm>(this));
    ZellMaximaVerwerfen();
    return fItems.back().get();
}

// The first rule that applies wins: the override, then 0 without a gld, 99 for data rows, 98 for
// davon rows, and last the stored level, or -1 for a row without a parent. A data row that is also
// a davon row gets 99.
int TEAGldAuswResultRow::FormatLevel() const
{
    if (fOverrideFormatLevel != -9999)
        return fOverrideFormatLevel;
    if (!fGld)
        return 0;
    const TEAGldZeile& r = fGld->Rec();
    if (r.fIstDaten)
        return 99;
    if (r.fDavonVonGld_ID != 0 && !r.fExtDatenDavonIgnor)
        return 98;
    return fParent ? int(r.fFormatLevel) : -1;
}

namespace {

// Depth first, in row order. The search does not go below a match, so davon rows nested in a found
// one are left out. An ID of 0 matches nothing.
void sammleDavon(const TEAGldAuswResultRow& row, int32_t gldID, std::vector<TEAGldAuswResultRow*>& r)
{
    for (int i = 0; i < row.SubRows().Count(); ++i) {
        TEAGldAuswResultRow* s = row.SubRows().GetItem(i);
        if (s->gld() && gldID != 0 && s->gld()->Rec().fDavonVonGld_ID == gldID)
            r.push_back(s);
        else
            sammleDavon(*s, gldID, r);
    }
}

bool istZwischensumme(const TEAGldAuswResultRow* r) { return r && r->gld() && r->gld()->Rec().fZwischensumme; }

QString roemisch(int n)
{
    // The steps have to stay in descending order with the subtractive pairs among them: 1994 gives
    // M, CM, XC, IV. Zero and below give an empty text.
    static const std::pair<int, const char*> stufen[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
                                                         {50, "L"},   {40, "XL"},  {10, "X"},  {9, "IX"},   {5, "V"},   {4, "IV"}, {1, "I"}};
    QString s;
    for (const auto& [wert, zeichen] : stufen)
        while (n >= wert) {
            s += QLatin1String(zeichen);
            n -= wert;
        }
    return s;
}

// Letters as in spreadsheet columns: a..z, aa..zz, aaa..; numbers above 702 go on with three
// letters instead of breaking.
QString buchstaben(int n, char erstes)
{
    QString s;
    while (n > 0) {
        // The decrement is needed because there is no letter for zero: 28 becomes 27, giving b
        // with 1 left, which becomes 0 and gives a, so "ab".
        --n;
        s.prepend(QChar(char16_t(erstes + n % 26)));
        n /= 26;
    }
    return s;
}

} // namespace

std::vector<TEAGldAuswResultRow*> TEAGldAuswResultRow::CreateDavonList() const
{
    std::vector<TEAGldAuswResultRow*> r;
    if (fGld)
        sammleDavon(*this, fGld->Rec().fID, r);
    return r;
}

QString EAGldFormatNummer(const TEAGldNummerierung& format, int nummer)
{
    QString s;
    switch (format.Format) {
    case 0: s = QString::number(nummer); break;
    case 1: s = buchstaben(nummer, 'a'); break;
    case 2: s = buchstaben(nummer, 'A'); break;
    case 3: s = roemisch(nummer); break;
    default: break;
    }
    // A number without text, from an unknown format or a value below 1 in letters or Roman
    // numerals, gets no delimiter either. In the delimiter "@_" stands for a space.
    if (!s.isEmpty())
        s += QString(format.Delimiter).replace(QStringLiteral("@_"), QStringLiteral(" "));
    return s;
}

// Finds the nearest earlier sibling, passing over filtered ones on request; null for the first
// counted row or without a parent.
const TEAGldAuswResultRow* TEAGldAuswResultRow::vorigeGezaehlte(bool nurSichtbare) const
{
    if (!fParent)
        return nullptr;
    const TEAGldAuswResultRowList& l = fParent->SubRows();
    const TEAGldAuswResultRow* vorige = nullptr;
    for (int i = 0; i < l.Count(); ++i) {
        const TEAGldAuswResultRow* r = l.GetItem(i);
        if (r == this)
            return vorige;
        if (!nurSichtbare || !r->Filtered)
            vorige = r;
    }
    return nullptr;
}

// Caches the number per generation, with separate slots for the visible and the full count.
// Without a manager the generation is -1 and the number is worked out each time.
int TEAGldAuswResultRow::EigeneNummer(bool nurSichtbare) const
{
    const int gen = fMgr ? fMgr->fNummerGeneration : -1;
    if (gen >= 0 && fNrGeneration[nurSichtbare] == gen)
        return fNr[nurSichtbare];
    const int n = eigeneNummer(nurSichtbare);
    fNrGeneration[nurSichtbare] = gen;
    fNr[nurSichtbare] = n;
    return n;
}

// A subtotal does not start a count of its own. After siblings 1 and 2, the children of a subtotal
// get 3 and 4, the subtotal itself 5 and the next sibling 6. A fixed number overrides this and the
// rows after it count on from there.
int TEAGldAuswResultRow::eigeneNummer(bool nurSichtbare) const
{
    if (fGld && fGld->Rec().fFixeNummer != 0)
        return fGld->Rec().fFixeNummer;
    if (!fParent)
        return 1;
    if (istZwischensumme(this)) {
        const TEAGldAuswResultRow* letzte = nullptr;
        for (int i = 0; i < fSubRows.Count(); ++i)
            if (!nurSichtbare || !fSubRows.GetItem(i)->Filtered)
                letzte = fSubRows.GetItem(i);
        if (letzte)
            return letzte->EigeneNummer(nurSichtbare) + 1;
    }
    const TEAGldAuswResultRow* vorige = vorigeGezaehlte(nurSichtbare);
    if (!vorige && istZwischensumme(fParent) && fParent->fParent) {
        if (const TEAGldAuswResultRow* vorParent = fParent->vorigeGezaehlte(nurSichtbare))
            return vorParent->EigeneNummer(nurSichtbare) + 1;
    }
    return vorige ? vorige->EigeneNummer(nurSichtbare) + 1 : 1;
}

// A depth of -1 means all levels, 1 the own number only and 0 none. It is read once at the
// starting row and passed up, so the depth set for ancestors does not count. Format and delimiter
// come from the data line of each row, whatever fuer is.
QString TEAGldAuswResultRow::nummerierung(TEAFormatFuer fuer, bool nurSichtbare, int tiefe, bool tiefeGegeben) const
{
    if (fuer == effUeberschrift && istZwischensumme(this))
        return {};
    if (!tiefeGegeben) {
        TEAFormatMgr* f = FormatierungFuerNummerierung(fuer);
        tiefe = f ? f->GetIntegerOption(eaftNummerierung_Anzahl) : -1;
    }
    if (!fParent || Level <= 1 || tiefe == 0)
        return {};
    TEAGldNummerierung format;
    if (TEAFormatMgr* d = FormatierungFuerNummerierung(effDaten)) {
        format.Format = int(d->GetNumFormatOption(eaftNummerierung_Format));
        format.Delimiter = d->GetStringOption(eaftNummerierung_Delimiter);
    }
    QString s = EAGldFormatNummer(format, EigeneNummer(nurSichtbare));
    if (tiefe == -1 || tiefe > 1) {
        const TEAGldAuswResultRow* a = fParent;
        // Children of a subtotal count on in the outer run, so its number must not appear as a
        // prefix.
        while (a && istZwischensumme(a))
            a = a->fParent;
        // The max keeps -1 at -1; as -2 it would end the climb after one step. A depth of 2
        // becomes 1 for the parent, so "2." and "1." give "2.1.".
        if (a)
            s.prepend(a->nummerierung(fuer, nurSichtbare, std::max(tiefe - 1, -1), true));
    }
    return s;
}

// Keeps the text for the data line only. A change of AusgabeUsesFilter shows here once the
// generation has moved on.
QString TEAGldAuswResultRow::nummerierungLautAusgabe() const
{
    const int gen = fMgr ? fMgr->fNummerGeneration : -1;
    if (gen >= 0 && fTextGeneration == gen)
        return fNummerierungText;
    fNummerierungText = GetNummerierungLautAusgabe(effDaten);
    fTextGeneration = gen;
    return fNummerierungText;
}

QString TEAGldAuswResultRow::GetNummerierung(TEAFormatFuer fuer) const { return nummerierung(fuer, false, 0, false); }
QString TEAGldAuswResultRow::GetNummerierungFiltered(TEAFormatFuer fuer) const { return nummerierung(fuer, true, 0, false); }
QString TEAGldAuswResultRow::GetNummerierungLautAusgabe(TEAFormatFuer fuer) const
{
    return fMgr && fMgr->AusgabeUsesFilter ? GetNummerierungFiltered(fuer) : GetNummerierung(fuer);
}
