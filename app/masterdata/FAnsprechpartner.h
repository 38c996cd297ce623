#pragma once
// The contact persons of one address: listed by department, name or favourites, dialled, marked
// as favourites and exported as contacts; deleting the leading contact person clears it on the
// address.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

#include <functional>
#include <memory>

class QMenu;
class TBaseAdresse;
class TMkNumericEdit;
class TMkCheckBox;
class QRadioButton;
class QLineEdit;
class QCheckBox;
class TMkDateEditEx;
class TAnsprechpartner;

class TfmAnsprechpartnerD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAnsprechpartnerD(QWidget* owner = nullptr);
    void SetfuerAdresse(const TBaseAdresse* adresse);
    // A new contact becomes the e-invoice contact of the address: salutation 3, department 299,
    // number 1, last name "Rechnung" and the address's e-mail. The opener shows it for a new one.
    void PrepareERechnungAnsprechpartner();
    TAnsprechpartner* GetAnsprechpartner();
    // A contact of an address needs its department; the in-house administration a salutation.
    void Validate() override;
    // In the in-house customer administration a saved contact goes with its customer to the
    // merchandise management.
    void DoSave() override;
    // The export of one customer (by account number, empty for none) with its contact persons to
    // the merchandise management; set by the in-house customer administration.
    static inline std::function<void(const QString& ktonr)> KundeExportieren;
    // Whether the in-house customer administration runs in its own mode (its client).
    static bool EigenverwaltungEigenerModus();
    // Hands the customer to that export in its own mode; nothing happens elsewhere.
    static void KundeExportierenImEigenenModus(const QString& ktonr);

    // Leaving the department: a new contact takes the next number of the department and the
    // department's mass-mailing default when the department changed.
    void edAbteilungExit();
    // Dials the number of the field (an extension completed with the address's number).
    void Waehlen(QLineEdit* nummer);

    TStammVerweis* edAbteilungCode = nullptr;
    TStammVerweis* edAnredeCode = nullptr;
    // The kind of contact: its panel is kept hidden; a stored kind stays with the contact.
    QWidget* pnKontaktart = nullptr;
    TStammVerweis* edKontaktartCode = nullptr;
    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edTitel = nullptr, *edNachname = nullptr, *edVorname = nullptr;
    TMkEdit *edTelefon = nullptr, *edTelefonMobil = nullptr, *edTelefonPrivat = nullptr, *edFax = nullptr;
    TMkEdit *edEMail = nullptr, *edEMailPrivat = nullptr, *edInterneAdresse = nullptr, *edInformation = nullptr;
    TMkCheckBox *cbMassenaussendung = nullptr, *cbFavorit = nullptr;
    // "Std" beside each number: the standard telephone.
    QRadioButton *rbStdTelefon = nullptr, *rbStdMobil = nullptr, *rbStdPrivat = nullptr;
    QPushButton *nbWaehlenTelefon = nullptr, *nbWaehlenMobil = nullptr, *nbWaehlenPrivat = nullptr;
    QPushButton *nbSendenEMail = nullptr, *nbSendenEMailPrivat = nullptr;
    TMkEdit *edEMail2 = nullptr, *edEMail3 = nullptr;
    TMkDateEditEx* edGeburtsdatum = nullptr;
    // Only in the in-house customer administration: "NEIN" as e-mail stands for no e-invoice.
    QCheckBox* cbKeineERechnung = nullptr;
    QPushButton* nbSeminare = nullptr;
    QAction* miDSGVO = nullptr;
    // Page "Erweitert": the postal address and the post-office box of the contact.
    TMkEdit *edStrasse = nullptr, *edPLZ = nullptr, *edOrt = nullptr, *edPostfach = nullptr, *edPLZPostfach = nullptr,
            *edOrtPostfach = nullptr;
    TStammVerweis *edNation = nullptr, *edNationPostfach = nullptr;
    // A telephone number for a new contact (internal address "~?~" marks it as taken over).
    QString TelefonVorgabe;
    // The in-house customer administration of the first client is on.
    bool istEV = false;

private:
    void eRechnungBox();
    void plzVerlassen(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort);
    // F4 in a postal-code field: the postal code chosen fills nation, code and town of its group.
    void plzAuswahl(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort);
    void plzWaehlen(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort);
    void nachInit(QObject*);
    void nachRefresh(QObject*);
    void vorRestore(QObject*);
    void eRechnungVorbelegen(QObject*);
    // The next number within the department of this contact's address.
    int32_t naechsteNummer(int32_t abteilung) const;
    std::unique_ptr<TBaseAdresse> fAdresse;
    bool fERechnung = false;
    QString fEnterText;

protected:
    // Entering the department field remembers its text: leaving it with another one brings the
    // department's mailing default.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TfmAnsprechpartnerB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAnsprechpartnerB(QWidget* owner = nullptr);
    ~TfmAnsprechpartnerB() override;

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAnsprechpartnerD>(); }
    TFormBaseDetail* CreateDetail() override;
    void SetfuerAdresse(const TBaseAdresse* adresse);
    const TBaseAdresse* fuerAdresse() const { return fFuerAdresse.get(); }

    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    bool FindIsSegmented() override { return true; }
    void FormAdjustButtons(QObject* sender) override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    void RefreshData() override;
    void Delete() override;
    void DoDelete() override;

    void nbWaehlenClick();
    void acFavoritExecute();
    void acOutlookExportExecute();

    TMkEdit* edFirmentelefon = nullptr;
    QPushButton* nbWaehlen = nullptr;
    QPushButton* nbZusatzfunkt = nullptr;
    QMenu* pmZusatzfunkt = nullptr;
    QAction* acFavorit = nullptr;
    QAction* acOutlookExport = nullptr;

private:
    // Marks the selected row when nothing is marked, so an action always has its persons.
    void AuswahlMarkieren();
    bool Bereich(int keyNo);
    std::unique_ptr<TBaseAdresse> fFuerAdresse;
};

// The contact persons of an address, as the address windows open them.
void AnsprechpartnerZeigen(const TBaseAdresse& adresse, QWidget* owner);
