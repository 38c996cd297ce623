#include "app/bwa/FEAGldAuswertungB.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

TfmEAGldAuswertungB::TfmEAGldAuswertungB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmEAGldAuswertungB"));
    setWindowTitle(QStringLiteral("Auswertungen"));
    auto* layout = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Vorbild")});
    lvData->setColumnWidth(1, 250);
    lvData->setColumnWidth(2, 200);
    layout->addWidget(lvData);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvData, &QTreeWidget::itemActivated, this, &QDialog::accept);

    // In the order of the index over structure code and code.
    std::vector<std::tuple<int32_t, int32_t, int32_t, QString, QString>> liste;
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (a.fSpaltendefinition || !a.fAktiv)
            continue;
        QString bez = a.LBezeichnung();
        if (a.fSpaltenAusGldAusw_ID != 0)
            if (TEAGldAuswertung* s = a.LSpaltenAusGldAuswertung())
                bez += QStringLiteral(" ") + s->LBezeichnung();
        liste.emplace_back(int32_t(a.fEAGliederung_Code), int32_t(a.fCode), int32_t(a.fID), bez, a.LBase_Info());
    }
    std::sort(liste.begin(), liste.end());
    for (const auto& [gld, code, id, bez, info] : liste) {
        auto* item = new QTreeWidgetItem(lvData, {QString::number(code), bez, info});
        item->setData(0, Qt::UserRole, id);
    }
    if (lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
    lvData->setFocus();
}

void TfmEAGldAuswertungB::SetSelectAuswertung(int32_t id)
{
    for (int i = 0; i < lvData->topLevelItemCount(); ++i)
        if (lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            lvData->setCurrentItem(lvData->topLevelItem(i));
}

int32_t TfmEAGldAuswertungB::Auswahl() const
{
    const QTreeWidgetItem* item = lvData->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}
