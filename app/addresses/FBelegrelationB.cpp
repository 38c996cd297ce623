#include "app/addresses/FBelegrelationB.h"

#include "app/addresses/BelegarchivRelationHelper.h"
#include "app/addresses/FBelegrelationD.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "plugins/actions/ActionMgr.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/TypInfo.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

TfmBelegrelationB::TfmBelegrelationB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmBelegrelationB"));
    setWindowTitle(QStringLiteral("zugeordnete Belege"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBelegArchivRelation::StaticClass());
    lvData->AddColumn(QStringLiteral("Kategorie"), 60, taLeftJustify, QStringLiteral("Kategorie_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Information"), 250, taLeftJustify, QStringLiteral("Information_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Barcode"), 100, taLeftJustify, QStringLiteral("ExterneUID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("ID"), 60, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Rel_ID"), 60, taLeftJustify, QStringLiteral("Row_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Tabelle"), 150, taLeftJustify, QStringLiteral("Tabelle_Name"), dsDataSource);
    // Every row is a document: each carries the archive symbol.
    lvData->onGetTextColor = [this](QObject*, TRecord*, int col, int row, TColor&, bool&) {
        if (col == 0 && row >= 0 && row < lvData->topLevelItemCount() && lvData->topLevelItem(row)->icon(0).isNull())
            lvData->topLevelItem(row)->setIcon(0, BelegarchivSymbol());
    };
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    lvData->viewport()->installEventFilter(this);
    dsDataSource->SetFilter(fiStandard);
    // Documents of master data that a workflow controls are assigned only through it.
    if (MandantDivEinstellung2 && MandantDivEinstellung2->LWorkflowStammdatenbelege())
        for (QPushButton* nb : {nbNeu, nbVorbild, nbLoeschen})
            if (nb)
                nb->setEnabled(false);
    resize(640, 360);
}

void TfmBelegrelationB::SetfuerRecord(TRecord* record)
{
    const TPropInfo* pi = record ? GetPublishedPropInfo(record->ClassType(), QStringLiteral("ID")) : nullptr;
    fParentValid = pi != nullptr;
    fParentTableName = fParentValid ? record->GetTableName() : QString();
    fParentRowID = fParentValid ? int32_t(GetOrdProp(TInstance(record), pi)) : 0;
}

void TfmBelegrelationB::InitKeyFilter(int keyNo)
{
    TKeyFilter* range = fiStandard->GetKeyFilter();
    ClearKeyBuffer(range->startKey);
    ClearKeyBuffer(range->endKey);
    if (fParentValid) {
        int8_t k = 0;
        TKeyBuffer prefix {};
        TBaseBelegArchivRelation::MakeKeyKategorie(k, prefix, fParentTableName, fParentRowID, QString(), QString(), 0);
        // Keys 1 to 3 begin with table and row, key 4 with the table alone.
        FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), keyNo, QStringLiteral("Tabelle_Name"), prefix,
                                keyNo == 4 ? 1 : 2);
    }
    SetKeyNo(int8_t(keyNo));
}

void TfmBelegrelationB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = skip || keyNo < 1 || keyNo > 3;
    isDefault = keyNo == 1;
}

void TfmBelegrelationB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (keyNo < 1 || keyNo > 3)
        return;
    // Typing finds behind table and row; the range follows the order.
    InitKeyFilter(keyNo);
    FesterSchluesselIndexInfo(fiStandard, 2, startSeg, keyBuffer);
}

void TfmBelegrelationB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    TFormCustomBrowse::InitKey(keyNo, key, found);
    if (fParentValid && !fiStandard->GetKeyFilter()->GetIsEmpty()) {
        key = fiStandard->GetKeyFilter()->startKey;
        found = true;
    }
}

TFormClass TfmBelegrelationB::GetDetailClass() { return TFormClass::Of<TfmBelegrelationD>(); }

void TfmBelegrelationB::SetupDetailForm()
{
    auto* d = qobject_cast<TfmBelegrelationD*>(detailForm());
    if (!d)
        return;
    if (auto* r = dynamic_cast<TBaseBelegArchivRelation*>(lvData->GetSelectedRec())) {
        int8_t kn = 0;
        TBaseBelegArchivRelation::MakeKeyID(kn, d->keyBuffer, r->fID);
        d->keyNo = uint8_t(kn);
    }
    if (fParentValid) {
        d->fTabellen_Name = fParentTableName;
        d->fTabellen_ID = fParentRowID;
    }
}

void TfmBelegrelationB::FormShow()
{
    TFormCustomBrowse::FormShow();
    if (!InternerAdmin)
        for (int col : {3, 4, 5})
            lvData->setColumnWidth(col, 0);
}

void TfmBelegrelationB::DokumentAnzeigen(TRecord* zeile)
{
    auto* r = dynamic_cast<TBaseBelegArchivRelation*>(zeile);
    const QString uid = r ? r->LExterneUID().trimmed() : QString();
    if (uid.isEmpty())
        return;
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {uid});
}

bool TfmBelegrelationB::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == lvData->viewport()) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        QTreeWidgetItem* item = lvData->itemAt(p);
        // The symbol stands at the left of the first column.
        if (item && lvData->columnAt(p.x()) == 0 && p.x() - lvData->visualItemRect(item).left() < 20) {
            lvData->setCurrentItem(item);
            TApplication::Instance().Guard(this, [this] { DokumentAnzeigen(lvData->GetSelectedRec()); });
            return true;
        }
    }
    return TFormCustomBrowse::eventFilter(watched, event);
}

void BelegrelationenZeigen(TRecord* record, const QPoint& bei)
{
    std::unique_ptr<TfmBelegrelationB> b(TFormBaseBrowse::CreateAsSelect<TfmBelegrelationB>(nullptr, bsBrowse));
    b->SetfuerRecord(record);
    b->InitKeyFilter(1);
    b->ShowModalByKeyBrowse(QRect(bei, QSize(0, 0)));
}
