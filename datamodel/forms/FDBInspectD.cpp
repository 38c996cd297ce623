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
C* DBInspectDBind(C* control, TMkDataSource* ds, const QString& field)
{
    control->Data()->SetDataSource(ds);
    control->Data()->SetFieldName(field);
    return control;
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
        if (r->fDTable == table && r->fDIndex && r->fPTable && r->fPIndex && r->fDIndex->GetSegmentCount() == 1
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
    edit->Data()->Restore();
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

void TfmDBInspectD::ChooseRelated(TMkSpeedEdit* edit, TRelate* relation)
{
    std::unique_ptr<TfmDBInspectB> chooser(
        static_cast<TfmDBInspectB*>(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmDBInspectB>(), nullptr, bsSelectCombo)));
    chooser->dictionary = fDictionary;
    chooser->table = relation->fPTable;
    chooser->SetBrowserOnly(true);
    if (!chooser->RecordClass()) {
        UiServices().MessageDlg(SKeineRecordKlasseFuerTabelleVerfuegbar.arg(relation->fPTable->fName), mtError, mbOKOnly, 0);
        return;
    }
    const QString keyField = relation->fPIndex->GetSegment(0)->fField->fName;
    const QString current = edit->text().trimmed();
    if (!current.isEmpty()) {
        // the list opens at the record the field refers to now
        std::unique_ptr<TRecord> probe(chooser->RecordClass()->Create());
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
    if (fRaw) {
        // the related table's browse class reads it by its dictionary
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

void TfmDBInspectD::BuildEditors(TDictionary* dictionary, TTable* table, bool raw)
{
    for (QWidget* w : fBuilt)
        delete w;
    fBuilt.clear();
    fDictionary = dictionary;
    fRaw = raw;
    // the page of the record's published properties is not built: it stays hidden in both modes
    pcSeiten->setTabVisible(pcSeiten->indexOf(tsProperties), false);
    if (!table)
        return;
    QWidget* area = sbFields->widget();
    QFont small = font();
    small.setPointSize(8);
    QFont bold = small;
    bold.setBold(true);
    for (int i = 0; i < table->GetFieldCount(); ++i) {
        const TField* f = table->GetField(i);
        const int top = 22 * i;
        auto* label = new QLabel(f->fName + QStringLiteral(": "), area);
        label->setObjectName(QStringLiteral("lb") + f->fName);
        label->setGeometry(100, top, 200, 20);
        label->setFont(small);
        QWidget* editor = nullptr;
        int width = 400;
        const TEnumIDAttrib* enumAttrib = f->GetEnumIDAttrib();
        TRelate* relation = enumAttrib ? nullptr : RelationOf(table, f);
        if (enumAttrib || relation) {
            auto* e = DBInspectDBind(new TMkSpeedEdit(area), dsDataSource, f->fName);
            const int32_t base = enumAttrib ? enumAttrib->fBase : 0;
            e->onSelect = TNotifyEvent(this, e, [this, e, base, relation](QObject*) {
                if (relation)
                    ChooseRelated(e, relation);
                else
                    ChooseEnum(e, base);
            });
            if (relation)
                e->OnExit = TNotifyEvent(this, e, [this, e, relation](QObject*) { RelatedExit(e, relation); });
            editor = e;
            width = 200;
        } else switch (f->GetDataType()) {
        case 1: case 14: case 15: case 2: case 9: case 6: case 19: case 5: case 8: case 17: case 18: {
            auto* e = DBInspectDBind(new TMkNumericEdit(area), dsDataSource, f->fName);
            const uint8_t t = f->GetDataType();
            const bool integer = t == 1 || t == 14 || t == 15;
            e->SetDecimalLen(integer ? 0 : (t == 6 || t == 19 ? 4 : 6));
            e->SetSigned(true);
            editor = e;
            width = 100;
            break;
        }
        case 3: {
            auto* e = DBInspectDBind(new TMkDateEditEx(area), dsDataSource, f->fName);
            e->SetEmptyDate(true);
            editor = e;
            width = e->sizeHint().width();
            break;
        }
        case 4:
            editor = DBInspectDBind(new TMkTimeEdit(area), dsDataSource, f->fName);
            width = 100;
            break;
        default:
            editor = DBInspectDBind(new TMkEdit(area), dsDataSource, f->fName);
            width = f->fName == QLatin1String("ID") ? 100 : 400;
            break;
        }
        editor->setObjectName(QStringLiteral("ed") + f->fName);
        editor->setGeometry(200, top, width, 20);
        editor->setFont(bold);
        const QString typeText = DataTypeText(f->GetDataType(), f->GetSize());
        editor->setToolTip(raw ? typeText : HintEnum(dictionary, f->GetEnumIDAttrib(), typeText));
        editor->show();
        label->show();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        fBuilt.push_back(label);
        fBuilt.push_back(editor);
    }
    area->resize(640, 22 * table->GetFieldCount() + 10);
}

QWidget* TfmDBInspectD::EditorOf(const QString& fieldName) const
{
    for (QWidget* w : fBuilt)
        if (w->objectName() == QStringLiteral("ed") + fieldName)
            return w;
    return nullptr;
}
