/*
 * Lists the values of one enumeration base in a browse window that shrinks to its rows. The public
 * factory functions all run through Make, which creates the form from a class reference, sets
 * dictionary and base id, constructs it and then fills the standard filter's key range. That range
 * gives the list its start key, while the two filter handlers test the base id record by record.
 */
#include "base/controls/FEnumB.h"

#include "base/records/SSMkAccDD.h"
#include "base/utils/MinMax.h"

#include <QtWidgets/QHeaderView>

namespace {
// A null instance or a record of another class gives null, which both filter handlers turn into a
// refusal.
TDDEnum* AsEnum(TObject* instance) { return dynamic_cast<TDDEnum*>(instance); }
} // namespace

TfmEnumB::TfmEnumB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmEnumB"));
    setWindowTitle(QStringLiteral("Auswahl"));
    pnCommand->setFixedHeight(27);
    pnButtons->hide();
    DatensatzBefehleVerbergen();
    nbDrucken->setEnabled(false);
    miDrucken->setEnabled(false);
    // The separator under the hidden record commands would open the menu.
    for (QAction* a : pmCommand->actions()) {
        if (a->isSeparator()) {
            a->setObjectName(QStringLiteral("N2"));
            a->setVisible(false);
            break;
        }
    }
    // A short domain shrinks the window to its rows, below the list's usual minimum.
    lvData->setMinimumHeight(1);
    resize(344, 237);
}

TfmEnumB::~TfmEnumB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

TfmEnumB* TfmEnumB::Make(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase,
                         TDictionary* aDictionary)
{
    // A null class reference creates nothing; a form of an unrelated class is deleted before the
    // assertion reports it, so it does not leak.
    TFormBase* made = cls.IsNull() ? nullptr : cls.NewInstance(owner);
    auto* f = dynamic_cast<TfmEnumB*>(made);
    if (!f)
        delete made;
    Assert(f != nullptr, QStringLiteral("FEnumB.TfmEnumB.CreateAsEnumSelect: keine Aufzählungsauswahl"));
    // The dictionary must be set before construction, because Create reads it and falls back to
    // the catalogue's when it is null.
    f->fDictionary = aDictionary;
    f->SetEnumBase(aEnumBase);
    f->fStyle = style;
    Construct(f);
    int8_t keyNo = 0;
    TKeyFilter* range = f->StandardFilter();
    // For base 12 the range runs from (12, least string) to (12, greatest string), which takes in
    // each short code of that base and no other base.
    TDDEnum::MakeKeyBaseShort(keyNo, range->startKey, MinACSString(), aEnumBase);
    TDDEnum::MakeKeyBaseShort(keyNo, range->endKey, MaxACSString(), aEnumBase);
    // The list runs on the key of the range: base id, then short code.
    f->SetKeyNo(keyNo);
    return f;
}

TfmEnumB* TfmEnumB::CreateAsEnumSelect(QWidget* owner, TBrowseStyle style, TEnumID aEnumBase)
{
    return Make(TFormClass::Of<TfmEnumB>(), owner, style, aEnumBase, nullptr);
}

TfmEnumB* TfmEnumB::CreateAsEnumSelectDict(QWidget* owner, TBrowseStyle style, TEnumID aEnumBase, TDictionary* aDictionary)
{
    return Make(TFormClass::Of<TfmEnumB>(), owner, style, aEnumBase, aDictionary);
}

TfmEnumB* TfmEnumB::CreateAsEnumSelect(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase)
{
    return Make(cls, owner, style, aEnumBase, nullptr);
}

TfmEnumB* TfmEnumB::CreateAsEnumSelectDict(const TFormClass& cls, QWidget* owner, TBrowseStyle style, TEnumID aEnumBase,
                                           TDictionary* aDictionary)
{
    return Make(cls, owner, style, aEnumBase, aDictionary);
}

void TfmEnumB::Create()
{
    // Without a dictionary of its own the list reads the enumerations of the active catalogue.
    TDictionary* dict = fDictionary ? fDictionary : CatalogueDictionary();
    Assert(dict != nullptr, QStringLiteral("FEnumB.TfmEnumB.Create\r\nKein Dictionary für die Aufzählungen"));
    dsDataSource->SetDictionary(dict);
    dsDataSource->SetRecClass(TDDEnum::StaticClass());
    lvData->AddColumn(QStringLiteral("Kurz"), 50, taLeftJustify, QStringLiteral("short"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Text"), 260, taLeftJustify, QStringLiteral("text"), dsDataSource);
    TFormCustomBrowse::Create();
}

void TfmEnumB::FormShow()
{
    TFormCustomBrowse::FormShow();
    const int count = lvData->ItemCount();
    // Only a list with spare room shrinks: 5 rows where 12 fit do, 12 of 12 keep the size.
    if (lvData->Scroll() && count < lvData->Scroll()->MaxRows()) {
        // The minimum height is lowered first, since Qt would otherwise hold the resize at the old
        // minimum; a minimum that is already smaller stays.
        setMinimumHeight(std::min(minimumHeight(), GetHeightForLines(count)));
        resize(width(), GetHeightForLines(count));
        // The new height can move the window off its alignment rectangle, so it is placed again
        // unless left and top are both -2.
        if (FAlignRect.left() != -2 || FAlignRect.top() != -2) {
            if (GetFlag(bfAlignCovered))
                SetTopLeftCovered(FAlignRect);
            else
                SetTopLeft(FAlignRect);
        }
    }
}

// The key number is ignored and found is set even for a base without values; the start key then
// just marks where its rows would begin.
void TfmEnumB::InitKey(int, TKeyBuffer& key, bool& found)
{
    key = StandardFilter()->startKey;
    found = true;
}

void TfmEnumB::fiStandardFilter(TObject*, TObject* instance, bool& displayIf)
{
    TDDEnum* e = AsEnum(instance);
    displayIf = e && e->d.Base == fEnumBase;
}

// Records are sorted by base id first, so the first one with another base ends the domain and
// reading can stop there.
void TfmEnumB::fiStandardFilterStop(TObject*, TObject* instance, bool& displayWhile)
{
    TDDEnum* e = AsEnum(instance);
    displayWhile = e && e->d.Base == fEnumBase;
}
