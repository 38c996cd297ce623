/*
 * Builds look-up definitions that turn typed text into a record key and a record back into its
 * code and name, and steers the employer-number field with its two marker boxes. Definitions
 * without a parameter are built once and shared by reference; those that capture an argument are
 * returned by value. Both click handlers of the employer number end in Anpassen, which sets field,
 * button and remembered number together, while a counter mutes the handlers whenever code changes
 * a box.
 */
#include "app/addresses/AdresseSeiten.h"

#include "app/addresses/FAdresseB.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FVertreter.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtWidgets/QCheckBox>

namespace {

// The markers are compared exactly, case included, so "epu" in the field counts as typed text, not
// as the marker.
const QString kEpu = QStringLiteral("EPU");
const QString kKeine = QStringLiteral("KEINE");

} // namespace

// toInt() gives 0 for text that is not a number, so such input asks for code 0 instead of raising
// here.
const TStammVerweis::TDef& TourVerweis()
{
    static const TStammVerweis::TDef d {
        TBaseTour::StaticClass(), [] { return TFormClass::Of<TfmTourB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseTour::MakeKeyTour(k, key, t.toInt()); },
        [](TRecord* r) { return QString::number(static_cast<TBaseTour*>(r)->fCode); },
        [](TRecord* r) { return static_cast<TBaseTour*>(r)->LBezeichnung(); }};
    return d;
}

const TStammVerweis::TDef& PreislisteVerweis()
{
    static const TStammVerweis::TDef d {
        TBasePreisliste::StaticClass(), [] { return TFormClass::Of<TfmPreislisteB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBasePreisliste::MakeKeyCode(k, key, t.toInt()); },
        [](TRecord* r) { return QString::number(static_cast<TBasePreisliste*>(r)->fCode); },
        [](TRecord* r) { return static_cast<TBasePreisliste*>(r)->LBezeichnung(); }};
    return d;
}

// Returned by value because the name reader carries matchcode; one shared static would keep the
// first caller's choice for everyone.
TStammVerweis::TDef VertreterVerweis(bool matchcode)
{
    return {TBaseVertreter::StaticClass(), [] { return TFormClass::Of<TfmVertreterB>(); },
            [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseVertreter::MakeKeyCode(k, key, t.toInt()); },
            [](TRecord* r) { return QString::number(static_cast<TBaseVertreter*>(r)->fCode); },
            [matchcode](TRecord* r) {
                auto* v = static_cast<TBaseVertreter*>(r);
                return matchcode ? v->LMatchcode() : v->LName1();
            }};
}

// sprache is called each time a key is built, so a language changed later is followed. Whatever it
// refers to must live as long as the definition.
TStammVerweis::TDef AnredeVerweis(std::function<QString()> sprache)
{
    return {TBaseAnrede::StaticClass(), [] { return TFormClass::Of<TfmAnredeB>(); },
            [sprache](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAnrede::MakeKeyCode(k, key, sprache(), t.toInt()); },
            [](TRecord* r) { return QString::number(static_cast<TBaseAnrede*>(r)->fCode); },
            [](TRecord* r) { return static_cast<TBaseAnrede*>(r)->LAnrede(); }};
}

// The account goes to the key builder as text, without toInt(), so leading zeros reach it.
const TStammVerweis::TDef& KundeKontoVerweis()
{
    static const TStammVerweis::TDef d {
        TKunde::StaticClass(), [] { return TFormClass::Of<TfmKundeB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKunde::MakeKeyKtonr(k, key, t); },
        [](TRecord* r) { return static_cast<TBaseKunde*>(r)->LKtonr(); },
        [](TRecord* r) { return static_cast<TBaseKunde*>(r)->LAdresse_Name_1(); },
        "Adresse_ID"};
    return d;
}

// The browse function is null here, so this definition names no form to choose an address from.
const TStammVerweis::TDef& AdresseNummerVerweis()
{
    static const TStammVerweis::TDef d {
        TAdresse::StaticClass(), nullptr,
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAdresse::MakeKeyNummer(k, key, t); },
        [](TRecord* r) { return static_cast<TBaseAdresse*>(r)->LNummer(); },
        [](TRecord* r) { return static_cast<TBaseAdresse*>(r)->LFirmenname_1(); }};
    return d;
}

void TDienstgeberNummer::NachRefresh()
{
    const QString t = feld->text().trimmed();
    // A marker is no number to come back to: "EPU" leaves orig empty, "12345" is remembered.
    orig = t == kEpu || t == kKeine ? QString() : t;
    // While the counter is above 0 EpuClick returns at once, so showing a record does not run
    // Anpassen and rewrite the field.
    ++antirekurs;
    epu->setChecked(t == kEpu);
    --antirekurs;
    const bool frei = !epu->isChecked() && !keine->isChecked();
    feld->setEnabled(frei);
    pruefen->setEnabled(frei);
}

void TDienstgeberNummer::EpuClick()
{
    if (antirekurs > 0)
        return;
    // Ticking one box clears the other under the counter, so Anpassen runs once, after both boxes
    // have their final state.
    if (epu->isChecked()) {
        ++antirekurs;
        keine->setChecked(false);
        --antirekurs;
    }
    Anpassen();
}

void TDienstgeberNummer::KeineClick()
{
    if (antirekurs > 0)
        return;
    if (keine->isChecked()) {
        ++antirekurs;
        epu->setChecked(false);
        --antirekurs;
    }
    Anpassen();
}

void TDienstgeberNummer::Verlassen()
{
    QString ziffern;
    for (QChar c : feld->text())
        if (c.isDigit())
            ziffern += c;
    // "12 34-5" becomes "12345"; text that is all digits already is not set again.
    if (ziffern != feld->text())
        feld->setText(ziffern);
}

// With "12345" typed, ticking EPU stores it in orig and shows "EPU". Switching to KEINE finds a
// marker in the field and leaves orig alone, so clearing KEINE brings "12345" back.
void TDienstgeberNummer::Anpassen()
{
    const bool frei = !epu->isChecked() && !keine->isChecked();
    feld->setEnabled(frei);
    pruefen->setEnabled(frei);
    const QString t = feld->text().trimmed();
    // The number typed stays beside the marker, a marker never replaces it.
    if (!frei && t != kEpu && t != kKeine)
        orig = t;
    if (keine->isChecked())
        feld->setText(kKeine);
    else if (epu->isChecked())
        feld->setText(kEpu);
    else
        feld->setText(orig == kEpu || orig == kKeine ? QString() : orig);
}
