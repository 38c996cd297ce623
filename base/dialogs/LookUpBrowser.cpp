/*
 * Turns a field into the table and field its values come from, and lets the user pick a value
 * there in a modal browse window. The state is process-wide: a registry of tables with their
 * browse form classes, and two hooks that can override the browser or the key. RunLookUpSelection
 * ties it together: it creates the browser, builds a start key from the edit's text, shows the
 * window and writes the chosen value back. Registrations must exist before a look-up, or the hook
 * has to supply the browser.
 */
#include "base/dialogs/LookUpBrowser.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/Rtl.h"
#include "base/values/Values.h"

#include <QtWidgets/QLineEdit>

#include <cstring>
#include <vector>

namespace {

// The table is compared by address and never freed here, so it has to outlive its entry or be
// dropped with ClearLookUp.
struct TLookUpEntry {
    TTable* table;
    TFormClass browseClass;
};

// A static inside a function is built on first use, so registrations made during start-up find the
// list ready whatever the order of initialisation.
std::vector<TLookUpEntry>& LookUpRegistry()
{
    static std::vector<TLookUpEntry> registry;
    return registry;
}

TCreateLookUpBrowserHook& BrowserHook()
{
    static TCreateLookUpBrowserHook hook;
    return hook;
}

TMakeLookUpKeyHook& KeyHook()
{
    static TMakeLookUpKeyHook hook;
    return hook;
}

// Gives null both for a missing index and for one without segments, so callers can compare the
// result with a field directly.
TField* FirstSegmentField(TIndex* index)
{
    return index && index->GetSegmentCount() > 0 ? index->GetSegment(0)->fField : nullptr;
}

} // namespace

void RegisterLookUp(TTable* table, const TFormClass& browseClass)
{
    LookUpRegistry().push_back({table, browseClass});
}

void ClearLookUp()
{
    LookUpRegistry().clear();
}

// An empty function switches the hook off, since CreateLookUpBrowser tests it before calling.
TCreateLookUpBrowserHook SetLookUpBrowserHook(TCreateLookUpBrowserHook hook)
{
    return std::exchange(BrowserHook(), std::move(hook));
}

TMakeLookUpKeyHook SetMakeLookUpKeyHook(TMakeLookUpKeyHook hook)
{
    return std::exchange(KeyHook(), std::move(hook));
}

// The first match wins: relations whose fDTable is this table come first, by leading index segment
// and then by their further field pairs; a unique index of the table itself comes last. In that
// last case the result is true with a null relation, and the field is its own look-up field.
bool GetLookUpInfo(const TClassInfo* recordClass, TField* field, TRelate*& relation, TField*& lookUpField)
{
    relation = nullptr;
    lookUpField = nullptr;
    // The ancestry test has to precede the static_cast below, which checks nothing itself.
    if (!recordClass || !field || !recordClass->InheritsFrom(TRecord::StaticClass()))
        return false;
    TTable* table = static_cast<const TRecordClassInfo*>(recordClass)->GetTable();
    if (!table)
        return false;
    for (TRelate* r : table->fRelations) {
        if (r->fDTable != table)
            continue;
        if (FirstSegmentField(r->fDIndex) == field) {
            relation = r;
            lookUpField = FirstSegmentField(r->fPIndex);
            return true;
        }
        for (int i = 0; i < r->GetDenCount(); ++i)
            if (r->GetDenLeftField(i) == field) {
                relation = r;
                lookUpField = r->GetDenRightField(i);
                return true;
            }
    }
    for (TIndex* index : table->fIndices)
        if (index->GetUnique() && FirstSegmentField(index) == field) {
            lookUpField = field;
            return true;
        }
    return false;
}

TFormCustomBrowse* CreateLookUpBrowser(TTable* lookUpTable, TTable* fromTable, TField* field)
{
    TFormCustomBrowse* browser = nullptr;
    for (const TLookUpEntry& e : LookUpRegistry())
        if (e.table == lookUpTable) {
            browser = dynamic_cast<TFormCustomBrowse*>(TFormBaseBrowse::CreateAsSelect(e.browseClass, nullptr, bsSelectOnly));
            break;
        }
    // The hook runs even when the registry had no entry; it gets the pointer by reference and can
    // supply or replace the browser.
    if (BrowserHook())
        BrowserHook()(lookUpTable, fromTable, field, browser);
    return browser;
}

// Uses the first unique index that starts with the field and fills only segment 0, leaving the
// rest of the buffer zero. The hook runs last in either case and may change number, key and
// result.
bool MakeLookUpKey(TTable* lookUpTable, TTable* fromTable, TField* field, const QString& text, int8_t& keyNo,
                   TKeyBuffer& keyBuffer)
{
    keyNo = 0;
    std::memset(&keyBuffer, 0, sizeof keyBuffer);
    bool found = false;
    if (lookUpTable && field)
        for (TIndex* index : lookUpTable->fIndices) {
            if (!index->GetUnique() || FirstSegmentField(index) != field)
                continue;
            found = true;
            // Checked before the narrowing casts below: index number 130 would otherwise wrap to
            // -126 as int8_t, and a size of 256 would become 0 as uint8_t.
            if (index->fNo < -128 || index->fNo > 127 || field->fSize >= 256)
                throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
            keyNo = int8_t(index->fNo);
            const TValueClass vc = ValueClassOfDataType(field->fDataType, field->fSize);
            const uint8_t size = uint8_t(field->fSize);
            if (!vc)
                break;
            if (vc->InheritsFrom(TValueString::StaticClass()) || vc->InheritsFrom(TValueShortString::StaticClass())
                || vc->InheritsFrom(TValueChar::StaticClass()))
                SetStringKeySegment(keyBuffer, 0, text, size);
            else if (vc->InheritsFrom(TValueLongint::StaticClass()) || vc->InheritsFrom(TValueInteger::StaticClass())
                     || vc->InheritsFrom(TValueCardinal::StaticClass())) {
                bool ok = false;
                // Text that is no number, or an empty edit, gives key value 0 instead of an error;
                // " 42 " gives 42.
                const int32_t n = text.trimmed().toInt(&ok);
                SetLongintKeySegment(keyBuffer, 0, ok ? n : 0);
            } else if (vc->InheritsFrom(TValueShortint::StaticClass()))
                SetShortintKeySegment(keyBuffer, 0, int8_t(text.trimmed().toInt()));
            else if (vc->InheritsFrom(TValueOrd::StaticClass()))
                SetSmallintKeySegment(keyBuffer, 0, int16_t(text.trimmed().toInt()));
            break;
        }
    if (KeyHook())
        KeyHook()(lookUpTable, fromTable, field, text, keyNo, keyBuffer, found);
    return found;
}

bool RunLookUpSelection(QLineEdit* edit, TTable* lookUpTable, TTable* fromTable, TField* rightField)
{
    std::unique_ptr<TFormCustomBrowse> browser(CreateLookUpBrowser(lookUpTable, fromTable, rightField));
    if (!browser)
        return false;
    int8_t keyNo = 0;
    TKeyBuffer key{};
    // Without a suitable unique index the registered form class chooses number and key itself. If
    // the table is not registered either, both stay zero.
    if (!MakeLookUpKey(lookUpTable, fromTable, rightField, edit->text(), keyNo, key))
        for (const TLookUpEntry& e : LookUpRegistry())
            if (e.table == lookUpTable) {
                GetSpeedSelectKey(e.browseClass, edit->text(), keyNo, key);
                break;
            }
    browser->SetKeyNo(keyNo);
    browser->SetKeyBuffer(key);
    if (browser->ShowModalByKeySelect(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size())) != mrOk)
        return false;
    std::unique_ptr<TRecord> rec = browser->CreateSelectedRec();
    if (!rec || !rightField)
        return false;
    // Declared after the record, the value object is destroyed before it.
    std::unique_ptr<TValue> v(rightField->CreateValue(rec.get()));
    edit->setText(v->GetAsString().trimmed());
    return true;
}
