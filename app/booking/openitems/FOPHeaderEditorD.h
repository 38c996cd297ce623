#pragma once
// One open item's terms, dunning and additional data, corrected in place. The item is never
// created or removed here.

#include "base/controls/FCustDetail.h"

#include <memory>

#include <functional>

class QAction;
class QComboBox;
class QFormLayout;
class QPushButton;
class QLabel;
class QTabWidget;
class TMkCheckBox;
class TMkDateEditEx;
class TMkEdit;
class TMkMemo;
class TMkNumericEdit;
class TMkOverComboBox;
class TOPHeader;
class TOPArtenListen;
class TOPHeaderAuswahlFelder;

// Whether the booking dialog lets a clearing booking be made now; false with the reason in msg.
// Installed with the booking dialog; without it nothing stands in the way.
extern std::function<bool(QString& msg)> OPEditorBuchenErlaubt;

class TfmOPHeaderEditorD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmOPHeaderEditorD(QWidget* owner = nullptr);
    ~TfmOPHeaderEditorD() override;

    TOPHeader* OP_Header() const;

    // Clears the item through a settlement booking; true when it is paid afterwards. Refuses
    // without the accounting right, for an item in a payment or collection proposal and while the
    // booking dialog cannot book; nothing is booked then.
    static bool OP_Ausgleich(TOPHeader& oph);

    void Load() override;
    void Save() override;
    void FormShow() override;

    // Shows the due dates and the effective default date for the terms as entered.
    void datenAnzeigen();
    // "Mahnsperre bis" only means something for the general block and the framework agreement.
    void mahnsperreBisAnpassen();

    QTabWidget* pcSeiten = nullptr;
    TMkEdit* edOP_Nummer = nullptr;
    TMkDateEditEx* edValuta = nullptr;
    TMkNumericEdit* edNettotage = nullptr;
    TMkNumericEdit* edSkontotage_1 = nullptr;
    TMkNumericEdit* edSkontoprozent_1 = nullptr;
    TMkNumericEdit* edSkontotage_2 = nullptr;
    TMkNumericEdit* edSkontoprozent_2 = nullptr;
    TMkCheckBox* cbSofortFaellig = nullptr;
    TMkMemo* meMahnlisteText = nullptr;
    TMkCheckBox* cbUeberweisungssperre = nullptr;
    TMkDateEditEx* edVerzugAb = nullptr;
    TMkEdit* edZahlungsreferenz = nullptr;
    QWidget* gbKunde = nullptr;
    QWidget* gbLieferant = nullptr;
    TMkCheckBox* cbEinziehungssperre = nullptr;
    QComboBox* cbMahnsperre = nullptr;
    TMkOverComboBox* cbKU_Zahlart = nullptr;
    TMkOverComboBox* cbLI_Zahlart = nullptr;
    // House bank, payee bank, project and representatives.
    std::unique_ptr<TOPHeaderAuswahlFelder> fAuswahl;
    std::unique_ptr<TOPArtenListen> fArten;
    TMkNumericEdit* edMahnstufe = nullptr;
    TMkCheckBox* cbMahnstufe_Fixieren = nullptr;
    TMkDateEditEx* edMahnsperreBis = nullptr;
    TMkEdit* edInformation[8] = {};
    TMkNumericEdit* edNumerisch_1 = nullptr;
    TMkNumericEdit* edNumerisch_2 = nullptr;
    TMkEdit* edBelegkennzeichen = nullptr;
    QLabel* lbOP_Datum = nullptr;
    QLabel* lbKonto = nullptr;
    QLabel* lbFaellig_Skonto1 = nullptr;
    QLabel* lbFaellig_Skonto2 = nullptr;
    QLabel* lbFaellig_Netto = nullptr;
    QLabel* edVerzugEff = nullptr;
    QPushButton* nbOPAusgleich = nullptr;
    QPushButton* nbRaten = nullptr;
    QPushButton* nbRatenLoeschen = nullptr;
    QLabel* lbLetztes_Mahndatum = nullptr;
    QAction* miMahndatumNull = nullptr;

    // The agreement buttons and the customer's last dunning date as the item stands.
    void ratenAnzeigen();
    void nbRatenClick();
    void nbRatenLoeschenClick();
    void miMahndatumNullClick();

private:
    void nbOPAusgleichClick();
    void ratenAufbauen(QWidget* seite, QFormLayout* form);
    // The item as the form shows it (the edits taken into a copy).
    void probeFuellen(TOPHeader& probe);
    bool istKunde() const;
};
