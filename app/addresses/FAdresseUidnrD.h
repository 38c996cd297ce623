#pragma once
// One VAT identification number of an address: the number, kept upper case without separators,
// its nation, the delivery kinds of the customer and vendor side, the one-stop-shop mark, the
// format check and the newest online check of the number.

#include "app/masterdata/FBaseStamm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TMkDateEditEx;
class TMkEdit;

class TfmAdresseUidnrD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAdresseUidnrD(QWidget* owner = nullptr);

    // The address whose VAT ids are edited; also names it in the caption.
    void SetFuerAdresse(int32_t adresseID);

    TMkEdit* edUIDNummer = nullptr;
    TMkDateEditEx* edLetztePruefung = nullptr;
    QLineEdit* edKundeLieferart = nullptr;
    QLabel* lbKundeLieferart = nullptr;
    QLineEdit* edLieferantLieferart = nullptr;
    QLabel* lbLieferantLieferart = nullptr;
    TStammVerweis* edNation = nullptr;
    QCheckBox* cbEUOSS = nullptr;
    QLabel* lbUIDPruefung = nullptr;
    QPushButton* nbUIDPruefen = nullptr;
    QPushButton* nbUIDPruefenDE = nullptr;
    QLabel* lbOnlinePruefung = nullptr;
    QLabel* lbOnlineErgebnis = nullptr;
    QPushButton* nbProtokoll = nullptr;

protected:
    void Init() override;
    void Validate() override;

private:
    void nachInit(QObject*);
    void uidVerlassen();
    void nationGeaendert();
    void pruefungAnzeigen();
    void ossKlick();
    void ossAbgleichen();
    void lieferartTexte();
    void lieferartenLesen();
    bool nationEU() const;
    void onlinePruefen();
    void onlinePruefenDE();
    void nachSpeichern();

    int32_t fAdresseID = 0;
    QString fCaption;
    QString fGelesenUID;
    int fOSSSperre = 0;
    TDetailMode fModeBeimSpeichern = dmNew;
};
