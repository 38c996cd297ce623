/*
 * Turns the open dictionaries, the tables of a dictionary and the segments of an index into list
 * rows, and finds such an object again from a text. Rows are built anew on each call and own
 * nothing: data is a bare pointer to the listed object, to be cast back to the type that the class
 * put in. Without a list, dictionary or index the result is empty or null.
 */
#include "base/dictforms/DictChoices.h"

void TDictionaryChoice::ExcludeDictionary(const QString& name)
{
    if (!FExcludedDictionary.contains(name)) {
        FExcludedDictionary.append(name);
        FExcludedDictionary.sort();
    }
}

std::vector<TChoiceRow> TDictionaryChoice::Rows() const
{
    std::vector<TChoiceRow> rows;
    TDictList* list = Dictionaries();
    for (int i = 0; list && i < list->GetDictCount(); ++i) {
        TDictionary* d = list->GetDictionary(i);
        if (!FExcludedDictionary.contains(d->fName))
            rows.push_back({d->fName, d->fLocation, d});
    }
    return rows;
}

// The comparison is case-sensitive and ignores the excluded names. An empty text is a prefix of
// any name and so finds the first dictionary.
TDictionary* TDictionaryChoice::FindByPrefix(const QString& text)
{
    TDictList* list = Dictionaries();
    for (int i = 0; list && i < list->GetDictCount(); ++i)
        if (list->GetDictionary(i)->fName.startsWith(text))
            return list->GetDictionary(i);
    return nullptr;
}

bool TDictionaryChoice::ValidateText(const QString& text)
{
    TDictList* list = Dictionaries();
    // The name is compared once more, so a looser match by GetDictByName does not count.
    return list && list->GetDictByName(text) && list->GetDictByName(text)->fName == text;
}

std::vector<TChoiceRow> TTableChoice::Rows() const
{
    std::vector<TChoiceRow> rows;
    if (!dictionary)
        return rows;
    for (int i = 0; i < dictionary->GetTableCount(); ++i) {
        TTable* t = dictionary->GetTableI(i);
        // This comes before the allTables test, so allTables cannot bring these tables back.
        if (t->IsCloned() || t->GetDictionary())
            continue;
        if (!allTables) {
            // A filter replaces the test for a record class, so it is also asked about tables that
            // have none.
            const bool offered = OnRecordClassFilter ? OnRecordClassFilter(t->fRecordClass) : t->fRecordClass != nullptr;
            if (!offered)
                continue;
        }
        rows.push_back({t->fName, t->fLocation, t});
    }
    return rows;
}

TTable* TTableChoice::FindByPrefix(const QString& text) const
{
    for (int i = 0; dictionary && i < dictionary->GetTableCount(); ++i)
        if (dictionary->GetTableI(i)->fName.startsWith(text))
            return dictionary->GetTableI(i);
    return nullptr;
}

std::vector<TChoiceRow> TSegmentChoice::Rows() const
{
    std::vector<TChoiceRow> rows;
    for (int i = 0; index && i < index->GetSegmentCount(); ++i) {
        TSegment* s = index->fSegments[size_t(i)].get();
        rows.push_back({s->fField ? s->fField->fName : QString(), QString(), s});
    }
    return rows;
}

TSegment* TSegmentChoice::FindByText(const QString& text) const
{
    bool ok = false;
    // "3" looks for part 2. For "abc" toInt gives 0 and part would be -1, so it is set to 0, the
    // first part number.
    int part = text.toInt(&ok) - 1;
    if (!ok)
        part = 0;
    for (int i = 0; index && i < index->GetSegmentCount(); ++i)
        if (index->fSegments[size_t(i)]->fPart == part)
            return index->fSegments[size_t(i)].get();
    return nullptr;
}

QString TSegmentChoice::TextOf(const TSegment* segment) { return QString::number(segment ? segment->fPart + 1 : 0); }
