#include "app/masterdata/FSystemeinstellungD.h"

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// The field of the API key holds at most what the settings row keeps.
constexpr int KeyLaenge = 50;

} // namespace

TfmSystemeinstellungD::TfmSystemeinstellungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmSystemeinstellungD"));
    setWindowTitle(QStringLiteral("Systemeinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantDivEinst2Rec::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    vl->addWidget(pcSeiten);

    auto* http = new QWidget(pcSeiten);
    http->setObjectName(QStringLiteral("tsHTTP"));
    pcSeiten->addTab(http, QStringLiteral("HTTP"));
    auto* fl = new QFormLayout(http);
    edFirmenbuchAPIKey = new QLineEdit(http);
    edFirmenbuchAPIKey->setObjectName(QStringLiteral("edFirmenbuchAPIKey"));
    edFirmenbuchAPIKey->setEchoMode(QLineEdit::Password);
    edFirmenbuchAPIKey->setMaxLength(KeyLaenge);
    lbFirmenbuchAPIKey = new QLabel(QStringLiteral("Firmenbuch &API-Key:"), http);
    lbFirmenbuchAPIKey->setObjectName(QStringLiteral("lbFirmenbuchAPIKey"));
    lbFirmenbuchAPIKey->setBuddy(edFirmenbuchAPIKey);
    fl->addRow(lbFirmenbuchAPIKey, edFirmenbuchAPIKey);
    connect(edFirmenbuchAPIKey, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    SetActiveControl(edFirmenbuchAPIKey);
}

TfmSystemeinstellungD::~TfmSystemeinstellungD() = default;

const QString& TfmSystemeinstellungD::GespeichertText()
{
    static const QString text = QStringLiteral("***");
    return text;
}

TMandantDivEinst2Rec* TfmSystemeinstellungD::Einstellung() const
{
    return static_cast<TMandantDivEinst2Rec*>(dsDataSource->GetDataRec());
}

void TfmSystemeinstellungD::Load()
{
    TFormCustomDetail::Load();
    TMandantDivEinst2Rec* e = Einstellung();
    if (mode() < dmChange)
        e->SetKey();
    QString key;
    fKeyUnlesbar = false;
    try {
        key = e->LFirmaroAPIKey().trimmed();
    } catch (const EGeheimnisUnlesbar&) {
        fKeyUnlesbar = true;
    }
    // A stored key is never put back into a window.
    edFirmenbuchAPIKey->setText(key.isEmpty() && !fKeyUnlesbar ? QString() : GespeichertText());
    edFirmenbuchAPIKey->setModified(false);
}

void TfmSystemeinstellungD::Validate()
{
    TMandantDivEinst2Rec* e = Einstellung();
    e->SetKey();
    // Left as shown, the stored key stays; anything else typed is the new key (empty: none).
    if (!edFirmenbuchAPIKey->isModified() || edFirmenbuchAPIKey->text() == GespeichertText())
        return;
    const QString key = edFirmenbuchAPIKey->text().trimmed();
    if (key.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]"))))
        EValidationViolation::CreateAndRaise(QStringLiteral("Der API-Key darf keine Steuerzeichen enthalten!"), 0, edFirmenbuchAPIKey);
    e->SFirmaroAPIKey(key);
}

void TfmSystemeinstellungD::Save()
{
    if (glbReadOnlyMode)
        return;
    TFormCustomDetail::Save();
}

int TfmSystemeinstellungD::Zeigen()
{
    std::unique_ptr<TfmSystemeinstellungD> d(TFormBaseDetail::CreateForParent<TfmSystemeinstellungD>(nullptr, nullptr));
    int8_t k = 0;
    const bool da = TMandanteinstellungen::GetEinstellungExists(k, d->keyBuffer, seFIBUDivEinst2, QString());
    d->keyNo = uint8_t(k);
    const int ergebnis = d->ShowData(da ? dmChange : dmNewAndGoBack);
    if (ergebnis == mrOk && MandantDivEinstellung2) {
        // The client's settings object reads what was stored.
        MandantDivEinstellung2->SetKey();
        MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung2->GetPB()->Get(5);
    }
    return ergebnis;
}
