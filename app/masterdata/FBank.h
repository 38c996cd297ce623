#pragma once
// The bank directory, the postal codes and the browse of the client's house banks. Bank accounts
// of addresses and house banks take their bank from the directory; postal codes fill towns and
// telephone prefixes.

#include "app/masterdata/FNation.h"

#include <functional>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBaseBank;

class TfmBankD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmBankD(QWidget* owner = nullptr);

    void edNationExit();
    void edPlzExit();
    void edPlzSelect();
    void nbWaehlenClick();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edBezeichnung = nullptr, *edZweigstelle = nullptr, *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr,
            *edBlz = nullptr, *edBIC = nullptr, *edTelefon = nullptr, *edFax = nullptr, *edEMail = nullptr;
    TStammVerweis* edNation = nullptr;
    QPushButton* nbWaehlen = nullptr;

private:
    void nachInit(QObject*);
};

class TfmBankB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmBankB(QWidget* owner = nullptr, bool custom = false);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmBankD>(); }
    bool FindIsSegmented() override { return true; }
    void EvalFind(QWidget* control, bool force) override;
};

class TfmBankCustB : public TfmBankB {
    Q_OBJECT
public:
    explicit TfmBankCustB(QWidget* owner = nullptr) : TfmBankB(owner, true) { }
};

// The key of the bank typed in a bank field: by sort code (kind 0), BIC (1) or code; the
// chosen bank's own branch while its code is typed again, else the first branch with it.
void BankverbindungGetKey(int kontoverbindung, const QString& nationCode, TBaseBank* aktuelle, const QString& text,
                          int8_t& keyNo, TKeyBuffer& key);
// The three kinds of a bank connection (sort code, BIC, code) as radio buttons in a row of f;
// a click hands its kind on.
void BankverbindungKnoepfe(QWidget* parent, QFormLayout* f, const QString& blzCaption, QRadioButton*& rbBlz,
                           QRadioButton*& rbBIC, QRadioButton*& rbCode, const std::function<void(int)>& klick);

class TfmPlzD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmPlzD(QWidget* owner = nullptr);

    TMkEdit *edPlz = nullptr, *edOrt = nullptr, *edVorwahl = nullptr;
    TStammVerweis* edNation = nullptr;
};

// The postal code of a nation chosen in the list of postal codes, placed at the control; none when
// the user cancels.
std::unique_ptr<TBasePostleitzahl> PlzWaehlen(QWidget* bei, const TBaseNation* nation, const QString& plz, const QString& ort);
// Chooses the postal code as PlzWaehlen does and puts its nation, code and town into the three
// fields of a group; false when the user cancels.
bool PlzWaehlenInFelder(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort);
// "Wählen..." in its own row of f, enabled while the phone is not empty: dials the client's
// dialling prefix and the number, naming the party the caller gives.
QPushButton* WaehlenKnopf(QWidget* form, QFormLayout* f, QLineEdit* telefon, std::function<QString()> angerufener);
// The postal code a postcode edit left with an empty town names: the nation's with exactly that
// code, else, for a nation that registers every postcode, the one chosen from the list (then
// gewaehlt); none when the town is filled, nothing is found or the user cancels.
std::unique_ptr<TBasePostleitzahl> PlzNachEingabe(QLineEdit* plz, const QLineEdit* ort, const TBaseNation* nation, bool& gewaehlt);
// The postal code of a nation with exactly that code; none when there is none.
std::unique_ptr<TBasePostleitzahl> PlzSuchen(const TBaseNation* nation, const QString& plz);

class TfmPlzB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmPlzB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmPlzD>(); }
    bool FindIsSegmented() override { return true; }
    // Restricts the list to one nation (empty: all).
    void SetFuerNation_Code(const QString& code);
    QString FuerNation_Code() const { return fFuerNation; }
    void SetIndex(int indexNo) override;

private:
    void bereichSetzen();
    QString fFuerNation;
};

// The client's house banks; their dialog belongs to the address windows.
class TfmHausbankB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmHausbankB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void DoNew() override;
    void DoChange() override;
    void DoModel() override;
};

// The house-bank dialog of the address windows (set by them; without it the list says that the
// dialog is not available yet).
TFormClass& HausbankDetailKlasse();

// The next free code of a nation's banks: its highest code + 1, or 1.
int32_t NaechsterBankCode(const QString& nationCode);
