#include "app/addresses/FAdresseUidnrD.h"

#include "app/masterdata/FNation.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QFormLayout>

TfmAdresseUidnrD::TfmAdresseUidnrD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAdresseUidnrD"));
    setWindowTitle(QStringLiteral("UID-Nummer"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresseUIDNR::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edUIDNummer = StammTextFeld<TMkEdit>(this, f, "UID_Nummer", "edUIDNummer", "&UID-Nummer:", 20, true);
    connect(edUIDNummer, &QLineEdit::editingFinished, this, [this] { uidVerlassen(); });
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    dsDataSource->onAfterInit = TNotifyEvent(this, &TfmAdresseUidnrD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        edUIDNummer->setText(edUIDNummer->text().remove(u' ').toUpper());
        edNation->Schreiben();
    });
    activeControls->activeAtNew = edUIDNummer;
    activeControls->activeAtChange = edUIDNummer;
    resize(420, 200);
}

void TfmAdresseUidnrD::nachInit(QObject*)
{
    // The number belongs to the address the list was opened for.
    static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec())->fAdresse_ID = property("fuerAdresseID").toInt();
}

void TfmAdresseUidnrD::uidVerlassen()
{
    const QString uid = edUIDNummer->text().remove(u' ').toUpper();
    edUIDNummer->setText(uid);
    // An empty nation follows the number's country prefix ("EL" stands for Greece).
    if (!edNation->edit->text().trimmed().isEmpty() || uid.size() < 2)
        return;
    const QString iso = uid.left(2) == u"EL" ? QStringLiteral("GR") : uid.left(2);
    TNation n;
    n.GetPB()->SetStatusFilter({9});
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (n.LISO_Code().trimmed() == iso) {
            edNation->Setzen(std::unique_ptr<TRecord>(n.CreateCopy()));
            return;
        }
}
