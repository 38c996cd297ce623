/*
 * Builds the detail form and the list form for TStandort records of the dbMandant dictionary, and
 * a modal pick of one location for a text field. Both forms first bind their data source to the
 * dictionary and record class, then attach fields or columns to it by field name. The pick opens
 * the list form in select mode at the key made from the field's text and writes the chosen code
 * back.
 */
#include "app/addresses/FStandort.h"

#include "app/addresses/FAdresseB.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlReferenz.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace {

// The definition is a function-local static, built on the first call, so the returned reference
// stays valid for the whole run. Its functions turn typed text into a match code key and read the
// match code and company name from the address found.
const TStammVerweis::TDef& adresseNachMatchcode()
{
    static const TStammVerweis::TDef d {
        TAdresse::StaticClass(), [] { return TFormClass::Of<TfmAdresseB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAdresse::MakeKeyMatchcode(k, key, t, 0); },
        [](TRecord* r) { return static_cast<TBaseAdresse*>(r)->LMatchcode().trimmed(); },
        [](TRecord* r) { return static_cast<TBaseAdresse*>(r)->LFirmenname_1().trimmed(); }};
    return d;
}

} // namespace

TfmStandortD::TfmStandortD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmStandortD"));
    setWindowTitle(QStringLiteral("Standort"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TStandort::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "Code:", 3, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "Bezeichnung:", 50);
    edAdresse = new TStammVerweis(this, f, "edAdresse", QStringLiteral("&Adresse:"), "Adresse_ID", adresseNachMatchcode(), 20);
    StammGross(edAdresse->edit);
    // The record keeps the address's match code beside its id.
    edAdresse->schreiben = [](TRecord* adresse, TRecord* standort) {
        static_cast<TStandort*>(standort)->SAdresse(static_cast<TBaseAdresse*>(adresse));
    };
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(460, 170);
}

TStandort* TfmStandortD::Standort() const { return static_cast<TStandort*>(dsDataSource->GetDataRec()); }

TfmStandortB::TfmStandortB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmStandortB"));
    setWindowTitle(QStringLiteral("Standorte"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TStandort::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Adresse"), 120, taLeftJustify, QStringLiteral("Adressematchcode"), dsDataSource);
}

// Returns true once a code was written; on cancel, or without a usable record, the field keeps its
// text.
bool StandortWaehlen(QLineEdit* feld)
{
    std::unique_ptr<TfmStandortB> b(TFormBaseBrowse::CreateAsSelect<TfmStandortB>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    // The key is made from the trimmed, upper-cased text, so " lager " opens the list at LAGER.
    TBaseStandort::MakeKeyCode(k, key, feld->text().trimmed().toUpper());
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    if (b->ShowModalByKeySelect(QRect(feld->mapToGlobal(QPoint(0, 0)), feld->size())) != mrOk)
        return false;
    std::unique_ptr<TRecord> gewaehlt = b->CreateSelectedRec();
    // The cast gives null both for an empty result and for a record of another type. ort only
    // borrows from gewaehlt, which must outlive the read of the code.
    const auto* ort = dynamic_cast<const TBaseStandort*>(gewaehlt.get());
    if (!ort)
        return false;
    feld->setText(ort->LCode().trimmed());
    return true;
}
