#pragma once
// The address dialog "Adresse": one address with its customer, vendor and prospect roles, each
// role switched by its box on the address panel and shown on pages of its own; one save writes
// the address and every role in one transaction. From here the user reaches the contact persons,
// notes, bank accounts, VAT ids and open items of the address.

#include "app/masterdata/FBaseStamm.h"

#include <QtCore/QPointer>

#include <memory>

class QCheckBox;
class QFormLayout;
class QTabWidget;
class QMenu;
class TAdresse;
class TKunde;
class TLieferant;
class TInteressent;
class TMkEdit;
class TMkCheckBox;

class TfmAdresseD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmAdresseD(QWidget* owner = nullptr);
    ~TfmAdresseD() override;

    TAdresse* GetAdresse();
    TKunde* GetKunde();
    TLieferant* GetLieferant();
    TInteressent* GetInteressent();

    // The role boxes preset by the caller for a new address.
    bool fKundeChecked = false;
    bool fLieferantChecked = false;
    bool fInteressentChecked = false;
    bool fLieferadresseChecked = false;

    // Opens the dialog for a stored address (dmChange) or a new one with its preset roles
    // (dmNewAndGoBack); answers whether it was saved.
    static bool Zeigen(int32_t adresseID, QWidget* owner, bool kunde = false, bool lieferant = false);

    void Load() override;
    void Save() override;
    void Validate() override;
    void DoSave() override;

    void cbKundeClick();
    void cbLieferantClick();
    void cbInteressentClick();
    void nbAnsprechpartnerClick();
    void nbNotizenClick();
    void miBankverbindungenClick();
    void miUIDNummernClick();
    void miOPBearbeitenClick(bool kunde);
    // Takes a role flagged deleted back at once (0 customer, 1 vendor, 2 prospect).
    void miGeloeschtClick(int rolle);

    TMkDataSource* dsKunde = nullptr;
    TMkDataSource* dsLieferant = nullptr;
    TMkDataSource* dsInteressent = nullptr;

    QTabWidget* pcAdresse = nullptr;
    QWidget *tsAdresseDetail = nullptr, *tsKundenAdresse = nullptr, *tsLieferantenAdresse = nullptr, *tsInteressent = nullptr;
    QCheckBox *cbKunde = nullptr, *cbLieferant = nullptr, *cbInteressent = nullptr;
    TMkCheckBox* cbLieferadresse = nullptr;
    TMkEdit *edMatchcode = nullptr, *edNummer = nullptr, *edFirmenname1 = nullptr, *edFirmenname2 = nullptr,
            *edFirmenname3 = nullptr, *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr;
    TStammVerweis* edNation = nullptr;
    TMkEdit *edTelefon1 = nullptr, *edTelefon2 = nullptr, *edFax = nullptr, *edEMail = nullptr, *edHomepage = nullptr;
    QPushButton* nbWaehlen = nullptr;
    // Customer and vendor: account number ("AUTO" hands out the next free one), currency,
    // payment terms.
    QLineEdit *edKuKtonr = nullptr, *edLiKtonr = nullptr;
    TStammVerweis *edKuWaehrung = nullptr, *edKuZahlungsbed = nullptr, *edLiWaehrung = nullptr, *edLiZahlungsbed = nullptr,
                  *edInWaehrung = nullptr;
    QPushButton *nbAnsprechpartner = nullptr, *nbNotizen = nullptr, *nbZusatzfunkt = nullptr;
    QMenu* pmZusatzfunkt = nullptr;
    QAction *miBankverbindungen = nullptr, *miUIDNummern = nullptr, *miKuOPBearbeiten = nullptr, *miLiOPBearbeiten = nullptr;
    // "Gelöschtkennzeichen": the roles of the address flagged deleted.
    QMenu* miGeloeschtkennzeichen = nullptr;

private:
    void nachAdresseGelesen(QObject*);
    void nachRefresh(QObject*);
    void rolleLaden(TMkDataSource* ds, bool hat);
    void rollenSeiten();
    void geloeschteRollenMenue();
    void speichern();
    // Saves a new address first, for functions that need the stored one.
    bool gespeichert();
    void kontoAnzeigen(TMkDataSource* ds, QLineEdit* ed);
    void kontoSchreiben(TMkDataSource* ds, QLineEdit* ed);

    bool fLaden = false;
};

// Payment terms of one side (customers or vendors), named by their code.
TStammVerweis::TDef ZahlungsbedingungVerweis(bool fuerKunde);
// A text control bound to a field of a data source, with its label in the layout.
TMkEdit* AdresseFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feldName,
                     const char* caption, int laenge);

// The open items of a customer's or vendor's account in the open-item editor.
void AdresseOPBearbeiten(int32_t kontoID, QWidget* owner);
