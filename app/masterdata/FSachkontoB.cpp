#include "app/masterdata/FSachkontoB.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlSachkonto.h"

TFormClass& TfmSachkontoB::DetailKlasse()
{
    static TFormClass klasse;
    return klasse;
}

std::function<QString(QWidget*)>& TfmSachkontoB::NeuQuick()
{
    static std::function<QString(QWidget*)> neu;
    return neu;
}

TfmSachkontoB::TfmSachkontoB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmSachkontoB"));
    setWindowTitle(QStringLiteral("Sachkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Ktonr"), 90, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 280, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    resize(460, 380);
}

int TfmSachkontoB::ShowDetail(TDetailMode mode)
{
    return DetailVorhanden(this, QStringLiteral("Sachkonto")) ? TFormBaseGeloeschtB::ShowDetail(mode) : int(mrCancel);
}
