#include "datamodel/records/DMandantKlLieferart.h"

#include "base/records/SSMkAccPB.h"

#include <QtCore/QStringList>

QString TLieferart::LCodeUndSubCode() const
{
    return fSubCode == 0 ? LCode() : LCode() + u'/' + QString::number(fSubCode);
}

void TLieferart::SCodeUndSubCode(const QString& value)
{
    const QStringList teile = (value + u'/').split(u'/');
    SCode(teile.value(0));
    bool ok = false;
    const int sub = teile.value(1).trimmed().toInt(&ok);
    fSubCode = ok ? sub : 0;
}

QString TLieferart::IdText()
{
    return QStringLiteral("%1 '%2', %3").arg(QStringLiteral("Lieferart"), LCodeUndSubCode(), LBezeichnung());
}

void TLieferartNation::SLieferart(TBaseLieferart* value)
{
    fLieferart_ID = value ? value->fID : 0;
    SCode(value ? value->LCode() : QString());
    fSubCode = value ? value->fSubCode : 0;
}

void TLieferartNation::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TLieferartBestimmung* TLieferartNation::Bestimmung(TBestimmung art)
{
    std::unique_ptr<TLieferartBestimmung>& b = fBestimmung[int(art)];
    if (!b) {
        b = std::make_unique<TLieferartBestimmung>();
        b->GetPB()->SetStatusFilter({4});
    }
    b->SetKeyBestimmung(fID, art, 0);
    b->GetPB()->Curr();
    return b->GetPB()->status() == 0 ? b.get() : nullptr;
}

void TLieferartNation::CleanUp()
{
    TBaseLieferartNation::CleanUp();
    for (auto& b : fBestimmung)
        b.reset();
}

QK_DEFINE_CLASS(TLieferart, "DMandantKl")
QK_DEFINE_CLASS(TLieferartNation, "DMandantKl")
QK_DEFINE_CLASS(TLieferartBestimmung, "DMandantKl")
