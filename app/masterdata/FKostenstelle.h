#pragma once
// Cost centres and cost objects, the two coded dimensions of cost accounting besides cost types
// and profit centres: code, match code following the name, responsible person, telephone,
// country code; cost centres with their hierarchy and additional text, cost objects with the
// date they were completed.

#include "app/masterdata/FBaseStamm.h"

#include <functional>

class TMkCheckBox;
class TMkDateEdit;
class TMkEdit;

// Both details: the fields they share, the match code that follows the name until the user
// changes it, and their foreign-language names.
class TfmKoreDimensionD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    TfmKoreDimensionD(QWidget* owner, const char* tabelle, int fremdspracheArt);
    void nbSprachenClick();

    TMkEdit *edCode = nullptr, *edMatchcode = nullptr, *edBezeichnung = nullptr, *edVerantwortlicher = nullptr,
            *edTelefon = nullptr, *edLandCode = nullptr, *edBerechtigung = nullptr;
    QPushButton* nbSprachen = nullptr;

protected:
    QFormLayout* fLayout = nullptr;
    int fFremdspracheArt = 0;
};

// Recomputes the cost-accounting balances of every fiscal year; the cost-accounting module
// installs it, until then the user hears that it is not available yet.
std::function<void()>& KoreSaldenAlleJahreNeu();
// The customers' list the cost object's customer is chosen from (the address module's).
TFormClass& KostentraegerKundenListe();

class TfmKostenstelleD : public TfmKoreDimensionD {
    Q_OBJECT
public:
    explicit TfmKostenstelleD(QWidget* owner = nullptr);
    void Save() override;
    TStammVerweis* edHierarchie = nullptr;
    // The cost type allocations of the cost centre are booked on; only with direct allocation.
    TStammVerweis* edUmlageKoart = nullptr;
    TMkEdit* edText1 = nullptr;

private:
    int32_t FOrigUmlKoart_ID = 0;
};

class TfmKostenstelleB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmKostenstelleB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKostenstelleD>(); }
};

class TfmKostentraegerD : public TfmKoreDimensionD {
    Q_OBJECT
public:
    explicit TfmKostentraegerD(QWidget* owner = nullptr);
    TStammVerweis* edKunde = nullptr;
    TMkCheckBox* cbErledigt = nullptr;
    TMkDateEdit* edErledigtAm = nullptr;

private:
    void erledigtRegel();
};

class TfmKostentraegerB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmKostentraegerB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKostentraegerD>(); }
};
