#pragma once
// The detail form of the database inspector: one editor per field of the record, built at run
// time for whatever table the inspector shows.

#include "base/controls/FCustDetail.h"
#include "base/records/SSMkAccRecord.h"

#include <functional>
#include <vector>

class QScrollArea;
class QTabWidget;
class TDictionary;
class TEnumIDAttrib;
class TField;
class TMkCompoData;
class TMkDateEditEx;
class TMkNumericEdit;
class TMkSpeedEdit;
class TRelate;
class TTable;

// The text followed, per value of the enumeration (from the dictionary's enumeration table, in
// key order), by a line break and "id=text"; after the 40th value a line break and "..." end it.
QString HintEnum(TDictionary* dictionary, const TEnumIDAttrib* attrib, const QString& text);

// The lookup browse registered for a record class, asked when a relation edit opens the related
// table; none (the default) lets the inspector browse the related table.
using TDBInspectLookupBrowse = std::function<TFormClass(TRecordClass)>;
void SetDBInspectLookupBrowse(TDBInspectLookupBrowse lookup);

class TfmDBInspectD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmDBInspectD(QWidget* owner = nullptr);

    // Removes the editors of an earlier build and builds one label and editor per field of
    // the table, bound to the form's data source (its dictionary and record class are set).
    void BuildEditors(TDictionary* dictionary, TTable* table, bool raw);
    // The editor of a field, found by its field name.
    QWidget* EditorOf(const QString& fieldName) const;
    // The editor of a published property of the record, found by its name.
    QWidget* PropertyEditorOf(const QString& propName) const;
    // The hint of an editor: the field's data type and size.
    static QString DataTypeText(uint8_t dataType, int size);
    // The relation of the table whose key is this field alone; none when there is none.
    static TRelate* RelationOf(TTable* table, const TField* field);

    // The choosers behind the selection edits: an enumeration value of the dictionary's
    // enumeration table, or the related record in the inspector over the related table; the
    // choice goes into the record at once.
    void ChooseEnum(TMkSpeedEdit* edit, int32_t enumBase);
    void ChooseRelated(TMkSpeedEdit* edit, TRelate* relation);
    // Leaving a relation edit: a key the related table does not know opens the selection.
    void RelatedExit(TMkSpeedEdit* edit, TRelate* relation);

    QTabWidget* pcSeiten = nullptr;
    QWidget* tsFields = nullptr;
    QWidget* tsProperties = nullptr;
    QScrollArea* sbFields = nullptr;
    QScrollArea* sbProperties = nullptr;

private:
    // The "Properties" page: one row per published property of a simple kind.
    void BuildPropertyEditors(TTable* table);
    // A label with the name and the editor, in the row of the page's area.
    void AddRow(QWidget* area, int row, const QString& name, const QString& prefix, QWidget* editor, int width,
                const QString& hint);
    TMkSpeedEdit* SelectionEdit(QWidget* area, const QString& name, bool byProperty, int32_t enumBase, TRelate* relation);
    TMkNumericEdit* NumericEdit(QWidget* area, const QString& name, bool byProperty, int decimals);
    TMkDateEditEx* DateEdit(QWidget* area, const QString& name, bool byProperty);
    // Writes the edit's text into the record and shows the record in every editor again.
    void TakeEditText(TMkSpeedEdit* edit, const QString& text);
    void WriteBack(TMkCompoData* data);

    std::vector<QWidget*> fBuilt;
    TDictionary* fDictionary = nullptr;
    bool fRaw = false;
    std::function<void(TMkCompoData*)> fLeave;
};
