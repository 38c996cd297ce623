#pragma once
// Articles of the invoicing: the detail with its prices (VAT and gross follow the net price at
// the article's rate), group, unit and cost assignments, and the list of the menu's "Artikel...".

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/forms/FBGeloeschtB.h"

class QLabel;
class QPushButton;
class TArtikel;
class TMkEdit;
class TMkNumericEdit;
class TStammVerweis;

class TfmArtikelD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmArtikelD(QWidget* owner = nullptr);

    TArtikel* FormArtikel() const;
    void Validate() override;
    void Save() override;

    TMkEdit* edNummer = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edBezeichnung2 = nullptr;
    TStammVerweis* edWarengruppe = nullptr;
    TStammVerweis* edMengeneinheit = nullptr;
    TMkNumericEdit* edPreisPro = nullptr;
    QLabel* lbEinheit = nullptr;
    TMkNumericEdit* edNetto = nullptr;
    TMkNumericEdit* edMwst = nullptr;
    TMkNumericEdit* edBrutto = nullptr;
    TStammVerweis* edMwstProzent = nullptr;
    TMkNumericEdit* edProzentsatz = nullptr;
    TStammVerweis* edKostenstelle = nullptr;
    TStammVerweis* edKostentraeger = nullptr;
    TStammVerweis* edProfitcenter = nullptr;
    TStammVerweis* edKostenart = nullptr;
    TMkCheckBox* cbZusatztext = nullptr;
    // The article's long text in the rich-text editor, and whether it has one.
    QPushButton* nbZusatztext = nullptr;
    QLabel* lbZusatztext = nullptr;
    QPushButton* nbSprachen = nullptr;

    void nbZusatztextClick();
    void nbSprachenClick();

private:
    void zusatztextAnzeigen();
    void nachInit(QObject*);
    void nachRefresh(QObject*);
    // Net, VAT, rate and gross as the record holds them; written only where they differ.
    void preiseAnzeigen();
    void nettoGeaendert();
    void warengruppeGeaendert();
    void einheitAnzeigen();
    int fAntirekurs = 0;
    QString fGruppeBeimEintritt;
};

class TfmArtikelB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmArtikelB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmArtikelD>(); }
};

// The VAT rate of that code in the country whose rates the client's invoices use (its tax
// office's, else Austria's); none when the code has no rate there.
std::unique_ptr<TRecord> ArtikelMwstSatz(int32_t code);
