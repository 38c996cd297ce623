#include "datamodel/forms/FDBInspectD.h"

#include "base/controls/MkCtrlsEdits.h"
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

void TfmDBInspectD::BuildEditors(TDictionary* dictionary, TTable* table, bool raw)
{
    for (QWidget* w : fBuilt)
        delete w;
    fBuilt.clear();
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
        switch (f->GetDataType()) {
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
