#include "app/addresses/FAdresseB.h"
#include "app/addresses/FKontoSucheB.h"

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QMenu>

TfmAdresseB::TfmAdresseB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmAdresseB"));
    setWindowTitle(QStringLiteral("Adressen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Firmenname_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name-2"), 140, taLeftJustify, QStringLiteral("Firmenname_2"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Straße"), 140, taLeftJustify, QStringLiteral("Strasse"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    BelegarchivBrowse(this);
    resize(860, 420);
}

TFormClass TfmAdresseB::GetDetailClass() { return TFormClass::Of<TfmAdresseD>(); }

void TfmAdresseB::Delete()
{
    try {
        TFormBaseGeloeschtB::Delete();
    } catch (const EMkError& e) {
        if (e.GetStatus() != 4)
            throw;
        AbortAnyTransaction();
    }
    RefreshData();
}

TfmKundeB::TfmKundeB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmKundeB"));
    setWindowTitle(QStringLiteral("Kunden"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKunde::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Adresse_Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ktonr"), 80, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Adresse_Name_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Adresse_Plz"), dsDataSource);
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    miOPBearbeiten = new QAction(QStringLiteral("&OP-Bearbeiten"), this);
    miOPBearbeiten->setObjectName(QStringLiteral("miOPBearbeiten"));
    miOPBearbeiten->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    miOPBearbeiten->setShortcutContext(Qt::WindowShortcut);
    addAction(miOPBearbeiten);
    pmCommand->addAction(miOPBearbeiten);
    connect(miOPBearbeiten, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miOPBearbeitenClick(); }); });
    miWortsuche = new QAction(QStringLiteral("&Wortsuche"), this);
    miWortsuche->setObjectName(QStringLiteral("miWortsuche"));
    miWortsuche->setShortcut(QKeySequence(Qt::ALT | Qt::Key_W));
    miWortsuche->setShortcutContext(Qt::WindowShortcut);
    addAction(miWortsuche);
    pmCommand->addAction(miWortsuche);
    connect(miWortsuche, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miWortsucheClick(); }); });
    SetWithUnnamedIdcs(true);
    BelegarchivBrowse(this);
    resize(760, 420);
}

void TfmKundeB::miWortsucheClick()
{
    std::unique_ptr<TfmKontoSucheB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoSucheB>(nullptr, bsSelect));
    const QString text = edFind ? edFind->text().trimmed().toUpper() : QString();
    b->InitForKontoart(kaKundenkonto);
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKontosuche::MakeKeyNach_Kontoart(k, key, int8_t(kaKundenkonto), text, 0, QString(), 0);
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    b->edSuchWort->setText(text);
    const QWidget* bei = edFind ? static_cast<QWidget*>(edFind) : lvData;
    if (b->ShowModalByKeySelect(QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> gewaehlt = b->CreateSelectedRec();
    auto* s = dynamic_cast<TBaseKontosuche*>(gewaehlt.get());
    if (!s)
        return;
    int8_t kn = 0;
    TKeyBuffer kk {};
    TBaseKunde::MakeKeyKtonr(kn, kk, s->LKtonr());
    SetIndex(kn);
    lvData->AlignList(kn, kk);
}

TFormClass TfmKundeB::GetDetailClass() { return TFormClass::Of<TfmAdresseD>(); }

void TfmKundeB::SetupDetailForm()
{
    auto* d = qobject_cast<TfmAdresseD*>(detailForm());
    if (!d)
        return;
    d->fKundeChecked = true;
    if (auto* k = dynamic_cast<TBaseKunde*>(lvData->GetSelectedRec())) {
        int8_t kn = 0;
        TBaseAdresse::MakeKeyID(kn, d->keyBuffer, k->fAdresse_ID);
        d->keyNo = uint8_t(kn);
    }
}

TRecord* TfmKundeB::GetAlignDataRec()
{
    // The customer saved in the address dialog is the row to return to.
    if (auto* d = qobject_cast<TfmAdresseD*>(detailForm()))
        if (d->GetKunde() && d->GetKunde()->fAdresse_ID != 0)
            return d->GetKunde();
    return lvData->GetSelectedRec();
}

void TfmKundeB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormBaseGeloeschtB::IndexName(keyNo, name, skip, isDefault);
    isDefault = keyNo == 2;
    int8_t ktonr = 0;
    TKeyBuffer k {};
    TBaseKunde::MakeKeyKtonr(ktonr, k, QString());
    TIndex* x = dsDataSource->RecClass()->GetTable()->GetIndexByNo(keyNo);
    if (x && x->fName.isEmpty()) {
        skip = skip || keyNo != ktonr;
        name = QStringLiteral("Ktonr");
    }
}

void TfmKundeB::miOPBearbeitenClick()
{
    auto* k = ValidSelection() ? dynamic_cast<TKunde*>(lvData->GetSelectedRec()) : nullptr;
    TKonto* konto = k ? k->LKonto() : nullptr;
    if (konto)
        AdresseOPBearbeiten(konto->fID, this);
}
