/*
 * Extends the single-database check dialog so that one run covers the folders of several clients.
 * FormShow fills the list from the job manager's client infos, and the start button of the base
 * later reaches the overridden Pruefen, which checks the other open databases first where asked
 * and then walks the ticked rows. For a row, mandantPruefen either rejects the folder or reads it
 * through a temporary dictionary. Rows and client infos are linked by their position alone, so
 * both must keep the same order.
 */
#include "app/services/FDBPruefenAlleMandantenD.h"

#include "app/services/FAlleMandantenJobsD.h"
#include "app/services/FProtokollD.h"

#include "base/records/SSMkAccDict.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QDir>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

extern TDictionary* dbMandant;

TfmDBPruefenAlleMandantenD::TfmDBPruefenAlleMandantenD(QWidget* owner)
    : TfmDBPruefenD(owner), FMgr(std::make_unique<TMandantenJobMgr>())
{
    setObjectName(QStringLiteral("fmDBPruefenAlleMandantenD"));
    lvMandanten = new QTreeWidget(this);
    lvMandanten->setObjectName(QStringLiteral("lvMandanten"));
    lvMandanten->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    lvMandanten->setColumnWidth(0, 70);
    lvMandanten->setRootIsDecorated(false);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // The base fills grid rows 0 to 10. rowCount() is read anew for the second call, so the status
    // line lands below the list and not on top of it.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(lvMandanten, grid->rowCount(), 0, 1, 2);
        grid->addWidget(lbStatus, grid->rowCount(), 0, 1, 2);
    }
    resize(560, 560);
}

TfmDBPruefenAlleMandantenD::~TfmDBPruefenAlleMandantenD() = default;

void TfmDBPruefenAlleMandantenD::Create()
{
    TfmDBPruefenD::Create();
    SetCaption(QStringLiteral("Daten prüfen (alle Mandanten)"));
    FMgr->Init(systemInfo ? systemInfo->MandantBasisOrdner() : QString());
}

void TfmDBPruefenAlleMandantenD::FormShow()
{
    lvMandanten->clear();
    for (const auto& info : FMgr->MandantInfos()) {
        auto* item = new QTreeWidgetItem(lvMandanten, {QString::number(info->Code()), info->Bezeichnung()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, info->Aktiv ? Qt::Checked : Qt::Unchecked);
    }
    TfmDBPruefenD::FormShow();
}

void TfmDBPruefenAlleMandantenD::mandantPruefen(int code, const QString& bezeichnung, const QString& ordner,
                                                TCheckOptions optionen, const TCheckEvent& fehler)
{
    // A missing folder counts as one error and ends just this client; the loop in Pruefen goes on
    // with the next.
    if (!QDir(ordner).exists()) {
        ++fDBErrorCount;
        FProtokollD::GlobalLogZeile(QStringLiteral("Der Ordner %1 für Mandant %2 %3 existiert nicht mehr!?").arg(ordner).arg(code).arg(bezeichnung));
        return;
    }
    const QString text = QStringLiteral("Prüfe Mandant:  %1 %2 %3").arg(code).arg(bezeichnung, ordner);
    lbStatus->setText(text);
    FProtokollD::GlobalLogZeile(text);
    const int erwartet = dbMandant ? int(dbMandant->build()) : 0;
    const int gefunden = GetBuildCountInt(ordner);
    if (gefunden != erwartet) {
        // A client of another build would be read with the wrong tables.
        ++fDBErrorCount;
        FProtokollD::GlobalLogZeile(QStringLiteral("Datenbankversion von Mantant%1 erwartet: %2 gefunden: %3!").arg(code).arg(erwartet).arg(gefunden));
        return;
    }
    // The unique_ptr drops the dictionary on leaving the method, also when an abort exception
    // passes through.
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("_CheckDB"), ordner, -2));
    // fTable belongs to the open client's dictionary, so its namesake is looked up in d. A folder
    // without that table is passed over.
    if (cxAlleDB->isChecked() || cxAlleTabellen->isChecked())
        d->CheckEx(optionen, fehler);
    else if (fTable)
        if (TTable* t = d->GetTableByUpcaseName(fTable->fName.toUpper()))
            t->Check(optionen, d.get(), fehler);
}

void TfmDBPruefenAlleMandantenD::Pruefen(TCheckOptions optionen, const TCheckEvent& fehler)
{
    // A single chosen database other than the client database has nothing to do with the client
    // list, so the base handles it alone.
    if (!cxAlleDB->isChecked() && (!fDictionary || fDictionary != dbMandant)) {
        TfmDBPruefenD::Pruefen(optionen, fehler);
        return;
    }
    if (cxAlleDB->isChecked()) {
        QList<TDictionary*> andere;
        for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
            if (TDictionary* d = Dictionaries()->GetDictionary(i); d != dbMandant)
                andere << d;
        // Membership is tested again right before use, because an earlier check may have closed a
        // dictionary in the copied list.
        for (TDictionary* d : andere)
            if (Dictionaries()->Contains(d))
                d->CheckEx(optionen, fehler);
    }
    const auto& infos = FMgr->MandantInfos();
    // Row i stands for infos[i], as filled in FormShow; the second bound keeps the index inside
    // the infos if they have become fewer.
    for (int i = 0; i < lvMandanten->topLevelItemCount() && i < int(infos.size()); ++i) {
        if (lvMandanten->topLevelItem(i)->checkState(0) != Qt::Checked)
            continue;
        const auto& info = infos[size_t(i)];
        mandantPruefen(info->Code(), info->Bezeichnung(), info->Ordner(), optionen, fehler);
        FProtokollD::GlobalLogZeile(QStringLiteral("*****"));
    }
    lbStatus->clear();
}
