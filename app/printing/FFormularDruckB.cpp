/*
 * Sorts the forms it is given by code, shows one row per form and hands the chosen form over to
 * the caller. Each row stores its form's index in the sorted vector, so that vector must keep its
 * order once the rows exist. A caller runs the picker through FormularWahlAusfuehren and then
 * fetches the form with Gewaehlt.
 */
#include "app/printing/FFormularDruckB.h"

#include "datamodel/records/DMandantKlFormular.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {
TFormularWahlAusfuehren& wahlHook()
{
    // Built on the first call, so a hook can be set at any time during program start.
    static TFormularWahlAusfuehren h;
    return h;
}
} // namespace

TfmFormularDruckB::TfmFormularDruckB(std::vector<std::unique_ptr<TFormular>> formulare, QWidget* parent)
    : QDialog(parent)
    , fFormulare(std::move(formulare))
{
    setObjectName(QStringLiteral("fmFormularDruckB"));
    setWindowTitle(QStringLiteral("Formular drucken"));
    // Must come before the rows are built, as they store indexes into the sorted vector. Codes 30,
    // 10, 20 become 10, 20, 30, and row 1 then means code 20. Forms with equal codes keep the
    // order they arrived in.
    std::stable_sort(fFormulare.begin(), fFormulare.end(),
                     [](const auto& a, const auto& b) { return int32_t(a->fCode) < int32_t(b->fCode); });
    auto* v = new QVBoxLayout(this);
    lvFormulare = new QTreeWidget(this);
    lvFormulare->setObjectName(QStringLiteral("lvFormulare"));
    lvFormulare->setRootIsDecorated(false);
    lvFormulare->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Variante")});
    for (size_t i = 0; i < fFormulare.size(); ++i) {
        auto* it = new QTreeWidgetItem(lvFormulare, {QString::number(int32_t(fFormulare[i]->fCode)),
                                                     fFormulare[i]->LVariante().trimmed()});
        it->setData(0, Qt::UserRole, int(i));
    }
    if (lvFormulare->topLevelItemCount() > 0)
        lvFormulare->setCurrentItem(lvFormulare->topLevelItem(0));
    v->addWidget(lvFormulare);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addWidget(btOK);
    knoepfe->addWidget(btAbbrechen);
    v->addLayout(knoepfe);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvFormulare, &QTreeWidget::itemActivated, this, &QDialog::accept);
    lvFormulare->setFocus();
}

// Defined here because the header only forward-declares TFormular, and destroying the vector needs
// the full type.
TfmFormularDruckB::~TfmFormularDruckB() = default;

// Moves the form out of the vector, so a second call for the same row returns null. It relies on
// result(), so a hook that answers true must also have accepted the dialog, or nothing is
// returned.
std::unique_ptr<TFormular> TfmFormularDruckB::Gewaehlt()
{
    QTreeWidgetItem* it = lvFormulare->currentItem();
    if (result() != QDialog::Accepted || !it)
        return nullptr;
    const int i = it->data(0, Qt::UserRole).toInt();
    return i >= 0 && size_t(i) < fFormulare.size() ? std::move(fFormulare[size_t(i)]) : nullptr;
}

void SetFormularWahlHook(TFormularWahlAusfuehren hook) { wahlHook() = std::move(hook); }

bool FormularWahlAusfuehren(TfmFormularDruckB& dlg)
{
    return wahlHook() ? wahlHook()(dlg) : dlg.exec() == QDialog::Accepted;
}
