#include "app/masterdata/FGSSparte.h"

#include "app/masterdata/FSachkontoB.h"

#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <memory>

TfmGSSparteD::TfmGSSparteD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmGSSparteD"));
    setWindowTitle(QStringLiteral("Getränkesteuer Sammelkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGSSparte::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->setMaxLength(3);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 40);
    // The rates: up to five characters.
    auto satz = [this, f](const char* feld, const char* name, const char* caption) {
        auto* e = StammFeld<TMkNumericEdit>(this, f, feld, name, QString::fromUtf8(caption));
        e->setMaxLength(5);
        return e;
    };
    edGetraenkesteuer = satz("Getraenkesteuer", "edGetraenkesteuer", "&Getränkesteuer:");
    edEissteuer = satz("Eissteuer", "edEissteuer", "&Eissteuer:");
    edBedienung1 = satz("Bedienung_1", "edBedienung1", "Bedienung &1:");
    edBedienung2 = satz("Bedienung_2", "edBedienung2", "Bedienung &2:");
    edGetraenkeart = StammEnumFeld(this, f, "edGetraenkeart", QStringLiteral("Getränke&art:"), EIDTGetraenkeart, lbGetraenkeartText);
    edErloeskonto = StammTextFeld<TMkEdit>(this, f, "Erloes_Ktonr", "edErloeskonto", "&Erlöskonto:", 12);
    StammAuswahlTaste(edErloeskonto, [this] { ErloeskontoWaehlen(); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // A rate of zero shows empty.
        for (TMkNumericEdit* e : {edGetraenkesteuer, edEissteuer, edBedienung1, edBedienung2})
            if (e->GetAsCurrency() == Currency())
                e->clear();
        edGetraenkeart->setText(StammEnumKurz(Sparte()->fGetraenkeart_ID));
        lbGetraenkeartText->setText(StammEnumText(Sparte()->fGetraenkeart_ID));
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        const int32_t art = StammEnumID(EIDTGetraenkeart, edGetraenkeart->text());
        if (art < 0)
            EValidationViolation::CreateAndRaise(QStringLiteral("'Getränkeart' ist ungültig."), 0, edGetraenkeart);
        Sparte()->fGetraenkeart_ID = art;
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(420, 280);
}

TGSSparte* TfmGSSparteD::Sparte() const { return static_cast<TGSSparte*>(dsDataSource->GetDataRec()); }

void TfmGSSparteD::ErloeskontoWaehlen()
{
    if (!edErloeskonto->isEnabled() || edErloeskonto->isReadOnly())
        return;
    std::unique_ptr<TfmSachkontoB> liste(TFormBaseBrowse::CreateAsSelect<TfmSachkontoB>(this, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseSachkonto::MakeKeyKontonummer(k, key, edErloeskonto->text().trimmed());
    const std::unique_ptr<TRecord> wahl = StammListeWaehlen(liste.get(), edErloeskonto, k, key);
    // Cancelled, the typed number stays.
    const auto* konto = dynamic_cast<const TBaseSachkonto*>(wahl.get());
    if (!konto)
        return;
    const QString nummer = konto->LKtonr().trimmed();
    edErloeskonto->setText(nummer.left(std::max<qsizetype>(0, nummer.size() - 2)));
    SetDirtyData(true);
}

TfmGSSparteB::TfmGSSparteB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmGSSparteB"));
    setWindowTitle(QStringLiteral("Getränkesteuer Sammelkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGSSparte::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Erlöskonto"), 90, taLeftJustify, QStringLiteral("Erloes_Ktonr"), dsDataSource);
}
