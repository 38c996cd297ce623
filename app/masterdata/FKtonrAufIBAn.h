#pragma once
// Moves the bank connections of customers and vendors from bank code and national account number
// to IBAN and BIC: the banks' BIC completed from the shipped list, the house bank's return file
// imported, or (internal administration) the IBAN computed from bank code and account number.

#include "app/masterdata/FBaseStamm.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAdresseBank;
class TLogHeader;
class TRecord;
class TMkSpeedEdit;

// Which connections a step takes: those of customers, of vendors, or both.
struct TIbanAuswahl {
    bool kunden = true;
    bool lieferanten = true;
};

// Banks whose code exceeds 99999 get their bank code as code when that is a number up to 99999,
// else 95000 or the next free code below it.
void BankCodesBereinigen();
// Stores the BIC of the country's list ("AT" or "DE") in every bank of that bank code that has
// none yet; answers the number of banks completed. A missing list does nothing.
int BicErgaenzen(const QString& isoCode, const std::function<void(const QString&, const QString&)>& fortschritt = {});
// Imports the house bank's return file: each matching connection gets IBAN and BIC. Lines with an
// invalid IBAN or BIC, and every changed BIC of a bank, go to the log; answers the connections
// converted.
int IbanRueckdateiImportieren(const QString& datei, TIbanAuswahl auswahl, TLogHeader& log,
                              const std::function<void(int)>& fortschritt = {});
// Whether the export to the house bank takes the connection: one of a chosen role, entered as
// account number, for Austria with a plausible account number and bank code.
bool FuerHausbankExport(TAdresseBank& ab, TIbanAuswahl auswahl);
// Writes the connections the export takes to the file through the overview form of the bank
// connections (the client's form of code 513, else the program's); answers the rows written.
// None to write is an error.
int BankverbindungenExportieren(TIbanAuswahl auswahl, const QString& datei);

// What the forms of the bank connections print of a connection beyond its own fields: the bank's
// code and BIC, the account number reduced to its digits, the holder's name and the country.
std::vector<std::pair<QString, std::function<QVariant(TRecord&)>>> BankverbindungFelder();
// The letter to the house bank that goes with the export; the Austrian conversion service asks
// for its own paragraph.
QString HausbankBriefText(bool oesterreich);
// Computes IBAN and BIC of the Austrian ("AT") or German ("DE") connections; what cannot be
// converted is sent to the log messages. Answers the connections converted.
int IbanBerechnen(const QString& isoCode, TIbanAuswahl auswahl);

class TfmKtonrAufIBAn : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmKtonrAufIBAn(QWidget* owner = nullptr);
    ~TfmKtonrAufIBAn() override;

    void FormShow() override;

    QCheckBox *cbKunden = nullptr, *cbLieferanten = nullptr;
    QPushButton *nbSchritt1 = nullptr, *nbSchritt2 = nullptr, *nbSchritt3 = nullptr;
    QAction* miDeutscheBanken = nullptr;
    TMkSpeedEdit* edHausbank = nullptr;
    QLineEdit* edHausbankBez = nullptr;
    QLineEdit* edDatei = nullptr;
    QPushButton* nbDatei = nullptr;
    QPushButton *nbStartAT = nullptr, *nbStartDE = nullptr, *nbSchliessen = nullptr;

private:
    TIbanAuswahl auswahl() const;
    void hausbankAufloesen();
    void schritt1(bool deutsch);
    void schritt2();
    void dateiWaehlen();
    void schritt3();
    void berechnen(const QString& isoCode);
    int32_t fHausbankID = 0;
};

// The main menu's "SEPA - Konvertierung...": one instance, brought to the front when open.
void KtonrAufIBAnZeigen();
