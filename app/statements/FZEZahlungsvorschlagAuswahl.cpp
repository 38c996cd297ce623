/*
 * Lists the runs of one mode and house bank and gives back the ID of the chosen one. The caller
 * has to run Fuellen, as FormShow loads nothing; each run's ID goes into the user data of its
 * row's first column, where GewaehlterLauf finds it again. Validate throws while no run is chosen.
 */
#include "app/statements/FZEZahlungsvorschlagAuswahl.h"

#include "app/services/DialogKnoepfe.h"

#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TfmZEZahlungsvorschlagAuswahl::TfmZEZahlungsvorschlagAuswahl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZEZahlungsvorschlagAuswahl"));
    auto* layout = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Bezeichnung"), QStringLiteral("Summe")});
    lvData->setColumnWidth(0, 90);
    lvData->setColumnWidth(1, 220);
    layout->addWidget(lvData);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOK = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    knoepfe.miOk->setText(QStringLiteral("&OK"));
    knoepfe.miCancel->setText(QStringLiteral("&Abbrechen"));
    // A double click picks the run as OK does.
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { DoOk(); });
    activeControls->activeAtChange = lvData;
    resize(460, 300);
}

void TfmZEZahlungsvorschlagAuswahl::Fuellen(int modus, int32_t hausbankID)
{
    // The title depends on the mode, so it is set here and not in the constructor.
    SetCaption(modus == zvEinziehung ? QStringLiteral("Einziehungsvorschläge") : QStringLiteral("Zahlungsvorschläge"));
    lvData->clear();
    TZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    // The walk ends at the first status other than 0; mode and bank are compared record by record.
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next()) {
        if (int(zv.LZahlungsverkehrModus_Nr()) != modus || int32_t(zv.fHausbank_ID) != hausbankID)
            continue;
        auto* z = new QTreeWidgetItem(lvData);
        z->setData(0, Qt::UserRole, int32_t(zv.fID));
        // A date value of 0 means no date and shows as blank.
        z->setText(0, zv.LDatum().Value() == 0.0 ? QString() : zv.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
        z->setText(1, zv.LBezeichnung().trimmed());
        z->setText(2, FormatFloat(QStringLiteral("#,##0.00"), zv.LSummeZahlung().ToDouble()));
        z->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first row becomes current, so OK works without a click; an empty list leaves no current
    // row.
    if (lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
}

void TfmZEZahlungsvorschlagAuswahl::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    lvData->setFocus(Qt::OtherFocusReason);
}

int32_t TfmZEZahlungsvorschlagAuswahl::GewaehlterLauf() const
{
    const QTreeWidgetItem* z = lvData->currentItem();
    return z ? z->data(0, Qt::UserRole).toInt() : 0;
}

void TfmZEZahlungsvorschlagAuswahl::Validate()
{
    // 0 covers both an empty list and a list without a current row.
    if (GewaehlterLauf() == 0)
        throw EAbort(QStringLiteral("Abbruch"));
}
