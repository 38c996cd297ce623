#pragma once
// The detail form of the database inspector: one editor per field of the record, built at run
// time for whatever table the inspector shows.

#include "base/controls/FCustDetail.h"

#include <vector>

class QScrollArea;
class QTabWidget;
class TDictionary;
class TEnumIDAttrib;
class TTable;

// The text followed, per value of the enumeration (from the dictionary's enumeration table, in
// key order), by a line break and "id=text"; after the 40th value a line break and "..." end it.
QString HintEnum(TDictionary* dictionary, const TEnumIDAttrib* attrib, const QString& text);

class TfmDBInspectD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmDBInspectD(QWidget* owner = nullptr);

    // Removes the editors of an earlier build and builds one label and editor per field of
    // the table, bound to the form's data source (its dictionary and record class are set).
    void BuildEditors(TDictionary* dictionary, TTable* table, bool raw);
    // The editor of a field, found by its field name.
    QWidget* EditorOf(const QString& fieldName) const;
    // The hint of an editor: the field's data type and size.
    static QString DataTypeText(uint8_t dataType, int size);

    QTabWidget* pcSeiten = nullptr;
    QWidget* tsFields = nullptr;
    QWidget* tsProperties = nullptr;
    QScrollArea* sbFields = nullptr;
    QScrollArea* sbProperties = nullptr;

private:
    std::vector<QWidget*> fBuilt;
};
