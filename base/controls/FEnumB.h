#pragma once
// The selection list of one enumeration domain: the short codes and texts of its values in the
// dictionary's enumeration table, in the order of the short codes.

#include "base/controls/FCustBrowse.h"
#include "base/records/Filters.h"

class TDictionary;

using TEnumID = int32_t;

class TfmEnumB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmEnumB(QWidget* owner = nullptr);
    ~TfmEnumB() override;

    // A selection window restricted to the values of the domain aEnumBase.
    static TfmEnumB* CreateAsEnumSelect(QWidget* owner, TBrowseStyle style, TEnumID aEnumBase);
    // The same over the enumeration table of aDictionary (not owned).
    static TfmEnumB* CreateAsEnumSelectDict(QWidget* owner, TBrowseStyle style, TEnumID aEnumBase, TDictionary* aDictionary);
    // Both on a class reference: cls is this class or a descendant of it.
    static TfmEnumB* CreateAsEnumSelect(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase);
    static TfmEnumB* CreateAsEnumSelectDict(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase,
                                           TDictionary* aDictionary);

    TEnumID enumBase() const { return fEnumBase; }
    void SetEnumBase(TEnumID value) { fEnumBase = value; }
    TDictionary* dictionary() const { return fDictionary; }

    void Create() override;
    void FormShow() override;
    TFormClass GetDetailClass() override { return {}; }
    // The catalogue table has no run-time description: the list starts at the domain's first key.
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;

    // Show and stop handlers for the standard filter, for descendants to bind.
    void fiStandardFilter(TObject* sender, TObject* instance, bool& displayIf);
    void fiStandardFilterStop(TObject* sender, TObject* instance, bool& displayWhile);

    // The key filter behind fiStandard: the domain's key range.
    TKeyFilter* StandardFilter() { return fiStandard->GetKeyFilter(); }

private:
    static TfmEnumB* Make(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase,
                          TDictionary* aDictionary);

    TEnumID fEnumBase = 0;
    TDictionary* fDictionary = nullptr;
};
