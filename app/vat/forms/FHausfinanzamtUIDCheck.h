#pragma once
// The log of the online checks of partners' VAT ids: the list of one VAT id's checks or of the
// checks made through one own tax office, newest first, and the read-only view of one check.

#include "app/masterdata/FBaseStamm.h"
#include "base/controls/FFixedKeyBrowse.h"

#include <memory>

class QLabel;
class QLineEdit;
class TBaseHausfinanzamt;
class TMkEdit;
class TMkDateEditEx;
class TMkMemo;
class TMkRadioGroup;

class TfmHausfinanzamtUIDCheckD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtUIDCheckD(QWidget* owner = nullptr);

    TMkEdit* edNation = nullptr;
    TMkEdit* edUIDNummer = nullptr;
    QLabel* lbArt = nullptr;
    TMkDateEditEx* edPruefdatum = nullptr;
    QLineEdit* edPruefzeit = nullptr;
    TMkRadioGroup* rgErgebnis = nullptr;
    TMkEdit* edErgebnisKurz1 = nullptr;
    TMkEdit* edErgebnisKurz2 = nullptr;
    TMkEdit* edErgebnisKurz3 = nullptr;
    TMkMemo* edErgebnisLang = nullptr;
    QLineEdit* edBenutzer = nullptr;

protected:
    void Validate() override;
};

// The rows of the log in the range the variant sets, on the indexes it offers.
class TfmHausfinanzamtUIDCheckB : public TFormFixedKeyBrowse {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtUIDCheckB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmHausfinanzamtUIDCheckD>(); }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormShow() override;

protected:
    // The indexes the variant offers, the first being the default.
    virtual std::vector<int> Indizes() const = 0;
    // A key of the index whose first segment holds the variant's fixed value.
    virtual void FesterSchluessel(int keyNo, TKeyBuffer& key) const = 0;
    void BereichSetzen(int keyNo) override;
};

// The checks of one VAT id, on the indexes by VAT id.
class TfmHausfinanzamtUIDCheckAdresseUIDB : public TfmHausfinanzamtUIDCheckB {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtUIDCheckAdresseUIDB(QWidget* owner = nullptr);
    const QString& fuerUIDNr() const { return FfuerUIDNr; }
    void SetfuerUIDNr(const QString& uid);

protected:
    std::vector<int> Indizes() const override;
    void FesterSchluessel(int keyNo, TKeyBuffer& key) const override;

private:
    QString FfuerUIDNr;
};

// The checks made through one own tax office (by its nation code), on the indexes by office.
class TfmHausfinanzamtUIDCheckHausfinanzamtB : public TfmHausfinanzamtUIDCheckB {
    Q_OBJECT
public:
    explicit TfmHausfinanzamtUIDCheckHausfinanzamtB(QWidget* owner = nullptr);
    ~TfmHausfinanzamtUIDCheckHausfinanzamtB() override;
    TBaseHausfinanzamt* fuerHausfinanzamt() const { return FfuerHausfinanzamt.get(); }
    // Keeps its own copy of the office.
    void SetfuerHausfinanzamt(const TBaseHausfinanzamt* hf);

protected:
    std::vector<int> Indizes() const override;
    void FesterSchluessel(int keyNo, TKeyBuffer& key) const override;

private:
    std::unique_ptr<TBaseHausfinanzamt> FfuerHausfinanzamt;
};

// Opens the log of one VAT id from a form, as that form's dependent list placed at the button.
void UIDCheckProtokollZeigen(TFormBase* von, QWidget* knopf, const QString& uid);
// Opens the log of one own tax office in the same way.
void UIDCheckProtokollZeigen(TFormBase* von, QWidget* knopf, const TBaseHausfinanzamt& hf);
