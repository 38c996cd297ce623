#pragma once
// Addresses: the shared master record behind customers, vendors, prospects and delivery
// addresses, with automatic numbers, a unique GLN and the formatted name and place lines.

#include "datamodel/layouts/DMandantBase.h"

class TKunde;
class TLieferant;
class TInteressent;

#include <QtCore/QString>

#include <functional>

// Whether an address with this number exists.
bool AdresseNummerVergeben(const QString& nummer);

// The next free number after letzte. The stored number may lie ahead of the rows: up to ten
// numbers from it downwards are looked up (vergebenRueckwaerts) for the last one taken, from
// letzte itself when none is; then it counts up while vergeben says the number is taken. Raises
// when the number cannot be counted on (IncStr leaves it as it is) and is taken.
QString NaechsteFreieNummer(const QString& letzte, const std::function<bool(const QString&)>& vergebenRueckwaerts,
                            const std::function<bool(const QString&)>& vergeben);

class TAdresse : public TBaseAdresse {
    QK_OBJECT(TAdresse, TBaseAdresse, TRecordClassInfo)
public:
    // The last automatic address number and its writer; without them the client template's row
    // (empty and nothing stored while the client has none).
    static std::function<QString()> LetzteAutoNummerLesen;
    static std::function<void(const QString&)> LetzteAutoNummerSchreiben;

    QString NaechsteAutoNummer();
    QString LetzteAutoNummer() const;
    void SLetzteAutoNummer();
    // Raises when another address already carries this GLN.
    void GLNValidieren();

    QString FirmenName() const;
    QString FirmenOrt() const { return IntFirmenOrt(false); }
    QString FirmenAnschrift() const { return IntFirmenAnschrift(false); }
    QString IntFirmenOrt(bool mitInlNation) const;
    QString IntFirmenAnschrift(bool mitInlNation) const;

    int32_t AnzahlBankverbindungen();
    // Contact persons not marked deleted.
    int32_t AnzahlAnsprechpartner();
    int32_t AnzahlNotizen();
    bool NotizVorhanden() { return AnzahlNotizen() > 0; }
    // The plain texts of the notes to print that are not due for deletion, for lists.
    QString AlleNotizenPlainText();
    // The text of the newest note in small print; empty without notes.
    QString AktuellsterNotiztext();

    // The roles of the address (none where it has none; a missing row is tolerated).
    TKunde* LKunde();
    TLieferant* LLieferant();
    TInteressent* LInteressent();

    // The related rows in the order of a named index of theirs (none when there are none); each
    // shares the relation slot of its unordered relation.
    TBaseAdresseBank* LAdresse_Banken_Code();
    TBaseAnsprechpartner* LAnsprechpartner_Abteilung();
    TBaseAnsprechpartner* LAnsprechpartner_Name();
    TBaseAnsprechpartner* LAnsprechpartner_AdresseFavoriten();
    TBaseAdresseUIDNR* LAdresse_UIDNR_UID_Nummer();
    TBaseLieferadresse* LLieferadr_Adresse_Kunde_Adresse_ID();
    TBaseLieferadresse* LLieferadr_Kunde_Zugeordnete_Liefadressen();
    TBaseLieferadresse* LLieferadr_Kunde_Adresse_ID();
    TBaseAusgabe* LAusgabe_Adresse_Adresse_Ausgabemedium();
    TBaseNotiz* LNotizen_Wiedervorlagedatum();
    TBaseNotiz* LNotizen_Adressart();
    TBaseNotiz* LNotizen_Code();

    void SNation(TBaseNation* value);
    void SNation_Postfach(TBaseNation* value);
    void SAnrede(TBaseAnrede* value) { fAnrede_ID = value ? int32_t(value->fID) : 0; }
    void SSprache(TBaseSprache* value) { fSprache_ID = value ? int32_t(value->fID) : 0; }
    // The user is kept by its system user id (the key of the client's user rows).
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    void SFuehrenderAnsprechpartner(TBaseAnsprechpartner* value) { fFuehrendAnsprechp_ID = value ? int32_t(value->fID) : 0; }
    void SLieferadresseUIDNR(TBaseAdresseUIDNR* value) { fLAAdresse_UIDNR_ID = value ? int32_t(value->fID) : 0; }
    // The postcode row of the postal and of the post-office-box place (none while all three fields
    // are empty or no such row exists); the writers copy nation code, postcode and place.
    TBasePostleitzahl* LPostleitzahl();
    void SPostleitzahl(TBasePostleitzahl* value);
    TBasePostleitzahl* LPostleitzahl_PF();
    void SPostleitzahl_PF(TBasePostleitzahl* value);

    void SetupRelations() override;
    bool BeforeInsert() override;
    bool BeforeUpdate() override;
    bool BeforeRemove() override;
    void RICheckRemovable() override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    void BeforeChange() override;
    void AutoInit() override;
    void ReInit() override;
    void DBStateNotify(int16_t status) override;
    QString IdText() override { return IdTextVon(*this); }
    // The identification of any address row (also one read through a layout relation).
    static QString IdTextVon(const TBaseAdresse& a);

    // Values at the last successful read.
    bool fLetztesGeloescht = false;
    QString fLetzterMatchcode;
    QString fLetzterFirmenname_1;
    QString fLetzterFirmenname_2;
    QString fLetzterFirmenname_3;
    QString fLetzteStrasse;
    QString fLetztePLZ;
    QString fLetzterOrt;
    QString fLetztesTelefon_1;
    QString fLetztesTelefon_2;
    QString fLetzteE_Mail;
    QString FLetzteGLN;
};
