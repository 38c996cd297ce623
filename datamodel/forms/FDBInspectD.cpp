#include "datamodel/forms/FDBInspectD.h"

#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/forms/UIProgStrDB.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QScrollArea* DBInspectDPage(QTabWidget* pages, const QString& caption, QWidget*& page)
{
    page = new QWidget;
    page->setObjectName(QStringLiteral("ts") + caption);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QScrollArea(page);
    box->setObjectName(QStringLiteral("sb") + caption);
    box->setWidget(new QWidget);
    box->widget()->resize(640, 10);
    layout->addWidget(box);
    pages->addTab(page, caption);
    return box;
}

template <class C>
C* DBInspectDBind(C* control, TMkDataSource* ds, const QString& name, bool byProperty)
{
    control->Data()->SetDataSource(ds);
    if (byProperty)
        control->Data()->SetPropName(name);
    else
        control->Data()->SetFieldName(name);
    return control;
}

// A bound editor that writes its value into the record when the user leaves it.
template <class C>
C* DBInspectDEditor(QWidget* area, TMkDataSource* ds, const QString& name, bool byProperty,
                    const std::function<void(TMkCompoData*)>& leave)
{
    auto* c = DBInspectDBind(new TDBInspectExit<C>(area), ds, name, byProperty);
    c->onExit = [c, leave] { leave(c->Data()); };
    return c;
}

} // namespace

QString HintEnum(TDictionary* dictionary, const TEnumIDAttrib* attrib, const QString& text)
{
    QString hint = text;
    if (!dictionary || !attrib)
        return hint;
    TDDEnum e;
    e.SetDictionary(dictionary);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyBaseId(attrib->fBase, INT32_MIN);
    e.GetPB()->Get(9);
    for (int n = 0; e.GetPB()->status() == 0 && e.d.Base == attrib->fBase; e.GetPB()->Next()) {
        hint += QStringLiteral("\r\n%1=%2").arg(e.d.Id).arg(e.GetText());
        if (++n == 40) {
            hint += QStringLiteral("\r\n...");
            break;
        }
    }
    return hint;
}

TfmDBInspectD::TfmDBInspectD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmDBInspectD"));
    setWindowTitle(QStringLiteral("DB Inspector"));
    auto* layout = new QVBoxLayout(pnClient);
    layout->setContentsMargins(0, 0, 0, 0);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    layout->addWidget(pcSeiten);
    sbFields = DBInspectDPage(pcSeiten, QStringLiteral("Fields"), tsFields);
    sbProperties = DBInspectDPage(pcSeiten, QStringLiteral("Properties"), tsProperties);
    fLeave = [this](TMkCompoData* data) { WriteBack(data); };
    resize(666, 597);
    setMinimumSize(674, 231);
    setMaximumWidth(682);
}

QString TfmDBInspectD::DataTypeText(uint8_t dataType, int size)
{
    static const char* const names[] = {"String", "Integer", "Float", "Date", "Time", "Decimal", "Money",
                                        "Logical", "Numeric", "BFloat", "LString", "ZString", "Note", "LVar",
                                        "Unsigned Binary", "Autoincrement", "Bit", "Numeric STS", "Numeric SA",
                                        "Currency", "Timestamp"};
    const QString name = dataType < std::size(names) ? QString::fromLatin1(names[dataType])
                                                    : QStringLiteral("Typ %1").arg(dataType);
    return QStringLiteral("%1 (%2)").arg(name).arg(size);
}

TRelate* TfmDBInspectD::RelationOf(TTable* table, const TField* field)
{
    if (!table || !field)
        return nullptr;
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* r = table->GetRelation(i);
        if (r->fDTable == table && r->fDIndex && r->fPTable && !r->fPTable->GetDictionary() && r->fPIndex
            && r->fDIndex->GetSegmentCount() == 1
            && r->fDIndex->GetSegment(0)->fField == field && r->fPIndex->GetSegmentCount() == 1)
            return r;
    }
    return nullptr;
}

void TfmDBInspectD::TakeEditText(TMkSpeedEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->SetModified();
    SetDirtyData(true);
    WriteBack(edit->Data());
}

void TfmDBInspectD::WriteBack(TMkCompoData* data)
{
    // the record takes the value (validated), and every editor of the same value shows it
    data->Restore();
    dsDataSource->Refresh();
}

void TfmDBInspectD::ChooseEnum(TMkSpeedEdit* edit, int32_t enumBase)
{
    // the enumeration list reads the catalogue of the inspected database, whichever was set before
    TDictionary* const previous = CatalogueDictionary();
    SetCatalogueDictionary(fDictionary);
    struct Restore {
        TDictionary* dictionary;
        ~Restore() { SetCatalogueDictionary(dictionary); }
    } restore {previous};
    std::unique_ptr<TfmEnumB> chooser(TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelectCombo, enumBase, fDictionary));
    // the list keeps its own order over the domain's range and opens at its start
    chooser->SetKeyBuffer(chooser->StandardFilter()->startKey);
    if (chooser->ShowModalByKeySelect(edit->GetScreenBoundsRect()) != mrOk)
        return;
    std::unique_ptr<TRecord> chosen = chooser->CreateSelectedRec();
    if (auto* e = dynamic_cast<TDDEnum*>(chosen.get()))
        TakeEditText(edit, QString::number(e->d.Id));
}

namespace {
TDBInspectLookupBrowse& DBInspectLookup()
{
    static TDBInspectLookupBrowse lookup;
    return lookup;
}
} // namespace

void SetDBInspectLookupBrowse(TDBInspectLookupBrowse lookup) { DBInspectLookup() = std::move(lookup); }

void TfmDBInspectD::ChooseRelated(TMkSpeedEdit* edit, TRelate* relation)
{
    TRecordClass parentClass = fRaw ? nullptr : relation->fPTable->fRecordClass;
    const TFormClass lookup = parentClass && DBInspectLookup() ? DBInspectLookup()(parentClass) : TFormClass();
    std::unique_ptr<TFormCustomBrowse> chooser;
    if (!lookup.IsNull()) {
        chooser.reset(dynamic_cast<TFormCustomBrowse*>(TFormBaseBrowse::CreateAsSelect(lookup, nullptr, bsSelectCombo)));
        Assert(chooser != nullptr, QStringLiteral("FDBInspectD.ChooseRelated: keine Datensatz-Auswahl"));
    } else {
        auto* inspector = static_cast<TfmDBInspectB*>(
            TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmDBInspectB>(), nullptr, bsSelectCombo));
        chooser.reset(inspector);
        inspector->dictionary = fDictionary;
        inspector->table = relation->fPTable;
        inspector->SetBrowserOnly(true);
        parentClass = inspector->RecordClass();
    }
    if (!parentClass) {
        UiServices().MessageDlg(SKeineRecordKlasseFuerTabelleVerfuegbar.arg(relation->fPTable->fName), mtError, mbOKOnly, 0);
        return;
    }
    const QString keyField = relation->fPIndex->GetSegment(0)->fField->fName;
    const QString current = edit->text().trimmed();
    if (!current.isEmpty()) {
        // the list opens at the record the field refers to now
        std::unique_ptr<TRecord> probe(parentClass->Create());
        probe->SetDictionary(fDictionary);
        std::unique_ptr<TValue> v = probe->CreateValueOfField(keyField);
        try {
            v->SetAsString(current);
            const TKeyBuffer key = probe->ExtractToKeyBuffer(relation->fPIndex->fNo);
            chooser->SetKeyNo(int8_t(relation->fPIndex->fNo));
            chooser->SetKeyBuffer(key);
            chooser->lvData->AlignList(int8_t(relation->fPIndex->fNo), key);
        } catch (const EConvertError&) {
            // a text that is no key of the related table: the list stays at its start
        }
    }
    if (chooser->ShowModalByKeySelect(edit->GetScreenBoundsRect()) != mrOk)
        return;
    std::unique_ptr<TRecord> chosen = chooser->CreateSelectedRec();
    if (!chosen)
        return;
    TakeEditText(edit, chosen->CreateValueOfField(keyField)->GetAsString().trimmed());
}

void TfmDBInspectD::RelatedExit(TMkSpeedEdit* edit, TRelate* relation)
{
    const QString typed = edit->text().trimmed();
    if (!edit->isModified() || typed.isEmpty() || typed == QLatin1String("0")) {
        if (edit->isModified())
            TakeEditText(edit, typed);
        return;
    }
    TRecordClass cls = relation->fPTable->fRecordClass;
    struct Unbind {
        bool raw;
        ~Unbind()
        {
            if (raw)
                TCustomRecordD::SetupFor(nullptr, nullptr);
        }
    } unbind {fRaw};
    if (fRaw) {
        // the related table's browse class reads it by its dictionary, for the look-up only
        TCustomRecordD::SetupFor(fDictionary, relation->fPTable);
        cls = TCustomRecordD::StaticClass();
    }
    bool known = false;
    if (cls) {
        std::unique_ptr<TRecord> probe(cls->Create());
        probe->SetDictionary(fDictionary);
        try {
            probe->CreateValueOfField(relation->fPIndex->GetSegment(0)->fField->fName)->SetAsString(typed);
            TMkPB* pb = probe->GetPB();
            pb->SetStatusFilter({4});
            pb->SetKeyNo(int8_t(relation->fPIndex->fNo));
            pb->keyBuffer() = probe->ExtractToKeyBuffer(relation->fPIndex->fNo);
            pb->Curr();
            known = pb->status() == 0;
        } catch (const EConvertError&) {
            known = false;
        }
    }
    if (known) {
        TakeEditText(edit, typed);
        return;
    }
    const QString before = edit->text();
    ChooseRelated(edit, relation);
    // no choice: the field shows the record's value again
    if (edit->text() == before)
        dsDataSource->Refresh();
}

TMkSpeedEdit* TfmDBInspectD::SelectionEdit(QWidget* area, const QString& name, bool byProperty, int32_t enumBase,
                                            TRelate* relation)
{
    auto* e = DBInspectDBind(new TMkSpeedEdit(area), dsDataSource, name, byProperty);
    e->onSelect = TNotifyEvent(this, e, [this, e, enumBase, relation](QObject*) {
        if (relation)
            ChooseRelated(e, relation);
        else
            ChooseEnum(e, enumBase);
    });
    if (relation)
        e->OnExit = TNotifyEvent(this, e, [this, e, relation](QObject*) { RelatedExit(e, relation); });
    else
        e->OnExit = TNotifyEvent(this, e, [this, e](QObject*) { WriteBack(e->Data()); });
    return e;
}

void TfmDBInspectD::AddRow(QWidget* area, int row, const QString& name, const QString& prefix, QWidget* editor,
                           int width, const QString& hint)
{
    QFont small = font();
    small.setPointSize(8);
    QFont bold = small;
    bold.setBold(true);
    const int top = 22 * row;
    auto* label = new QLabel(name + QStringLiteral(": "), area);
    label->setObjectName(QStringLiteral("lb") + prefix + name);
    label->setGeometry(100, top, 200, 20);
    label->setFont(small);
    editor->setObjectName(prefix + name);
    editor->setGeometry(200, top, width, 20);
    editor->setFont(bold);
    editor->setToolTip(hint);
    editor->show();
    label->show();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        connect(line, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    if (auto* box = qobject_cast<QComboBox*>(editor))
        connect(box, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    fBuilt.push_back(label);
    fBuilt.push_back(editor);
}

void TfmDBInspectD::BuildEditors(TDictionary* dictionary, TTable* table, bool raw)
{
    for (QWidget* w : fBuilt)
        delete w;
    fBuilt.clear();
    fDictionary = dictionary;
    fRaw = raw;
    // the generic records of the raw mode have no properties of their own
    pcSeiten->setTabVisible(pcSeiten->indexOf(tsProperties), !raw);
    if (!table)
        return;
    QWidget* area = sbFields->widget();
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        const TField* f = table->GetField(i);
        QWidget* editor = nullptr;
        int width = 400;
        const TEnumIDAttrib* enumAttrib = f->GetEnumIDAttrib();
        TRelate* relation = enumAttrib ? nullptr : RelationOf(table, f);
        if (enumAttrib || relation) {
            editor = SelectionEdit(area, f->fName, false, enumAttrib ? enumAttrib->fBase : 0, relation);
            width = 200;
        } else switch (f->GetDataType()) {
        case 1: case 14: case 15: case 2: case 9: case 6: case 19: case 5: case 8: case 17: case 18: {
            const uint8_t t = f->GetDataType();
            const bool integer = t == 1 || t == 14 || t == 15;
            editor = NumericEdit(area, f->fName, false, integer ? 0 : (t == 6 || t == 19 ? 4 : 6));
            width = 100;
            break;
        }
        case 3:
            editor = DateEdit(area, f->fName, false);
            width = editor->sizeHint().width();
            break;
        case 4:
            editor = DBInspectDEditor<TMkTimeEdit>(area, dsDataSource, f->fName, false, fLeave);
            width = 100;
            break;
        default:
            editor = DBInspectDEditor<TMkOverEdit>(area, dsDataSource, f->fName, false, fLeave);
            width = f->fName == QLatin1String("ID") ? 100 : 400;
            break;
        }
        const QString typeText = DataTypeText(f->GetDataType(), f->GetSize());
        AddRow(area, i, f->fName, QStringLiteral("ed"), editor, width,
               raw ? typeText : HintEnum(dictionary, f->GetEnumIDAttrib(), typeText));
    }
    area->resize(640, 22 * table->GetFieldCount() + 10);
    if (!raw)
        BuildPropertyEditors(table);
}

void TfmDBInspectD::BuildPropertyEditors(TTable* table)
{
    TRecordClass cls = dsDataSource->RecClass();
    if (!cls)
        return;
    static constexpr TTypeKinds simple = TypeKindSet({tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet,
                                                      tkVariant, tkWChar, tkLString, tkLWString, tkUString});
    QWidget* area = sbProperties->widget();
    int row = 0;
    for (const TPropInfo* pi : cls->PropList()) {
        const PTypeInfo type = pi->PropType;
        if (!type || !InKinds(type->Kind, simple))
            continue;
        const TField* field = cls->GetBaseField(pi);
        TRelate* relation = field && !field->GetEnumIDAttrib() ? RelationOf(table, field) : nullptr;
        QWidget* editor = nullptr;
        int width = 400;
        const bool dateType = type->Kind == tkFloat && type->Name.contains(QLatin1String("Date"), Qt::CaseInsensitive);
        const bool timeType = type->Kind == tkFloat && type->Name.compare(QLatin1String("TTime"), Qt::CaseInsensitive) == 0;
        if (relation) {
            editor = SelectionEdit(area, pi->Name, true, 0, relation);
            width = 200;
        } else if (timeType || (dateType && field && field->GetDataType() == 4)) {
            editor = DBInspectDEditor<TMkTimeEdit>(area, dsDataSource, pi->Name, true, fLeave);
            width = 100;
        } else if (dateType) {
            editor = DateEdit(area, pi->Name, true);
            width = editor->sizeHint().width();
        } else if (type->Kind == tkInteger || type->Kind == tkFloat) {
            editor = NumericEdit(area, pi->Name, true,
                                 type->Kind == tkInteger ? 0 : (type->FloatType == ftCurr ? 4 : 6));
            width = 100;
        } else if (type->Kind == tkEnumeration) {
            auto* box = DBInspectDBind(new TMkOverComboBox(area), dsDataSource, pi->Name, true);
            box->setEditable(false);
            connect(box, &QComboBox::activated, this, [this, box] { WriteBack(box->Data()); });
            // the names from the lowest to the highest value, the list's index being the value
            for (int64_t v = type->MinValue; v <= type->MaxValue && v - type->MinValue < type->NameList.size(); ++v)
                box->addItem(type->NameList.at(int(v - type->MinValue)));
            editor = box;
            width = 200;
        } else {
            editor = DBInspectDEditor<TMkOverEdit>(area, dsDataSource, pi->Name, true, fLeave);
        }
        AddRow(area, row++, pi->Name, QStringLiteral("pe"), editor, width, type->Name);
    }
    area->resize(640, 22 * row + 10);
}

TMkNumericEdit* TfmDBInspectD::NumericEdit(QWidget* area, const QString& name, bool byProperty, int decimals)
{
    auto* e = DBInspectDEditor<TMkNumericEdit>(area, dsDataSource, name, byProperty, fLeave);
    e->SetDecimalLen(decimals);
    e->SetSigned(true);
    return e;
}

TMkDateEditEx* TfmDBInspectD::DateEdit(QWidget* area, const QString& name, bool byProperty)
{
    auto* e = DBInspectDEditor<TMkDateEditEx>(area, dsDataSource, name, byProperty, fLeave);
    e->SetEmptyDate(true);
    return e;
}

QWidget* TfmDBInspectD::PropertyEditorOf(const QString& propName) const
{
    for (QWidget* w : fBuilt)
        if (w->objectName() == QStringLiteral("pe") + propName)
            return w;
    return nullptr;
}

QWidget* TfmDBInspectD::EditorOf(const QString& fieldName) const
{
    for (QWidget* w : fBuilt)
        if (w->objectName() == QStringLiteral("ed") + fieldName)
            return w;
    return nullptr;
}
