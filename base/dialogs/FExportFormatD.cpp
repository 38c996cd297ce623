#include "base/dialogs/FExportFormatD.h"

#include "base/dialogs/ListDialogs.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

TfmExportFormatD::TfmExportFormatD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmExportFormatD"));
    setWindowTitle(QStringLiteral("Formate"));
    setMinimumSize(380, 246);
    edFormat = new QLineEdit(this);
    edFormat->setObjectName(QStringLiteral("edFormat"));
    lvFormate = new QTreeWidget(this);
    lvFormate->setObjectName(QStringLiteral("lvFormate"));
    lvFormate->setRootIsDecorated(false);
    lvFormate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFormate->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFormate->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Format")});
    lvFormate->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    edBsp = new QLineEdit(this);
    edBsp->setObjectName(QStringLiteral("edBsp"));
    edBsp->setMaxLength(10);
    edFormatiert = new QLineEdit(this);
    edFormatiert->setObjectName(QStringLiteral("edFormatiert"));
    edFormatiert->setReadOnly(true);
    commands = AddDetailCommands(this);

    auto* l = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Format:"), edFormat);
    l->addLayout(top);
    l->addWidget(lvFormate);
    auto* sample = new QFormLayout;
    sample->addRow(QStringLiteral("Beispielwert:"), edBsp);
    sample->addRow(QStringLiteral("Formatiert:"), edFormatiert);
    l->addLayout(sample);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(commands.ok);
    buttons->addWidget(commands.cancel);
    l->addLayout(buttons);
    activeControls->activeAtChange = edFormat;

    // Alt+F4 closes the window as the system does; the entry only names the key
    miSchliessen = commands.menu->addAction(QStringLiteral("Schließen"));
    miSchliessen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    ConnectGuarded(edFormat, &QLineEdit::textChanged, [this] { FormatSample(); });
    ConnectGuarded(edBsp, &QLineEdit::textChanged, [this] { FormatSample(); });
    ConnectGuarded(lvFormate, &QTreeWidget::currentItemChanged, [this] {
        if (QTreeWidgetItem* item = lvFormate->currentItem())
            edFormat->setText(item->text(1));
    });
    ConnectGuarded(lvFormate, &QTreeWidget::itemDoubleClicked, [this] {
        if (commands.ok->isEnabled())
            DoOk();
    });
}

void TfmExportFormatD::AddRow(const QString& caption, const QString& formatText)
{
    auto* row = new QTreeWidgetItem(lvFormate, {caption, formatText});
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void TfmExportFormatD::Load()
{
    edFormat->setText(format);
    lvFormate->setUpdatesEnabled(false);
    lvFormate->clear();
    QString sample;
    const TValueClass vc = valueClass;
    auto is = [vc](const TClassInfo* cls) { return vc && vc->InheritsFrom(cls); };
    if (is(TValueDateTime::StaticClass())) {
        AddRow(QStringLiteral("Kurz"), QStringLiteral("dd/mm/yyyy"));
        AddRow(QStringLiteral("Lang"), QStringLiteral("\"dddd\", der\" d. mmmm yyyy\""));
        AddRow(QStringLiteral("Zeit"), QStringLiteral("hh:nn:ss"));
        const TFormatSettings& fs = FormatSettings();
        sample = FormatDateTime(fs.ShortDateFormat + u' ' + fs.ShortTimeFormat, TDateTime::Now());
    } else if (is(TValueBoolean::StaticClass())) {
        AddRow(QStringLiteral("Lang"), QStringLiteral("Nein|Ja"));
        AddRow(QStringLiteral("Kurz"), QStringLiteral("N|J"));
        sample = QStringLiteral("0");
    } else if (is(TValueEnum::StaticClass()) && pic) {
        QString longTexts, shortTexts;
        GetEnumStr(longTexts, shortTexts);
        AddRow(QStringLiteral("Lang"), longTexts);
        if (!shortTexts.isEmpty())
            AddRow(QStringLiteral("Kurz"), shortTexts);
        sample = QStringLiteral("0");
    } else if (is(TValueOrd::StaticClass()) || is(TValueFloat::StaticClass())) {
        AddRow(QStringLiteral("Standard"), QStringLiteral("#,##0.00"));
        AddRow(QStringLiteral("ohne Tausendertrennung"), QStringLiteral("#0.00"));
        AddRow(QStringLiteral("ohne Nachkommastellen"), QStringLiteral("#0"));
        AddRow(QStringLiteral("Prozent"), QStringLiteral("#0%"));
        AddRow(QStringLiteral("Qxr-Numerisch"), QStringLiteral("+0000000000000.00;-0000000000000.00"));
        sample = is(TValueOrd::StaticClass()) ? QStringLiteral("123") : QStringLiteral("12345,67");
    } else if (is(TValueString::StaticClass())) {
        sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }
    lvFormate->setUpdatesEnabled(true);
    // a sample longer than the typed limit (the alphabet) widens it rather than being cut
    edBsp->setMaxLength(std::max(10, int(sample.size())));
    edBsp->setText(sample);
}

void TfmExportFormatD::Save()
{
    TFormBaseDetail::Save();
    format = edFormat->text();
}

void TfmExportFormatD::FormatSample()
{
    edFormatiert->clear();
    if (!valueClass)
        return;
    std::unique_ptr<TValue> v = valueClass->CreateEmpty();
    v->SetAsString(edBsp->text());
    v->SetFormat(edFormat->text());
    edFormatiert->setText(v->GetAsString());
}

void TfmExportFormatD::GetEnumStr(QString& longTexts, QString& shortTexts) const
{
    longTexts.clear();
    shortTexts.clear();
    const TCPropInfo* prop = pic && !pic->GetEmpty() ? pic->GetLastProp() : nullptr;
    const TTypeInfo* type = prop ? prop->GetTypeInfo() : nullptr;
    if (!type)
        return;
    const TTypeInfo* base = type->BaseType ? type->BaseType : type;
    QStringList names;
    for (int64_t v = type->MinValue; v <= type->MaxValue; ++v) {
        const int64_t at = v - base->MinValue;
        if (at >= 0 && at < base->NameList.size())
            names << base->NameList.at(int(at)).mid(2);
    }
    longTexts = names.join(u'|');
}
