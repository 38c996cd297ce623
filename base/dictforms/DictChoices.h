#pragma once
// What the dictionary choosers offer, without any window: the open dictionaries, the tables of a
// dictionary and the segments of an index, each as rows of a list with the rules of selection.

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QStringList>
#include <functional>
#include <vector>

// Answers whether a record class's table is offered.
using TRCFilterEvent = std::function<bool(TRecordClass recordClass)>;

struct TChoiceRow {
    QString caption;
    QString second;
    void* data = nullptr;
};

// The open dictionaries (in their opening order), those of excluded names left out.
class TDictionaryChoice {
public:
    void ExcludeDictionary(const QString& name);
    std::vector<TChoiceRow> Rows() const;
    // The first open dictionary whose name begins with text; none when there is none.
    static TDictionary* FindByPrefix(const QString& text);
    // Whether a dictionary of exactly that name is open.
    static bool ValidateText(const QString& text);

    QStringList FExcludedDictionary; // sorted
};

// The tables of a dictionary a user may choose: never the dictionary's own tables, and unless
// all tables are asked for only those whose record class passes the filter (without filter:
// those that have a record class).
class TTableChoice {
public:
    std::vector<TChoiceRow> Rows() const;
    // The first table of the dictionary whose name begins with text.
    TTable* FindByPrefix(const QString& text) const;

    TDictionary* dictionary = nullptr;
    bool allTables = false;
    TRCFilterEvent OnRecordClassFilter;
};

// The segments of an index, by their field names.
class TSegmentChoice {
public:
    std::vector<TChoiceRow> Rows() const;
    // The segment whose part number is text's value minus 1 (0 when text is no number).
    TSegment* FindByText(const QString& text) const;
    // The selected text of a segment: its part number plus 1, "0" for none.
    static QString TextOf(const TSegment* segment);

    TIndex* index = nullptr;
};
