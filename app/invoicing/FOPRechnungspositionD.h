#pragma once
// The dialog of one invoice line: every amount of the line (quantity, price unit, discount, unit
// net / VAT / rate / gross linked through the line's splitter) and its designation, on the line
// object only; the invoice editor saves the document. Cancel hands the line back as it was.

#include "base/forms/FBase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TEAOPBewegungEx;
class TMkEdit;
class TMkNumericEdit;
class TNettoMwstEingabe;
class TfmEAOPHeaderD;

class TfmOPRechnungspositionD : public TFormBase {
    Q_OBJECT
public:
    TfmOPRechnungspositionD(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile, QWidget* owner = nullptr);
    ~TfmOPRechnungspositionD() override;

    TEAOPBewegungEx* Zeile() const { return fZeile; }
    void DoOk();
    void DoCancel();
    bool Beendet() const { return fBeendet; }

    QLabel* lbPosition = nullptr;
    QLabel* lbArtikelPosition = nullptr;
    TMkEdit* edArtikel = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edBezeichnung2 = nullptr;
    TMkEdit* edSachkonto = nullptr;
    TMkNumericEdit* edPreisPro = nullptr;
    TMkNumericEdit* edNetto = nullptr;
    TMkNumericEdit* edMwstProzent = nullptr;
    TMkNumericEdit* edMwst = nullptr;
    TMkNumericEdit* edBrutto = nullptr;
    TMkNumericEdit* edMenge = nullptr;
    TMkNumericEdit* edRabatt = nullptr;
    TMkNumericEdit* edNettoGesamt = nullptr;
    TMkNumericEdit* edMwstGesamt = nullptr;
    TMkNumericEdit* edBruttoGesamt = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbAbbrechen = nullptr;
    // The additional text: whether it is the article's, the editor, the line's and the article's
    // indicator ("Zusatztext vorhanden" / "Kein Zusatztext").
    QCheckBox* cbZusatztextAusStamm = nullptr;
    QPushButton* nbZusatztext = nullptr;
    QLabel* lbZusatztext = nullptr;
    QLabel* lbArtikeltext = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void zusatztextZeigen();
    void zusatztextBearbeiten();
    void betraegeZeigen();
    void laden();
    void sachkontoVerlassen();
    void artikelVerlassen();

    TfmEAOPHeaderD* fEditor;
    TEAOPBewegungEx* fZeile;
    TNettoMwstEingabe* fEingabe = nullptr;
    // The article number as shown when the field was last resolved.
    QString fArtikelEintritt;
    int fRefresh = 0;
    bool fBeendet = false;
};

// Opens the dialog in change mode on that line, centred on the main window; true after OK (the
// editor is then refreshed), false after cancel (the line is as it was).
bool RechnungspositionBearbeiten(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile);
