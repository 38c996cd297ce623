#pragma once
// The lists of invoicing documents: customer invoices, templates and offers, the goods-receipt
// book and the vendor templates. Each opens the invoice editor for new, changed and copied
// documents and deletes a document together with its posting.

#include "base/controls/FCustBrowse.h"

#include "datamodel/layouts/DMandantBase.h"

class QCheckBox;
class TEAOPHeader;
class TKontoselector;
class TMkEdit;
class TMkSpeedEdit;

// What is tested against payment runs before an open item's document changes.
enum TOPinMahnungCheckModus : int32_t { oimRechnung = 0, oimOP = 1, oimZahlungNeu = 2, oimZahlungEdit = 3 };

class TfmEAOPHeaderB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderB(QWidget* owner = nullptr);
    ~TfmEAOPHeaderB() override;

    virtual TKontoart GetKontoart() const = 0;
    virtual TFakturierungArt GetArt() const = 0;

    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormShow() override;
    void Delete() override;
    bool PrivateMessage(TPrivateMessage* msg) override;

    // Copies the selected document as a credit note (every quantity negated).
    void KopierenAlsGutschrift();
    // Copies the selected document into the other kind: an invoice as template, a template as
    // invoice.
    void KopierenAlsVorlage();
    // The batch copy into the other kind, of the marked documents or of a date range.
    void Massenkopie();
    // The selected document in the preview of the mass mailing; nothing without a selection.
    void Vorschau();

    TMkSpeedEdit* edKonto = nullptr;
    // Asks before a document whose open item stands in a payment, collection or dunning run is
    // changed or deleted; any answer but Yes aborts. A Yes to a run still in proposal state
    // names the partner's lines of that run in vorschlagsZeilen: they leave the run (with
    // AusVorschlagNehmen) so that the run never pays what was changed or deleted under it.
    static void CheckCanChangeOP(TOPinMahnungCheckModus modus, bool loeschen, const TBaseEAOPHeader& h,
                                 std::vector<int32_t>* vorschlagsZeilen = nullptr);
    static void CheckCanChangeOPList(TOPinMahnungCheckModus modus, bool loeschen, const std::vector<int32_t>& ids,
                                     std::vector<int32_t>* vorschlagsZeilen = nullptr);
    // Removes the lines with their details from their runs and tidies the runs (in the caller's
    // transaction when one is open).
    static void AusVorschlagNehmen(const std::vector<int32_t>& zeilen);
    void Change() override;

    TMkEdit* edKontoName = nullptr;
    QCheckBox* cbNurOffene = nullptr;
    TMkEdit* edBestellnummer = nullptr;
    QPushButton* nbVorschau = nullptr;
    QAction* miKopierenGutschrift = nullptr;
    QPushButton* nbKopieVorlage = nullptr;
    QAction* miMassenkopie = nullptr;

protected:
    // The record of the selected row; raises when it was deleted meanwhile.
    void gewaehlterBeleg(TEAOPHeader& h);
    void bereich(int keyNo);
    void modellOeffnen(int8_t keyNo, const TKeyBuffer& key, TFakturierungArt art, bool gutschrift);

    std::unique_ptr<TKontoselector> fKs;
    uint8_t copyKeyNo = 255;
    TKeyBuffer copyKeyBuffer {};
    TFakturierungArt copyArt = faRechnung;
    bool fKopieAlsGutschrift = false;
};

class TfmEAOPHeaderKuBaseB : public TfmEAOPHeaderB {
    Q_OBJECT
public:
    using TfmEAOPHeaderB::TfmEAOPHeaderB;
    TKontoart GetKontoart() const override { return kaKundenkonto; }
    // Printing opens the print dialog of the kind with the list's marked documents.
    bool IsPrintable() override { return true; }
    void DoPrint() override;
};

class TfmEAOPHeaderKuB : public TfmEAOPHeaderKuBaseB {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderKuB(QWidget* owner = nullptr);
    TFakturierungArt GetArt() const override { return faRechnung; }
};

class TfmEAOPHeaderKuVorlageB : public TfmEAOPHeaderKuBaseB {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderKuVorlageB(QWidget* owner = nullptr);
    TFakturierungArt GetArt() const override { return faVorlage; }
};

class TfmEAOPHeaderKuAngebotB : public TfmEAOPHeaderKuBaseB {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderKuAngebotB(QWidget* owner = nullptr);
    TFakturierungArt GetArt() const override { return faAngebot; }
};

class TfmEAOPHeaderLiB : public TfmEAOPHeaderB {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderLiB(QWidget* owner = nullptr);
    TKontoart GetKontoart() const override { return kaLieferantenkonto; }
    TFakturierungArt GetArt() const override { return faRechnung; }
};

class TfmEAOPHeaderLiVorlageB : public TfmEAOPHeaderLiB {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderLiVorlageB(QWidget* owner = nullptr);
    TFakturierungArt GetArt() const override { return faVorlage; }
};

// Deletes one document with its lines and its posting in one transaction; refuses one that is
// processed, paid, sent out or open in another user's editor. The payment-run check asks first;
// the partner's lines the user agreed to take out of a proposal leave it in the same transaction.
void RechnungLoeschen(int32_t eaopHeaderID);
