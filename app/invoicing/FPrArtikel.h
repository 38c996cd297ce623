#pragma once
// The programme groups and programme articles of the in-house administration, kept as the code
// tables are (opened by the administration window's "&Gruppe ..." and "&Artikel ...").

#include "app/masterdata/FCodeTabellen.h"

class TfmPrGruppeD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmPrGruppeD(QWidget* owner = nullptr);
};

class TfmPrGruppeB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmPrGruppeB(QWidget* owner = nullptr);
};

class TStammVerweis;

class TfmPrArtikelD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmPrArtikelD(QWidget* owner = nullptr);
    void DoLoad() override;
    // The programme group, whose version a version assignment gives the article's programmes.
    TStammVerweis* edGruppe = nullptr;
};

class TfmPrArtikelB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmPrArtikelB(QWidget* owner = nullptr);
};

namespace codetabellen {
extern const TCodeTabelle PrGruppe, PrArtikel;
}
