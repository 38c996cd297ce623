#pragma once
// The dunning letters of a dunning run by mass mailing: one letter per line with its level, the
// dunned amount and whether the customer is past the last level of its dunning type (such a
// letter is not sent); from the dunning type's print level on a letter goes to paper. Once every
// letter of the proposal went out, the run's levels are applied and the proposal is closed.

#include "app/payments/forms/ZVBriefe.h"

class TMassMessageCustomOptionsMahnung : public TMassMessageCustomOptionsZVZ {
public:
    using TMassMessageCustomOptionsZVZ::TMassMessageCustomOptionsZVZ;

    int32_t Mahnstufe = 0;
    // List the customer's open items that this run does not dun.
    bool MitNichtGemahnteOP = false;
    bool MitZahlscheintext = false;
    bool MitArchivBeleg = false;
    // In the client's book currency, to four decimals.
    Currency Mahnbetrag;
    // The level is beyond the last level of the customer's dunning type.
    bool AufMahnsperrliste() const { return fAufMahnsperrliste; }

    // "Betrag", "Mahnstufe", "Sperrliste".
    QString GetValue(int index) override;
    // From the dunning type's print level on, the letter goes to the printer medium.
    void BeforeResetToDefault(TMMAusgabeEmpfaenger* empfaenger) override;
    // Archive documents of levels 1 to 9 only where the dunning type prints them at that level.
    void AdjustAusgabe(TMMAusgabeEmpfaenger* empfaenger, TAusgabe* ausgabe) override;
    void ResetToDefault(bool resetAusgabemedium) override;
    // "O1", letterhead, not dunned items, payment slip, archive, footer and language.
    QString GetasStringEx(bool) override;
    void SetasString(const QString& text) override;
    // The line read again and its dunned amount taken; a letter over nothing is done.
    void MahnbetragUebernehmen();

private:
    bool fAufMahnsperrliste = false;
};

class TMahnungOptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override;
    // Amount ascending, level by difference, block list first.
    int CompareForSort(TMassMessage* a, TMassMessage* b, int spalte) const override;
    int GetCount() const override { return 3; }
    QString GetHeaderText(int index) const override;
    int GetHeaderWidth(int index) const override;
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget* parent) const override;
};

// One print job of the dunning letters.
class TMassMessengerMahnungCustomPrintOptions : public TMassMessengerZVZCustomPrintOptions {
public:
    // The texts of the letter's level in its dunning type and language.
    QString Kopftext() override;
    QString Fusstext() override;
    // "Mahnung" and the run's date in the letter's language, for a dunning run.
    void ErmittleDokumentname(TRecord* wurzel, uint16_t listenId, QString& result, QString& dateiname) override;

protected:
    QString Vorgabe() const override { return QStringLiteral("Mahnung"); }
    int16_t TextStufe() const override { return 0; }

private:
    QString text(TMahntextArt art);
};

class TMassMessageDataProviderMahnung : public TMassMessageDataProviderZV {
public:
    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override;
    QString GetFormCaption() override { return QStringLiteral("Mahnung"); }
    void LoadMessages() override;
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) override;
    // Every letter of the proposal out: the levels applied, the proposal closed and the new
    // blocks offered.
    void SaveErledigt() override;

protected:
    std::unique_ptr<TMassMessageCustomOptionsZVZ> NeueOptionen(TMassMessage* msg, int32_t zeileID) override;
    QString NochAusdrucke() const override { return QStringLiteral("Es folgen noch Mahnungen!"); }
};
